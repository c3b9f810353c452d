#pragma once
// Unravelling: a cube with several parts in a variable becomes one cube per part.
#include "fitters/minimizer/cube/cube_context.hpp"

namespace drom::cube {

// Parts of c in variable v.
int cube_var_part_count(const CubeStructure& cs, const Word* c, int v);

// The cubes of c with every variable from `start` on restricted to a single part (variables
// with fewer than 2 parts stay as they are). More than ctx.policy.unravel_limit cubes:
// fatal kFatalUnravelLimit.
Family unravel_cube(CubeContext& ctx, const Word* c, int start);
// unravel_cube of every cube of the cover, in order; the cover is consumed.
Family unravel(CubeContext& ctx, Family cover, int start);

}  // namespace drom::cube
