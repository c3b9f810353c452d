// Level 4 and its steps on random functions, checked point by point.
#include <gtest/gtest.h>

#include <random>

#include "brute_force.hpp"
#include "fitters/minimizer/steps/espresso_steps.hpp"
#include "fitters/minimizer/steps/irredundant.hpp"
#include "fitters/minimizer/steps/levels.hpp"

namespace drom::cube {
namespace espresso_test {

using testing::Function;

const testing::Shape kShapes[] = {
    {2, 1, 50, 0, 20}, {3, 1, 40, 20, 40}, {4, 2, 35, 15, 30}, {5, 1, 50, 10, 20},
    {6, 3, 30, 20, 8}, {7, 2, 45, 25, 3},  {8, 4, 30, 10, 2},  {9, 1, 40, 10, 2},
    {4, 1, 100, 0, 2}, {4, 2, 0, 30, 2},   {5, 4, 60, 20, 6},
};

template <class Run>
void for_random_functions(unsigned seed, Run run) {
  testing::for_shapes(kShapes, seed, [&](MinState& st, const Function& fn, int round) {
    CubeContext& ctx = st.ctx;
    Family F, D;
    testing::function_covers(ctx, fn, F, D);
    if (round % 2 == 1) {
      sf_release(ctx, std::move(F));
      F = testing::merged_on_set(ctx, fn);
    }
    // The OFF-set point by point, or (every third round) as the complement gives it.
    Family R = round % 3 == 2 ? complement_cover(ctx, st.unate, cube_list_from_two_covers(ctx, *F, *D))
                              : testing::off_set(ctx, fn);
    run(st, fn, F, D, R);
  });
}

TEST(Expand, GivesPrimesThatCoverTheFunction) {
  for_random_functions(21, [](MinState& st, const Function& fn, Family& F, Family&, Family& R) {
    expand_cover(st, F, *R, false, false);
    EXPECT_TRUE(testing::equivalent(st.ctx.cube, fn, *F));
    EXPECT_TRUE(testing::all_prime(st.ctx.cube, fn, *F));
    for (int i = 0; i < F->count; ++i) EXPECT_TRUE(set_has_flag(F->set_at(i), kPrimeFlag));
  });
}

TEST(Expand, IrredundantAfterExpandIsIrredundant) {
  for_random_functions(22, [](MinState& st, const Function& fn, Family& F, Family& D, Family& R) {
    expand_cover(st, F, *R, false, false);
    irredundant_cover(st, F, *D);
    EXPECT_TRUE(testing::equivalent(st.ctx.cube, fn, *F));
    EXPECT_TRUE(testing::irredundant(st.ctx.cube, fn, *F));
  });
}

TEST(Reduce, KeepsTheFunctionAndShrinksCubes) {
  for_random_functions(23, [](MinState& st, const Function& fn, Family& F, Family& D, Family& R) {
    expand_cover(st, F, *R, false, false);
    irredundant_cover(st, F, *D);
    Family before = sf_duplicate(st.ctx, *F);
    reduce_cover(st, F, *D);
    EXPECT_FALSE(st.reduce_by_distance);
    EXPECT_TRUE(testing::equivalent(st.ctx.cube, fn, *F));
    EXPECT_LE(F->count, before->count);
    for (int i = 0; i < F->count; ++i) {
      bool inside = false;
      for (int j = 0; j < before->count; ++j)
        inside = inside || set_is_subset(F->set_at(i), before->set_at(j));
      EXPECT_TRUE(inside) << set_to_text(F->set_at(i));
    }
  });
}

TEST(Level4, RandomFunctionsStayEquivalentAndVerify) {
  for_random_functions(24, [](MinState& st, const Function& fn, Family& F, Family& D, Family& R) {
    int errors = 0;
    st.report_error = [&](int, std::string_view) { ++errors; };
    Family old = sf_duplicate(st.ctx, *F);
    F = espresso_minimize(st, std::move(F), *D, *R);
    // Every pass ends on expand: the cubes are prime in their inputs (the output parts
    // may stay lowered, to keep the outputs sparse).
    EXPECT_TRUE(testing::equivalent(st.ctx.cube, fn, *F));
    EXPECT_TRUE(testing::all_prime(st.ctx.cube, fn, *F, true));
    EXPECT_LE(F->count, old->count);
    EXPECT_FALSE(verify_cover(st, *F, *old, *D));
    EXPECT_EQ(errors, 0);
  });
}

TEST(Level4, OnSetMeetingOffSetIsFatal1010) {
  int seen = 0;
  CubeContext ctx(testing::recording_fatal_policy(seen));
  testing::init_space(ctx, 2, 1);
  MinState st(ctx, logic_minimizer_unate_policy());
  Family F = testing::family_of(ctx, {{"1-", "1"}});
  Family D = sf_create(ctx, 1, ctx.cube.size);
  Family R = testing::family_of(ctx, {{"11", "1"}});
  EXPECT_THROW(espresso_minimize(st, std::move(F), *D, *R), CubeFatal);
  EXPECT_EQ(seen, kFatalOnOffOverlap);
}

// A cover that expand and irredundant shrink below its entry size goes on through the
// loop: the reduce that follows is expanded again, so the result is two primes.
TEST(Level4, SmallerCoverEndsOnPrimes) {
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 3, 1);
  MinState st(ctx, logic_minimizer_unate_policy());
  st.start_minimization();
  Family F = testing::family_of(ctx, {{"000", "1"}, {"001", "1"}, {"011", "1"}, {"111", "1"}});
  Family D = sf_create(ctx, 1, ctx.cube.size);
  Family R = testing::family_of(ctx, {{"-10", "1"}, {"1-0", "1"}, {"101", "1"}});
  F = espresso_minimize(st, std::move(F), *D, *R);
  ASSERT_EQ(F->count, 2);
  for (const char* in : {"00-", "-11"}) {
    PartSetBuffer want = testing::cube_from_text(ctx.cube, in, "1");
    bool found = false;
    for (int i = 0; i < F->count; ++i) found = found || set_equals(F->set_at(i), want.data());
    EXPECT_TRUE(found) << in;
  }
}

TEST(Expand, TwoMintermsMergeIntoOnePrime) {
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 2, 1);
  MinState st(ctx, logic_minimizer_unate_policy());
  Family F = testing::family_of(ctx, {{"00", "1"}, {"01", "1"}});
  Family R = testing::family_of(ctx, {{"1-", "1"}});
  expand_cover(st, F, *R, false, false);
  ASSERT_EQ(F->count, 1);
  EXPECT_TRUE(set_equals(F->set_at(0), testing::cube_from_text(ctx.cube, "0-", "1").data()));
}

// Whether some ON point of c lies in no implicant outside c: then every prime cover holds c.
// An implicant outside c through (m, o) either adds an output that is not OFF at m, or is
// an input cube through m, not inside c, on which o is nowhere OFF.
bool truly_essential(const CubeStructure& cs, const Function& fn, const Word* c) {
  const int out0 = cs.first_part[static_cast<std::size_t>(cs.num_vars - 1)];
  const int n = fn.inputs;
  for (int m = 0; m < (1 << n); ++m)
    for (int o = 0; o < fn.outputs; ++o) {
      if (fn.at(m, o) != testing::Value::On || !testing::cube_has_point(cs, c, m, o)) continue;
      bool elsewhere = false;
      for (int o2 = 0; o2 < fn.outputs && !elsewhere; ++o2)
        elsewhere = !set_has_part(c, out0 + o2) && fn.at(m, o2) != testing::Value::Off;
      for (int free = 1; free < (1 << n) && !elsewhere; ++free) {
        bool implicant = true;
        bool inside = true;
        for (int x = 0; x < (1 << n); ++x) {
          if (((x ^ m) & ~free) != 0) continue;
          implicant = implicant && fn.at(x, o) != testing::Value::Off;
          inside = inside && testing::cube_has_point(cs, c, x, o);
        }
        elsewhere = implicant && !inside;
      }
      if (!elsewhere) return true;
    }
  return false;
}

// c = 1- {o1 o2} meets p = -1 {o2 o3} at 11 with outputs that each lacks: the prime
// 11 {o1 o2 o3} covers c at 11 and r = -0 {o1 o2} covers it at 10, so c is not essential,
// although no single cube of F covers c at 11 for o1. p and r are essential.
TEST(EssentialPrimes, SharedOutputOverlapIsNotEssential) {
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 2, 3);
  MinState st(ctx, logic_minimizer_unate_policy());
  Family F = testing::family_of(ctx, {{"1-", "110"}, {"-1", "011"}, {"-0", "110"}});
  Family D = sf_create(ctx, 1, ctx.cube.size);
  EXPECT_FALSE(prime_is_essential(st, *F, *D, F->set_at(0)));
  EXPECT_TRUE(prime_is_essential(st, *F, *D, F->set_at(1)));
  EXPECT_TRUE(prime_is_essential(st, *F, *D, F->set_at(2)));
  Family E = find_essential_primes(st, *F, D);
  EXPECT_EQ(E->count, 2);
  ASSERT_EQ(F->count, 1);
  EXPECT_TRUE(set_equals(F->set_at(0), testing::cube_from_text(ctx.cube, "1-", "110").data()));
  EXPECT_EQ(D->count, 2);
}

// On a prime irredundant cover, the primes taken as essential are exactly those that every
// prime cover must hold (the partially redundant ones are not tested).
TEST(EssentialPrimes, MatchPointByPointEssentiality) {
  for_random_functions(24, [](MinState& st, const Function& fn, Family& F, Family& D, Family& R) {
    if (fn.inputs > 7) return;
    expand_cover(st, F, *R, false, false);
    irredundant_cover(st, F, *D);
    for (int i = 0; i < F->count; ++i) {
      const Word* c = F->set_at(i);
      if (set_has_flag(c, kNonessentialFlag)) continue;
      EXPECT_EQ(prime_is_essential(st, *F, *D, c), truly_essential(st.ctx.cube, fn, c)) << "cube " << i;
    }
  });
}

TEST(CoverCost, IsLowerFollowsCubesThenLiteralSums) {
  struct Row {
    CoverCost now, before;
    bool lower;
  };
  const Row rows[] = {
      {{2, 9, 9, 0, 0, 0}, {3, 1, 1, 0, 0, 0}, true},   // fewer cubes
      {{3, 0, 0, 0, 0, 0}, {2, 1, 1, 0, 0, 0}, false},  // more cubes
      {{2, 3, 2, 0, 0, 0}, {2, 4, 2, 0, 0, 0}, true},   // as many cubes, fewer literals
      {{2, 5, 1, 0, 0, 0}, {2, 4, 2, 0, 0, 0}, false},  // as many cubes and literals
      {{2, 5, 2, 0, 0, 0}, {2, 4, 2, 0, 0, 0}, false},  // more literals
  };
  for (const Row& r : rows) EXPECT_EQ(cover_cost_is_lower(r.now, r.before), r.lower);
}

TEST(Reduce, OrderingSwitchAlternates) {
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 3, 1);
  MinState st(ctx, logic_minimizer_unate_policy());
  st.start_minimization();
  Family F = testing::family_of(ctx, {{"1--", "1"}, {"-1-", "1"}});
  Family D = sf_create(ctx, 1, ctx.cube.size);
  EXPECT_TRUE(st.reduce_by_distance);
  reduce_cover(st, F, *D);
  EXPECT_FALSE(st.reduce_by_distance);
  reduce_cover(st, F, *D);
  EXPECT_TRUE(st.reduce_by_distance);
}

TEST(ReduceOutputParts, DropsAnOutputOtherTermsCover) {
  CubeContext ctx(testing::throwing_policy());
  testing::init_space(ctx, 2, 2);
  MinState st(ctx, logic_minimizer_unate_policy());
  Family F = testing::family_of(ctx, {{"1-", "10"}, {"-1", "01"}, {"11", "11"}});
  Family D = sf_create(ctx, 1, ctx.cube.size);
  reduce_output_parts(st, F, *D);
  EXPECT_EQ(F->count, 2);
}

}  // namespace espresso_test
}  // namespace drom::cube
