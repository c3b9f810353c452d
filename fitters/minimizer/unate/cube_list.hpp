#pragma once
// Cube lists: cheap views of one or more covers for the unate recursive routines.
//
// A list holds a cofactor set (a set of the cube space's size, owned by the list) and
// pointers to cubes that stay in their families, ending with a nullptr entry. Every part of
// the cofactor has been cofactored out, so a listed cube p stands for p or cofactor. The
// record is one array in the logic minimizer: entry 0 the cofactor, entry 1 the list length
// (the number of cube pointers plus 3), then the pointers; record_length() gives that
// length. The families must stay alive and must not grow while a list points into them.
//
// Routines that consume a list take it by value (std::move it in).
#include <vector>

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/unate/unate_policy.hpp"

namespace drom::cube {

struct CubeList {
  PartSetBuffer cofactor;
  SetList cubes;  // ends with nullptr

  int length() const { return list_length(cubes); }
  int record_length() const { return length() + 3; }
  Word* cube(int i) const { return cubes[static_cast<std::size_t>(i)]; }
  const Word* cofactor_set() const { return cofactor.data(); }
  Word* cofactor_set() { return cofactor.data(); }
};

// A new set of the cube space's size (empty), counted as an allocation.
PartSetBuffer cube_new_set(CubeContext& ctx);
// A copy of the full set of the cube space.
PartSetBuffer cube_full_copy(CubeContext& ctx);

// Lists of the cubes of one, two or three covers, in family order, with an empty cofactor.
CubeList cube_list_from_cover(CubeContext& ctx, SetFamily& a);
CubeList cube_list_from_two_covers(CubeContext& ctx, SetFamily& a, SetFamily& b);
CubeList cube_list_from_three_covers(CubeContext& ctx, SetFamily& a, SetFamily& b, SetFamily& c);
// A copy of a's cofactor; a's cubes, then b's.
CubeList cube_list_concat(CubeContext& ctx, const CubeList& a, const CubeList& b);
// a's cofactor (copied); the cubes of a whose flag `flag` is set (keep_when_set) or clear
// (!keep_when_set), then every cube of b. The logic minimizer keeps the cubes without
// kNonessentialFlag, the Espresso-style minimizer those with kRelEssentialFlag.
CubeList cube_list_select_flagged(CubeContext& ctx, const CubeList& a, const CubeList& b, Word flag,
                                  bool keep_when_set);
// New family: set i = cube i or cofactor (fresh headers).
Family cube_list_to_cover(CubeContext& ctx, const CubeList& list);

// Cofactor by a cube c: cofactor := cofactor or (full and not c); keeps, in order, every cube
// other than c itself (the same pointer) at distance 0 from c.
CubeList cube_list_cofactor(CubeContext& ctx, const CubeList& list, const Word* c);
// Cofactor by the half cube c of a split on variable v (c full in every other variable):
// keeps every cube other than c that has a part of c in variable v.
CubeList cube_list_cofactor_var(CubeContext& ctx, const CubeList& list, const Word* c, int v);

// Fills ctx.counters: zeros per part (over full and not (cube or cofactor)), zeros, active
// parts and unateness per variable, and the best splitting variable (most active parts,
// then most zeros, then the smaller balance value, the earlier variable on ties).
void cube_list_count_columns(CubeContext& ctx, const CubeList& list);

// Split on ctx.counters.best_var (counted just before): the parts of that variable not in
// the cofactor, first half to left, the rest to right; both full in every other variable.
// Returns the variable.
int binate_split_select(CubeContext& ctx, const CubeList& list, Word* left, Word* right);
// The split of a list whose active variables are all unate (counted just before): among the
// variables not inside (cofactor or largest cube), the one with the most zeros (first on
// ties; none: fatal kFatalNoUnateSplitVar); left := full less the first part of it with a
// zero, right := full less the variable plus that part. Returns the variable.
int unate_split_select(CubeContext& ctx, const CubeList& list, Word* left, Word* right);
// Whether some cube of the list joined with the cofactor is the full cube.
bool some_cube_full(const CubeStructure& cs, const CubeList& list);
// The cube with the most parts after joining the cofactor, first on ties; none: fatal
// kFatalNoLargestCube.
Word* cube_list_largest_cube(CubeContext& ctx, const CubeList& list);

// Splits a list into two lists of cubes that constrain no common variable beyond the
// cofactor. The seed (policy.component_seed) and every cube that shares a variable with the
// growing component are marked with kCoveredFlag. Returns false when every cube joined the
// seed's component (a and b untouched); otherwise a holds the component, b the other cubes
// (both in list order, with copies of the cofactor).
bool cube_list_split_components(CubeContext& ctx, const UnatePolicy& policy, const CubeList& list,
                                CubeList& a, CubeList& b);

}  // namespace drom::cube
