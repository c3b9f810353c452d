// The choice of pairs from their estimates, and paired PLAs minimized to the function read.
#include "fitters/minimizer/espresso/pairing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/minimizer/espresso/espresso_main.hpp"
#include "fitters/minimizer/espresso/tests/bench_dir.hpp"
#include "fitters/minimizer/espresso/tests/pla_test_util.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::espresso {
namespace pairing_test {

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
  ASSERT_TRUE(file) << "benchmark PLA not found: " << path;
  std::stringstream text;
  text << file.rdbuf();
  for (int strategy : {0, 2}) {
    SCOPED_TRACE("strategy " + std::to_string(strategy));
    expect_pair_find_best_keeps_function(text.str(), strategy);
  }
}

// ---- paired PLAs checked from outside ----------------------------------------------------

// A binary cube: the value ('0', '1', '-') of each input by name, and its output characters.
struct NamedCube {
  std::map<std::string, char> inputs;
  std::string outputs;
};

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The input names (.ilb) and cubes of a binary PLA as the tests write it.
std::vector<NamedCube> binary_cubes(const std::string& text, std::vector<std::string>& names) {
  std::vector<NamedCube> cubes;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = words_of(line);
    if (w.empty()) continue;
    if (w[0] == ".ilb") names.assign(w.begin() + 1, w.end());
    if (w[0][0] == '.' || w.size() != 2) continue;
    NamedCube c;
    for (std::size_t v = 0; v < w[0].size() && v < names.size(); ++v) c.inputs[names[v]] = w[0][v];
    c.outputs = w[1];
    cubes.push_back(c);
  }
  return cubes;
}

// The cubes of the minimizer's multiple-valued solution of a paired PLA, each expanded into
// binary cubes, one per part chosen of every pair variable. The meaning of a part is read
// from its label alone: "a+c.bar" is a = 1, c = 0. `why` names what could not be read.
std::vector<NamedCube> expand_paired_solution(const std::string& text, std::string& why) {
  std::size_t vars = 0, binary = 0;
  std::vector<std::string> binary_names;
  std::map<std::size_t, std::vector<std::map<std::string, char>>> parts;  // by variable
  std::vector<NamedCube> cubes;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = words_of(line);
    if (w.empty()) continue;
    if (w[0] == ".mv" && w.size() >= 3) {
      vars = std::stoul(w[1]);
      binary = std::stoul(w[2]);
    } else if (w[0] == ".ilb") {
      binary_names.assign(w.begin() + 1, w.end());
    } else if (w[0] == ".label" && w.size() >= 2 && w[1].starts_with("var=")) {
      std::vector<std::map<std::string, char>>& meaning = parts[std::stoul(w[1].substr(4))];
      for (std::size_t p = 2; p < w.size(); ++p) {
        std::map<std::string, char> values;
        std::istringstream literals(w[p]);
        for (std::string literal; std::getline(literals, literal, '+');) {
          const bool bar = literal.ends_with(".bar");
          values[bar ? literal.substr(0, literal.size() - 4) : literal] = bar ? '0' : '1';
        }
        meaning.push_back(values);
      }
    } else if (w[0][0] != '.') {
      // The binary inputs as one word (none when there are none), one word a variable after.
      const std::size_t first_mv = binary > 0 ? 1 : 0;
      if (w.size() != first_mv + vars - binary || binary_names.size() != binary) {
        why = "cube line \"" + line + "\" does not fit .mv and .ilb";
        return {};
      }
      std::vector<NamedCube> expanded(1);
      for (std::size_t v = 0; v < binary; ++v) expanded[0].inputs[binary_names[v]] = w[0][v];
      for (std::size_t k = first_mv; k + 1 < w.size(); ++k) {
        const std::vector<std::map<std::string, char>>& meaning = parts[binary + k - first_mv];
        if (meaning.size() != w[k].size()) {
          why = "variable " + std::to_string(binary + k - first_mv) + " has no label for every part";
          return {};
        }
        std::vector<NamedCube> next;
        for (const NamedCube& c : expanded)
          for (std::size_t p = 0; p < meaning.size(); ++p) {
            if (w[k][p] != '1') continue;
            NamedCube more = c;
            for (const auto& [name, value] : meaning[p]) more.inputs[name] = value;
            next.push_back(more);
          }
        expanded = next;
      }
      for (NamedCube& c : expanded) c.outputs = w.back();
      cubes.insert(cubes.end(), expanded.begin(), expanded.end());
    }
  }
  return cubes;
}

// A PLA of type f over the inputs `names` and `outputs` outputs, for berkeley-abc.
std::string abc_pla(const std::vector<NamedCube>& cubes, const std::vector<std::string>& names,
                    std::size_t outputs) {
  std::string text = ".i " + std::to_string(names.size()) + "\n.o " + std::to_string(outputs) + "\n.ilb";
  for (const std::string& n : names) text += " " + n;
  text += "\n.ob";
  for (std::size_t j = 0; j < outputs; ++j) text += " o" + std::to_string(j);
  text += "\n";
  for (const NamedCube& c : cubes) {
    for (const std::string& n : names) text += c.inputs.contains(n) ? c.inputs.at(n) : '-';
    text += " ";
    for (char o : c.outputs) text += o == '1' ? '1' : '0';
    text += "\n";
  }
  return text + ".e\n";
}

// berkeley-abc's answer on the input's cubes and the solution's expanded cubes: 0 equal,
// 1 not, 77 berkeley-abc missing.
int abc_answer(const std::string& input, const std::string& solution, const std::filesystem::path& dir) {
  std::vector<std::string> names;
  const std::vector<NamedCube> read = binary_cubes(input, names);
  std::string why;
  const std::vector<NamedCube> minimized = expand_paired_solution(solution, why);
  EXPECT_EQ(why, "") << solution;
  EXPECT_FALSE(read.empty());
  EXPECT_FALSE(minimized.empty()) << solution;
  if (read.empty() || minimized.empty()) return 1;
  std::ofstream(dir / "input.pla") << abc_pla(read, names, read[0].outputs.size());
  std::ofstream(dir / "solution.pla") << abc_pla(minimized, names, read[0].outputs.size());
  return test_support::abc_equivalent(dir / "input.pla", dir / "solution.pla", dir);
}

// ".pair" in the file: the paired PLA is minimized in the space of its pair variables, the
// solution written there (-o f) with labels naming the parts and as few cubes as that space
// allows, and berkeley-abc finds it the function read.
TEST(PairedPla, MinimizesAndVerifies) {
  struct Case {
    const char* text;
    int cubes;  // of the solution
  } cases[] = {
      // a + b, b + a with c free, b + e for one output of three: one cube each. ab + cd takes
      // one cube a pair, a XNOR c two: no cube of the pair space holds both of them.
      {".i 2\n.o 1\n.ilb a b\n.pair 1 (a b)\n-1 1\n1- 1\n.e\n", 1},
      {".i 3\n.o 1\n.ilb a b c\n.pair 1 (a b)\n-1- 1\n1-- 1\n.e\n", 1},
      {".i 5\n.o 3\n.ilb a b c d e\n.pair 2 (a c) (b e)\n----1 010\n-1--- 010\n.e\n", 1},
      {".i 4\n.o 2\n.ilb a b c d\n.pair 2 (a b) (c d)\n11-- 10\n--11 10\n1-1- 01\n0-0- 01\n.e\n", 4},
  };
  test_support::ScratchDir dir;
  std::vector<std::string> solutions;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    std::ostringstream out, err;
    EXPECT_EQ(espresso_main({"espresso", "-o", "f"}, in, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    solutions.push_back(out.str());
    EXPECT_NE(out.str().find(".p " + std::to_string(c.cubes) + "\n"), std::string::npos) << out.str();
    const int same = abc_answer(c.text, out.str(), dir.path());
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << out.str();
  }
  // The smallest case in full: a + b is every part of the pair but a = 0, b = 0.
  EXPECT_EQ(solutions[0],
            ".mv 2 0 4 1\n.ob v2.0\n.label var=0 a+b a+b.bar a.bar+b a.bar+b.bar\n.p 1\n 1110 1\n.e\n");
}

// The check above sees a solution that lost a part or named the parts otherwise.
TEST(PairedPla, CheckSeesAWrongSolution) {
  const std::string input = ".i 2\n.o 1\n.ilb a b\n.pair 1 (a b)\n-1 1\n1- 1\n.e\n";
  const std::string right = ".mv 2 0 4 1\n.label var=0 a+b a+b.bar a.bar+b a.bar+b.bar\n.p 1\n 1110 1\n.e\n";
  const std::string lost = ".mv 2 0 4 1\n.label var=0 a+b a+b.bar a.bar+b a.bar+b.bar\n.p 1\n 1100 1\n.e\n";
  const std::string swapped =
      ".mv 2 0 4 1\n.label var=0 a.bar+b.bar a+b.bar a.bar+b a+b\n.p 1\n 1110 1\n.e\n";
  test_support::ScratchDir dir;
  const int same = abc_answer(input, right, dir.path());
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0);
  EXPECT_EQ(abc_answer(input, lost, dir.path()), 1);
  EXPECT_EQ(abc_answer(input, swapped, dir.path()), 1);
}

}  // namespace pairing_test
}  // namespace drom::espresso
