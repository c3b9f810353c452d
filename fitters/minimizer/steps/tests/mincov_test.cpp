// Minimum cover of covering tables: edge cases and random tables checked by brute force.
#include "fitters/minimizer/steps/mincov.hpp"

#include <gtest/gtest.h>

#include <random>

#include "brute_force.hpp"
#include "fitters/minimizer/steps/min_state.hpp"

namespace drom::cube {
namespace mincov_test {

// Runs minimum_cover on small tables, where a row lists the columns that can cover it and a cover
// is a column set meeting every row. table_of turns lists of column numbers into the family the
// call takes, and members turns the returned set back into ascending column numbers. Fixed tables
// pin down the cover and its bound in edge cases. The random test judges each result with plain
// bit masks, apart from the set code being tested.
Family table_of(CubeContext& ctx, int columns, const std::vector<std::vector<int>>& rows) {
  Family t = sf_create(ctx, 1, columns);
  PartSetBuffer row = set_new(columns);
  for (const auto& r : rows) {
    // The same buffer serves every row, so columns of the previous row would leak into this one if
    // it were not emptied first.
    set_make_empty(row.data(), columns);
    for (int c : r) set_insert_part(row.data(), c);
    sf_add_set(ctx, t, row.data());
  }
  return t;
}

std::vector<int> members(const PartSetBuffer& s, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i)
    if (set_has_part(s.data(), i)) out.push_back(i);
  return out;
}

TEST(MinimumCover, SingleRowTakesFirstColumnOfEqualWeight) {
  CubeContext ctx(testing::throwing_policy());
  Family t = table_of(ctx, 6, {{2, 5}});
  int bound = -1;
  PartSetBuffer cover = minimum_cover(ctx, *t, bound);
  // Columns 2 and 5 each cover the only row alone; the expected answer settles the tie on the
  // lower number.
  EXPECT_EQ(members(cover, 6), std::vector<int>{2});
  EXPECT_EQ(bound, 1);
}

TEST(MinimumCover, DisjointRowsNeedOneColumnEach) {
  CubeContext ctx(testing::throwing_policy());
  // No two rows share a column, so four rows force four columns, and the bound can reach the size
  // of the cover.
  Family t = table_of(ctx, 9, {{0, 1}, {2}, {3, 4, 5}, {8, 7}});
  int bound = -1;
  PartSetBuffer cover = minimum_cover(ctx, *t, bound);
  EXPECT_EQ(set_count_bits(cover.data()), 4);
  EXPECT_EQ(bound, 4);
  for (int i = 0; i < t->count; ++i) EXPECT_FALSE(sets_disjoint(t->set_at(i), cover.data()));
}

TEST(MinimumCover, EmptyTableGivesEmptyCover) {
  CubeContext ctx(testing::throwing_policy());
  // With no rows there is nothing to meet: the empty set is already a cover, and the bound must
  // change from -1 to 0.
  Family t = table_of(ctx, 5, {});
  int bound = -1;
  PartSetBuffer cover = minimum_cover(ctx, *t, bound);
  EXPECT_TRUE(set_is_empty(cover.data()));
  EXPECT_EQ(bound, 0);
}

TEST(MinimumCover, EmptyRowIsFatal1011) {
  int seen = 0;
  CubeContext ctx(testing::recording_fatal_policy(seen));
  // The second row lists no column, so no choice of columns could ever meet it.
  Family t = table_of(ctx, 4, {{1}, {}});
  int bound = 0;
  EXPECT_THROW(minimum_cover(ctx, *t, bound), CubeFatal);
  EXPECT_EQ(seen, kFatalEmptyCoverRow);
}

TEST(MinimumCover, ShareColumnBeatsTwoPrivateOnes) {
  CubeContext ctx(testing::throwing_policy());
  // Column 3 meets every row; the first greedy pick already finds it.
  Family t = table_of(ctx, 4, {{0, 3}, {1, 3}, {2, 3}});
  int bound = -1;
  PartSetBuffer cover = minimum_cover(ctx, *t, bound);
  EXPECT_EQ(members(cover, 4), std::vector<int>{3});
  EXPECT_EQ(bound, 1);
}

// Random tables: the cover meets every row, no chosen column can go, and the bound is at
// most the optimum (found by trying every column subset).
TEST(MinimumCover, RandomTablesAreCoveredIrredundantAndBounded) {
  // The fixed seed and the direct use of the generator's output give the same 200 tables on every
  // run.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    CubeContext ctx(testing::throwing_policy());
    // This gives 2 to 10 columns and 0 to 11 rows, so the search over subsets below tries at most
    // 2^10 = 1024 masks a round.
    int columns = 2 + static_cast<int>(rng() % 9);
    int rows = static_cast<int>(rng() % 12);
    std::vector<std::vector<int>> rows_wanted;
    for (int r = 0; r < rows; ++r) {
      std::vector<int> row;
      for (int c = 0; c < columns; ++c)
        if (rng() % 3 == 0) row.push_back(c);
      // An empty row would raise the fatal error tested above, so it gets one random column
      // instead.
      if (row.empty()) row.push_back(static_cast<int>(rng() % columns));
      rows_wanted.push_back(row);
    }
    Family t = table_of(ctx, columns, rows_wanted);
    int bound = -1;
    PartSetBuffer cover = minimum_cover(ctx, *t, bound);
    // Bit c of the mask stands for column c: mask 8 meets row {0, 3} through column 3. A table
    // without rows is met by every mask, 0 included.
    auto hits_all = [&](unsigned mask) {
      for (const auto& row : rows_wanted) {
        bool hit = false;
        for (int c : row) hit = hit || ((mask >> c) & 1u);
        if (!hit) return false;
      }
      return true;
    };
    unsigned chosen = 0;
    for (int c : members(cover, columns)) chosen |= 1u << c;
    ASSERT_TRUE(hits_all(chosen));
    for (int c = 0; c < columns; ++c) {
      if ((chosen >> c) & 1u) {
        // Dropping one column at a time is enough: if a larger group could go, each single column
        // of it could go too.
        EXPECT_FALSE(hits_all(chosen & ~(1u << c))) << "column " << c << " redundant";
      }
    }
    // All columns together meet every row, since none is empty, so this start is a size that can
    // be reached.
    int optimum = columns;
    for (unsigned mask = 0; mask < (1u << columns); ++mask)
      if (hits_all(mask)) optimum = std::min(optimum, __builtin_popcount(mask));
    // The cover need not be the smallest one. What must hold is bound <= optimum <= size of the
    // cover.
    EXPECT_LE(bound, optimum);
    EXPECT_GE(set_count_bits(cover.data()), optimum);
  }
}

}  // namespace mincov_test
}  // namespace drom::cube
