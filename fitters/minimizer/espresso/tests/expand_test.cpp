// Expand with the Espresso-II rules: primes that keep the function, the covered cubes
// leaving, the flags it sets, its traces, its fallback and its fatal error; and the
// generation of every prime containing a cube.
#include <gtest/gtest.h>

#include <algorithm>

#include "expand_fixture.hpp"
#include "fitters/minimizer/espresso/expand_steps.hpp"

namespace drom::espresso {
namespace expand_test {

using namespace testing;

// Ownership of F moves into expand_cover and the returned family takes its place. In odd rounds F
// arrives as the merged ON-set, so both covers of separate points and covers of larger cubes are
// tried.
TEST(EspressoExpand, GivesPrimesThatKeepTheFunction) {
  for_small_functions(31, 6, [](StepRun& sr, const Function& fn, Family& F, Family&, Family& R) {
    // Read before the call, because F is moved from there. Covered cubes leave and none are added,
    // so the count may only stay or fall.
    const int before = F->count;
    F = expand_cover(sr.r(), std::move(F), *R, false);
    EXPECT_TRUE(keeps_function(sr.cs(), fn, *F));
    EXPECT_TRUE(cube::testing::all_prime(sr.cs(), fn, *F));
    EXPECT_LE(F->count, before);
    for (int i = 0; i < F->count; ++i) {
      EXPECT_TRUE(cube::set_has_flag(F->set_at(i), cube::kPrimeFlag));
      EXPECT_FALSE(cube::set_has_flag(F->set_at(i), cube::kCoveredFlag));
    }
  });
}

// With true as the last argument the output parts stay as they were, so all_prime gets the same
// flag and does not ask for outputs that could still be raised.
TEST(EspressoExpand, NonsparseRaisesOnlyTheInputs) {
  for_small_functions(32, 4, [](StepRun& sr, const Function& fn, Family& F, Family&, Family& R) {
    F = expand_cover(sr.r(), std::move(F), *R, true);
    EXPECT_TRUE(keeps_function(sr.cs(), fn, *F));
    EXPECT_TRUE(cube::testing::all_prime(sr.cs(), fn, *F, true));
  });
}

TEST(EspressoExpand, ShuffledOrderGivesPrimesToo) {
  for_small_functions(33, 3, [](StepRun& sr, const Function& fn, Family& F, Family&, Family& R) {
    // The setting lives in this round's own run, so it has to be set before the call and does not
    // reach other rounds.
    sr.r().settings.shuffle_cubes = true;
    F = expand_cover(sr.r(), std::move(F), *R, false);
    EXPECT_TRUE(keeps_function(sr.cs(), fn, *F));
    EXPECT_TRUE(cube::testing::all_prime(sr.cs(), fn, *F));
  });
}

TEST(EspressoExpand, FirstCubeCoversTheSecond) {
  StepRun sr(2, 1);
  Family F = sr.cover({{"00", "1"}, {"10", "1"}});  // inputs x0 x1: x0 = 0 or 1, x1 = 0
  Family R = sr.cover({{"-1", "1"}});
  // Raising x1 of 00 would take in the OFF point 01, so only x0 rises. The result -0 contains 10,
  // and the second cube leaves.
  F = expand_cover(sr.r(), std::move(F), *R, false);
  EXPECT_EQ(texts_of(sr.cs(), *F), std::vector<std::string>{"-0 1"});

  StepRun sr2(2, 1);
  Family F2 = sr2.cover({{"00", "1"}, {"01", "1"}});  // ON {00, 01}, OFF {1-}
  Family R2 = sr2.cover({{"1-", "1"}});
  // The mirror case: raising x0 would meet 1-, so x1 rises and 0- takes in 01.
  F2 = expand_cover(sr2.r(), std::move(F2), *R2, false);
  EXPECT_EQ(texts_of(sr2.cs(), *F2), std::vector<std::string>{"0- 1"});
}

TEST(EspressoExpand, PrimeCubeIsLeftAloneAndNotTraced) {
  StepRun sr(2, 1);
  sr.r().settings.debug_flags = debug::kExpand;
  Family F = sr.cover({{"0-", "1"}, {"11", "1"}});
  // The flag is set by hand on a cube that is prime already: raising its x0 would reach the OFF
  // point 10. Expand then has only 11 to work on, which becomes -1 and does not contain 0-, hence
  // "covered 0" in the trace.
  cube::set_put_flag(F->set_at(0), cube::kPrimeFlag);
  Family R = sr.cover({{"10", "1"}});
  F = expand_cover(sr.r(), std::move(F), *R, false);
  const std::string trace = sr.out.str();
  EXPECT_EQ(trace.find("EXPAND: 0-"), std::string::npos) << trace;
  EXPECT_NE(trace.find("EXPAND: 11 1 (covered 0)"), std::string::npos) << trace;
  std::vector<std::string> got = texts_of(sr.cs(), *F);
  // Sorted because the order of the cubes in the result is not what is tested; '-' sorts before
  // '0'.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"-1 1", "0- 1"}));
}

TEST(EspressoExpand, CubeShortOfItsOverexpansionIsNonessential) {
  StepRun sr(2, 1);
  Family F = sr.cover({{"00", "1"}});
  Family R = sr.cover({{"11", "1"}});
  // Each input can be raised alone, to -0 or 0-, but both together give --, which contains the OFF
  // point 11. Whichever prime is chosen falls short of the overexpanded cube, so the flag is set.
  F = expand_cover(sr.r(), std::move(F), *R, false);
  ASSERT_EQ(F->count, 1);
  EXPECT_TRUE(cube::set_has_flag(F->set_at(0), cube::kNonessentialFlag));
  const std::string t = text_of(sr.cs(), F->set_at(0));
  EXPECT_TRUE(t == "0- 1" || t == "-0 1") << t;

  // A cube that reaches its overexpanded cube is not marked.
  StepRun sr2(2, 1);
  Family F2 = sr2.cover({{"00", "1"}});
  Family R2 = sr2.cover({{"1-", "1"}});
  // Here only x1 can be raised at all, so 0- is both the overexpanded cube and the result.
  F2 = expand_cover(sr2.r(), std::move(F2), *R2, false);
  ASSERT_EQ(F2->count, 1);
  EXPECT_FALSE(cube::set_has_flag(F2->set_at(0), cube::kNonessentialFlag));
}

TEST(EspressoExpand, OverlapWithTheOffSetIsFatal) {
  StepRun sr(2, 1);
  Family F = sr.cover({{"0-", "1"}});
  // The point 01 lies inside the ON cube 0-, so no raising could separate the two covers.
  Family R = sr.cover({{"01", "1"}});
  try {
    F = expand_cover(sr.r(), std::move(F), *R, false);
    FAIL() << "no fatal error";
  } catch (const EspressoFatal& e) {
    EXPECT_EQ(e.text(), "ON-set and OFF-set are not orthogonal");
  }
}

TEST(EspressoExpand, LargeBlockingMatrixRaisesTheLowestFreePart) {
  // ON: the all-zero point; OFF: every point with two or more ones (1013 cubes, above the
  // 500-cube limit of the final minimum cover). Each single input can be raised; the
  // fallback takes the lowest free part, input 0.
  const int n = 10;
  StepRun sr(n, 1);
  Family F = sr.cover({{std::string(n, '0'), "1"}});
  Family R = cube::sf_create(sr.r().ctx, 1024, sr.cs().size);
  // Of the 1024 points one has no ones and ten have a single one, which leaves 1013. Those ten are
  // in neither cover: raising one input stays off the OFF-set, raising two would meet it.
  for (int m = 0; m < (1 << n); ++m)
    if (__builtin_popcount(static_cast<unsigned>(m)) >= 2)
      cube::sf_add_set(sr.r().ctx, R, cube::testing::minterm_cube(sr.cs(), m, {0}).data());
  F = expand_cover(sr.r(), std::move(F), *R, false);
  EXPECT_EQ(texts_of(sr.cs(), *F), std::vector<std::string>{"-" + std::string(n - 1, '0') + " 1"});
}

TEST(EspressoExpand, AllPrimesOfEveryCube) {
  for_small_functions(34, 2, [](StepRun& sr, const Function& fn, Family& F, Family&, Family& R) {
    cube::CubeContext& ctx = sr.r().ctx;
    // F is only read here, so its cubes are still there to compare against below.
    Family P = expand_to_all_primes(sr.r(), *F, *R);
    // The brute-force reference tries each input code with each non-empty output set, 729 * 3 =
    // 2187 cubes for six inputs and two outputs, so it suits small shapes only.
    Family primes = all_primes(ctx, fn);
    // For every cube: exactly the primes containing it, each with kPrimeFlag.
    int at = 0;
    for (int i = 0; i < F->count; ++i) {
      std::vector<std::string> want;
      for (int j = 0; j < primes->count; ++j)
        if (cube::set_is_subset(F->set_at(i), primes->set_at(j)))
          want.push_back(text_of(sr.cs(), primes->set_at(j)));
      std::vector<std::string> got;
      // P holds one group of primes after another in the order of F's cubes, with no separator; a
      // prime containing two cubes appears in both groups. The group's length is taken from want,
      // so a missing or extra prime shifts the later groups and shows up there or in the final
      // count.
      for (std::size_t k = 0; k < want.size() && at < P->count; ++k, ++at) {
        EXPECT_TRUE(cube::set_has_flag(P->set_at(at), cube::kPrimeFlag));
        got.push_back(text_of(sr.cs(), P->set_at(at)));
      }
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want) << "cube " << text_of(sr.cs(), F->set_at(i));
    }
    EXPECT_EQ(at, P->count);
  });
}

}  // namespace expand_test
}  // namespace drom::espresso
