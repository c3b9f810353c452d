#pragma once
// The smallest cube containing the complement of a cube list (the reduce step's core).
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::cube {

// The smallest cube containing every minterm not covered by the list (the list is consumed).
// With policy.sccc_component_split, a list whose best variable has few zeros is first split
// into independent components.
PartSetBuffer smallest_cube_containing_complement(CubeContext& ctx, const UnatePolicy& policy, CubeList list);

// When c is not full in exactly one variable v: r := r and (c with v complemented within v,
// every other variable full). Otherwise r is unchanged. Returns r.
Word* sccc_single_cube(const CubeStructure& cs, Word* r, const Word* c);

// left := (left and cl) or (right and cr). Returns left.
Word* sccc_merge_halves(Word* left, const Word* right, const Word* cl, const Word* cr);

}  // namespace drom::cube
