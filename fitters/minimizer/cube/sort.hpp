#pragma once
// The one sort every cube order goes through, and the comparators.
//
// sort_array is the 4.3BSD quicksort arrangement; the results of the minimizers depend on
// the order in which equal-ranking cubes come out, so the scheme is fixed:
//  - fewer than 2 elements: untouched;
//  - 4 or more elements: partition-sort (median of three for segments of 6 or more,
//    recursion on the smaller side, segments under 4 elements left alone);
//  - then the first minimum of the first 4 elements (all, when fewer) is swapped to the
//    front as a sentinel and a straight insertion pass finishes the order.
// Not stable. The comparator gets two elements and returns <0, 0 or >0.
#include <cstddef>
#include <functional>
#include <utility>

#include "fitters/minimizer/cube/part_set.hpp"

namespace drom::cube {

namespace sort_detail {

inline constexpr std::ptrdiff_t kInsertionThreshold = 4;
inline constexpr std::ptrdiff_t kMedianThreshold = 6;

template <class T, class Cmp>
void partition_sort(T* lo, T* hi, Cmp& cmp) {
  std::ptrdiff_t remaining = hi - lo;
  do {
    T* mid = lo + (remaining / 2);
    if (remaining >= kMedianThreshold) {
      T* last = hi - 1;
      T* pick = cmp(*lo, *mid) > 0 ? lo : mid;
      if (cmp(*pick, *last) > 0) {
        pick = pick == lo ? mid : lo;
        if (cmp(*pick, *last) < 0) pick = last;
      }
      if (pick != mid) std::swap(*pick, *mid);
    }
    T* i = lo;
    T* j = hi - 1;
    for (;;) {
      while (i < mid && cmp(*i, *mid) <= 0) ++i;
      bool swapped = false;
      while (j > mid) {
        if (cmp(*mid, *j) <= 0) {
          --j;
          continue;
        }
        if (i == mid) {
          std::swap(*mid, *j);  // new mid is j
          mid = j;
          ++i;
        } else {
          std::swap(*i, *j);
          ++i;
          --j;
        }
        swapped = true;
        break;
      }
      if (swapped) continue;
      if (i == mid) break;
      std::swap(*i, *mid);  // new mid is i; i stays
      mid = i;
      --j;
    }
    T* right = mid + 1;
    std::ptrdiff_t left_size = mid - lo;
    std::ptrdiff_t right_size = hi - right;
    if (left_size <= right_size) {
      if (left_size >= kInsertionThreshold) partition_sort(lo, mid, cmp);
      lo = right;
      remaining = right_size;
    } else {
      if (right_size >= kInsertionThreshold) partition_sort(right, hi, cmp);
      hi = mid;
      remaining = left_size;
    }
  } while (remaining >= kInsertionThreshold);
}

}  // namespace sort_detail

template <class T, class Cmp>
void sort_array(T* base, std::size_t n, Cmp cmp) {
  if (n < 2) return;
  T* end = base + n;
  T* limit = end;
  if (static_cast<std::ptrdiff_t>(n) >= sort_detail::kInsertionThreshold) {
    sort_detail::partition_sort(base, end, cmp);
    limit = base + sort_detail::kInsertionThreshold;
  }
  T* least = base;
  for (T* p = base + 1; p < limit; ++p)
    if (cmp(*least, *p) > 0) least = p;
  if (least != base) std::swap(*least, *base);
  for (T* cur = base + 1; cur < end; ++cur) {
    T* walk = cur - 1;
    // The sentinel stops the walk; the bound only guards a comparator that is not an order.
    while (walk >= base && cmp(*walk, *cur) > 0) --walk;
    T* slot = walk + 1;
    if (slot != cur) {
      T moving = std::move(*cur);
      for (T* q = cur; q > slot; --q) *q = std::move(*(q - 1));
      *slot = std::move(moving);
    }
  }
}

// Comparators of sets (elements of a set-pointer list). The word count of a comparison
// comes from the first set; only bits 16-31 of the header are compared as the size key.
using SetCompare = std::function<int(const Word* a, const Word* b)>;

// Larger size key first; equal keys: data words from the highest down, larger unsigned first.
int compare_size_descending(const Word* a, const Word* b);
// The mirror image: smaller key first, then the smaller word first.
int compare_size_ascending(const Word* a, const Word* b);
// Data words only, from the highest down, the larger word first.
int compare_lexical(const Word* a, const Word* b);
// (a or mask) against (b or mask), highest word down, larger first: sets equal outside the
// mask compare equal. The minimizers pass scratch set 0 of the cube space as the mask.
struct CompareMasked {
  const Word* mask;
  int operator()(const Word* a, const Word* b) const;
};
// Either may be null: two nulls 0, null first 1, null second -1; else compare_size_descending.
int compare_size_then_lexical(const Word* a, const Word* b);

}  // namespace drom::cube
