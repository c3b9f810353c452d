// The reduce order and the fixed shuffle.
#include "fitters/minimizer/espresso/orderings.hpp"

#include <gtest/gtest.h>

#include "mincov_test_util.hpp"

namespace drom::espresso {
namespace orderings_test {

using testing::CapturedRun;
using testing::Rows;
using testing::table_of;

// Checks three ways of ordering a set family: the fixed shuffle, the sort for reduce and the sort
// by column weight. Tests build a small family from member lists, reorder it and read it back with
// its order kept, so the expected lists state the exact sequence.
Rows in_order(const cube::SetFamily& f) {
  Rows r;
  for (int i = 0; i < f.count; ++i) r.push_back(testing::members_of(f.set_at(i), f.sf_size));
  return r;
}

TEST(Shuffle, FixedExchanges) {
  struct Case {
    Rows before;
    Rows after;
  };
  // Step i runs from the last index down to 1 and swaps set i with set (23 * i + 997) mod i, so
  // families of zero or one set stay as they are.
  const Case cases[] = {
      {{}, {}},
      {{{0}}, {{0}}},
      // (23 + 997) mod 1 = 0: the two sets change places.
      {{{0}, {1}}, {{1}, {0}}},
      // i = 2: (46 + 997) mod 2 = 1, sets 2 and 1; i = 1: sets 1 and 0.
      {{{0}, {1}, {2}}, {{2}, {0}, {1}}},
  };
  for (const auto& c : cases) {
    CapturedRun r;
    cube::Family f = table_of(r.run.ctx, 3, c.before);
    sf_shuffle(*f);
    EXPECT_EQ(in_order(*f), c.after);
  }
  // Larger families: a permutation, the same at every run.
  CapturedRun r;
  Rows many;
  for (int i = 0; i < 40; ++i) many.push_back({i});
  cube::Family a = table_of(r.run.ctx, 40, many);
  cube::Family b = table_of(r.run.ctx, 40, many);
  sf_shuffle(*a);
  sf_shuffle(*b);
  EXPECT_EQ(in_order(*a), in_order(*b));
  // The input was already in sorted order, so sorting the result must give it back if no set was
  // lost or doubled.
  Rows sorted = in_order(*a);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, many);
  EXPECT_NE(in_order(*a), many);
}

TEST(SortForReduce, DistanceToTheLargestCubeThenSize) {
  CapturedRun r;
  cube::CubeContext& ctx = r.run.ctx;
  std::vector<int> sizes(3, 2);
  cube::cube_structure_init(ctx, 3, 3, sizes);
  // Parts of x_v: 2v (value 0), 2v + 1 (value 1).
  cube::Family F = table_of(ctx, 6,
                            {
                                {0, 3, 5},        // 010: distance 1 to the largest
                                {0, 1, 3, 4, 5},  // -1-: the largest (5 parts)
                                {1, 2, 4},        // 100: distance 1
                                {0, 1, 3, 4},     // -10: distance 0, 4 parts
                            });
  F = sf_sort_for_reduce(ctx, std::move(F));
  EXPECT_EQ(in_order(*F), (Rows{{0, 1, 3, 4, 5}, {0, 1, 3, 4}, {0, 3, 5}, {1, 2, 4}}));
  // The key is (variables - distance) * 128 + parts, so distance outweighs size as long as the
  // parts stay below 128. Here the four keys are 389, 388, 387 and 259.
  EXPECT_EQ(cube::set_size_key(F->set_at(0)), 3 * 128 + 5);
  EXPECT_EQ(cube::set_size_key(F->set_at(3)), 2 * 128 + 3);
  cube::Family empty = cube::sf_create(ctx, 0, ctx.cube.size);
  EXPECT_EQ(sf_sort_for_reduce(ctx, std::move(empty))->count, 0);
}

TEST(SortByColumnWeight, HeaviestFirstOrLast) {
  CapturedRun r;
  cube::CubeContext& ctx = r.run.ctx;
  // Column counts: 0 -> 3, 1 -> 2, 2 -> 1. Keys: {0}=3, {0,1}=5, {0,1,2}=6.
  Rows rows{{0}, {0, 1, 2}, {0, 1}};
  cube::Family d = sf_sort_by_column_weight(ctx, table_of(ctx, 3, rows), cube::compare_size_descending);
  EXPECT_EQ(in_order(*d), (Rows{{0, 1, 2}, {0, 1}, {0}}));
  cube::Family a = sf_sort_by_column_weight(ctx, table_of(ctx, 3, rows), cube::compare_size_ascending);
  EXPECT_EQ(in_order(*a), (Rows{{0}, {0, 1}, {0, 1, 2}}));
}

}  // namespace orderings_test
}  // namespace drom::espresso
