#pragma once
// Sharp products, disjoint sharp products and the intersection of two covers.
//
// Ownership: none of these consumes its arguments; each returns a new family of the cube
// space's size. Results built by sf_union_no_containment are free of duplicates only as far
// as their inputs were ordered by descending size (see containment.hpp); as Boolean
// functions they are always exact.
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::cube {

// a minus b: {a} when a and b do not meet; otherwise, with d := a and not b, one cube for
// every variable v (in order) in which d has a part: a with v restricted to d's parts.
Family cube_sharp_cube(CubeContext& ctx, const Word* a, const Word* b);

// c minus every cube of t ({c} when t is empty). The partial results c # t_i are combined by
// cover_intersect, either like the carries of a binary counter (a stack of (family, level)
// entries, level starting at the bit length of t.count) or by recursive halves of t
// (policy.sharp_merge). With RecursiveHalves and policy.trace.sharp set, every combination
// at a level below 4 is reported (see UnateTrace).
Family cube_sharp_cover(CubeContext& ctx, const UnatePolicy& policy, const Word* c, const SetFamily& t);

// a minus b as a cover: for every cube p of a, result := sf_union_no_containment(result,
// cube_sharp_cover(p, b)), starting from an empty family.
Family cover_sharp(CubeContext& ctx, const UnatePolicy& policy, const SetFamily& a, const SetFamily& b);

// a minus b as pairwise disjoint cubes: {a} when a and b do not meet; otherwise, with
// diff := a and not b, both := a and b and a running mask m (empty at first), for every
// variable v in order in which diff has a part, one cube
//   (diff and mask(v)) or (both and m) or (a and not (m or mask(v))),
// after which m := m or mask(v).
Family cube_disjoint_sharp_cube(CubeContext& ctx, const Word* a, const Word* b);
// Every cube of t minus c: result := sf_union_no_containment(result, cube_disjoint_sharp_cube(p, c))
// for every cube p of t, starting from an empty family of capacity t.count.
Family cover_disjoint_sharp_cube(CubeContext& ctx, const SetFamily& t, const Word* c);
// c minus every cube of t, disjoint: {c} when t is empty; else Y := {c} and for every cube p
// of t in order Y := cover_disjoint_sharp_cube(Y, p).
Family cube_disjoint_sharp_cover(CubeContext& ctx, const Word* c, const SetFamily& t);
// a minus b, disjoint within the result of each cube of a: result :=
// sf_union_no_containment(result, cube_disjoint_sharp_cover(p, b)) for every cube p of a.
Family cover_disjoint_sharp(CubeContext& ctx, const SetFamily& a, const SetFamily& b);
// A cover of the same function as a whose cubes are pairwise disjoint: R := empty; for every
// cube p of a in order, R := sf_append(R, cube_disjoint_sharp_cover(p, R)).
Family cover_make_disjoint(CubeContext& ctx, const SetFamily& a);

// The non-empty pairwise intersections of the cubes of a and b, containment-free. Products
// are gathered in blocks of kIntersectBlock cubes; every full block (and the last one) is
// made containment-free and merged into the result.
inline constexpr int kIntersectBlock = 500;
Family cover_intersect(CubeContext& ctx, const SetFamily& a, const SetFamily& b);

}  // namespace drom::cube
