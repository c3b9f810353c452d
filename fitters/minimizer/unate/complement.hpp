#pragma once
// The complement of a cube list by the unate recursive paradigm.
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::cube {

// A cover of the complement of the list (the list is consumed). Decided cases first (no
// cube, one cube, a full cube, a column of zeros, one active variable); a unate list is split
// by unate_split_select or handed to policy.unate_complement (policy.unate_leaf); otherwise
// binate_split_select. The halves are complemented and merged by compl_merge. Traced under
// TraceTopic::Complement ("COMPLEMENT" at entry, "exit COMPLEMENT" at exit).
Family complement_cover(CubeContext& ctx, const UnatePolicy& policy, CubeList list);

// The complement of one cube c: for every variable v in which c is not full, the cube with
// v restricted to the parts c lacks and every other variable full.
Family complement_single_cube(CubeContext& ctx, const Word* c);

// Merges the complements left (of the half cube cl) and right (of cr) of a split on
// variable v into one cover: each cube is cut to its half, pairs equal outside v are merged
// (compl_merge_equal_pairs), then cubes are raised where the other half covers them
// (compl_merge_raise), or, with on_set_lifting, where the list's cubes leave room
// (compl_merge_raise_onset). Consumes left and right.
// With policy.trace on for TraceTopic::Complement the merge is printed ("compl_merge: left %d,
// right %d", both halves, "Result %d").
Family compl_merge(CubeContext& ctx, const UnatePolicy& policy, const CubeList& list, Family left,
                   Family right, const Word* cl, const Word* cr, int v, bool on_set_lifting);

// Walks two lists sorted by compare_masked on variable v (mask = that variable): a pair equal
// outside v is merged into the left cube, and the right cube loses kActiveFlag.
void compl_merge_equal_pairs(const SetList& left, const SetList& right, const Word* mask);
// For every active cube a of a_list: when (b's parts of v) with a's other variables lies
// inside some cube of b_list, a takes b's parts of v.
void compl_merge_raise(const CubeStructure& cs, const SetList& a_list, const SetList& b_list, const Word* b,
                       int v);
// For every active cube a of a_list: when a with b's parts of v added meets no cube of on_set,
// a takes them.
void compl_merge_raise_onset(const CubeStructure& cs, const SetList& a_list, const SetFamily& on_set,
                             const Word* b, int v);

}  // namespace drom::cube
