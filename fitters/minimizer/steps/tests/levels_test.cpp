// Levels 2 and 3 on random functions, checked point by point.
#include "fitters/minimizer/steps/levels.hpp"

#include <gtest/gtest.h>

#include <random>

#include "brute_force.hpp"
#include "fitters/minimizer/steps/irredundant.hpp"
#include "fitters/minimizer/steps/presto.hpp"

namespace drom::cube {
namespace levels_test {

using testing::Function;

// Runs levels 2 and 3, and the dispatcher for levels 0 to 4, on random functions and checks each
// cover against the function's value table. Small hand-written covers then pin down exact results
// of the Presto passes, the irredundant step and the error for an unknown level. Each random
// function gets its own cube space and minimization state, so nothing carries over between rounds.
// A row gives inputs, outputs, ON percent, don't-care percent and rounds; {4, 1, 100, 0, 2} makes
// every point ON, and {4, 2, 0, 30, 2} has no ON point, so F starts empty.
const testing::Shape kShapes[] = {
    {3, 1, 40, 20, 40}, {4, 2, 35, 15, 30}, {5, 1, 50, 10, 20}, {6, 3, 30, 20, 10}, {7, 2, 45, 25, 4},
    {8, 4, 30, 10, 2},  {9, 1, 40, 10, 2},  {4, 1, 100, 0, 2},  {4, 2, 0, 30, 2},
};

// Leaves out the round number, since the tests here build their covers the same way in every
// round.
template <class Run>
void for_random_functions(unsigned seed, Run run) {
  testing::for_shapes(kShapes, seed, [&](MinState& st, const Function& fn, int) { run(st, fn); });
}

TEST(Level2, RandomFunctionsGiveIrredundantPrimeCovers) {
  for_random_functions(11, [](MinState& st, const Function& fn) {
    Family F, D;
    testing::function_covers(st.ctx, fn, F, D);
    Family R = testing::off_set(st.ctx, fn);
    minimize_level2(st, F, *D, R);
    EXPECT_TRUE(testing::equivalent(st.ctx.cube, fn, *F));
    // Output parts are tried as well as input parts, so no cube may be able to take on another
    // output either.
    EXPECT_TRUE(testing::all_prime(st.ctx.cube, fn, *F));
    EXPECT_TRUE(testing::irredundant(st.ctx.cube, fn, *F));
  });
}

TEST(Level3, RandomFunctionsStayEquivalentAndVerify) {
  for_random_functions(12, [](MinState& st, const Function& fn) {
    int errors = 0;
    // Counts reported errors, so that the test fails on a report even if the returned value looks
    // right.
    st.report_error = [&](int, std::string_view) { ++errors; };
    Family F, D;
    testing::function_covers(st.ctx, fn, F, D);
    if (fn.value.size() % 2 == 1 || fn.outputs > 2) {  // also terms that carry several outputs
      sf_release(st.ctx, std::move(F));
      F = testing::merged_on_set(st.ctx, fn);
    }
    // The copy is needed because the passes replace F, and verify_cover compares the result with
    // the cover given at the start.
    Family old = sf_duplicate(st.ctx, *F);
    minimize_level3(st, F, *D);
    EXPECT_TRUE(testing::equivalent(st.ctx.cube, fn, *F));
    // The passes only grow terms, lower parts or drop rows; neither adds a row.
    EXPECT_LE(F->count, old->count);
    EXPECT_FALSE(verify_cover(st, *F, *old, *D));
    EXPECT_EQ(errors, 0);
  });
}

// Cubes are pairs of input text (0, 1 or -) and output bits. The name becomes part of the test
// name, so it has to be unique and made of letters, digits and underscores.
struct Level3Case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> f;
  std::vector<std::pair<std::string, std::string>> expect;
};

class Level3Cases : public ::testing::TestWithParam<Level3Case> {};

TEST_P(Level3Cases, GivesTheExpectedCover) {
  const Level3Case& c = GetParam();
  CubeContext ctx(testing::throwing_policy());
  // The first cube sets the dimensions, so f must not be empty and all its cubes need the same
  // widths.
  const int inputs = static_cast<int>(c.f[0].first.size());
  const int outputs = static_cast<int>(c.f[0].second.size());
  testing::init_space(ctx, inputs, outputs);
  MinState st(ctx, logic_minimizer_unate_policy());
  Family F = testing::family_of(ctx, c.f);
  Family D = sf_create(ctx, 1, ctx.cube.size);
  minimize_level3(st, F, *D);
  // Equal counts plus a match for each expected cube compare the covers in any order, provided the
  // expected cubes differ from each other.
  ASSERT_EQ(F->count, static_cast<int>(c.expect.size()));
  for (const auto& [in, out] : c.expect) {
    PartSetBuffer want = testing::cube_from_text(ctx.cube, in, out);
    bool found = false;
    for (int i = 0; i < F->count; ++i) found = found || set_equals(F->set_at(i), want.data());
    EXPECT_TRUE(found) << in << " " << out;
  }
}

// In "merge", 11 can take in 10 because the other term covers it, and that term is then swallowed.
// In "both_needed" the terms overlap at 11, but only the first covers 10 and only the second
// covers 01, so both stay with both outputs.
INSTANTIATE_TEST_SUITE_P(
    Presto, Level3Cases,
    ::testing::Values(Level3Case{"merge", {{"11", "1"}, {"10", "1"}}, {{"1-", "1"}}},
                      Level3Case{"both_needed", {{"1-", "11"}, {"-1", "11"}}, {{"1-", "11"}, {"-1", "11"}}},
                      Level3Case{"outputs_covered_elsewhere",
                                 {{"1-", "10"}, {"-1", "01"}, {"11", "11"}},
                                 {{"1-", "10"}, {"-1", "01"}}},
                      Level3Case{
                          "already_minimal", {{"1-0", "1"}, {"0-1", "1"}}, {{"1-0", "1"}, {"0-1", "1"}}}),
    [](const ::testing::TestParamInfo<Level3Case>& info) { return std::string(info.param.name); });

// Growing 1-0 to 1-- would take in 101, which no term covers, and the other raises fail likewise.
// Two false results are also what ends the level 3 loop.
TEST(Presto, PrimeAndIrredundantCoverGrowsNothing) {
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 3, 1);
  MinState st(ctx, logic_minimizer_unate_policy());
  Family F = testing::family_of(ctx, {{"1-0", "1"}, {"0-1", "1"}});
  Family D = sf_create(ctx, 1, ctx.cube.size);
  EXPECT_FALSE(presto_expand_inputs(st, F, *D));
  EXPECT_FALSE(presto_reduce_outputs(st, F, *D));
  EXPECT_EQ(F->count, 2);
}

// Each cube has a point of its own: 100 for the first, 001 for the second and 111 for the third.
TEST(Irredundant, AllRelativelyEssentialCubesStay) {
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 3, 1);
  MinState st(ctx, logic_minimizer_unate_policy());
  Family F = testing::family_of(ctx, {{"1-0", "1"}, {"0-1", "1"}, {"111", "1"}});
  Family D = sf_create(ctx, 1, ctx.cube.size);
  irredundant_cover(st, F, *D);
  EXPECT_EQ(F->count, 3);
}

// Each copy of 1- is covered by the other, so testing them separately against the full cover would
// call both redundant. Dropping both would lose 10 and 11, so exactly one has to stay beside 01.
TEST(Irredundant, TwoIdenticalCubesKeepOne) {
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 2, 1);
  MinState st(ctx, logic_minimizer_unate_policy());
  Family F = testing::family_of(ctx, {{"1-", "1"}, {"1-", "1"}, {"01", "1"}});
  Family D = sf_create(ctx, 1, ctx.cube.size);
  irredundant_cover(st, F, *D);
  EXPECT_EQ(F->count, 2);
}

TEST(MinimizeLevel, EveryLevelKeepsTheFunction) {
  for (int level : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(level);
    for_random_functions(30 + static_cast<unsigned>(level), [level](MinState& st, const Function& fn) {
      Family F, D;
      testing::function_covers(st.ctx, fn, F, D);
      Family R = testing::off_set(st.ctx, fn);
      st.reduce_by_distance = false;
      EXPECT_FALSE(minimize_level(st, level, F, D, R));
      EXPECT_TRUE(testing::equivalent(st.ctx.cube, fn, *F));
      // Only level 2 is held to full primality here. Level 3, for one, raises input parts only and
      // never restores an output part it has lowered.
      if (level == 2) {
        EXPECT_TRUE(testing::all_prime(st.ctx.cube, fn, *F));
        EXPECT_TRUE(testing::irredundant(st.ctx.cube, fn, *F));
      }
    });
  }
}

TEST(MinimizeLevel, UnknownLevelIsFatal1021) {
  // Declared before the context because the fatal hook keeps a reference to it. EXPECT_THROW
  // checks just the exception type, so the code is compared through this variable.
  int seen = 0;
  CubeContext ctx(testing::recording_fatal_policy(seen));
  testing::init_space(ctx, 2, 1);
  MinState st(ctx, logic_minimizer_unate_policy());
  Family F = testing::family_of(ctx, {{"1-", "1"}});
  Family D = sf_create(ctx, 1, ctx.cube.size);
  Family R = testing::family_of(ctx, {{"0-", "1"}});
  EXPECT_THROW(minimize_level(st, 5, F, D, R), CubeFatal);
  EXPECT_EQ(seen, kFatalUnknownLevel);
}

}  // namespace levels_test
}  // namespace drom::cube
