// Minimum covers: edge cases, traces, and minimality against enumeration.
#include "fitters/minimizer/espresso/mincov_cover.hpp"

#include <gtest/gtest.h>

#include "mincov_test_util.hpp"

namespace drom::espresso {
namespace mincov_cover_test {

using testing::CapturedRun;
using testing::Rows;
using testing::table_of;

// One covering table with its expected answer: each row lists the columns that can cover it, and
// the cover must hit every row. The columns in the cover are listed in ascending order.
struct CoverCase {
  const char* name;
  int columns;
  Rows rows;
  std::vector<int> cover;  // expected columns
  int bound;
};

TEST(MinimumCover, SmallTablesInBothModes) {
  // Dominance and essential columns are enough to settle these tables, so both modes must give the
  // same cover and bound. In the third, rows {0} and {2} force their columns, and column 0 then
  // covers {0,3} as well.
  const CoverCase cases[] = {
      {"no rows", 3, {}, {}, 0},
      // Equal columns keep the later one, which is then essential.
      {"one row of two columns", 2, {{0, 1}}, {1}, 1},
      {"essential columns only", 4, {{0}, {2}, {0, 3}}, {0, 2}, 2},
      {"dominated column", 3, {{0, 1}, {1, 2}}, {1}, 1},
  };
  for (const auto& c : cases) {
    for (bool exact : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (exact ? " exact" : " greedy"));
      CapturedRun r;
      r.run.settings.exact_cover_mode = exact;
      cube::Family t = table_of(r.run.ctx, c.columns, c.rows);
      // No bound can be -1, so the check below also shows that the call sets it, even to 0 for a
      // table without rows.
      int bound = -1;
      cube::PartSetBuffer cover = minimum_cover(r.run, *t, bound);
      EXPECT_EQ(testing::members_of(cover.data(), c.columns), c.cover);
      EXPECT_EQ(bound, c.bound);
      EXPECT_EQ(t->count, static_cast<int>(c.rows.size())) << "the table is not changed";
    }
  }
}

TEST(MinimumCover, FatalTables) {
  struct Fatal {
    int columns;
    Rows rows;
    const char* text;
  };
  // No column can hit the empty row, so the call must raise the error instead of returning a cover
  // that misses it.
  const Fatal cases[] = {
      {3, {{0, 1}, {}}, "mincov/minimum_cover: no set covering possible"},
  };
  for (const auto& c : cases) {
    CapturedRun r;
    cube::Family t = table_of(r.run.ctx, c.columns, c.rows);
    int bound = 0;
    try {
      minimum_cover(r.run, *t, bound);
      ADD_FAILURE() << "no fatal error for " << c.text;
    } catch (const EspressoFatal& e) {
      EXPECT_EQ(e.text(), c.text);
    }
  }
}

TEST(MinimumCover, ExactModeSplitsIndependentBlocks) {
  CapturedRun r;
  r.run.settings.exact_cover_mode = true;
  r.run.settings.debug_flags = debug::kMincov;
  // Two triangles over columns 0-2 and 3-5: no dominance, two blocks of three rows.
  cube::Family t = table_of(r.run.ctx, 6, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}});
  int bound = 0;
  cube::PartSetBuffer cover = minimum_cover(r.run, *t, bound);
  // A triangle needs two of its three columns, since one column always misses the row of the other
  // two. The blocks share no column, so their minimums add up: 2 + 2 = 4.
  EXPECT_EQ(cube::set_count_bits(cover.data()), 4);
  EXPECT_EQ(bound, 4);
  const std::string out = r.out.str();
  EXPECT_NE(out.find("# ABSMIN[ 0]:   6x  6   0"), std::string::npos) << out;
  EXPECT_NE(out.find("comp 3 3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("# new best solution of 4 at level 0\n# "), std::string::npos) << out;
  EXPECT_NE(out.find("# MINCOV: sophisticated strategy yields 4 with bound of 4\n"), std::string::npos)
      << out;
  EXPECT_GT(r.run.mincov_nodes, 1);
}

TEST(MinimumCover, WithoutPartitionTheSearchBranches) {
  CapturedRun r;
  r.run.settings.exact_cover_mode = true;
  r.run.settings.mincov_partition = false;
  r.run.settings.debug_flags = debug::kMincov;
  cube::Family t = table_of(r.run.ctx, 6, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}});
  int bound = 0;
  cube::PartSetBuffer cover = minimum_cover(r.run, *t, bound);
  EXPECT_EQ(cube::set_count_bits(cover.data()), 4);
  // This is the table of the previous test with the partition switched off: the trace must show
  // column picks and no split into blocks, and the cover must still have four columns.
  EXPECT_EQ(r.out.str().find("comp "), std::string::npos);
  EXPECT_NE(r.out.str().find("pick="), std::string::npos);
  EXPECT_GE(r.run.mincov_deepest_level, 1);
}

TEST(MinimumCover, DepthLimitKeepsAValidCover) {
  CapturedRun r;
  r.run.settings.exact_cover_mode = true;
  r.run.settings.mincov_partition = false;
  r.run.settings.mincov_depth_limit = 0;
  r.run.settings.debug_flags = debug::kMincov;
  // Every 3 of 7 columns: no dominance at any level; 5 columns are needed.
  Rows triples;
  // Taking a < b < c gives each triple once, 35 rows. Leaving three columns out of a cover would
  // miss the row made of just those three, so at most two can be left out.
  for (int a = 0; a < 7; ++a)
    for (int b = a + 1; b < 7; ++b)
      for (int c = b + 1; c < 7; ++c) triples.push_back({a, b, c});
  cube::Family t = table_of(r.run.ctx, 7, triples);
  int bound = 0;
  cube::PartSetBuffer cover = minimum_cover(r.run, *t, bound);
  EXPECT_NE(r.out.str().find("Optimality lost at level 0\n"), std::string::npos) << r.out.str();
  // With the search cut off at level 0 the cover need not be the smallest, so only its validity is
  // checked: every row must be hit.
  for (const auto& row : triples) {
    int hit = 0;
    for (int c : row) hit += cube::set_has_part(cover.data(), c) ? 1 : 0;
    EXPECT_GT(hit, 0);
  }
}

TEST(MinimumCover, GreedyTraceLines) {
  CapturedRun r;
  r.run.settings.debug_flags = debug::kMincov | debug::kMincov1;
  cube::Family t = table_of(r.run.ctx, 3, {{0, 1}, {1, 2}, {0, 2}});
  int bound = 0;
  cube::PartSetBuffer cover = minimum_cover(r.run, *t, bound);
  EXPECT_EQ(cube::set_count_bits(cover.data()), 2);
  const std::string out = r.out.str();
  // Searching backwards from position 0 can match only at the start, so this tests that the output
  // begins with the text. The dominance trace continues on the same line as the table size.
  EXPECT_EQ(out.rfind("# MINCOV: 3x3 0MC_REMOVE_DOMINANCE: size is 3 by 3\n", 0), 0u) << out;
  // Any two rows of the triangle share a column, so only one row is independent and the bound is
  // 1, although the cover needs two columns.
  EXPECT_NE(out.find("MC_INDEPENDENT_SET: 3 sets of size 3; 1 are independent\n"), std::string::npos) << out;
  EXPECT_NE(out.find("# MINCOV: sophisticated strategy yields 2 with bound of 1\n"), std::string::npos)
      << out;
}

// Random tables: the exact cover is a smallest cover, the greedy one a cover, and both bounds
// are lower bounds.
TEST(MinimumCover, ExactIsMinimumOnRandomTables) {
  std::mt19937 rng(20105);
  for (int trial = 0; trial < 400; ++trial) {
    std::uniform_int_distribution<int> cols(2, 13);
    std::uniform_int_distribution<int> nrows(1, 22);
    std::uniform_int_distribution<int> dens(12, 55);
    const int columns = cols(rng);
    Rows rows = testing::random_rows(rng, columns, nrows(rng), dens(rng));
    const int minimum = testing::brute_force_minimum(columns, rows);
    const std::vector<unsigned> masks = testing::row_masks(rows);
    for (bool exact : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << (exact ? " exact" : " greedy"));
      CapturedRun r;
      r.run.settings.exact_cover_mode = exact;
      // Every third trial runs without the partition, so the search is checked both with and
      // without splitting.
      r.run.settings.mincov_partition = trial % 3 != 0;
      cube::Family t = table_of(r.run.ctx, columns, rows);
      int bound = -1;
      cube::PartSetBuffer cover = minimum_cover(r.run, *t, bound);
      unsigned chosen = 0;
      // The cover becomes a bit mask, one bit for each column, to compare with the row masks; 13
      // columns fit easily.
      for (int c : testing::members_of(cover.data(), columns)) chosen |= 1u << c;
      ASSERT_TRUE(testing::covers(chosen, masks));
      const int size = cube::set_count_bits(cover.data());
      EXPECT_LE(bound, minimum);
      if (exact) {
        EXPECT_EQ(size, minimum);
        // A finished exact search proves its cover minimal, so its bound must rise to the cover
        // size. The greedy bound may stay below.
        EXPECT_EQ(bound, size);
      } else {
        EXPECT_GE(size, minimum);
      }
    }
  }
}

TEST(MincovReductions, PartitionSplitsOffTheRowsNotConnectedToTheFirst) {
  CapturedRun r;
  cube::Family t = table_of(r.run.ctx, 5, {{0}, {1, 2}, {0, 3}, {2, 4}, {3}});
  cube::Family p = mincov_partition(r.run, *t);
  ASSERT_TRUE(p);
  // Connection passes through other rows: {3} shares nothing with the first row {0}, but {0,3}
  // links them. The rows not reached are returned, and the table keeps the others in their order.
  EXPECT_EQ(testing::sorted_sets(*p), (Rows{{1, 2}, {2, 4}}));
  ASSERT_EQ(t->count, 3);
  EXPECT_EQ(testing::members_of(t->set_at(0), 5), (std::vector<int>{0}));
  EXPECT_EQ(testing::members_of(t->set_at(1), 5), (std::vector<int>{0, 3}));
  EXPECT_EQ(testing::members_of(t->set_at(2), 5), (std::vector<int>{3}));

  cube::Family joined = table_of(r.run.ctx, 3, {{0, 1}, {2}, {1, 2}});
  // Row {2} meets {0,1} only through the later row {1,2}, so the table is one block. The result is
  // then null and the table keeps its rows.
  EXPECT_FALSE(mincov_partition(r.run, *joined));
  EXPECT_EQ(joined->count, 3);
}

TEST(MincovReductions, IndependentRowsArePairwiseDisjoint) {
  CapturedRun r;
  cube::Family t = table_of(r.run.ctx, 6, {{0, 1}, {1, 2}, {3}, {4, 5}, {2, 3}});
  cube::PartSetBuffer indep = mincov_independent_set(r.run, *t, false);
  std::vector<int> rows = testing::members_of(indep.data(), t->count);
  // The members of the result are row numbers, not columns. Three is the most possible here, for
  // example {0,1}, {3} and {4,5}. Disjoint rows each need a column of their own, so their number
  // is a lower bound on the cover.
  EXPECT_EQ(rows.size(), 3u);
  for (int a : rows)
    for (int b : rows)
      if (a != b) {
        EXPECT_TRUE(cube::sets_disjoint(t->set_at(a), t->set_at(b))) << a << " " << b;
      }
}

TEST(MincovReductions, RemoveDominanceTakesEssentialColumnsThroughTheMap) {
  CapturedRun r;
  cube::Family t = table_of(r.run.ctx, 4, {{0, 1}, {1, 2, 3}, {0, 1, 3}});
  // Column i of the small table stands for column map[i] of the wide set, so the essential column
  // 1 is recorded as 11. The wide set needs 14 parts to hold column 13.
  ColumnMap map{10, 11, 12, 13};
  cube::PartSetBuffer wide = cube::set_new(14);
  t = mincov_remove_dominance(r.run, std::move(t), wide.data(), map);
  // Row {0,1,3} contains {0,1}; then column 1 holds every row: essential.
  EXPECT_EQ(t->count, 0);
  EXPECT_EQ(testing::members_of(wide.data(), 14), (std::vector<int>{11}));
}

TEST(MincovReductions, TableOperations) {
  CapturedRun r;
  cube::CubeContext& ctx = r.run.ctx;
  cube::Family t = table_of(ctx, 4, {{0, 1}, {2}, {1, 3}, {3}});
  EXPECT_EQ(testing::sorted_sets(*sf_without_bit(ctx, *t, 1)), (Rows{{2}, {3}}));
  cube::PartSetBuffer r13 = cube::set_new(4);
  cube::set_insert_part(r13.data(), 1);
  cube::set_insert_part(r13.data(), 3);
  EXPECT_EQ(testing::sorted_sets(*sf_disjoint_from(ctx, *t, r13.data())), (Rows{{2}}));
  // This changes the table in place, so it follows the two calls that need the full rows. Row {3}
  // loses its only column and stays as an empty row.
  sf_clear_column(*t, 3);
  EXPECT_EQ(testing::sorted_sets(*t), (Rows{{}, {0, 1}, {1}, {2}}));
  // Rows of {0,1} and {1,2,3} restricted to {1,3}: 1024 + 512 for column 1, 512 for column 3.
  cube::Family w = table_of(ctx, 4, {{0, 1}, {1, 2, 3}});
  EXPECT_EQ(abs_select_restricted(r.run, *w, r13.data()), 1);
  cube::PartSetBuffer none = cube::set_new(4);
  // An empty restriction leaves no column to choose, which is an error and not a default choice.
  EXPECT_THROW(abs_select_restricted(r.run, *w, none.data()), EspressoFatal);
}

}  // namespace mincov_cover_test
}  // namespace drom::espresso
