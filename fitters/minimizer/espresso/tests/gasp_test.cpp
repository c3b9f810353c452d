// The last gasp and the super gasp: primes, the function kept, never more cubes, the
// statistics they record; and the Espresso loop built from these steps on random functions,
// compared with the exact minimum (every prime, minimum cover by exhaustive search).
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "expand_fixture.hpp"
#include "fitters/minimizer/espresso/expand_steps.hpp"
#include "fitters/minimizer/espresso/gasp_steps.hpp"
#include "fitters/minimizer/espresso/irredundant_steps.hpp"
#include "fitters/minimizer/espresso/reduce_steps.hpp"
#include "fitters/minimizer/espresso/sparse_steps.hpp"
#include "fitters/minimizer/espresso/statistics.hpp"

namespace drom::espresso {
namespace gasp_test {

using namespace testing;

// The heuristic loop: expand, irredundant, essentials, reduce-expand-irredundant while the
// cube count falls, then a gasp, again while the cost falls; essentials back; sparse.
Family minimize(StepRun& sr, Family F, Family& D, SetFamily& R, bool strong) {
  EspressoRun& run = sr.r();
  cube::CoverCost cost;
  F = expand_cover(run, std::move(F), R, false);
  F = irredundant_cover(run, std::move(F), *D);
  Family E = find_essential_primes(run, *F, D);
  for (;;) {
    int best = F->count;
    do {
      best = F->count;
      F = reduce_cover(run, std::move(F), *D);
      F = expand_cover(run, std::move(F), R, false);
      F = irredundant_cover(run, std::move(F), *D);
    } while (F->count < best);
    best = F->count;
    F = strong ? super_gasp(run, std::move(F), *D, R, cost) : last_gasp(run, std::move(F), *D, R, cost);
    if (F->count >= best) break;
  }
  cube::sf_append(run.ctx, F, std::move(E));
  return F;
}

// The fewest primes covering every ON point (exhaustive over subsets of the primes that
// hold an ON point, smallest first).
int exact_minimum(StepRun& sr, const Function& fn) {
  Family P = all_primes(sr.r().ctx, fn);
  std::vector<std::vector<int>> holders;  // per ON point, the primes holding it
  for (int m = 0; m < (1 << fn.inputs); ++m)
    for (int o = 0; o < fn.outputs; ++o) {
      if (fn.at(m, o) != Value::On) continue;
      holders.emplace_back();
      for (int j = 0; j < P->count; ++j)
        if (covers_point(sr.cs(), P->set_at(j), m, o)) holders.back().push_back(j);
    }
  if (holders.empty()) return 0;
  // Depth-first: branch on the uncovered point with the fewest holders.
  int best = P->count + 1;
  std::vector<int> count(static_cast<std::size_t>(P->count), 0);
  std::function<void(int)> search = [&](int used) {
    if (used >= best) return;
    const std::vector<int>* branch = nullptr;
    for (const auto& h : holders) {
      bool covered = false;
      for (int j : h) covered = covered || count[static_cast<std::size_t>(j)] > 0;
      if (!covered && (branch == nullptr || h.size() < branch->size())) branch = &h;
    }
    if (branch == nullptr) {
      best = used;
      return;
    }
    if (used + 1 >= best) return;
    for (int j : *branch) {
      ++count[static_cast<std::size_t>(j)];
      search(used + 1);
      --count[static_cast<std::size_t>(j)];
    }
  };
  search(0);
  return best;
}

TEST(EspressoGasp, LastGaspKeepsPrimesAndNeverAddsCubes) {
  for_small_functions(61, 5, [](StepRun& sr, const Function& fn, Family& F, Family& D, Family& R) {
    cube::CoverCost cost;
    F = expand_cover(sr.r(), std::move(F), *R, false);
    F = irredundant_cover(sr.r(), std::move(F), *D);
    const int before = F->count;
    F = last_gasp(sr.r(), std::move(F), *D, *R, cost);
    EXPECT_TRUE(keeps_function(sr.cs(), fn, *F));
    EXPECT_TRUE(cube::testing::all_prime(sr.cs(), fn, *F));
    EXPECT_TRUE(cube::testing::irredundant(sr.cs(), fn, *F));
    EXPECT_LE(F->count, before);
    EXPECT_EQ(sr.r().stats.rows[kStatReduceGasp].calls, 1);
    EXPECT_EQ(sr.r().stats.rows[kStatExpandGasp].calls, 1);
    EXPECT_EQ(sr.r().stats.rows[kStatIrredGasp].calls, 1);
  });
}

TEST(EspressoGasp, SuperGaspKeepsPrimesAndNeverAddsCubes) {
  for_small_functions(62, 4, [](StepRun& sr, const Function& fn, Family& F, Family& D, Family& R) {
    cube::CoverCost cost;
    F = expand_cover(sr.r(), std::move(F), *R, false);
    F = irredundant_cover(sr.r(), std::move(F), *D);
    const int before = F->count;
    F = super_gasp(sr.r(), std::move(F), *D, *R, cost);
    EXPECT_TRUE(keeps_function(sr.cs(), fn, *F));
    EXPECT_TRUE(cube::testing::all_prime(sr.cs(), fn, *F));
    EXPECT_TRUE(cube::testing::irredundant(sr.cs(), fn, *F));
    EXPECT_LE(F->count, before);
    EXPECT_EQ(sr.r().stats.rows[kStatIrred].calls, 1);
  });
}

TEST(EspressoGasp, NothingReducesNothingNew) {
  // Two disjoint primes: neither reduces, so the gasp expands nothing and F stays as it was.
  StepRun sr(2, 1);
  cube::CoverCost cost;
  Family F = sr.cover({{"0-", "1"}, {"11", "1"}});
  for (int i = 0; i < F->count; ++i) cube::set_put_flag(F->set_at(i), cube::kPrimeFlag);
  Family D = sr.cover({});
  Family R = sr.cover({{"10", "1"}});
  F = last_gasp(sr.r(), std::move(F), *D, *R, cost);
  EXPECT_EQ(texts_of(sr.cs(), *F), (std::vector<std::string>{"0- 1", "11 1"}));
  EXPECT_EQ(cost.cubes, 2);
}

TEST(EspressoGasp, TracesOfEveryStep) {
  StepRun sr(3, 2);
  sr.r().settings.debug_flags = debug::kExpand | debug::kExpand1 | debug::kGasp | debug::kIrred |
                                debug::kIrred1 | debug::kReduce | debug::kEssen;
  Family F =
      sr.cover({{"000", "11"}, {"001", "10"}, {"011", "01"}, {"111", "01"}, {"110", "11"}, {"100", "10"}});
  Family D = sr.cover({{"010", "11"}});
  Family R = sr.cover({{"101", "11"}, {"111", "10"}, {"001", "01"}});
  F = minimize(sr, std::move(F), D, *R, false);
  const std::string out = sr.out.str();
  for (const char* key : {"EXPAND: ", "\nEXPAND1:    \t",
                          "ESSEN_PARTS:\tRAISE=", "ESSEN_RAISING:\tRAISE=", "SELECT_FEASIBLE: started with ",
                          "# IRRED: F=", "test_redundant: zr=", "ESSENTIAL: "})
    EXPECT_NE(out.find(key), std::string::npos) << key << "\n" << out;
}

TEST(EspressoGasp, LoopComesCloseToTheExactMinimum) {
  int heuristic_total = 0;
  int exact_total = 0;
  for (bool strong : {false, true}) {
    for_small_functions(
        63 + (strong ? 1 : 0), 6,
        [&](StepRun& sr, const Function& fn, Family& F, Family& D, Family& R) {
          F = minimize(sr, std::move(F), D, *R, strong);
          EXPECT_TRUE(keeps_function(sr.cs(), fn, *F));
          EXPECT_TRUE(cube::testing::all_prime(sr.cs(), fn, *F));
          const int exact = exact_minimum(sr, fn);
          EXPECT_GE(F->count, exact);
          heuristic_total += F->count;
          exact_total += exact;
        },
        5);
  }
  // Small functions: the heuristic loop is at most a few per cent above the minimum.
  EXPECT_LE(heuristic_total * 100, exact_total * 104) << heuristic_total << " cubes against " << exact_total;
  std::cout << "heuristic " << heuristic_total << " cubes, exact " << exact_total << "\n";
}

}  // namespace gasp_test
}  // namespace drom::espresso
