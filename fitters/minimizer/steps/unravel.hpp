#pragma once
// Unravelling: a cube with several parts in a variable becomes one cube per part.
//
// Over a range of variables first..last, the variables outside the range and those where
// the cube has at most one part stay as they are; the others take one part each, in every
// combination, the first such variable varying slowest. The most cubes one cube may give is
// ctx.policy.unravel_limit; above it the fault is raised (the compiler's logic minimizer
// reports code kFatalUnravelLimit, the Espresso-style minimizer its own text).
#include <string_view>

#include "fitters/minimizer/cube/cube_context.hpp"

namespace drom::cube {

// The fatal error raised when one cube would unravel to too many cubes.
struct UnravelFault {
  int code = kFatalUnravelLimit;
  std::string_view item;
};

// Parts of c in variable v.
int cube_var_part_count(const CubeStructure& cs, const Word* c, int v);

// The number of cubes c unravels to over first..last (fault above the limit).
long unravel_cube_count(CubeContext& ctx, const Word* c, int first, int last, const UnravelFault& fault = {});
// Appends the cubes of c over first..last to B; fixed_mask holds the parts of every variable
// outside the range. The count must have been checked by unravel_cube_count.
void unravel_cube_into(CubeContext& ctx, const Word* c, int first, int last, const Word* fixed_mask,
                       Family& B);
// Every cube of F over first..last, in order, after every cube's count has been checked; F
// is consumed.
Family unravel_range(CubeContext& ctx, Family F, int first, int last, const UnravelFault& fault = {});

// The cubes of c over the variables from `start` on.
Family unravel_cube(CubeContext& ctx, const Word* c, int start);
// unravel_cube of every cube of the cover, in order; the cover is consumed.
Family unravel(CubeContext& ctx, Family cover, int start);

}  // namespace drom::cube
