#pragma once
// The complement of a unate cube list as the family of all minimal hitting sets.
//
// A unate list (every active variable has exactly one part that some cube lacks) maps to a
// family of column sets: column k stands for the k-th such part, and a cube's set holds the
// columns of the parts it lacks. A cube of the complement must contradict every cube of the
// list, so the complement is the family of minimal sets of columns meeting every set (its
// minimal hitting sets), mapped back to cubes.
#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::espresso {

// The unate list T as a family of column sets, from the column counts of T (ctx.counters,
// counted just before). More parts with zeros than unate variables: fatal "Assertion
// failed: c".
cube::Family unate_map_cover(cube::CubeContext& ctx, const cube::CubeList& T);
// All minimal hitting sets of A, containment-free; A is consumed.
cube::Family unate_complement(cube::CubeContext& ctx, cube::Family A);
// The recursion of unate_complement (its result may hold non-minimal sets); A is consumed.
cube::Family unate_complement_recursive(cube::CubeContext& ctx, cube::Family A);
// A family of column sets back to cubes: every cube starts full, and for each column j of its
// set the parts of the j-th unate variable that no cube lacks are removed.
cube::Family unate_map_back(cube::CubeContext& ctx, const cube::SetFamily& A);

// The complement of a unate list (consumed), for the complement's unate leaf
// (cube::espresso_unate_policy): unate_map_back(unate_complement(unate_map_cover(T))).
cube::Family unate_list_complement(cube::CubeContext& ctx, cube::CubeList T);

}  // namespace drom::espresso
