#pragma once
// Tautology of a cube list, containment of a cube in a list, and the covering cubes of a
// cube (the rows of the irredundant step's covering table).
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::cube {

// True when the cubes of the list (each joined with the cofactor) cover the whole space.
// The list is consumed.
bool tautology_check(CubeContext& ctx, const UnatePolicy& policy, CubeList list);

// True when the other cubes of the list cover c (tautology of the list cofactored by c).
bool cover_contains_cube(CubeContext& ctx, const UnatePolicy& policy, const CubeList& list, const Word* c);

// The row template of the covering-table construction: a set over the `parts` candidates
// (the partially redundant cubes, numbered 0..parts-1 in their size keys). It holds every
// candidate except the cube whose rows are being built.
struct WitnessTemplate {
  PartSetBuffer row;
  int parts = 0;
};

// The rows describing how the list covers the whole space (the list is consumed). Cubes with
// kRedundantFlag are the candidates still in question (their numbers in their size keys);
// the others count as present.
//  - a cube without the flag full in the subspace: no row;
//  - every active variable unate: one row, the template less the numbers of the flagged
//    cubes full there (its size key: parts less those removed);
//  - otherwise, after the unate reduction, a split on the best variable; the rows of both
//    halves are joined without containment.
// Rows are sets of `tmpl.parts` parts, ordered by descending size key.
Family find_tautology_cover(CubeContext& ctx, CubeList list, const WitnessTemplate& tmpl);

// The rows of find_tautology_cover for the list cofactored by c.
Family cube_cover_witness(CubeContext& ctx, const CubeList& list, const Word* c, const WitnessTemplate& tmpl);

// Keeps, in place and in order, the cubes p whose (p or cofactor) holds every part of every
// unate variable (ctx.counters as just counted). Returns the new number of cubes.
int cube_list_unate_reduction(CubeContext& ctx, CubeList& list);

}  // namespace drom::cube
