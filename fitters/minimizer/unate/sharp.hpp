#pragma once
// Sharp products and the intersection of two covers.
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::cube {

// a minus b: {a} when a and b do not meet; otherwise, with d := a and not b, one cube for
// every variable v (in order) in which d has a part: a with v restricted to d's parts.
Family cube_sharp_cube(CubeContext& ctx, const Word* a, const Word* b);

// c minus every cube of t ({c} when t is empty). The partial results c # t_i are combined by
// cover_intersect, either like the carries of a binary counter (a stack of (family, level)
// entries, level starting at the bit length of t.count) or by recursive halves of t
// (policy.sharp_merge).
Family cube_sharp_cover(CubeContext& ctx, const UnatePolicy& policy, const Word* c, const SetFamily& t);

// The non-empty pairwise intersections of the cubes of a and b, containment-free. Products
// are gathered in blocks of kIntersectBlock cubes; every full block (and the last one) is
// made containment-free and merged into the result.
inline constexpr int kIntersectBlock = 500;
Family cover_intersect(CubeContext& ctx, const SetFamily& a, const SetFamily& b);

}  // namespace drom::cube
