// The reductions of a covering table shared by the greedy and the exact covering: row and
// column dominance, essential columns, independent rows, independent blocks and the
// branching column.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/espresso/mincov_cover.hpp"

namespace drom::espresso {

using cube::Family;
using cube::PartSetBuffer;
using cube::SetFamily;
using cube::Word;

namespace {

std::string text_of(const char* format, int a, int b, int c = 0) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return buffer;
}

// Calls f(c) for every member c below n of s, in ascending order, a data word at a time.
template <class F>
void for_each_member(const Word* s, int n, F f) {
  const int words = cube::set_data_words(s);
  for (int w = 0; w < words; ++w) {
    for (Word x = s[1 + w]; x != 0; x &= x - 1) {
      int c = 32 * w + __builtin_ctz(x);
      if (c < n) f(c);
    }
  }
}

}  // namespace

Family sf_without_bit(cube::CubeContext& ctx, const SetFamily& A, int c) {
  Family r = cube::sf_create(ctx, A.count, A.sf_size);
  for (int i = 0; i < A.count; ++i)
    if (!cube::set_has_part(A.set_at(i), c)) cube::sf_add_set(ctx, r, A.set_at(i));
  return r;
}

Family sf_disjoint_from(cube::CubeContext& ctx, const SetFamily& A, const Word* r) {
  Family result = cube::sf_create(ctx, A.count, A.sf_size);
  for (int i = 0; i < A.count; ++i)
    if (cube::sets_disjoint(A.set_at(i), r)) cube::sf_add_set(ctx, result, A.set_at(i));
  return result;
}

void sf_clear_column(SetFamily& A, int c) {
  for (int i = 0; i < A.count; ++i) cube::set_remove_part(A.set_at(i), c);
}

Family mincov_remove_dominance(EspressoRun& run, Family A, Word* select, ColumnMap& map) {
  cube::CubeContext& ctx = run.ctx;
  const bool trace = run.settings.debugging(debug::kMincov1);
  if (trace) run.out << text_of("MC_REMOVE_DOMINANCE: size is %d by %d\n", A->count, A->sf_size);
  if (A->count == 0) return A;
  for (;;) {
    // Rows containing another row go; then columns contained in another column (equal
    // columns keep the last of their sorted run), the map following the columns.
    A = cube::sf_drop_containing(ctx, std::move(A));
    Family columns = cube::sf_transpose(ctx, std::move(A));
    columns = cube::sf_drop_contained_indexed(ctx, std::move(columns), map);
    map.resize(static_cast<std::size_t>(columns->count));
    A = cube::sf_transpose(ctx, std::move(columns));

    PartSetBuffer ess = cube::set_new(A->sf_size);
    for (int i = 0; i < A->count; ++i)
      if (cube::set_count_bits(A->set_at(i)) == 1) cube::set_unite(ess.data(), ess.data(), A->set_at(i));
    if (trace)
      run.out << text_of("MC_REMOVE_DOMINANCE: size is %d by %d with %d essentials\n", A->count, A->sf_size,
                         cube::set_count_bits(ess.data()));
    if (cube::set_is_empty(ess.data())) return A;
    for (int i = 0; i < A->count;) {
      if (!cube::sets_disjoint(A->set_at(i), ess.data()))
        cube::sf_remove_set_at(*A, i);  // the row moved into place i is examined next
      else
        ++i;
    }
    for (int c = 0; c < A->sf_size; ++c)
      if (cube::set_has_part(ess.data(), c)) cube::set_insert_part(select, map[static_cast<std::size_t>(c)]);
    if (A->count == 0) return A;
  }
}

Family mincov_row_conflict_graph(cube::CubeContext& ctx, const SetFamily& A) {
  const int n = A.count;
  // For every column, the rows holding it; a row meets exactly the rows of its columns.
  std::vector<PartSetBuffer> holders(static_cast<std::size_t>(A.sf_size), PartSetBuffer{});
  for (int i = 0; i < n; ++i)
    for_each_member(A.set_at(i), A.sf_size, [&](int c) {
      PartSetBuffer& h = holders[static_cast<std::size_t>(c)];
      if (h.empty()) h = cube::set_new(n);
      cube::set_insert_part(h.data(), i);
    });
  Family G = cube::sf_create(ctx, n, n);
  PartSetBuffer meets = cube::set_new(n);
  PartSetBuffer all = cube::set_new(n);
  cube::set_make_full(all.data(), n);
  for (int i = 0; i < n; ++i) {
    cube::set_make_empty(meets.data(), n);
    for_each_member(A.set_at(i), A.sf_size, [&](int c) {
      cube::set_unite(meets.data(), meets.data(), holders[static_cast<std::size_t>(c)].data());
    });
    // A row meets itself; a row without columns is kept out of its own set as well.
    cube::set_insert_part(meets.data(), i);
    Word* g = cube::sf_add_set(ctx, G, all.data());
    cube::set_subtract(g, all.data(), meets.data());
  }
  return G;
}

PartSetBuffer mincov_greedy_independent_set(const SetFamily& G) {
  const int n = G.count;
  PartSetBuffer indep = cube::set_new(n);
  PartSetBuffer candidates = cube::set_new(n);
  cube::set_make_full(candidates.data(), n);
  PartSetBuffer tie = cube::set_new(n);
  std::vector<char> active(static_cast<std::size_t>(n), 1);
  int active_count = n;
  while (active_count > 0) {
    // The active rows joined to the most candidates.
    cube::set_make_empty(tie.data(), n);
    int most = -1;
    for (int i = 0; i < n; ++i) {
      if (!active[static_cast<std::size_t>(i)]) continue;
      int links = cube::set_count_common_bits(G.set_at(i), candidates.data());
      if (links > most) {
        most = links;
        cube::set_make_empty(tie.data(), n);
      }
      if (links == most) cube::set_insert_part(tie.data(), i);
    }
    // Among them, the one joined to the most of the others (the first on equality).
    int pick = -1;
    int pick_links = -1;
    for (int i = 0; i < n; ++i) {
      if (!active[static_cast<std::size_t>(i)] || !cube::set_has_part(tie.data(), i)) continue;
      int links = cube::set_count_common_bits(G.set_at(i), tie.data());
      if (links > pick_links) {
        pick = i;
        pick_links = links;
      }
    }
    cube::set_insert_part(indep.data(), pick);
    cube::set_remove_part(candidates.data(), pick);
    active[static_cast<std::size_t>(pick)] = 0;
    --active_count;
    // Rows still active were joined to every earlier member: only the new one is tested.
    for (int i = 0; i < n; ++i) {
      if (!active[static_cast<std::size_t>(i)] || cube::set_has_part(G.set_at(i), pick)) continue;
      active[static_cast<std::size_t>(i)] = 0;
      --active_count;
      cube::set_remove_part(candidates.data(), i);
    }
  }
  return indep;
}

PartSetBuffer mincov_independent_set(EspressoRun& run, const SetFamily& A, bool verbose) {
  Family G = mincov_row_conflict_graph(run.ctx, A);
  PartSetBuffer indep = mincov_greedy_independent_set(*G);
  cube::sf_release(run.ctx, std::move(G));
  if (verbose)
    run.out << text_of("MC_INDEPENDENT_SET: %d sets of size %d; %d are independent\n", A.count, A.sf_size,
                       cube::set_count_bits(indep.data()));
  return indep;
}

Family mincov_partition(EspressoRun& run, SetFamily& A) {
  if (A.count == 0) return nullptr;
  std::vector<char> active(static_cast<std::size_t>(A.count), 1);
  PartSetBuffer s(A.set_at(0), A.set_at(0) + A.wsize);
  int remaining = A.count;
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < A.count; ++i) {
      if (!active[static_cast<std::size_t>(i)] || cube::sets_disjoint(A.set_at(i), s.data())) continue;
      cube::set_unite(s.data(), s.data(), A.set_at(i));
      active[static_cast<std::size_t>(i)] = 0;
      --remaining;
      changed = true;
    }
  }
  if (remaining == 0) return nullptr;
  Family P = cube::sf_create(run.ctx, remaining, A.sf_size);
  int kept = 0;
  for (int i = 0; i < A.count; ++i) {
    if (active[static_cast<std::size_t>(i)]) {
      cube::sf_add_set(run.ctx, P, A.set_at(i));
    } else {
      if (kept != i) std::copy(A.set_at(i), A.set_at(i) + A.wsize, A.set_at(kept));
      ++kept;
    }
  }
  A.count = kept;
  if (run.settings.debugging(debug::kMincov1))
    run.out << text_of("MC_PARTITION: Partition has %d sets\n", P->count, 0);
  return P;
}

int abs_select_restricted(EspressoRun& run, const SetFamily& A, const Word* r) {
  std::vector<int> counts = cube::sf_column_counts_restricted(A, r);
  int best = -1;
  int best_count = 0;
  for (int c = 0; c < static_cast<int>(counts.size()); ++c) {
    if (counts[static_cast<std::size_t>(c)] > best_count) {
      best = c;
      best_count = counts[static_cast<std::size_t>(c)];
    }
  }
  if (best < 0) run.fatal("abs_select_restricted: should not have best_var == -1");
  return best;
}

int absmin_choose_column(EspressoRun& run, const SetFamily& A, const Word* indep) {
  PartSetBuffer u = cube::set_new(A.sf_size);
  for (int i = 0; i < A.count; ++i)
    if (cube::set_has_part(indep, i)) cube::set_unite(u.data(), u.data(), A.set_at(i));
  return abs_select_restricted(run, A, u.data());
}

}  // namespace drom::espresso
