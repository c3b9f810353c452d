// Set-pointer lists: building them from families, the containment filters on them, and
// rebuilding families from them. Every list ends with a nullptr entry.
#include <algorithm>
#include <new>

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/cube/cube_context.hpp"

namespace drom::cube {

namespace {

// Builds pointer lists over a family's sets, thins them out in place and copies what is left into
// new families. The filters read the size key in a set's header to stop early, so the keys must be
// up to date and the list sorted in the matching direction before a filter runs. Kept pointers are
// moved to the front and cut then ends the list behind them, while the sets themselves stay where
// they are. The exception is list_merge_equal_outside_mask, which writes unions into sets of the
// source family.
SetList new_list(CubeContext& ctx, std::size_t reserve) {
  SetList list;
  try {
    ctx.policy.on_alloc();
    list.reserve(reserve);
  } catch (const std::bad_alloc&) {
    ctx.policy.fail_out_of_memory("set list", reserve * sizeof(Word*));
  }
  return list;
}

// Ends the list after `length` entries.
int cut(SetList& list, int length) {
  // The extra entry makes room for the terminator, so a list that arrives completely empty leaves
  // with one nullptr.
  list.resize(static_cast<std::size_t>(length) + 1);
  list[static_cast<std::size_t>(length)] = nullptr;
  return length;
}

void ensure_terminated(SetList& list) {
  if (list.empty() || list.back() != nullptr) list.push_back(nullptr);
}

void copy_set(Word* dst, const Word* src, int wsize) { std::copy(src, src + wsize, dst); }

}  // namespace

SetList sf_to_sorted_list(CubeContext& ctx, SetFamily& a, const SetCompare& cmp) {
  SetList list = new_list(ctx, static_cast<std::size_t>(a.count) + 1);
  for (int i = 0; i < a.count; ++i) {
    Word* p = a.set_at(i);
    set_put_size_key(p, set_count_bits(p));
    list.push_back(p);
  }
  list.push_back(nullptr);
  // Only the a.count real pointers are sorted; the nullptr behind them must stay last.
  sort_array(list.data(), static_cast<std::size_t>(a.count), cmp);
  return list;
}

SetList sf_to_list(CubeContext& ctx, SetFamily& a) {
  SetList list = new_list(ctx, static_cast<std::size_t>(a.count) + 1);
  for (int i = 0; i < a.count; ++i) list.push_back(a.set_at(i));
  list.push_back(nullptr);
  return list;
}

Family list_to_sf(CubeContext& ctx, SetList list, int n, int sf_size) {
  n = std::clamp(n, 0, list_length(list));
  Family r = sf_create(ctx, n, sf_size);
  for (int i = 0; i < n; ++i) copy_set(r->set_at(i), list[static_cast<std::size_t>(i)], r->wsize);
  r->count = n;
  return r;
}

Family list_to_sf_indexed(CubeContext& ctx, SetList list, int n, int sf_size, std::vector<int>& index,
                          const Word* first) {
  n = std::clamp(n, 0, list_length(list));
  int wsize = set_word_size(sf_size);
  // The new entries are gathered apart from index because survivors can change order: writing
  // index[0] at once could destroy an entry that a later survivor still has to read.
  std::vector<int> moved(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    // Pointer distance divided by the set size gives the old position: with 3 words per set, a set
    // 6 words after first was number 2.
    auto old = static_cast<std::size_t>((list[static_cast<std::size_t>(i)] - first) / wsize);
    if (old < index.size()) moved[static_cast<std::size_t>(i)] = index[old];
  }
  for (int i = 0; i < n && static_cast<std::size_t>(i) < index.size(); ++i)
    index[static_cast<std::size_t>(i)] = moved[static_cast<std::size_t>(i)];
  return list_to_sf(ctx, std::move(list), n, sf_size);
}

Family lists_to_sf_merged(CubeContext& ctx, SetList l1, SetList l2, SetList l3, int n, int sf_size) {
  ensure_terminated(l1);
  ensure_terminated(l2);
  ensure_terminated(l3);
  n = std::max(n, 0);
  Family r = sf_create(ctx, n, sf_size);
  Word** head[3] = {l1.data(), l2.data(), l3.data()};
  // Three compare-and-swap steps put the list heads in ascending order. The merge relies on the
  // comparison placing nullptr behind real sets, since it stops once head[0] points at one.
  if (compare_size_then_lexical(*head[0], *head[1]) > 0) std::swap(head[0], head[1]);
  if (compare_size_then_lexical(*head[0], *head[2]) > 0) std::swap(head[0], head[2]);
  if (compare_size_then_lexical(*head[1], *head[2]) > 0) std::swap(head[1], head[2]);
  int written = 0;
  // The bound on written keeps the copy inside r, which has room for n sets, even if the lists
  // together hold more.
  while (*head[0] != nullptr && written < n) {
    copy_set(r->set_at(written++), *head[0], r->wsize);
    ++head[0];
    // head[1] and head[2] are still in order, so only the advanced list has to find its place.
    // With heads of sizes 9, 7, 5 and a next set of size 4 in the first list, the order becomes 7,
    // 5, 4.
    if (compare_size_then_lexical(*head[0], *head[2]) > 0) {
      Word** advanced = head[0];
      head[0] = head[1];
      head[1] = head[2];
      head[2] = advanced;
    } else if (compare_size_then_lexical(*head[0], *head[1]) > 0) {
      std::swap(head[0], head[1]);
    }
  }
  r->count = written;
  return r;
}

int list_drop_equal_neighbours(SetList& list, const SetCompare& cmp) {
  int length = list_length(list);
  int kept = 0;
  for (int i = 0; i < length; ++i) {
    auto at = static_cast<std::size_t>(i);
    // A set is skipped while its successor equals it, so for A A A B the third A and the B are
    // kept.
    if (i + 1 < length && cmp(list[at], list[at + 1]) == 0) continue;
    list[static_cast<std::size_t>(kept++)] = list[at];
  }
  return cut(list, kept);
}

int list_drop_contained(SetList& list) {
  int length = list_length(list);
  int kept = 0;
  for (int i = 0; i < length; ++i) {
    Word* p = list[static_cast<std::size_t>(i)];
    int size = set_size_key(p);
    bool contained = false;
    // A strict superset has more members, so in descending order the search can end at the first
    // key that is not larger. Checking kept sets is enough: if the superset of p was itself
    // dropped, the kept set that covers it also covers p.
    for (int q = 0; q < kept && set_size_key(list[static_cast<std::size_t>(q)]) > size; ++q) {
      if (set_is_subset(p, list[static_cast<std::size_t>(q)])) {
        contained = true;
        break;
      }
    }
    if (!contained) list[static_cast<std::size_t>(kept++)] = p;
  }
  return cut(list, kept);
}

int list_drop_containing(SetList& list) {
  int length = list_length(list);
  int kept = 0;
  for (int i = 0; i < length; ++i) {
    Word* p = list[static_cast<std::size_t>(i)];
    int size = set_size_key(p);
    bool containing = false;
    // Mirror of the search in list_drop_contained: a strict subset has fewer members, so the scan
    // ends at the first kept key that is not smaller.
    for (int q = 0; q < kept && set_size_key(list[static_cast<std::size_t>(q)]) < size; ++q) {
      if (set_is_subset(list[static_cast<std::size_t>(q)], p)) {
        containing = true;
        break;
      }
    }
    if (!containing) list[static_cast<std::size_t>(kept++)] = p;
  }
  return cut(list, kept);
}

int list_merge_sorted_unique(SetList& l1, SetList& l2, SetList& e, const SetCompare& cmp) {
  int n1 = list_length(l1);
  int n2 = list_length(l2);
  // A match uses up one set from each list, so e can never need more entries than the shorter list
  // has.
  e.assign(static_cast<std::size_t>(std::min(n1, n2)) + 1, nullptr);
  int i1 = 0, i2 = 0, k1 = 0, k2 = 0, ke = 0;
  while (i1 < n1 && i2 < n2) {
    Word* a = l1[static_cast<std::size_t>(i1)];
    Word* b = l2[static_cast<std::size_t>(i2)];
    int c = cmp(a, b);
    if (c < 0) {
      // k1 never passes i1, so compacting in place does not overwrite a pointer that is still to
      // be read; the same holds for k2 and i2.
      l1[static_cast<std::size_t>(k1++)] = a;
      ++i1;
    } else if (c == 0) {
      e[static_cast<std::size_t>(ke++)] = a;
      ++i1;
      ++i2;
    } else {
      l2[static_cast<std::size_t>(k2++)] = b;
      ++i2;
    }
  }
  while (i1 < n1) l1[static_cast<std::size_t>(k1++)] = l1[static_cast<std::size_t>(i1++)];
  while (i2 < n2) l2[static_cast<std::size_t>(k2++)] = l2[static_cast<std::size_t>(i2++)];
  cut(l1, k1);
  cut(l2, k2);
  return cut(e, ke);
}

int list_drop_contained_by_other(SetList& l1, const SetList& l2) {
  int n1 = list_length(l1);
  int n2 = list_length(l2);
  int kept = 0;
  for (int i = 0; i < n1; ++i) {
    Word* p = l1[static_cast<std::size_t>(i)];
    int size = set_size_key(p);
    bool contained = false;
    // Sets of equal size are not tested, so an identical set in l2 does not remove p; the caller
    // has to take such pairs out beforehand.
    for (int j = 0; j < n2 && size < set_size_key(l2[static_cast<std::size_t>(j)]); ++j) {
      if (set_is_subset(p, l2[static_cast<std::size_t>(j)])) {
        contained = true;
        break;
      }
    }
    if (!contained) l1[static_cast<std::size_t>(kept++)] = p;
  }
  return cut(l1, kept);
}

int list_merge_equal_outside_mask(SetList& list, const SetCompare& cmp) {
  int length = list_length(list);
  // Without this exit the final cut would report a length of 1 for a list that has no set.
  if (length == 0) return cut(list, 0);
  int dest = 0;
  for (int i = 1; i < length; ++i) {
    Word* p = list[static_cast<std::size_t>(i)];
    Word* d = list[static_cast<std::size_t>(dest)];
    // d may already be a union of several sets. The comparison still works only if cmp ignores the
    // parts in which they differ, as a masked comparison does.
    if (cmp(p, d) == 0)
      set_unite(d, d, p);
    else
      list[static_cast<std::size_t>(++dest)] = p;
  }
  return cut(list, dest + 1);
}

}  // namespace drom::cube
