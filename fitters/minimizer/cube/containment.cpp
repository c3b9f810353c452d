// Family-level containment, duplicate removal, merging and orderings. Each operation
// consumes its input families and returns a new one.
#include "fitters/minimizer/cube/containment.hpp"

#include <algorithm>

#include "fitters/minimizer/cube/cube_context.hpp"

namespace drom::cube {

namespace {

// Filters, merges and orders whole set families by working on lists of pointers into them. An
// operation builds a list with sf_to_list or sf_to_sorted_list, lets the list functions sort or
// shorten it, and copies the surviving sets into a new family. The list points into the input's
// own storage, so the input may be released only after that copy, which is the order rebuild
// keeps. Size keys are written into the input sets along the way, and the sorts and filters both
// rely on them.
Family rebuild(CubeContext& ctx, Family a, SetList list, int n) {
  int sf_size = a->sf_size;
  Family r = list_to_sf(ctx, std::move(list), n, sf_size);
  sf_release(ctx, std::move(a));
  return r;
}

}  // namespace

Family sf_drop_contained(CubeContext& ctx, Family a) {
  SetList list = sf_to_sorted_list(ctx, *a, compare_size_descending);
  // Equal sets must go first: list_drop_contained tests a set only against those with a larger
  // size key, so two identical sets would both survive it.
  list_drop_equal_neighbours(list, compare_size_descending);
  int n = list_drop_contained(list);
  return rebuild(ctx, std::move(a), std::move(list), n);
}

Family sf_drop_containing(CubeContext& ctx, Family a) {
  SetList list = sf_to_sorted_list(ctx, *a, compare_size_ascending);
  list_drop_equal_neighbours(list, compare_size_ascending);
  int n = list_drop_containing(list);
  return rebuild(ctx, std::move(a), std::move(list), n);
}

Family sf_drop_contained_indexed(CubeContext& ctx, Family a, std::vector<int>& index) {
  SetList list = sf_to_sorted_list(ctx, *a, compare_size_descending);
  list_drop_equal_neighbours(list, compare_size_descending);
  int n = list_drop_contained(list);
  // The old position of a survivor is worked out from its distance to a's first word, so a must
  // still hold its storage here.
  Family r = list_to_sf_indexed(ctx, std::move(list), n, a->sf_size, index, a->data.data());
  sf_release(ctx, std::move(a));
  return r;
}

Family sf_drop_duplicates(CubeContext& ctx, Family a) {
  SetList list = sf_to_sorted_list(ctx, *a, compare_size_descending);
  int n = list_drop_equal_neighbours(list, compare_size_descending);
  return rebuild(ctx, std::move(a), std::move(list), n);
}

Family sf_union_no_containment(CubeContext& ctx, Family a, Family b) {
  if (a->sf_size != b->sf_size) ctx.policy.fail(kFatalText, "sf_union: sf_size mismatch");
  SetList l1 = sf_to_list(ctx, *a);
  SetList l2 = sf_to_list(ctx, *b);
  SetList e;
  e.reserve(static_cast<std::size_t>(std::max(a->count, b->count)) + 1);
  int n = list_merge_sorted_unique(l1, l2, e, compare_size_descending);
  // Equal pairs are already in e, so only strict subsets are left to find. Neither input may hold
  // nested sets of its own, because each list is tested only against the other.
  n += list_drop_contained_by_other(l1, l2);
  n += list_drop_contained_by_other(l2, l1);
  Family r = lists_to_sf_merged(ctx, std::move(l1), std::move(l2), std::move(e), n, a->sf_size);
  sf_release(ctx, std::move(a));
  sf_release(ctx, std::move(b));
  return r;
}

Family sf_merge_equal_outside_mask(CubeContext& ctx, Family a, const Word* mask) {
  // The comparison mask lives in scratch set 0 of the cube space, as the other users of
  // that set expect; without a cube space of this size a private copy serves.
  PartSetBuffer own(static_cast<std::size_t>(a->wsize), 0);
  std::copy(mask, mask + std::min(set_data_words(mask) + 1, a->wsize), own.begin());
  const Word* m = own.data();
  if (ctx.cube.built() && static_cast<int>(ctx.cube.temp[0].size()) == a->wsize) {
    set_assign(ctx.cube.temp_set(0), own.data());
    m = ctx.cube.temp_set(0);
  }
  // Sorting under the mask brings sets that agree outside it next to each other, which the merge
  // needs because it compares a set only with the latest group.
  SetList list = sf_to_sorted_list(ctx, *a, CompareMasked{m});
  int n = list_merge_equal_outside_mask(list, CompareMasked{m});
  return rebuild(ctx, std::move(a), std::move(list), n);
}

Family sf_merge_equal_outside_var(CubeContext& ctx, Family a, int v) {
  if (v < 0 || v >= ctx.cube.num_vars)
    ctx.policy.fail(kFatalText, "sf_merge_equal_outside_var: no such variable");
  return sf_merge_equal_outside_mask(ctx, std::move(a), ctx.cube.var_mask_set(v));
}

Family sf_sort_lexical(CubeContext& ctx, Family a) {
  SetList list = sf_to_list(ctx, *a);
  sort_array(list.data(), static_cast<std::size_t>(a->count), compare_lexical);
  int n = a->count;
  return rebuild(ctx, std::move(a), std::move(list), n);
}

Family sf_sort_by_size(CubeContext& ctx, Family a, const SetCompare& cmp) {
  SetList list = sf_to_sorted_list(ctx, *a, cmp);
  int n = a->count;
  return rebuild(ctx, std::move(a), std::move(list), n);
}

Family sf_sort_by_column_weight(CubeContext& ctx, Family a, const SetCompare& cmp) {
  std::vector<int> counts = sf_column_counts(*a);
  for (int i = 0; i < a->count; ++i) {
    Word* p = a->set_at(i);
    int key = 0;
    int limit = std::min(a->sf_size, 32 * set_data_words(p));
    for (int part = 0; part < limit; ++part)
      if (set_has_part(p, part)) key += counts[static_cast<std::size_t>(part)];
    // Only the low 16 bits are stored: a sum of 65540 becomes 4 and sorts among the light sets.
    set_put_size_key(p, key & 0xFFFF);
  }
  // sf_to_sorted_list would overwrite the weights with member counts, so the plain list is taken
  // and sorted here.
  SetList list = sf_to_list(ctx, *a);
  sort_array(list.data(), static_cast<std::size_t>(a->count), cmp);
  int n = a->count;
  return rebuild(ctx, std::move(a), std::move(list), n);
}

}  // namespace drom::cube
