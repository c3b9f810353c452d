// The choice of pairs from their estimates, and paired PLAs minimized to the function read.
#include "fitters/minimizer/espresso/pairing.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fitters/minimizer/espresso/espresso_main.hpp"
#include "fitters/minimizer/espresso/tests/bench_dir.hpp"
#include "fitters/minimizer/espresso/tests/pla_test_util.hpp"

namespace drom::espresso {
namespace {

std::string pairs_text(const PairRecord& p) {
  std::string text;
  for (int k = 0; k < p.count; ++k) {
    text += '(';
    text += std::to_string(p.var1[static_cast<std::size_t>(k)]);
    text += ' ';
    text += std::to_string(p.var2[static_cast<std::size_t>(k)]);
    text += ')';
  }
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

// Whether some cube of f holds the minterm (the value of input i is bit i of inputs) and
// output j, in the cube space of the pairing (null or empty: the unpaired space). A pair
// variable's part is 0 for a = 1, b = 1, 1 for a = 1, b = 0, 2 for 0 1 and 3 for 0 0.
bool covers_paired(const cube::CubeStructure& cs, const cube::SetFamily& f, const PairRecord* pair,
                   int inputs, unsigned values, int j) {
  std::vector<int> parts;  // the part of every input variable for the minterm
  std::vector<bool> paired(static_cast<std::size_t>(inputs), false);
  const int pairs = pair != nullptr ? pair->count : 0;
  for (int k = 0; k < pairs; ++k)
    paired[static_cast<std::size_t>(pair->var1[static_cast<std::size_t>(k)] - 1)] =
        paired[static_cast<std::size_t>(pair->var2[static_cast<std::size_t>(k)] - 1)] = true;
  auto bit = [&](int v) { return static_cast<int>((values >> v) & 1u); };
  for (int v = 0; v < inputs; ++v)
    if (!paired[static_cast<std::size_t>(v)]) parts.push_back(static_cast<int>(parts.size()) * 2 + bit(v));
  for (int k = 0; k < pairs; ++k) {
    const int var = cs.num_binary_vars + k;
    const int a = bit(pair->var1[static_cast<std::size_t>(k)] - 1),
              b = bit(pair->var2[static_cast<std::size_t>(k)] - 1);
    parts.push_back(cs.first_part[static_cast<std::size_t>(var)] + 2 * (1 - a) + (1 - b));
  }
  parts.push_back(cs.first_part[static_cast<std::size_t>(cs.output_var)] + j);
  for (int c = 0; c < f.count; ++c) {
    bool inside = true;
    for (int p : parts) inside = inside && cube::set_has_part(f.set_at(c), p);
    if (inside) return true;
  }
  return false;
}

// ON, OFF or don't care of every minterm and output.
enum class Value { kOn, kOff, kDc };
using TruthTable = std::vector<std::vector<Value>>;

TruthTable truth_table(pla_test::RunFixture& fx, const PairRecord* pair, int inputs, int outputs) {
  const cube::CubeStructure& cs = fx.run.ctx.cube;
  TruthTable t(std::size_t{1} << inputs, std::vector<Value>(static_cast<std::size_t>(outputs), Value::kDc));
  // Output j of an output part missing from the phase is the complement of its column.
  auto negative = [&](int j) {
    return fx.pla->has_phase() &&
           !cube::set_has_part(fx.pla->phase.data(),
                               cs.first_part[static_cast<std::size_t>(cs.output_var)] + j);
  };
  for (unsigned m = 0; m < t.size(); ++m)
    for (int j = 0; j < outputs; ++j) {
      const bool on = covers_paired(cs, *fx.pla->F, pair, inputs, m, j);
      const bool dc = covers_paired(cs, *fx.pla->D, pair, inputs, m, j);
      const bool off = covers_paired(cs, *fx.pla->R, pair, inputs, m, j);
      EXPECT_FALSE(on && off) << "minterm " << m << " output " << j << " in F and R";
      EXPECT_TRUE(on || off || dc) << "minterm " << m << " output " << j << " in none of F, D, R";
      Value v = dc ? Value::kDc : on ? Value::kOn : Value::kOff;
      if (v != Value::kDc && negative(j)) v = v == Value::kOn ? Value::kOff : Value::kOn;
      t[m][static_cast<std::size_t>(j)] = v;
    }
  return t;
}

// pair_find_best leaves F, D and R in the space of the best pairing; the ON-set there is
// the function read on its care set, and F, D, R stay a partition (the minimization of
// every pairing expands against R, which fails when R meets F).
void expect_pair_find_best_keeps_function(const std::string& text, int strategy) {
  pla_test::RunFixture before;
  ASSERT_EQ(before.read(text, pla_type::kFD, true, true), 1);
  const int inputs = before.run.ctx.cube.num_binary_vars;
  const int outputs = before.run.ctx.cube.part_size[static_cast<std::size_t>(before.run.ctx.cube.output_var)];
  const TruthTable want = truth_table(before, nullptr, inputs, outputs);

  pla_test::RunFixture after;
  ASSERT_EQ(after.read(text, pla_type::kFD, true, true), 1);
  const int read_cubes = after.pla->F->count;
  try {
    pair_find_best(after.run, *after.pla, strategy);
  } catch (const EspressoFatal& e) {
    FAIL() << "strategy " << strategy << ": " << e.text();
  }
  EXPECT_LE(after.pla->F->count, read_cubes);
  const TruthTable got = truth_table(after, after.pla->pair.get(), inputs, outputs);
  for (std::size_t m = 0; m < want.size(); ++m)
    for (int j = 0; j < outputs; ++j) {
      const Value w = want[m][static_cast<std::size_t>(j)];
      if (w != Value::kDc) {
        EXPECT_EQ(got[m][static_cast<std::size_t>(j)], w) << "minterm " << m << " output " << j;
      }
    }
}

// Two inputs joined into one four-valued variable whose cubes have zeros only in parts 2
// and 3 (a + b is parts 0, 1, 2): the cube calculus must not read the pair variable as a
// two-part one.
constexpr const char* kOrOfPair = ".i 2\n.o 1\n.ilb a b\n-1 1\n1- 1\n.e\n";
constexpr const char* kOrOfTwoPairs = ".i 4\n.o 2\n.ilb a b c d\n---1 10\n-1-- 10\n1-1- 01\n.e\n";

TEST(PairFindBest, EveryStrategyKeepsTheFunction) {
  for (const char* text : {kOrOfPair, kOrOfTwoPairs})
    for (int strategy : {0, 1, 2}) {
      SCOPED_TRACE(std::string(text) + " strategy " + std::to_string(strategy));
      expect_pair_find_best_keeps_function(text, strategy);
    }
}

TEST(PairFindBest, Misex1KeepsTheFunction) {
  const std::filesystem::path path = testing::bench_pla_dir() / "lgsynth91" / "misex1.pla";
  std::ifstream file(path);
  if (!file) GTEST_SKIP() << "benchmark PLA not found: " << path;
  std::stringstream text;
  text << file.rdbuf();
  for (int strategy : {0, 2}) {
    SCOPED_TRACE("strategy " + std::to_string(strategy));
    expect_pair_find_best_keeps_function(text.str(), strategy);
  }
}

// ".pair" in the file: the paired PLA minimized and verified against the paired input.
TEST(PairedPla, MinimizesAndVerifies) {
  const std::vector<std::string> texts = {
      ".i 2\n.o 1\n.ilb a b\n.pair 1 (a b)\n-1 1\n1- 1\n.e\n",
      ".i 3\n.o 1\n.ilb a b c\n.pair 1 (a b)\n-1- 1\n1-- 1\n.e\n",
      ".i 5\n.o 3\n.ilb a b c d e\n.pair 2 (a c) (b e)\n----1 010\n-1--- 010\n.e\n",
  };
  for (const std::string& text : texts) {
    std::istringstream in(text);
    std::ostringstream out, err;
    EXPECT_EQ(espresso_main({"espresso", "-o", "f"}, in, out, err), 0) << text << err.str();
    EXPECT_EQ(err.str(), "") << text;
  }
}

}  // namespace
}  // namespace drom::espresso
