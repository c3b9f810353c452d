// Cube lists: builders, cofactors, column counts, split choices and components.
#include "fitters/minimizer/unate/cube_list.hpp"

#include <gtest/gtest.h>

#include "fitters/minimizer/unate/tests/unate_test_util.hpp"

namespace drom::cube {
namespace cube_list_test {

using testing::cover_from_text;
using testing::cube_from_text;
using testing::cube_text;
using testing::make_space;

// Texts of the listed cubes in list order. The cubes are printed as stored, without the cofactor
// set, so a cofactored list still shows its original rows and the cofactor set has to be checked
// apart.
std::vector<std::string> list_text(const CubeContext& ctx, const CubeList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.length(); ++i) out.push_back(cube_text(ctx, list.cube(i)));
  return out;
}

TEST(CubeList, BuildersKeepFamilyOrderAndEndWithNull) {
  CubeContext ctx;
  make_space(ctx, 2, 0);
  Family a = cover_from_text(ctx, {"00", "01"});
  Family b = cover_from_text(ctx, {"1-"});
  Family c = cover_from_text(ctx, {"--", "11"});
  CubeList l3 = cube_list_from_three_covers(ctx, *a, *b, *c);
  // Building a list drops nothing: 11 stays at the end although both 1- and -- contain it.
  EXPECT_EQ(list_text(ctx, l3), (std::vector<std::string>{"00", "01", "1-", "--", "11"}));
  // Five cubes give a record length of 8 and the empty list below gives 3, three more than the
  // cube count in both cases. The closing null is not counted by length().
  EXPECT_EQ(l3.record_length(), 8);
  EXPECT_EQ(l3.cubes.back(), nullptr);
  EXPECT_TRUE(set_is_empty(l3.cofactor_set()));
  CubeList l2 = cube_list_from_two_covers(ctx, *a, *b);
  EXPECT_EQ(list_text(ctx, l2), (std::vector<std::string>{"00", "01", "1-"}));
  // A list points at the rows of its family, so the family must outlive it. An empty family has no
  // rows to point at, so here it may be a temporary.
  CubeList l0 = cube_list_from_cover(ctx, *sf_create(ctx, 0, ctx.cube.size));
  EXPECT_EQ(l0.length(), 0);
  EXPECT_EQ(l0.record_length(), 3);
}

TEST(CubeList, ConcatAndSelectFlagged) {
  CubeContext ctx;
  make_space(ctx, 2, 0);
  Family f = cover_from_text(ctx, {"00", "01", "10"});
  Family d = cover_from_text(ctx, {"11"});
  // The flag sits on the row 01 itself. The list refers to that row, so the selection below sees
  // the flag through it.
  set_put_flag(f->set_at(1), kNonessentialFlag);
  CubeList lf = cube_list_from_cover(ctx, *f);
  CubeList ld = cube_list_from_cover(ctx, *d);
  EXPECT_EQ(list_text(ctx, cube_list_concat(ctx, lf, ld)),
            (std::vector<std::string>{"00", "01", "10", "11"}));
  // The flag test applies to the first list alone. The cube 11 of the second list carries no flag,
  // yet it is appended both here and when flagged cubes are asked for.
  EXPECT_EQ(list_text(ctx, cube_list_select_flagged(ctx, lf, ld, kNonessentialFlag, false)),
            (std::vector<std::string>{"00", "10", "11"}));
  EXPECT_EQ(list_text(ctx, cube_list_select_flagged(ctx, lf, ld, kNonessentialFlag, true)),
            (std::vector<std::string>{"01", "11"}));
}

TEST(CubeList, CofactorByCubeAndByHalfCube) {
  CubeContext ctx;
  make_space(ctx, 3, 0);
  Family f = cover_from_text(ctx, {"0--", "1-1", "-01", "11-"});
  CubeList list = cube_list_from_cover(ctx, *f);
  // This buffer has the same parts as row 1 of the family but another address. Cofactoring by it
  // keeps 1-1, while cofactoring by the row itself leaves that row out, so the member is
  // recognised by address and not by content.
  PartSetBuffer c = cube_from_text(ctx, "1-1");
  // 0-- conflicts with 1-1 in the first variable and drops out; the other three rows meet it and
  // stay unchanged.
  CubeList by_cube = cube_list_cofactor(ctx, list, c.data());
  EXPECT_EQ(list_text(ctx, by_cube), (std::vector<std::string>{"1-1", "-01", "11-"}));
  EXPECT_EQ(cube_text(ctx, by_cube.cofactor_set()), "0~0");  // the parts c lacks
  // The member itself is left out.
  EXPECT_EQ(list_text(ctx, cube_list_cofactor(ctx, list, f->set_at(1))),
            (std::vector<std::string>{"-01", "11-"}));
  PartSetBuffer half = cube_from_text(ctx, "-0-");
  // Variable 1 alone decides which cubes stay: 11- needs value 1 there and goes.
  CubeList by_half = cube_list_cofactor_var(ctx, list, half.data(), 1);
  EXPECT_EQ(list_text(ctx, by_half), (std::vector<std::string>{"0--", "1-1", "-01"}));
  // Turning the list into a cover joins the cofactor set to the rows. Value 1 of variable 1 was
  // cofactored out, so -01 becomes --1, while 0-- and 1-1 were already full there.
  Family cover = cube_list_to_cover(ctx, by_half);
  EXPECT_EQ(testing::cover_text(ctx, *cover), (std::vector<std::string>{"0--", "1-1", "--1"}));
}

TEST(CountColumns, CountsAndBestVariable) {
  CubeContext ctx;
  make_space(ctx, 2, 3);
  Family f = cover_from_text(ctx, {"0- 100", "1- 110", "-1 111"});
  cube_list_count_columns(ctx, cube_list_from_cover(ctx, *f));
  const CubeCounters& cc = ctx.counters;
  // A column counts the cubes that lack its part. Parts 4 to 6 belong to the last variable: part 4
  // is in all three cubes, part 5 is missing from 100, and part 6 from 100 and 110, which gives 0,
  // 1, 2 and the variable total 3.
  EXPECT_EQ(cc.part_zeros, (std::vector<int>{1, 1, 1, 0, 0, 1, 2}));
  EXPECT_EQ(cc.var_zeros, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(cc.parts_active, (std::vector<int>{2, 1, 2}));
  // A variable is unate here when one of its columns has zeros. Variable 1 has them in part 2
  // alone; variables 0 and 2 have two such columns.
  EXPECT_EQ(cc.is_unate, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(cc.vars_active, 3);
  EXPECT_EQ(cc.vars_unate, 1);
  // Variables 0 and 2 have two active parts; 2 has more zeros.
  EXPECT_EQ(cc.best_var, 2);
}

TEST(CountColumns, TiesGoToTheSmallerBalanceThenTheEarlierVariable) {
  CubeContext ctx;
  make_space(ctx, 3, 0);
  // Variables 0 and 1 tie on active parts, zeros and balance: the earlier one wins.
  Family f = cover_from_text(ctx, {"00-", "11-"});
  cube_list_count_columns(ctx, cube_list_from_cover(ctx, *f));
  EXPECT_EQ(ctx.counters.best_var, 0);
  // Variable 0: zeros (1, 3), balance 3; variable 1: zeros (2, 2), balance 2: variable 1 wins.
  Family g = cover_from_text(ctx, {"10-", "00-", "01-", "01-"});
  cube_list_count_columns(ctx, cube_list_from_cover(ctx, *g));
  // The repeated 01- counts twice. Every cube fixes both variables, so they tie at four zeros and
  // two active parts, and the balance has to decide.
  EXPECT_EQ(ctx.counters.var_zeros, (std::vector<int>{4, 4, 0}));
  EXPECT_EQ(ctx.counters.best_var, 1);
}

TEST(SplitSelect, BinateSplitHalvesTheFreeParts) {
  CubeContext ctx;
  make_space(ctx, 1, 4);
  Family f = cover_from_text(ctx, {"0 1100", "1 0011", "- 0110"});
  CubeList list = cube_list_from_cover(ctx, *f);
  set_insert_part(list.cofactor_set(), 2);  // part 0 of the last variable is cofactored out
  cube_list_count_columns(ctx, list);
  ASSERT_EQ(ctx.counters.best_var, 1);
  PartSetBuffer cl = set_new(ctx.cube.size);
  PartSetBuffer cr = set_new(ctx.cube.size);
  // Parts 3, 4 and 5 are still free. With an odd number the left half gets the smaller share: part
  // 3 goes left, parts 4 and 5 go right. Part 2 is cofactored out and appears in neither half, and
  // the binary variable stays full in both.
  EXPECT_EQ(binate_split_select(ctx, list, cl.data(), cr.data()), 1);
  EXPECT_EQ(cube_text(ctx, cl.data()), "- 0100");
  EXPECT_EQ(cube_text(ctx, cr.data()), "- 0011");
}

TEST(SplitSelect, UnateSplitTakesTheVariableOutsideTheLargestCube) {
  CubeContext ctx;
  make_space(ctx, 2, 0);
  Family f = cover_from_text(ctx, {"1-", "-1"});
  CubeList list = cube_list_from_cover(ctx, *f);
  cube_list_count_columns(ctx, list);
  PartSetBuffer left = set_new(ctx.cube.size);
  PartSetBuffer right = set_new(ctx.cube.size);
  // Both cubes have three parts, so the first one, 1-, counts as the largest. It lacks part 0,
  // which becomes the right half, while the left half keeps the other value of variable 0.
  EXPECT_EQ(unate_split_select(ctx, list, left.data(), right.data()), 0);
  EXPECT_EQ(cube_text(ctx, left.data()), "1-");
  EXPECT_EQ(cube_text(ctx, right.data()), "0-");
}

TEST(SplitSelect, LargestCubeIsTheFirstOfMostParts) {
  CubeContext ctx;
  make_space(ctx, 3, 0);
  Family f = cover_from_text(ctx, {"01-", "0--", "-1-", "1-1"});
  // 0-- and -1- both have five parts and the earlier one wins. The comparison is of pointers: the
  // result is the family's row, not a copy.
  EXPECT_EQ(cube_list_largest_cube(ctx, cube_list_from_cover(ctx, *f)), f->set_at(1));
  // An empty list has no cube to return, so the call throws.
  EXPECT_THROW(cube_list_largest_cube(ctx, cube_list_from_cover(ctx, *sf_create(ctx, 0, ctx.cube.size))),
               CubeFatal);
}

TEST(SplitComponents, SeedByPolicy) {
  CubeContext ctx;
  make_space(ctx, 4, 0);
  Family f = cover_from_text(ctx, {"--01", "0---", "--10", "01--"});
  CubeList list = cube_list_from_cover(ctx, *f);
  CubeList a;
  CubeList b;
  // 0--- and 01-- are tied by variable 0, --01 and --10 by the last two variables. The policy
  // decides which component lands in a; within a component the list order is kept.
  ASSERT_TRUE(cube_list_split_components(ctx, logic_minimizer_unate_policy(), list, a, b));
  EXPECT_EQ(list_text(ctx, a), (std::vector<std::string>{"0---", "01--"}));
  EXPECT_EQ(list_text(ctx, b), (std::vector<std::string>{"--01", "--10"}));
  // The same a and b are passed again, and their earlier contents are replaced rather than
  // extended.
  ASSERT_TRUE(cube_list_split_components(ctx, espresso_unate_policy(nullptr), list, a, b));
  EXPECT_EQ(list_text(ctx, a), (std::vector<std::string>{"--01", "--10"}));
  EXPECT_EQ(list_text(ctx, b), (std::vector<std::string>{"0---", "01--"}));
  // Cubes that all share variables form one component.
  Family g = cover_from_text(ctx, {"0-0-", "-00-", "--00"});
  // Variable 2 is fixed in all three cubes, so there is nothing to separate and the call returns
  // false.
  EXPECT_FALSE(
      cube_list_split_components(ctx, logic_minimizer_unate_policy(), cube_list_from_cover(ctx, *g), a, b));
}

TEST(SingleConflictVar, OnlyOneVariableNotFull) {
  CubeContext ctx;
  make_space(ctx, 2, 3);
  // The result -1 stands for two different situations: no variable is restricted, as here, or more
  // than one is, as with 00. A text without the last field leaves the multiple-valued variable
  // full, otherwise -0 would restrict two variables.
  EXPECT_EQ(cube_single_conflict_var(ctx.cube, cube_from_text(ctx, "--").data()), -1);
  EXPECT_EQ(cube_single_conflict_var(ctx.cube, cube_from_text(ctx, "-0").data()), 1);
  EXPECT_EQ(cube_single_conflict_var(ctx.cube, cube_from_text(ctx, "00").data()), -1);
  EXPECT_EQ(cube_single_conflict_var(ctx.cube, cube_from_text(ctx, "-- 101").data()), 2);
  EXPECT_EQ(cube_single_conflict_var(ctx.cube, cube_from_text(ctx, "1- 101").data()), -1);
}

}  // namespace cube_list_test
}  // namespace drom::cube
