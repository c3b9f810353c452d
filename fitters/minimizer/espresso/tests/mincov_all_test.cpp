// All minimal coverings and the pairwise intersections of two families.
#include <gtest/gtest.h>

#include "fitters/minimizer/espresso/mincov_cover.hpp"
#include "mincov_test_util.hpp"

namespace drom::espresso {
namespace mincov_all_test {

using testing::CapturedRun;
using testing::Rows;
using testing::table_of;

TEST(ExactMincovAll, Tables) {
  struct Case {
    const char* name;
    int columns;
    Rows rows;
    Rows coverings;
  };
  // A covering is minimal when no column can be dropped from it, whatever its size: for rows {0,1}
  // and {1,2} both {1} and {0,2} qualify, but {0,1} does not, as 1 alone is enough. A table
  // without rows and one with an empty row both give a family of no sets. The expected coverings
  // are listed in sorted order.
  const Case cases[] = {
      {"no rows", 3, {}, {}},
      {"two overlapping rows", 3, {{0, 1}, {1, 2}}, {{0, 2}, {1}}},
      {"one row", 3, {{0, 2}}, {{0}, {2}}},
      // The only covering takes every column (its complement is the empty set).
      {"every column needed", 2, {{0}, {1}}, {{0, 1}}},
      {"an empty row has no covering", 2, {{0}, {}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedRun r;
    cube::Family t = table_of(r.run.ctx, c.columns, c.rows);
    cube::Family all = exact_mincov_all(r.run, *t);
    EXPECT_EQ(testing::sorted_sets(*all), c.coverings);
    EXPECT_EQ(all->sf_size, c.columns);
  }
}

TEST(ExactMincovAll, TheDocumentedOrderAndTrace) {
  CapturedRun r;
  r.run.settings.debug_flags = debug::kMincov | debug::kMincov1;
  cube::Family t = table_of(r.run.ctx, 3, {{0, 1}, {1, 2}});
  cube::Family all = exact_mincov_all(r.run, *t);
  ASSERT_EQ(all->count, 2);
  // Here the sets are compared unsorted, so the order of the result is fixed too: {1} comes before
  // {0,2}, as in the trace.
  EXPECT_EQ(testing::members_of(all->set_at(0), 3), (std::vector<int>{1}));
  EXPECT_EQ(testing::members_of(all->set_at(1), 3), (std::vector<int>{0, 2}));
  EXPECT_NE(r.out.str().find("# EXACT_MINCOV[1]:    2 =    2 x    1, time = 0.00 sec\n"), std::string::npos)
      << r.out.str();
  EXPECT_NE(r.out.str().find("MINCOV: family of all minimal coverings is\nA[0] = [1]\nA[1] = [0,2]\n"),
            std::string::npos)
      << r.out.str();
}

TEST(ExactMincovAll, AgreesWithEnumerationOnRandomTables) {
  // The fixed seed makes the trials repeatable, and ten columns at most mean no more than 1024
  // column subsets to enumerate.
  std::mt19937 rng(123);
  for (int trial = 0; trial < 150; ++trial) {
    std::uniform_int_distribution<int> cols(1, 10);
    std::uniform_int_distribution<int> nrows(1, 14);
    const int columns = cols(rng);
    Rows rows = testing::random_rows(rng, columns, nrows(rng), 30);
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    CapturedRun r;
    cube::Family t = table_of(r.run.ctx, columns, rows);
    cube::Family all = exact_mincov_all(r.run, *t);
    EXPECT_EQ(testing::sorted_sets(*all), testing::brute_force_minimal_covers(columns, rows));
  }
}

TEST(PairwiseIntersections, BlocksAndLargestOnly) {
  CapturedRun r;
  cube::CubeContext& ctx = r.run.ctx;
  // 40 x 30 = 1200 meeting pairs: three blocks of 500 merged.
  Rows a_rows, b_rows;
  // The members come from separate ranges, 0-7, 8-12 and 13-16, so two rows share at most one
  // column of each range. Column 17 is only in B and never appears in an intersection. The rows
  // are built in ascending order, which std::includes needs below.
  for (int i = 0; i < 40; ++i) a_rows.push_back({i % 8, 8 + i % 5, 13 + i % 4});
  for (int j = 0; j < 30; ++j) b_rows.push_back({j % 8, 8 + j % 5, 13 + j % 3, 17});
  cube::Family A = table_of(ctx, 18, a_rows);
  cube::Family B = table_of(ctx, 18, b_rows);
  // The containment-free intersections by enumeration.
  Rows meets;
  for (const auto& a : a_rows)
    for (const auto& b : b_rows) {
      std::vector<int> m;
      for (int x : a)
        if (std::find(b.begin(), b.end(), x) != b.end()) m.push_back(x);
      if (!m.empty()) meets.push_back(m);
    }
  std::sort(meets.begin(), meets.end());
  // Many pairs give the same intersection; without this step the expected lists would hold it more
  // than once.
  meets.erase(std::unique(meets.begin(), meets.end()), meets.end());
  Rows maximal;
  std::size_t largest = 0;
  for (const auto& m : meets) largest = std::max(largest, m.size());
  Rows largest_sets;
  for (const auto& m : meets) {
    bool inside = false;
    for (const auto& o : meets)
      if (o != m && std::includes(o.begin(), o.end(), m.begin(), m.end())) inside = true;
    if (!inside) maximal.push_back(m);
    if (m.size() == largest) largest_sets.push_back(m);
  }
  // With false the result keeps the intersections that lie inside no other, of any size; with true
  // only those of the largest size, here three members.
  EXPECT_EQ(testing::sorted_sets(*sf_pairwise_intersections(ctx, *A, *B, false)), maximal);
  EXPECT_EQ(testing::sorted_sets(*sf_pairwise_intersections(ctx, *A, *B, true)), largest_sets);
  cube::Family none = table_of(ctx, 18, {{0}});
  cube::Family other = table_of(ctx, 18, {{1}});
  // Disjoint sets add nothing to the result, not even an empty set.
  EXPECT_EQ(sf_pairwise_intersections(ctx, *none, *other, false)->count, 0);
}

}  // namespace mincov_all_test
}  // namespace drom::espresso
