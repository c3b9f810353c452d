// Column operations on set families: counts, deletion, insertion, compression,
// transposition and permutation of part positions.
#include <algorithm>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/cube/set_family.hpp"

namespace drom::cube {

namespace {

// A family of `count` empty sets of sf_size parts (headers hold the word count).
Family make_empty_sets(CubeContext& ctx, int count, int sf_size) {
  Family r = sf_create(ctx, count, sf_size);
  // sf_create leaves zero words, and a header of 0 reads as a set without data words. Writing the
  // headers gives later readers the right word count.
  for (int i = 0; i < count; ++i) set_make_empty(r->set_at(i), sf_size);
  r->count = count;
  return r;
}

// Counts per part over 32 * k positions, then cut to sf_size entries.
void add_counts(const Word* s, std::vector<int>& counts, int step) {
  int k = set_data_words(s);
  // set_add_bit_counts does no range check and may write up to position 32 * k - 1. With 40 parts
  // k is 2, so 64 positions face 40 counters and the wide copy is used; members at 40 and above
  // are dropped.
  if (static_cast<std::size_t>(k) * 32 > counts.size()) {
    std::vector<int> wide(static_cast<std::size_t>(k) * 32, 0);
    set_add_bit_counts(s, wide.data(), step);
    for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += wide[i];
    return;
  }
  set_add_bit_counts(s, counts.data(), step);
}

}  // namespace

std::vector<int> sf_column_counts(const SetFamily& a) {
  // A negative sf_size would turn into a huge unsigned length, so it is raised to 0 first.
  std::vector<int> counts(static_cast<std::size_t>(std::max(a.sf_size, 0)), 0);
  for (int i = 0; i < a.count; ++i) add_counts(a.set_at(i), counts, 1);
  return counts;
}

std::vector<int> sf_column_counts_restricted(const SetFamily& a, const Word* r) {
  std::vector<int> counts(static_cast<std::size_t>(std::max(a.sf_size, 0)), 0);
  for (int i = 0; i < a.count; ++i) {
    const Word* p = a.set_at(i);
    int k = set_data_words(p);
    if (k == 0) continue;
    int bits = set_count_bits(p);
    // A set of one member would divide by zero; it has no other part to share weight with.
    if (bits <= 1) continue;
    // The weight depends on all members of p, not just those shared with r: three members give
    // 1024 / 2 = 512 each. Integer division makes it 0 once a set has more than 1025 members.
    int weight = 1024 / (bits - 1);
    for (int part = 0; part < a.sf_size && part < 32 * k; ++part)
      if (set_has_part(p, part) && set_has_part(r, part)) counts[static_cast<std::size_t>(part)] += weight;
  }
  return counts;
}

// With 10 parts, at = 3 and n = 2, parts 3 and 4 vanish, part 5 becomes part 3 and the new size is
// 8. With n = -2, part 3 becomes part 5, columns 3 and 4 are empty and the size is 12.
Family sf_shift_columns(CubeContext& ctx, Family a, int at, int n) {
  int new_size = a->sf_size - n;
  Family r = make_empty_sets(ctx, a->count, new_size);
  int moved_from = n > 0 ? at + n : at;
  for (int i = 0; i < a->count; ++i) {
    const Word* src = a->set_at(i);
    Word* dst = r->set_at(i);
    // Bounds the scan by both the family's size and the set's own words, so a set with a zero
    // header contributes nothing.
    int limit = std::min(a->sf_size, 32 * set_data_words(src));
    for (int part = 0; part < limit; ++part) {
      if (!set_has_part(src, part)) continue;
      int to = part < at ? part : (part >= moved_from ? part - n : -1);
      if (to >= 0 && to < new_size) set_insert_part(dst, to);
    }
  }
  // Must follow the loop, because releasing frees the words that src points into.
  sf_release(ctx, std::move(a));
  return r;
}

Family sf_delete_columns(CubeContext& ctx, Family a, int first, int last) {
  // last is inclusive: first = 2 and last = 4 delete three columns.
  return sf_shift_columns(ctx, std::move(a), first, last - first + 1);
}

Family sf_add_columns(CubeContext& ctx, Family a, int at, int n) {
  // With 40 parts there are 64 bit positions, so adding 20 at the end only changes sf_size, while
  // adding 30 needs a third word and a new family. The in-place path keeps headers, flags
  // included.
  if (at == a->sf_size && a->sf_size + n <= 32 * data_word_count(a->sf_size)) {
    a->sf_size += n;
    return a;
  }
  return sf_shift_columns(ctx, std::move(a), at, -n);
}

void sf_copy_column(SetFamily& dst, int dcol, const SetFamily& src, int scol) {
  if (dcol < 0 || dcol >= 32 * (dst.wsize - 1) || scol < 0 || scol >= 32 * (src.wsize - 1)) return;
  // Bounded by dst's capacity, not its count, so sets beyond count are written too. dst's count
  // stays as it is, and parts already present are never removed.
  int n = std::min(src.count, dst.capacity);
  for (int i = 0; i < n; ++i)
    if (set_has_part(src.set_at(i), scol)) set_insert_part(dst.set_at(i), dcol);
}

Family sf_compress_columns(CubeContext& ctx, Family a, const Word* c) {
  int new_size = set_count_bits(c);
  Family r = make_empty_sets(ctx, a->count, new_size);
  int to = 0;
  int limit = std::min(a->sf_size, 32 * set_data_words(c));
  for (int col = 0; col < limit; ++col) {
    if (!set_has_part(c, col)) continue;
    for (int i = 0; i < a->count; ++i)
      if (set_has_part(a->set_at(i), col)) set_insert_part(r->set_at(i), to);
    // Advances even when no set has the column, so positions follow c alone: with c = {1, 4},
    // column 1 goes to 0 and column 4 to 1.
    ++to;
  }
  sf_release(ctx, std::move(a));
  return r;
}

Family sf_transpose(CubeContext& ctx, Family a) {
  // The sizes trade places: a part 5 in set 2 becomes part 2 in set 5.
  Family r = make_empty_sets(ctx, std::max(a->sf_size, 0), a->count);
  for (int j = 0; j < a->count; ++j) {
    const Word* src = a->set_at(j);
    int limit = std::min(a->sf_size, 32 * set_data_words(src));
    for (int i = 0; i < limit; ++i)
      if (set_has_part(src, i)) set_insert_part(r->set_at(i), j);
  }
  sf_release(ctx, std::move(a));
  return r;
}

Family sf_permute_columns(CubeContext& ctx, Family a, std::span<const int> perm) {
  int n = static_cast<int>(perm.size());
  Family r = make_empty_sets(ctx, a->count, n);
  for (int i = 0; i < a->count; ++i) {
    const Word* src = a->set_at(i);
    int limit = std::min(a->sf_size, 32 * set_data_words(src));
    for (int j = 0; j < n; ++j) {
      int from = perm[static_cast<std::size_t>(j)];
      // An entry outside the old parts leaves column j empty. With perm = {2, 0}, old part 2
      // becomes 0, old part 0 becomes 1 and old part 1 is lost; repeating an entry duplicates its
      // column.
      if (from >= 0 && from < limit && set_has_part(src, from)) set_insert_part(r->set_at(i), j);
    }
  }
  sf_release(ctx, std::move(a));
  return r;
}

}  // namespace drom::cube
