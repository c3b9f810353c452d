// Unravelling over a range of variables with the minimizer's limit and message.
#include "fitters/minimizer/espresso/unravel_cover.hpp"

#include "fitters/minimizer/steps/unravel.hpp"

namespace drom::espresso {

namespace {

// Holds only the kind of error and its text; the limit itself comes from ctx.policy.unravel_limit.
const cube::UnravelFault kTooManyCubes{cube::kFatalText, "unreasonable expansion in unravel"};

}  // namespace

cube::Family unravel(cube::CubeContext& ctx, cube::Family F, int first, int last) {
  return cube::unravel_range(ctx, std::move(F), first, last, kTooManyCubes);
}

void unravel_cube(cube::CubeContext& ctx, const cube::Word* c, int first, int last,
                  const cube::Word* fixed_mask, cube::Family& B) {
  // Called for its limit check alone, its result being unused. It must come first, so that a cube
  // above the limit is fatal before B receives any cubes.
  cube::unravel_cube_count(ctx, c, first, last, kTooManyCubes);
  cube::unravel_cube_into(ctx, c, first, last, fixed_mask, B);
}

// The range includes its last variable, hence num_vars - 1.
cube::Family unravel_from_var(cube::CubeContext& ctx, cube::Family F, int first) {
  return unravel(ctx, std::move(F), first, ctx.cube.num_vars - 1);
}

}  // namespace drom::espresso
