#pragma once
// Unravelling over a range of variables: a cube with several parts in some variables of the
// range becomes one cube per combination of those parts.
#include "fitters/minimizer/cube/cube_context.hpp"

namespace drom::espresso {

// Every cube of F unravelled over the variables first..last, in order; F is consumed. A cube
// giving more than ctx.policy.unravel_limit cubes (1,000,000 under espresso_policy): fatal
// "unreasonable expansion in unravel" (checked for every cube before anything is built).
cube::Family unravel(cube::CubeContext& ctx, cube::Family F, int first, int last);
// Appends the cubes of c to B: the variables outside first..last and those of the range
// where c has at most one part are kept as in c (fixed_mask holds the parts of the variables
// outside the range); the others take one part each, the first such variable varying
// slowest. Above the limit: the same fatal error.
void unravel_cube(cube::CubeContext& ctx, const cube::Word* c, int first, int last,
                  const cube::Word* fixed_mask, cube::Family& B);
// unravel(F, first, num_vars - 1).
cube::Family unravel_from_var(cube::CubeContext& ctx, cube::Family F, int first);

}  // namespace drom::espresso
