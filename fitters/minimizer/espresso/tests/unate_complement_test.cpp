// The unate complement: minimal hitting sets, the mapping of unate lists, and the
// complement of unate covers through the complement's hook.
#include "fitters/minimizer/espresso/unate_complement.hpp"

#include <gtest/gtest.h>

#include "fitters/minimizer/unate/complement.hpp"
#include "mincov_test_util.hpp"

namespace drom::espresso {
namespace {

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

// A space of n binary inputs; a cube from text, one character per input.
cube::PartSetBuffer input_cube(const cube::CubeStructure& cs, const std::string& text) {
  cube::PartSetBuffer c = cube::set_new(cs.size);
  for (int v = 0; v < cs.num_vars; ++v) {
    if (text[static_cast<std::size_t>(v)] != '1') cube::set_insert_part(c.data(), 2 * v);
    if (text[static_cast<std::size_t>(v)] != '0') cube::set_insert_part(c.data(), 2 * v + 1);
  }
  return c;
}

bool has_minterm(const cube::Word* c, int m, int n) {
  for (int v = 0; v < n; ++v)
    if (!cube::set_has_part(c, 2 * v + ((m >> v) & 1))) return false;
  return true;
}

TEST(UnateComplement, MapCoverAndBack) {
  CapturedRun r;
  cube::CubeContext& ctx = r.run.ctx;
  std::vector<int> sizes(3, 2);
  cube::cube_structure_init(ctx, 3, 3, sizes);
  // x0 x1' and x1' x2: unate in x0 (positive), x1 (negative), x2 (positive).
  cube::Family F = cube::sf_create(ctx, 2, ctx.cube.size);
  cube::sf_add_set(ctx, F, input_cube(ctx.cube, "10-").data());
  cube::sf_add_set(ctx, F, input_cube(ctx.cube, "-01").data());
  cube::CubeList list = cube::cube_list_from_cover(ctx, *F);
  cube::cube_list_count_columns(ctx, list);
  ASSERT_EQ(ctx.counters.vars_unate, 3);
  cube::Family columns = unate_map_cover(ctx, list);
  // Columns: part 0 (x0 = 0), part 3 (x1 = 1), part 4 (x2 = 0).
  EXPECT_EQ(testing::sorted_sets(*columns), (Rows{{0, 1}, {1, 2}}));
  cube::Family back = unate_map_back(ctx, *unate_complement(ctx, std::move(columns)));
  std::vector<std::string> texts;
  for (int i = 0; i < back->count; ++i) {
    std::string t;
    for (int v = 0; v < 3; ++v) {
      bool zero = cube::set_has_part(back->set_at(i), 2 * v);
      bool one = cube::set_has_part(back->set_at(i), 2 * v + 1);
      t += zero && one ? '-' : zero ? '0' : '1';
    }
    texts.push_back(t);
  }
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
    std::vector<int> sizes(n, 2);
    cube::cube_structure_init(ctx, n, n, sizes);
    // A polarity per variable keeps the cover unate.
    std::uniform_int_distribution<int> coin(0, 2);
    std::string polarity;
    for (int v = 0; v < n; ++v) polarity += coin(rng) == 0 ? '0' : '1';
    cube::Family F = cube::sf_create(ctx, 4, ctx.cube.size);
    std::uniform_int_distribution<int> cubes(1, 6);
    for (int k = cubes(rng); k > 0; --k) {
      std::string text;
      for (int v = 0; v < n; ++v) text += coin(rng) == 0 ? polarity[static_cast<std::size_t>(v)] : '-';
      cube::sf_add_set(ctx, F, input_cube(ctx.cube, text).data());
    }
    cube::Family R = cube::complement_cover(ctx, r.run.min.unate, cube::cube_list_from_cover(ctx, *F));
    for (int m = 0; m < (1 << n); ++m) {
      bool on = false, off = false;
      for (int i = 0; i < F->count; ++i) on = on || has_minterm(F->set_at(i), m, n);
      for (int i = 0; i < R->count; ++i) off = off || has_minterm(R->set_at(i), m, n);
      EXPECT_NE(on, off) << "trial " << trial << " minterm " << m;
    }
  }
}

// Binate covers reach the unate leaf with cofactors: the complement must still be exact.
TEST(UnateComplement, ComplementOfRandomBinateCovers) {
  std::mt19937 rng(11);
  const int n = 6;
  for (int trial = 0; trial < 80; ++trial) {
    CapturedRun r;
    cube::CubeContext& ctx = r.run.ctx;
    std::vector<int> sizes(n, 2);
    cube::cube_structure_init(ctx, n, n, sizes);
    std::uniform_int_distribution<int> lit(0, 3);
    cube::Family F = cube::sf_create(ctx, 4, ctx.cube.size);
    std::uniform_int_distribution<int> cubes(1, 9);
    for (int k = cubes(rng); k > 0; --k) {
      std::string text;
      for (int v = 0; v < n; ++v) text += "01--"[lit(rng)];
      cube::sf_add_set(ctx, F, input_cube(ctx.cube, text).data());
    }
    cube::Family R = cube::complement_cover(ctx, r.run.min.unate, cube::cube_list_from_cover(ctx, *F));
    for (int m = 0; m < (1 << n); ++m) {
      bool on = false, off = false;
      for (int i = 0; i < F->count; ++i) on = on || has_minterm(F->set_at(i), m, n);
      for (int i = 0; i < R->count; ++i) off = off || has_minterm(R->set_at(i), m, n);
      EXPECT_NE(on, off) << "trial " << trial << " minterm " << m;
    }
  }
}

}  // namespace
}  // namespace drom::espresso
