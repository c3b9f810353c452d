// All minimal coverings of a table, by intersecting per-row families in a balanced order.
//
// Each row p stands for the family of the full sets lacking one member of p: the sets of
// columns that may stay unchosen while p is still met. The maximal sets common to all rows'
// families are the complements of the minimal coverings.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/espresso/mincov_cover.hpp"
#include "fitters/minimizer/espresso/orderings.hpp"

namespace drom::espresso {

using cube::Family;
using cube::PartSetBuffer;
using cube::SetFamily;
using cube::Word;

namespace {

constexpr int kIntersectBlock = 500;

// Reduces a finished block and merges it into the saved result.
void flush_block(cube::CubeContext& ctx, Family& block, Family& saved, int sf_size) {
  Family reduced = cube::sf_drop_contained(ctx, std::move(block));
  saved =
      saved ? cube::sf_union_no_containment(ctx, std::move(saved), std::move(reduced)) : std::move(reduced);
  block = cube::sf_create(ctx, kIntersectBlock, sf_size);
}

int significant_bits(int n) {
  int bits = 0;
  for (unsigned v = static_cast<unsigned>(n); v != 0; v >>= 1) ++bits;
  return bits;
}

}  // namespace

Family sf_pairwise_intersections(cube::CubeContext& ctx, const SetFamily& A, const SetFamily& B,
                                 bool largest_only) {
  const int sf_size = A.sf_size;
  Family block = cube::sf_create(ctx, kIntersectBlock, sf_size);
  Family saved;
  PartSetBuffer meet = cube::set_new(sf_size);
  int largest = 0;
  for (int i = 0; i < A.count; ++i) {
    for (int j = 0; j < B.count; ++j) {
      if (!cube::set_intersect_nonempty(meet.data(), A.set_at(i), B.set_at(j))) continue;
      if (largest_only) {
        int size = cube::set_count_bits(meet.data());
        if (size < largest) continue;
        if (size > largest) {
          largest = size;
          if (saved) cube::sf_release(ctx, std::move(saved));
          block->count = 0;
        }
      }
      meet[0] = cube::set_word_size(sf_size) - 1;  // a fresh header
      cube::sf_add_set(ctx, block, meet.data());
      if (block->count == kIntersectBlock) flush_block(ctx, block, saved, sf_size);
    }
  }
  Family reduced = cube::sf_drop_contained(ctx, std::move(block));
  if (!saved) return reduced;
  return cube::sf_union_no_containment(ctx, std::move(saved), std::move(reduced));
}

Family exact_mincov_all(EspressoRun& run, const SetFamily& T) {
  cube::CubeContext& ctx = run.ctx;
  const int n = T.sf_size;
  if (T.count == 0) return cube::sf_create(ctx, 0, n);
  const int top_level = significant_bits(T.count);
  Family S = sf_sort_lexical(ctx, cube::sf_duplicate(ctx, T));

  PartSetBuffer full = cube::set_new(n);
  cube::set_make_full(full.data(), n);
  struct Entry {
    Family family;
    int level;
  };
  std::vector<Entry> stack;
  Family start = cube::sf_create(ctx, 1, n);
  cube::sf_add_set(ctx, start, full.data());
  stack.push_back({std::move(start), top_level});

  bool some_row_empty = false;
  PartSetBuffer lacking = cube::set_new(n);
  for (int r = 0; r < S->count; ++r) {
    const Word* p = S->set_at(r);
    if (cube::set_is_empty(p)) some_row_empty = true;
    Family row = cube::sf_create(ctx, cube::set_count_bits(p), n);
    for (int c = 0; c < n; ++c) {
      if (!cube::set_has_part(p, c)) continue;
      cube::set_assign(lacking.data(), full.data());
      cube::set_remove_part(lacking.data(), c);
      cube::sf_add_set(ctx, row, lacking.data());
    }
    stack.push_back({std::move(row), top_level});
    const bool last = r == S->count - 1;
    while (stack.size() > 1 && (last || stack.back().level == stack[stack.size() - 2].level)) {
      Entry top = std::move(stack.back());
      stack.pop_back();
      Entry second = std::move(stack.back());
      stack.pop_back();
      Family X = sf_pairwise_intersections(ctx, *top.family, *second.family, false);
      const int level = std::min(top.level, second.level) - 1;
      if (run.settings.debugging(debug::kMincov) && level < 10) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "# EXACT_MINCOV[%d]: %4d = %4d x %4d, time = %s\n", level,
                      X->count, top.family->count, second.family->count, "0.00 sec");
        run.out << buffer;
        run.out.flush();
      }
      cube::sf_release(ctx, std::move(top.family));
      cube::sf_release(ctx, std::move(second.family));
      stack.push_back({std::move(X), level});
    }
  }
  Family result = std::move(stack.back().family);
  // Intersections are kept only when not empty, so a table whose only minimal covering takes
  // every column ends with no sets; that covering is put back (unless a row is empty and no
  // covering exists).
  if (result->count == 0 && !some_row_empty) {
    PartSetBuffer none = cube::set_new(n);
    cube::sf_add_set(ctx, result, none.data());
  }
  for (int i = 0; i < result->count; ++i) {
    Word* s = result->set_at(i);
    cube::set_subtract(s, full.data(), s);
    s[0] &= cube::kWordCountMask;
  }
  if (run.settings.debugging(debug::kMincov1)) {
    run.out << "MINCOV: family of all minimal coverings is\n";
    run.out << cube::sf_debug_text(*result);
  }
  cube::sf_release(ctx, std::move(S));
  return result;
}

}  // namespace drom::espresso
