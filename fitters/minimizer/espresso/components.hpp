#pragma once
// The split of a cube list into two lists that constrain no common variable beyond the
// cofactor (complement and tautology solve each separately).
#include <ostream>

#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::espresso {

// The component of the first cube of T (the cubes linked to it by sharing a constrained
// variable, marked with kCoveredFlag) goes to A, the other cubes to B, both in list order
// with copies of T's cofactor. Returns the number of cubes in B; 0 when every cube joined
// the first one's component (A and B are then not set). With trace,
// "COMPONENT_REDUCTION: split into %d %d\n" (component size, the rest) goes to trace_out.
int cube_list_split_components(cube::CubeContext& ctx, const cube::CubeList& T, cube::CubeList& A,
                               cube::CubeList& B, bool trace, std::ostream* trace_out);

}  // namespace drom::espresso
