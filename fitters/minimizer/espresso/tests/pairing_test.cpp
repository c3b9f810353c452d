// The choice of pairs from their estimates.
#include "fitters/minimizer/espresso/pairing.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace drom::espresso {
namespace {

std::string pairs_text(const PairRecord& p) {
  std::string text;
  for (int k = 0; k < p.count; ++k)
    text += "(" + std::to_string(p.var1[static_cast<std::size_t>(k)]) + " " +
            std::to_string(p.var2[static_cast<std::size_t>(k)]) + ")";
  return text;
}

TEST(PairEnumerate, ThreeInputsGiveThreePairings) {
  std::vector<std::string> seen;
  auto pair = pair_record_new(3);
  pair_enumerate(*pair, {0, 1, 2}, [&](PairRecord& p) { seen.push_back(pairs_text(p)); });
  EXPECT_EQ(seen, (std::vector<std::string>{"(1 2)", "(1 3)", "(2 3)"}));
}

TEST(PairChoice, OnlyNegativeEstimatesGiveNoPairing) {
  const PairCostMatrix cost = {{0, -2, -1, -3}, {0, 0, -1, -1}, {0, 0, 0, -5}, {0, 0, 0, 0}};
  PairRecord greedy;
  EXPECT_EQ(pair_greedy(cost, greedy), 0);
  EXPECT_EQ(greedy.count, 0);
  std::ostringstream out, err;
  EspressoRun run(out, err);
  auto best = pair_best_exhaustive(run, cost);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->count, 0);
}

TEST(PairChoice, LargestEstimatesWin) {
  const PairCostMatrix cost = {{0, 1, 5, 0}, {0, 0, 0, 4}, {0, 0, 0, 1}, {0, 0, 0, 0}};
  PairRecord greedy;
  EXPECT_EQ(pair_greedy(cost, greedy), 9);
  EXPECT_EQ(pairs_text(greedy), "(1 3)(2 4)");
  std::ostringstream out, err;
  EspressoRun run(out, err);
  EXPECT_EQ(pairs_text(*pair_best_exhaustive(run, cost)), "(1 3)(2 4)");
}

}  // namespace
}  // namespace drom::espresso
