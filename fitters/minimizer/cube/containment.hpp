#pragma once
// Containment, duplicate removal, merging and the orderings of a family.
//
// The steps work on set-pointer lists: SetList holds pointers to sets that stay in their
// family, always ended by a nullptr entry (list.size() == length + 1). The list owns only
// its pointers; the pointers are valid while the family is alive and not grown. The list
// operations compact in place, keep the trailing nullptr and return the new length.
// The family operations release (consume) their input families and return a new one.
#include <span>
#include <vector>

#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/cube/sort.hpp"

namespace drom::cube {

using SetList = std::vector<Word*>;

inline int list_length(const SetList& list) { return list.empty() ? 0 : static_cast<int>(list.size()) - 1; }

// For every set in order: size key := set_count_bits (flags kept), pointer appended; then
// sort_array with cmp.
SetList sf_to_sorted_list(CubeContext& ctx, SetFamily& a, const SetCompare& cmp);
// Pointers to the sets in family order.
SetList sf_to_list(CubeContext& ctx, SetFamily& a);
// New family of capacity and count n (the first n listed sets), each copied with its header.
Family list_to_sf(CubeContext& ctx, SetList list, int n, int sf_size);
// As list_to_sf; index[0..n-1] is rewritten in list order to the old index entry of each
// listed set, found from its position in the family whose data starts at first (sets of
// set_word_size(sf_size) words).
Family list_to_sf_indexed(CubeContext& ctx, SetList list, int n, int sf_size, std::vector<int>& index,
                          const Word* first);
// Three lists each ordered by compare_size_then_lexical merged into one family of n sets.
Family lists_to_sf_merged(CubeContext& ctx, SetList l1, SetList l2, SetList l3, int n, int sf_size);

// Of every run of sets equal under cmp only the last stays.
int list_drop_equal_neighbours(SetList& list, const SetCompare& cmp);
// Ordered by descending size key without duplicates: drops every set that is a subset of an
// earlier kept set with a larger size key.
int list_drop_contained(SetList& list);
// Ordered by ascending size key without duplicates: drops every set of which an earlier
// kept set with a smaller size key is a subset.
int list_drop_containing(SetList& list);
// l1, l2 ordered by cmp: pairs comparing equal are removed from both, the l1 set written to
// e; returns e's length. e is rebuilt (ends with nullptr).
int list_merge_sorted_unique(SetList& l1, SetList& l2, SetList& e, const SetCompare& cmp);
// Drops from l1 every set that is a subset of a set of l2 with a larger size key (l2 is
// ordered by descending size key); returns l1's length.
int list_drop_contained_by_other(SetList& l1, const SetList& l2);
// Ordered by cmp: every run of sets equal under cmp collapses into its first set, which
// becomes the union of the run.
int list_merge_equal_outside_mask(SetList& list, const SetCompare& cmp);

// Keep the maximal sets; result ordered by descending size, size keys = member counts.
Family sf_drop_contained(CubeContext& ctx, Family a);
// Keep the minimal sets; result ordered by ascending size.
Family sf_drop_containing(CubeContext& ctx, Family a);
// sf_drop_contained; index follows the surviving sets.
Family sf_drop_contained_indexed(CubeContext& ctx, Family a, std::vector<int>& index);
Family sf_drop_duplicates(CubeContext& ctx, Family a);
// a and b ordered by descending size with member counts in the keys (as sf_drop_contained
// leaves them): their union without duplicates and without sets contained in the other.
Family sf_union_no_containment(CubeContext& ctx, Family a, Family b);
// Merges sets equal outside the mask into their union (the mask is copied into scratch set
// 0 of ctx.cube when the cube space is built).
Family sf_merge_equal_outside_mask(CubeContext& ctx, Family a, const Word* mask);
// sf_merge_equal_outside_mask with the mask of variable v of ctx.cube.
Family sf_merge_equal_outside_var(CubeContext& ctx, Family a, int v);

// Orderings (each returns the sorted family in place of the input).
Family sf_sort_lexical(CubeContext& ctx, Family a);
// Size keys := member counts, then sorted by cmp (compare_size_descending by default).
Family sf_sort_by_size(CubeContext& ctx, Family a, const SetCompare& cmp = compare_size_descending);
// Key := sum over the set's parts of the column counts (kept to 16 bits), then sorted by
// cmp (compare_size_descending or compare_size_ascending).
Family sf_sort_by_column_weight(CubeContext& ctx, Family a, const SetCompare& cmp = compare_size_descending);

}  // namespace drom::cube
