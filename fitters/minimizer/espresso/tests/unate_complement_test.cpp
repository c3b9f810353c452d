// The unate complement: minimal hitting sets, the mapping of unate lists, and the
// complement of unate covers through the complement's hook.
#include "fitters/minimizer/espresso/unate_complement.hpp"

#include <gtest/gtest.h>

#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/tests/unate_test_util.hpp"
#include "mincov_test_util.hpp"

namespace drom::espresso {
namespace unate_complement_test {

using cube::testing::cover_from_text;
using cube::testing::cube_from_text;
using cube::testing::make_space;
using testing::CapturedRun;
using testing::Rows;
using testing::table_of;

TEST(UnateComplement, MinimalHittingSets) {
  struct Case {
    int columns;
    Rows sets;
    Rows hitting;
  };
  const Case cases[] = {
      {2, {{0, 1}}, {{0}, {1}}},
      {3, {{0}, {1, 2}}, {{0, 1}, {0, 2}}},
      {3, {}, {{}}},
      {3, {{0, 1}, {}}, {}},
      {4, {{0, 1}, {1, 2}, {2, 3}}, {{0, 2}, {1, 2}, {1, 3}}},
  };
  for (const auto& c : cases) {
    CapturedRun r;
    cube::Family h = unate_complement(r.run.ctx, table_of(r.run.ctx, c.columns, c.sets));
    EXPECT_EQ(testing::sorted_sets(*h), c.hitting);
  }
}

TEST(UnateComplement, AgreesWithEnumerationOnRandomFamilies) {
  std::mt19937 rng(77);
  for (int trial = 0; trial < 200; ++trial) {
    std::uniform_int_distribution<int> cols(1, 11);
    std::uniform_int_distribution<int> nrows(1, 12);
    const int columns = cols(rng);
    Rows sets = testing::random_rows(rng, columns, nrows(rng), 35);
    CapturedRun r;
    cube::Family h = unate_complement(r.run.ctx, table_of(r.run.ctx, columns, sets));
    EXPECT_EQ(testing::sorted_sets(*h), testing::brute_force_minimal_covers(columns, sets))
        << "trial " << trial;
  }
}

// R is the complement of F: every minterm of the space is in exactly one of them.
void expect_complement(const cube::CubeContext& ctx, const cube::SetFamily& F, const cube::SetFamily& R,
                       int trial) {
  const cube::testing::Minterms on = cube::testing::minterms_of(ctx, F);
  const cube::testing::Minterms off = cube::testing::minterms_of(ctx, R);
  for (std::size_t m = 0; m < on.size(); ++m)
    EXPECT_NE(on[m] != 0, off[m] != 0) << "trial " << trial << " minterm " << m;
}

TEST(UnateComplement, MapCoverAndBack) {
  CapturedRun r;
  cube::CubeContext& ctx = r.run.ctx;
  make_space(ctx, 3, 0);
  // x0 x1' and x1' x2: unate in x0 (positive), x1 (negative), x2 (positive).
  cube::Family F = cover_from_text(ctx, {"10-", "-01"});
  cube::CubeList list = cube::cube_list_from_cover(ctx, *F);
  cube::cube_list_count_columns(ctx, list);
  ASSERT_EQ(ctx.counters.vars_unate, 3);
  cube::Family columns = unate_map_cover(ctx, list);
  // Columns: part 0 (x0 = 0), part 3 (x1 = 1), part 4 (x2 = 0).
  EXPECT_EQ(testing::sorted_sets(*columns), (Rows{{0, 1}, {1, 2}}));
  cube::Family back = unate_map_back(ctx, *unate_complement(ctx, std::move(columns)));
  std::vector<std::string> texts = cube::testing::cover_text(ctx, *back);
  std::sort(texts.begin(), texts.end());
  // (x0 x1' + x1' x2)' = x1 + x0' x2'.
  EXPECT_EQ(texts, (std::vector<std::string>{"-1-", "0-0"}));
}

// The complement of random unate covers through the hook installed in every run.
TEST(UnateComplement, ComplementOfRandomUnateCoversThroughTheHook) {
  std::mt19937 rng(5);
  const int n = 5;
  for (int trial = 0; trial < 60; ++trial) {
    CapturedRun r;
    cube::CubeContext& ctx = r.run.ctx;
    make_space(ctx, n, 0);
    // A polarity per variable keeps the cover unate.
    std::uniform_int_distribution<int> coin(0, 2);
    std::string polarity;
    for (int v = 0; v < n; ++v) polarity += coin(rng) == 0 ? '0' : '1';
    cube::Family F = cube::sf_create(ctx, 4, ctx.cube.size);
    std::uniform_int_distribution<int> cubes(1, 6);
    for (int k = cubes(rng); k > 0; --k) {
      std::string text;
      for (int v = 0; v < n; ++v) text += coin(rng) == 0 ? polarity[static_cast<std::size_t>(v)] : '-';
      cube::sf_add_set(ctx, F, cube_from_text(ctx, text).data());
    }
    cube::Family R = cube::complement_cover(ctx, r.run.min.unate, cube::cube_list_from_cover(ctx, *F));
    expect_complement(ctx, *F, *R, trial);
  }
}

// Binate covers reach the unate leaf with cofactors: the complement must still be exact.
TEST(UnateComplement, ComplementOfRandomBinateCovers) {
  std::mt19937 rng(11);
  const int n = 6;
  for (int trial = 0; trial < 80; ++trial) {
    CapturedRun r;
    cube::CubeContext& ctx = r.run.ctx;
    make_space(ctx, n, 0);
    std::uniform_int_distribution<int> lit(0, 3);
    cube::Family F = cube::sf_create(ctx, 4, ctx.cube.size);
    std::uniform_int_distribution<int> cubes(1, 9);
    for (int k = cubes(rng); k > 0; --k) {
      std::string text;
      for (int v = 0; v < n; ++v) text += "01--"[lit(rng)];
      cube::sf_add_set(ctx, F, cube_from_text(ctx, text).data());
    }
    cube::Family R = cube::complement_cover(ctx, r.run.min.unate, cube::cube_list_from_cover(ctx, *F));
    expect_complement(ctx, *F, *R, trial);
  }
}

}  // namespace unate_complement_test
}  // namespace drom::espresso
