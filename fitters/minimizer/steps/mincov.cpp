// The greedy minimum cover with a disjoint-row lower bound.
#include "fitters/minimizer/steps/mincov.hpp"

#include "fitters/minimizer/steps/min_state.hpp"
#include "platform/interruption.hpp"

namespace drom::cube {

namespace {

// Shares are whole numbers, so a row takes off exactly what it added: three columns give 65536 / 3
// = 21845 each, both ways.
constexpr long kWeightScale = 65536;

bool some_row_active(const SetFamily& table) {
  for (int i = 0; i < table.count; ++i)
    if (set_has_flag(table.set_at(i), kActiveFlag)) return true;
  return false;
}

void mark_rows_active(SetFamily& table) {
  for (int i = 0; i < table.count; ++i) set_put_flag(table.set_at(i), kActiveFlag);
}

void add_row_share(ColumnWeights& weights, const Word* row, long share, int columns) {
  for (int c = 0; c < columns; ++c)
    if (set_has_part(row, c)) weights[static_cast<std::size_t>(c)] += share;
}

}  // namespace

ColumnWeights mincov_column_weights(const SetFamily& table) {
  ColumnWeights weights(static_cast<std::size_t>(table.sf_size), 0);
  for (int i = 0; i < table.count; ++i) {
    const Word* row = table.set_at(i);
    if (!set_has_flag(row, kActiveFlag)) continue;
    int n = set_count_bits(row);
    // The test for n > 0 keeps a row without columns from dividing by zero.
    if (n > 0) add_row_share(weights, row, kWeightScale / n, table.sf_size);
  }
  return weights;
}

// The share is divided by the columns in common with s but goes to each column of the row: row {0,
// 1, 2, 3} with s = {0, 1} adds 32768 to all four. Columns outside s do not matter, since the pick
// is limited to s.
ColumnWeights mincov_column_weights_restricted(const SetFamily& table, const Word* s) {
  ColumnWeights weights(static_cast<std::size_t>(table.sf_size), 0);
  for (int i = 0; i < table.count; ++i) {
    const Word* row = table.set_at(i);
    if (!set_has_flag(row, kActiveFlag)) continue;
    int n = set_count_common_bits(row, s);
    if (n > 0) add_row_share(weights, row, kWeightScale / n, table.sf_size);
  }
  return weights;
}

int mincov_pick_heaviest_column(CubeContext& ctx, SetFamily& table, ColumnWeights& weights, Word* columns,
                                Word* s) {
  int best = -1;
  for (int c = 0; c < table.sf_size; ++c) {
    if (s != nullptr && !set_has_part(s, c)) continue;
    // The strict comparison leaves a tie with the lowest column number.
    if (best < 0 || weights[static_cast<std::size_t>(c)] > weights[static_cast<std::size_t>(best)]) best = c;
  }
  // Stopping here also keeps the callers' loops finite, as a column of no weight would cover no
  // active row.
  if (best < 0 || weights[static_cast<std::size_t>(best)] <= 0) ctx.policy.fail(kFatalNoWeightedColumn, "");
  set_insert_part(columns, best);
  for (int i = 0; i < table.count; ++i) {
    Word* row = table.set_at(i);
    if (!set_has_flag(row, kActiveFlag) || !set_has_part(row, best)) continue;
    set_clear_flag(row, kActiveFlag);
    int n = set_count_bits(row);
    add_row_share(weights, row, -(kWeightScale / n), table.sf_size);
    // Marked rows are pairwise disjoint, so this removes the columns of the covered row without
    // touching those of another marked row.
    if (s != nullptr && set_has_flag(row, kPrimeFlag)) set_subtract(s, s, row);
  }
  return best;
}

// Node numbers count active rows only. mincov_greedy_cover counts the same way to find the rows
// again, so kActiveFlag must not change in between.
Family mincov_row_conflict_graph(CubeContext& ctx, const SetFamily& table) {
  std::vector<const Word*> rows;
  for (int i = 0; i < table.count; ++i)
    if (set_has_flag(table.set_at(i), kActiveFlag)) rows.push_back(table.set_at(i));
  const int n = static_cast<int>(rows.size());
  Family graph = sf_create(ctx, n, n);
  PartSetBuffer node = set_new(n);
  for (int i = 0; i < n; ++i) {
    set_make_empty(node.data(), n);
    for (int j = 0; j < n; ++j)
      if (j != i && sets_disjoint(rows[static_cast<std::size_t>(i)], rows[static_cast<std::size_t>(j)]))
        set_insert_part(node.data(), j);
    sf_add_set(ctx, graph, node.data());
  }
  return graph;
}

// Rows {0, 1}, {2, 3} and {1, 2} give one link, between nodes 0 and 1. Node 0 is picked first,
// node 2 falls out as not joined to it, then node 1 joins: two disjoint rows, so a cover needs at
// least two columns.
PartSetBuffer mincov_greedy_independent_set(const SetFamily& graph) {
  const int n = graph.count;
  PartSetBuffer chosen = set_new(n);
  PartSetBuffer candidates = set_new(n);
  set_make_full(candidates.data(), n);
  std::vector<bool> active(static_cast<std::size_t>(n), true);
  std::vector<int> members;
  auto any_active = [&] {
    for (bool a : active)
      if (a) return true;
    return false;
  };
  // active and candidates describe the same nodes and must be updated together. Each round picks
  // the highest degree among them, then the most links within the tied group, then the lowest
  // number.
  while (any_active()) {
    int best_degree = -1;
    for (int i = 0; i < n; ++i)
      if (active[static_cast<std::size_t>(i)])
        best_degree = std::max(best_degree, set_count_common_bits(graph.set_at(i), candidates.data()));
    PartSetBuffer top = set_new(n);
    for (int i = 0; i < n; ++i)
      if (active[static_cast<std::size_t>(i)] &&
          set_count_common_bits(graph.set_at(i), candidates.data()) == best_degree)
        set_insert_part(top.data(), i);
    int pick = -1;
    int pick_links = -1;
    for (int i = 0; i < n; ++i) {
      if (!set_has_part(top.data(), i)) continue;
      int links = set_count_common_bits(graph.set_at(i), top.data());
      if (links > pick_links) {
        pick = i;
        pick_links = links;
      }
    }
    set_insert_part(chosen.data(), pick);
    members.push_back(pick);
    set_remove_part(candidates.data(), pick);
    active[static_cast<std::size_t>(pick)] = false;
    // Only nodes joined to each member so far may remain, which keeps the chosen rows pairwise
    // disjoint.
    for (int i = 0; i < n; ++i) {
      if (!active[static_cast<std::size_t>(i)]) continue;
      bool joined_to_all = true;
      for (int m : members)
        if (!set_has_part(graph.set_at(i), m)) joined_to_all = false;
      if (!joined_to_all) {
        active[static_cast<std::size_t>(i)] = false;
        set_remove_part(candidates.data(), i);
      }
    }
  }
  return chosen;
}

void mincov_greedy_cover(CubeContext& ctx, SetFamily& table, Word* columns, PartSetBuffer& rows, bool new_set,
                         bool full_weights) {
  if (new_set) {
    Family graph = mincov_row_conflict_graph(ctx, table);
    rows = mincov_greedy_independent_set(*graph);
    sf_release(ctx, std::move(graph));
  }
  PartSetBuffer s = set_new(table.sf_size);
  int number = 0;
  for (int i = 0; i < table.count; ++i) {
    Word* row = table.set_at(i);
    if (!set_has_flag(row, kActiveFlag)) continue;
    // rows may be a smaller set than the number of active rows; the bound keeps the lookup inside
    // its words, and numbers beyond it count as unmarked.
    if (number < 32 * set_data_words(rows.data()) && set_has_part(rows.data(), number)) {
      set_put_flag(row, kPrimeFlag);
      set_unite(s.data(), s.data(), row);
    } else {
      // A mark left from an earlier round would make the pick remove the wrong columns from s.
      set_clear_flag(row, kPrimeFlag);
    }
    ++number;
  }
  if (full_weights) {
    ColumnWeights weights = mincov_column_weights(table);
    while (!set_is_empty(s.data())) mincov_pick_heaviest_column(ctx, table, weights, columns, s.data());
  } else {
    while (!set_is_empty(s.data())) {
      // The pick takes off shares based on the full row size, which do not match restricted
      // weights, so these are computed afresh for each pick.
      ColumnWeights weights = mincov_column_weights_restricted(table, s.data());
      mincov_pick_heaviest_column(ctx, table, weights, columns, s.data());
    }
  }
}

void mincov_drop_redundant_columns(CubeContext& ctx, SetFamily& table, Word* columns) {
  PartSetBuffer needed = set_new(table.sf_size);
  PartSetBuffer common = set_new(table.sf_size);
  for (int i = 0; i < table.count; ++i) {
    const Word* row = table.set_at(i);
    set_intersect(common.data(), row, columns);
    // A column is needed when it is the only chosen one in some row.
    if (set_count_bits(common.data()) == 1) set_unite(needed.data(), needed.data(), common.data());
  }
  // For rows {0, 1}, {1, 2}, {2, 3} and columns {0, 1, 2}, only 2 is needed. Row {0, 1} is then
  // uncovered and becomes active, the tie goes to column 0, and the result is {0, 2}. The refill
  // may also pick columns that were not chosen before.
  if (!set_equals(columns, needed.data())) {
    for (int i = 0; i < table.count; ++i) {
      Word* row = table.set_at(i);
      if (sets_disjoint(row, needed.data()))
        set_put_flag(row, kActiveFlag);
      else
        set_clear_flag(row, kActiveFlag);
    }
    ColumnWeights weights = mincov_column_weights(table);
    while (some_row_active(table)) mincov_pick_heaviest_column(ctx, table, weights, needed.data(), nullptr);
  }
  // Only the words after the first are copied; the first word of columns stays as it was.
  copy_words(columns + 1, needed.data() + 1, set_data_words(needed.data()));
}

PartSetBuffer minimum_cover(CubeContext& ctx, SetFamily& table, int& lower_bound) {
  platform::poll_interruption();
  const int c = table.sf_size;
  PartSetBuffer best = set_new(c);
  // For an empty table this set stays empty, which makes the lower bound 0.
  PartSetBuffer first_rows = set_new(0);
  if (table.count > 0) {
    for (int i = 0; i < table.count; ++i)
      if (set_is_empty(table.set_at(i))) ctx.policy.fail(kFatalEmptyCoverRow, "");

    mark_rows_active(table);
    ColumnWeights weights = mincov_column_weights(table);
    while (some_row_active(table)) mincov_pick_heaviest_column(ctx, table, weights, best.data(), nullptr);

    PartSetBuffer trial = set_new(c);
    PartSetBuffer scratch_rows = set_new(0);
    // The first cover leaves the rows inactive, so they are activated again before the next
    // attempt.
    mark_rows_active(table);
    // The first round sees the whole table, so its disjoint rows give the lower bound; later
    // rounds see only leftover rows and write to scratch_rows instead.
    mincov_greedy_cover(ctx, table, trial.data(), first_rows, true, true);
    while (some_row_active(table)) mincov_greedy_cover(ctx, table, trial.data(), scratch_rows, true, true);
    mincov_drop_redundant_columns(ctx, table, trial.data());
    if (set_count_bits(trial.data()) < set_count_bits(best.data())) best = trial;

    // When the bound equals the size of the best cover, no smaller one exists and the
    // restricted-weight attempt is skipped.
    if (set_count_bits(first_rows.data()) != set_count_bits(best.data())) {
      set_make_empty(trial.data(), c);
      mark_rows_active(table);
      // The first disjoint rows are used again without a new search; their numbers still fit
      // because the whole table is active, as it was when they were found.
      mincov_greedy_cover(ctx, table, trial.data(), first_rows, false, false);
      while (some_row_active(table)) mincov_greedy_cover(ctx, table, trial.data(), scratch_rows, true, false);
      mincov_drop_redundant_columns(ctx, table, trial.data());
      if (set_count_bits(trial.data()) < set_count_bits(best.data())) best = trial;
    }
  }
  for (int i = 0; i < table.count; ++i)
    if (sets_disjoint(table.set_at(i), best.data())) ctx.policy.fail(kFatalRowNotCovered, "");
  lower_bound = set_count_bits(first_rows.data());
  return best;
}

}  // namespace drom::cube
