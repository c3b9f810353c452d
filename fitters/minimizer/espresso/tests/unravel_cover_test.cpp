// Unravelling over a range of variables: order, counts, the range and the limit.
#include "fitters/minimizer/espresso/unravel_cover.hpp"

#include <gtest/gtest.h>

#include "mincov_test_util.hpp"

namespace drom::espresso {
namespace unravel_cover_test {

using testing::CapturedRun;

// A space of multiple-valued variables with the given part counts.
void make_space(cube::CubeContext& ctx, std::vector<int> sizes) {
  cube::cube_structure_init(ctx, static_cast<int>(sizes.size()), 0, sizes);
}

// A cube from per-variable part lists (relative to the variable).
cube::PartSetBuffer cube_of(const cube::CubeStructure& cs, const std::vector<std::vector<int>>& parts) {
  // The new set starts empty, so a variable with an empty list, or one beyond the end of parts,
  // ends up with no part at all.
  cube::PartSetBuffer c = cube::set_new(cs.size);
  for (std::size_t v = 0; v < parts.size(); ++v)
    for (int p : parts[v]) cube::set_insert_part(c.data(), cs.first_part[v] + p);
  return c;
}

// The inverse of cube_of: part numbers are made relative to their variable again. With sizes {3,
// 4}, part 4 of the set comes back as part 1 of variable 1. The lists come out in ascending order,
// so expected lists must be written that way too.
std::vector<std::vector<int>> parts_of(const cube::CubeStructure& cs, const cube::Word* c) {
  std::vector<std::vector<int>> r(static_cast<std::size_t>(cs.num_vars));
  for (int v = 0; v < cs.num_vars; ++v)
    for (int p = cs.first_part[static_cast<std::size_t>(v)]; p <= cs.last_part[static_cast<std::size_t>(v)];
         ++p)
      if (cube::set_has_part(c, p))
        r[static_cast<std::size_t>(v)].push_back(p - cs.first_part[static_cast<std::size_t>(v)]);
  return r;
}

using Parts = std::vector<std::vector<int>>;

// Each row builds a cover, unravels it and compares the resulting cubes as a sequence, so a wrong
// order fails just as a missing or surplus cube does.
TEST(UnravelCover, Cases) {
  struct Case {
    const char* name;
    std::vector<int> sizes;
    std::vector<Parts> cover;
    int first;
    int last;  // -1: unravel_from_var
    std::vector<Parts> expect;
  };
  // In the first row {0, 2} and {1, 3} give 2 * 2 = 4 cubes, with variable 0 varying slowest. In
  // the last row the range is variable 1 alone, and the second cube, having one part there,
  // follows unchanged after the two cubes of the first.
  const Case cases[] = {
      {"the documented order",
       {3, 4},
       {{{0, 2}, {1, 3}}},
       0,
       1,
       {{{0}, {1}}, {{0}, {3}}, {{2}, {1}}, {{2}, {3}}}},
      {"single parts stay as they are", {3, 4, 2}, {{{1}, {2}, {0}}}, 0, 2, {{{1}, {2}, {0}}}},
      {"variables outside the range stay whole",
       {3, 3, 3},
       {{{0, 1}, {0, 2}, {1, 2}}},
       1,
       1,
       {{{0, 1}, {0}, {1, 2}}, {{0, 1}, {2}, {1, 2}}}},
      {"from a variable on, cube after cube",
       {2, 3},
       {{{0, 1}, {0, 2}}, {{1}, {1}}},
       1,
       -1,
       {{{0, 1}, {0}}, {{0, 1}, {2}}, {{1}, {1}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new run for every row, because make_space lays out the context's cube space for that row's
    // sizes.
    CapturedRun r;
    cube::CubeContext& ctx = r.run.ctx;
    make_space(ctx, c.sizes);
    // The 2 is only the room asked for; the family starts with no cubes.
    cube::Family F = cube::sf_create(ctx, 2, ctx.cube.size);
    for (const auto& p : c.cover) cube::sf_add_set(ctx, F, cube_of(ctx.cube, p).data());
    // Both branches consume F, so only U may be read from here on.
    cube::Family U = c.last < 0 ? unravel_from_var(ctx, std::move(F), c.first)
                                : unravel(ctx, std::move(F), c.first, c.last);
    std::vector<Parts> got;
    for (int i = 0; i < U->count; ++i) got.push_back(parts_of(ctx.cube, U->set_at(i)));
    EXPECT_EQ(got, c.expect);
  }
}

// Duplicates are kept: the six cubes of the second cube also occur among the 240 of the full cube,
// yet the count expected is 246.
TEST(UnravelCover, CountIsTheProductOfThePartCounts) {
  CapturedRun r;
  cube::CubeContext& ctx = r.run.ctx;
  make_space(ctx, {4, 5, 6, 2});
  cube::Family F = cube::sf_create(ctx, 2, ctx.cube.size);
  cube::sf_add_set(ctx, F, ctx.cube.full_set.data());
  // The part counts here are 2, 1, 3 and 1, which gives the 2 * 3 in the expected count.
  cube::sf_add_set(ctx, F, cube_of(ctx.cube, {{0, 3}, {4}, {1, 2, 5}, {0}}).data());
  cube::Family U = unravel(ctx, std::move(F), 0, 3);
  // An assertion that stops the test, since the loops below rely on the first 240 cubes being
  // those of the full cube.
  ASSERT_EQ(U->count, 4 * 5 * 6 * 2 + 2 * 3);
  // Every cube has one part per variable, and the full cube's 240 cubes are all different.
  for (int i = 0; i < U->count; ++i) {
    for (const auto& parts : parts_of(ctx.cube, U->set_at(i))) EXPECT_EQ(parts.size(), 1u);
    for (int j = 0; j < i && i < 240; ++j) EXPECT_FALSE(cube::set_equals(U->set_at(i), U->set_at(j)));
  }
}

// The full cube gives just one cube more than the limit of 1,000,000. The limit is checked before
// anything is built, so the test never holds a million cubes.
TEST(UnravelCover, AboveAMillionCubesIsFatal) {
  CapturedRun r;
  cube::CubeContext& ctx = r.run.ctx;
  make_space(ctx, {101, 9901});  // 101 * 9901 = 1,000,001
  cube::Family F = cube::sf_create(ctx, 1, ctx.cube.size);
  cube::sf_add_set(ctx, F, ctx.cube.full_set.data());
  try {
    unravel(ctx, std::move(F), 0, 1);
    // Reached only when unravel returns normally, which must count as a failure.
    ADD_FAILURE() << "no fatal error";
  } catch (const EspressoFatal& e) {
    EXPECT_EQ(e.text(), "unreasonable expansion in unravel");
  }
}

}  // namespace unravel_cover_test
}  // namespace drom::espresso
