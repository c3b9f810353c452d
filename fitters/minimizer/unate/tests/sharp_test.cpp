// Distance, consensus, sharp, intersection and the smallest cube containing a complement.
#include "fitters/minimizer/unate/sharp.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fitters/minimizer/unate/sccc.hpp"
#include "fitters/minimizer/unate/tests/unate_test_util.hpp"

namespace drom::cube {
namespace sharp_test {

using testing::cover_from_text;
using testing::cover_text;
using testing::cube_from_text;
using testing::cube_text;
using testing::CubeRandom;
using testing::make_space;
using testing::minterms_of;

// The tests that take a policy run under both of these.
const UnatePolicy kLogic = logic_minimizer_unate_policy();
const UnatePolicy kEspresso = espresso_unate_policy(nullptr);

TEST(CubeDistance, HandCases) {
  struct Case {
    const char* a;
    const char* b;
    // up_to_two stops counting at 2, while full is the exact distance.
    int up_to_two;
    int full;
  };
  // The pair 00 100 and 11 011 tells the two counts apart: all three variables conflict, so the
  // exact distance is 3 and the short one 2. A multiple-valued variable conflicts when no part is
  // common: 110 and 011 share the middle part, 100 and 010 share none.
  const std::vector<Case> cases = {
      {"00 100", "11 100", 2, 2}, {"0- 100", "1- 100", 1, 1}, {"0- 100", "-1 100", 0, 0},
      {"00 100", "11 011", 2, 3}, {"-- 110", "-- 011", 0, 0}, {"-- 100", "-- 010", 1, 1},
  };
  CubeContext ctx;
  make_space(ctx, 2, 3);
  for (const auto& c : cases) {
    PartSetBuffer a = cube_from_text(ctx, c.a);
    PartSetBuffer b = cube_from_text(ctx, c.b);
    EXPECT_EQ(cube_distance_up_to_two(ctx.cube, a.data(), b.data()), c.up_to_two) << c.a << " " << c.b;
    EXPECT_EQ(cube_distance(ctx.cube, a.data(), b.data()), c.full) << c.a << " " << c.b;
    EXPECT_EQ(cube_distance_is_zero(ctx.cube, a.data(), b.data()), c.full == 0) << c.a << " " << c.b;
  }
}

TEST(CubeConsensus, HandCases) {
  CubeContext ctx;
  make_space(ctx, 2, 3);
  PartSetBuffer r = set_new(ctx.cube.size);
  // The conflict is in variable 0, which becomes the union -. The last variable does not conflict
  // and is intersected: 110 with 011 gives 010.
  ASSERT_TRUE(cube_consensus(ctx.cube, r.data(), cube_from_text(ctx, "0- 110").data(),
                             cube_from_text(ctx, "1- 011").data()));
  EXPECT_EQ(cube_text(ctx, r.data()), "-- 010");
  // Here the conflict is in the last variable: 100 and 010 have no common part and unite to 110,
  // while the binary variables intersect to 01.
  ASSERT_TRUE(cube_consensus(ctx.cube, r.data(), cube_from_text(ctx, "01 100").data(),
                             cube_from_text(ctx, "-1 010").data()));
  EXPECT_EQ(cube_text(ctx, r.data()), "01 110");
  // Two conflicts leave no consensus. The contents of r are not checked in this case.
  EXPECT_FALSE(
      cube_consensus(ctx.cube, r.data(), cube_from_text(ctx, "00").data(), cube_from_text(ctx, "11").data()));
}

TEST(CubeForceLower, PartsOfTheConflictingVariables) {
  CubeContext ctx;
  make_space(ctx, 3, 3);
  PartSetBuffer r = set_new(ctx.cube.size);
  // Variable 0 and the last variable conflict, and the result holds the first cube's parts there,
  // 0 and 100. Variables 1 and 2 have parts in common and stay empty, shown as ~.
  cube_force_lower(ctx.cube, r.data(), cube_from_text(ctx, "0-1 100").data(),
                   cube_from_text(ctx, "1-1 011").data());
  EXPECT_EQ(cube_text(ctx, r.data()), "0~~ 100");
}

TEST(CubesShareVariable, BothNotFullInOneVariable) {
  CubeContext ctx;
  make_space(ctx, 2, 3);
  // Sharing is about both cubes restricting the same variable, not about their meeting: 0- and 1-
  // are disjoint and share variable 0, while 0- and -1 meet and share nothing.
  EXPECT_TRUE(
      cubes_share_variable(ctx.cube, cube_from_text(ctx, "0-").data(), cube_from_text(ctx, "1-").data()));
  EXPECT_FALSE(
      cubes_share_variable(ctx.cube, cube_from_text(ctx, "0-").data(), cube_from_text(ctx, "-1").data()));
  EXPECT_TRUE(cubes_share_variable(ctx.cube, cube_from_text(ctx, "-- 110").data(),
                                   cube_from_text(ctx, "-- 001").data()));
}

TEST(CubeSharpCube, HandCases) {
  CubeContext ctx;
  make_space(ctx, 2, 0);
  auto sharp = [&](const char* a, const char* b) {
    return cover_text(ctx,
                      *cube_sharp_cube(ctx, cube_from_text(ctx, a).data(), cube_from_text(ctx, b).data()));
  };
  // One cube for each variable that 00 restricts. The cubes may overlap, as these two do in 11.
  EXPECT_EQ(sharp("--", "00"), (std::vector<std::string>{"1-", "-1"}));
  // Disjoint operands return the first cube whole; a first cube inside the second, as in the next
  // case, returns no cubes.
  EXPECT_EQ(sharp("0-", "1-"), (std::vector<std::string>{"0-"}));
  EXPECT_EQ(sharp("01", "--"), (std::vector<std::string>{}));
  PartSetBuffer c = cube_from_text(ctx, "0-");
  for (const UnatePolicy* policy : {&kLogic, &kEspresso})
    EXPECT_EQ(cover_text(ctx, *cube_sharp_cover(ctx, *policy, c.data(), *sf_create(ctx, 0, ctx.cube.size))),
              std::vector<std::string>{"0-"});
}

TEST(CubeSharpCover, IsTheCubeLessTheCover) {
  for (const UnatePolicy* policy : {&kLogic, &kEspresso}) {
    // Seeded inside the policy loop, so both policies are given the same spaces, cubes and covers.
    CubeRandom random(31);
    for (int trial = 0; trial < 120; ++trial) {
      CubeContext ctx;
      // At most 9 binary variables and 4 parts, so the loop over minterms below stays within 2^9
      // times 4 = 2048 steps.
      make_space(ctx, 1 + random.below(9), 1 + random.below(4));
      PartSetBuffer c = random.cube(ctx, 60);
      Family t = random.cover(ctx, random.below(12), 30 + random.below(50));
      Family r = cube_sharp_cover(ctx, *policy, c.data(), *t);
      auto in_t = minterms_of(ctx, *t);
      auto in_r = minterms_of(ctx, *r);
      for (int m = 0; m < testing::minterm_count(ctx); ++m) {
        // A minterm belongs to the result when it lies in the cube and outside the cover.
        // Comparing both ways catches lost minterms as well as surplus ones.
        bool expected = testing::cube_has_minterm(ctx, c.data(), m) && in_t[static_cast<std::size_t>(m)] == 0;
        ASSERT_EQ(in_r[static_cast<std::size_t>(m)] != 0, expected) << "trial " << trial << " minterm " << m;
      }
    }
  }
}

// The maximal non-empty pairwise intersections, as sorted texts.
std::vector<std::string> expected_intersection(CubeContext& ctx, const SetFamily& a, const SetFamily& b) {
  // First the intersections of all meeting pairs, then the removal of those inside another. Pairs
  // at a distance above zero have an empty product and are skipped.
  std::vector<PartSetBuffer> products;
  for (int i = 0; i < a.count; ++i)
    for (int j = 0; j < b.count; ++j)
      if (cube_distance_is_zero(ctx.cube, a.set_at(i), b.set_at(j))) {
        PartSetBuffer p = set_new(ctx.cube.size);
        set_intersect(p.data(), a.set_at(i), b.set_at(j));
        products.push_back(p);
      }
  std::set<std::string> kept;
  for (std::size_t i = 0; i < products.size(); ++i) {
    bool dominated = false;
    for (std::size_t j = 0; j < products.size() && !dominated; ++j) {
      if (i == j || !set_is_subset(products[i].data(), products[j].data())) continue;
      // A product strictly inside another is dropped. Of equal products the first is kept: with
      // copies at 0 and 2, index 2 finds j = 0 before it and goes, while index 0 finds j = 2 after
      // it and stays. Without the index test equal copies would remove each other.
      dominated = !set_equals(products[i].data(), products[j].data()) || j < i;
    }
    if (!dominated) kept.insert(cube_text(ctx, products[i].data()));
  }
  return {kept.begin(), kept.end()};
}

std::vector<std::string> sorted_text(const CubeContext& ctx, const SetFamily& f) {
  // The order of the cubes is not part of what is compared, so the texts are sorted. Repeated
  // cubes are kept, so a duplicate in the result makes the comparison fail.
  auto t = cover_text(ctx, f);
  std::sort(t.begin(), t.end());
  return t;
}

TEST(CoverIntersect, IsThePairwiseIntersectionWithoutContainment) {
  CubeRandom random(41);
  for (int trial = 0; trial < 150; ++trial) {
    CubeContext ctx;
    make_space(ctx, 1 + random.below(8), 1 + random.below(4));
    // Either cover may have no cubes, in which case the expected intersection is empty too.
    Family a = random.cover(ctx, random.below(10), 30 + random.below(50));
    Family b = random.cover(ctx, random.below(10), 30 + random.below(50));
    Family r = cover_intersect(ctx, *a, *b);
    EXPECT_EQ(sorted_text(ctx, *r), expected_intersection(ctx, *a, *b)) << "trial " << trial;
  }
}

TEST(CoverIntersect, ThousandMeetingPairsTakeTwoBlocks) {
  // 40 cubes over variables 0-5 and 25 over variables 6-10: every pair meets and no product
  // contains another.
  CubeContext ctx;
  make_space(ctx, 11, 0);
  std::vector<std::string> left;
  std::vector<std::string> right;
  for (int i = 0; i < 40; ++i) {
    std::string t(11, '-');
    // The low six bits of i * 7 + 3, lowest bit at variable 0. Since 7 is odd, values of i below
    // 64 give different patterns, so the 40 cubes are distinct. For i = 1 the number is 10 and the
    // text starts 010100.
    for (int v = 0; v < 6; ++v) t[static_cast<std::size_t>(v)] = ((i * 7 + 3) >> v) & 1 ? '1' : '0';
    left.push_back(t);
  }
  for (int i = 0; i < 25; ++i) {
    std::string t(11, '-');
    // The five bits of i go to variables 6 to 10, so i = 5 ends in 10100. The two lists restrict
    // separate variables, which is why every pair meets.
    for (int v = 0; v < 5; ++v) t[static_cast<std::size_t>(6 + v)] = (i >> v) & 1 ? '1' : '0';
    right.push_back(t);
  }
  Family a = cover_from_text(ctx, left);
  Family b = cover_from_text(ctx, right);
  Family r = cover_intersect(ctx, *a, *b);
  // 40 times 25 products, each fixing all eleven variables and no two alike, so containment
  // removes none.
  EXPECT_EQ(r->count, 1000);
  EXPECT_EQ(sorted_text(ctx, *r), expected_intersection(ctx, *a, *b));
}

// The smallest cube holding every minterm outside the cover (empty when there is none).
std::string expected_sccc(const CubeContext& ctx, const SetFamily& f) {
  // Joining the parts of all uncovered minterms gives the smallest cube directly, because a cube
  // containing them needs each of those parts and no others.
  const CubeStructure& cs = ctx.cube;
  auto on = minterms_of(ctx, f);
  PartSetBuffer cube = set_new(cs.size);
  for (int m = 0; m < testing::minterm_count(ctx); ++m) {
    if (on[static_cast<std::size_t>(m)] != 0) continue;
    // Bit v of m is the value of binary variable v, and value 0 or 1 maps to part 2v or 2v + 1.
    for (int v = 0; v < cs.num_binary_vars; ++v) set_insert_part(cube.data(), 2 * v + ((m >> v) & 1));
    // The bits above the binary ones number the part of the last variable. With two binary
    // variables and m = 6, the bits give values 0 and 1, and 6 >> 2 = 1 selects its second part.
    // Without such a variable the step is skipped.
    if (cs.num_vars > cs.num_binary_vars)
      set_insert_part(cube.data(), cs.first_part.back() + (m >> cs.num_binary_vars));
  }
  return cube_text(ctx, cube.data());
}

TEST(SmallestCubeContainingComplement, IsTheSmallestCube) {
  for (const UnatePolicy* policy : {&kLogic, &kEspresso}) {
    CubeRandom random(53);
    for (int trial = 0; trial < 200; ++trial) {
      CubeContext ctx;
      make_space(ctx, 1 + random.below(10), 1 + random.below(4));
      Family f = random.cover(ctx, random.below(16), 40 + random.below(50));
      PartSetBuffer r = smallest_cube_containing_complement(ctx, *policy, cube_list_from_cover(ctx, *f));
      // The smallest cube is unique, so both policies must produce the same text, whatever splits
      // they use.
      EXPECT_EQ(cube_text(ctx, r.data()), expected_sccc(ctx, *f)) << "trial " << trial;
    }
  }
}

TEST(SmallestCubeContainingComplement, ReducesACubeAgainstTheOthers) {
  // With F = {0-, -1}, reducing 0- against -1 leaves 00.
  CubeContext ctx;
  make_space(ctx, 2, 0);
  Family f = cover_from_text(ctx, {"0-", "-1"});
  CubeList list = cube_list_from_cover(ctx, *f);
  // Cofactoring by row 0 leaves that row itself out, so -1 is the one cube left in the list.
  PartSetBuffer r =
      smallest_cube_containing_complement(ctx, kLogic, cube_list_cofactor(ctx, list, f->set_at(0)));
  // The result is relative to the cofactor and may reach outside 0-. Intersecting with the
  // original cube brings it back: the complement of -1 is -0, and within 0- that is 00.
  set_intersect(r.data(), r.data(), f->set_at(0));
  EXPECT_EQ(cube_text(ctx, r.data()), "00");
}

TEST(SmallestCubeContainingComplement, SingleCubeAndMergeHelpers) {
  CubeContext ctx;
  make_space(ctx, 2, 3);
  PartSetBuffer r = set_new(ctx.cube.size);
  // The helper narrows what r already holds, so r has to start full.
  set_assign(r.data(), ctx.cube.full_set.data());
  sccc_single_cube(ctx.cube, r.data(), cube_from_text(ctx, "-- 100").data());
  EXPECT_EQ(cube_text(ctx, r.data()), "-- 011");
  // The complement of 0- 100 consists of 1- 111 and -- 011. The smallest cube around both is the
  // full one, so there is nothing to remove from r.
  sccc_single_cube(ctx.cube, r.data(), cube_from_text(ctx, "0- 100").data());  // two variables: unchanged
  EXPECT_EQ(cube_text(ctx, r.data()), "-- 011");
  PartSetBuffer left = cube_from_text(ctx, "01 111");
  // Each half is cut to its side of the split and the two are joined in left: 01 100 and 11 011
  // give -1 111.
  sccc_merge_halves(left.data(), cube_from_text(ctx, "11 111").data(), cube_from_text(ctx, "-- 100").data(),
                    cube_from_text(ctx, "-- 011").data());
  EXPECT_EQ(cube_text(ctx, left.data()), "-1 111");
}

}  // namespace sharp_test
}  // namespace drom::cube
