// Multi-level factorisation: algebraic division, the kernel table, kernel and cube extraction
// on small systems, the messages of each target, the rules that end the pass loop and choose
// between the two STANDARD CELLS area runs, and every target, criterion and mode on random
// systems, checked output by output against their truth tables (fct_truth.hpp); the benchmark
// PLAs factorised with every target, checked by berkeley-abc.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/param.hpp"
#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/readers/read_command.hpp"
#include "fitters/kit/synth/factor_command.hpp"
#include "fitters/kit/synth/factor_divide.hpp"
#include "fitters/kit/synth/factor_graph.hpp"
#include "fitters/kit/synth/factor_pass.hpp"
#include "fitters/kit/synth/factor_work.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_random.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "fitters/kit/tests/tree_text.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/pla_abc.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace factor_test {

using namespace drom::fitkit;
using namespace tree_text;
using fct_build::AddEq;
using fct_build::AddVar;
using fct_build::Role;

struct Console {
  std::ostringstream out;
  KitRun run{out};
};

// A cover from texts of '0', '1' and '-' over n positions.
DomList Cover(KitRun& run, const std::vector<std::string>& texts, int n) {
  DomList cover;
  for (const std::string& text : texts) {
    PTerm cube = PTermNewFull(PTermWords(n));
    PTermBuild(run, cube, text, n);
    cover.add(std::move(cube));
  }
  return cover;
}

TEST(KitFactor, DivideTable) {
  // Positions: a b c d e.
  const struct {
    std::vector<std::string> f, d;
    bool has_quotient;
    std::vector<std::string> q, r;
  } cases[] = {
      // (a + d)(b + c) + e divided by b + c.
      {{"11---", "1-1--", "-1-1-", "--11-", "----1"},
       {"-1---", "--1--"},
       true,
       {"1----", "---1-"},
       {"----1"}},
      // ab c + ab d + e divided by c + d.
      {{"111--", "11-1-", "----1"}, {"--1--", "---1-"}, true, {"11---"}, {"----1"}},
      // Nothing of b + c in ab + d e: no quotient, all remains.
      {{"11---", "---11"}, {"-1---", "--1--"}, false, {}, {"11---", "---11"}},
      // ab + ac + d: the quotient a, the remainder d.
      {{"11---", "1-1--", "---1-"}, {"-1---", "--1--"}, true, {"1----"}, {"---1-"}},
      // a b + c: divided by a alone.
      {{"11---", "--1--"}, {"1----"}, true, {"-1---"}, {"--1--"}},
      // !a b + a c divided by b + c: the weak quotients !a and a share nothing.
      {{"01---", "1-1--"}, {"-1---", "--1--"}, false, {}, {"01---", "1-1--"}},
  };
  for (const auto& row : cases) {
    Console console;
    const DomList f = Cover(console.run, row.f, 5);
    const DomList d = Cover(console.run, row.d, 5);
    const FactorQuotient result = FactorDivide(console.run, f, d, 1, false);
    SCOPED_TRACE(row.f.front());
    ASSERT_EQ(result.quotient.has_value(), row.has_quotient);
    if (result.quotient) {
      EXPECT_EQ(fct_truth::CoverText(*result.quotient, 5), row.q);
    }
    ASSERT_TRUE(result.remainder.has_value());
    EXPECT_EQ(fct_truth::CoverText(*result.remainder, 5), row.r);
    EXPECT_EQ(console.out.str(), "");
  }
}

TEST(KitFactor, BooleanDivisionIsNotImplemented) {
  Console console;
  const DomList f = Cover(console.run, {"11"}, 2);
  const FactorQuotient result = FactorDivide(console.run, f, f, 1, true);
  EXPECT_FALSE(result.quotient.has_value());
  EXPECT_FALSE(result.remainder.has_value());
  EXPECT_EQ(console.out.str(), "Boolean Division not implemented !\n");
}

// The kernel table has 3 buckets per cube of the largest cover, and one when every cover is
// empty (a table of no bucket cannot take a kernel).
TEST(KitFactor, KernelTableSize) {
  Console console;
  std::vector<DomList> covers;
  covers.emplace_back();
  covers.emplace_back();
  EXPECT_EQ(FactorKernelTableSize(covers), 1u);
  EXPECT_EQ(FactorKernelTableSize({}), 1u);
  covers.push_back(Cover(console.run, {"1-", "-1", "00"}, 2));
  EXPECT_EQ(FactorKernelTableSize(covers), 9u);
}

// Inputs a .. e (Ids 1 to 5), outputs from Id 10.
constexpr int a = 1, b = 2, c = 3, d = 4, e = 5;

FctPtr Inputs(int n) {
  FctPtr fct = FctNew(std::string("t"));
  for (int id = 1; id <= n; ++id) AddVar(*fct, Role::In, std::string(1, static_cast<char>('a' + id - 1)), id);
  return fct;
}

TreePtr And(int x, int y) { return Op('*', Leaf(x), Leaf(y)); }

FactorParams LiteralsRun() {
  FactorParams params;
  params.cost_model = 10;
  params.all_cubes = true;
  params.min_cube_literals = 1;
  params.first_pass = 1;
  params.last_pass = 10;
  return params;
}

// ab + ac + db + dc and ab + ac: the kernel b + c (co-kernels a and d) is extracted, and the
// system comes back as (a + d)(b + c) and a(b + c) once the locals used twice are collapsed.
TEST(KitFactor, SharedKernel) {
  Console console;
  FctPtr fct = Inputs(4);
  AddVar(*fct, Role::Out, "x", 10);
  AddVar(*fct, Role::Out, "y", 11);
  AddEq(*fct, 10, Op('+', And(a, b), And(a, c), And(d, b), And(d, c)));
  AddEq(*fct, 11, Op('+', And(a, b), And(a, c)));
  FctPtr result = FactorCommand(console.run, {fct.get(), kFactorLiterals, 1, 0, -1, 0});
  EXPECT_TRUE(fct_truth::SameOutputFunctions(*fct, *result));
  EXPECT_EQ(FctNbLeaves(*result), 7);
  EXPECT_EQ(result->Local.count(), 0);
}

// A kernel used often enough to stay a local (collapsing it would cost literals): b + c + e under the
// co-kernels a, d and !a.
TEST(KitFactor, SharedKernelBecomesOneLocal) {
  Console console;
  FctPtr fct = Inputs(5);
  for (int out = 10; out <= 12; ++out) AddVar(*fct, Role::Out, "x" + std::to_string(out), out);
  AddEq(*fct, 10, Op('+', And(a, b), And(a, c), And(a, e)));
  AddEq(*fct, 11, Op('+', And(d, b), And(d, c), And(d, e)));
  AddEq(*fct, 12,
        Op('+', Op('*', Not(Leaf(a)), Leaf(b)), Op('*', Not(Leaf(a)), Leaf(c)),
           Op('*', Not(Leaf(a)), Leaf(e))));
  FctPtr result = FactorCommand(console.run, {fct.get(), kFactorLiterals, 1, 0, -1, 0});
  EXPECT_TRUE(fct_truth::SameOutputFunctions(*fct, *result));
  ASSERT_EQ(result->Local.count(), 1);
  EXPECT_EQ(result->nLocal, 1);
  const int local = result->Local.at(1)->id;
  fct_truth::Truth truth(5, result.get());
  fct_truth::Truth expected(5);
  // The single-literal step may keep it as its complement !b * !c * !e.
  const TreePtr kernel = Op('+', Leaf(b), Leaf(c), Leaf(e));
  const TreePtr complement = Not(Op('+', Leaf(b), Leaf(c), Leaf(e)));
  const fct_truth::Table local_table = truth.OfVar(local);
  EXPECT_TRUE(local_table == expected.Of(kernel.get()) || local_table == expected.Of(complement.get()));
  EXPECT_EQ(FctNbOccur(*result, local), 3);
  EXPECT_EQ(FctNbLeaves(*result), 9);
}

// The kernel table gathers equal kernels of different covers whatever the order of their
// cubes and whichever cube words their literals use (positions 33 to 39 lie in the second
// word): p(q + r + s) and t(s + q + r) give one kernel q + r + s with two occurrences. No
// kernel is worth the threshold, so the table is left as enumerated.
TEST(KitFactor, KernelTableGathersEqualKernelsInAnyCubeOrder) {
  Console console;
  FactorParams params = LiteralsRun();
  FactorWork work(console.run, params);
  work.n = work.inputs = 40;
  work.w = PTermWords(work.n);
  // Position 33 p, 34 t, 36 q, 38 r, 39 s.
  auto row = [](std::initializer_list<int> ones) {
    std::string text(40, '-');
    for (int position : ones) text[static_cast<std::size_t>(position)] = '1';
    return text;
  };
  work.covers.push_back(Cover(console.run, {row({33, 36}), row({33, 38}), row({33, 39})}, 40));
  work.covers.push_back(Cover(console.run, {row({34, 39}), row({34, 36}), row({34, 38})}, 40));
  EXPECT_FALSE(FactorKernelStep(work, 1000));
  int shared = 0;
  for (const auto& entry : work.kernels) {
    if (entry->cubes.count() == 3) {
      ++shared;
      EXPECT_EQ(entry->occurrences.size(), 2u);
    }
  }
  EXPECT_EQ(shared, 1);
}

// Equations that share nothing come back with their literal count.
TEST(KitFactor, NothingSharedKeepsTheLiterals) {
  Console console;
  FctPtr fct = Inputs(5);
  AddVar(*fct, Role::Out, "x", 10);
  AddVar(*fct, Role::Out, "y", 11);
  AddEq(*fct, 10, Op('+', And(a, b), Not(Leaf(c))));
  AddEq(*fct, 11, Op('*', Leaf(d), Not(Leaf(e))));
  for (int target : {1, 3, 4, 10}) {
    for (int criterion : {0, 1}) {
      FctPtr result = FactorCommand(console.run, {fct.get(), target, criterion, 0, -1, 0});
      EXPECT_EQ(FctNbLeaves(*result), FctNbLeaves(*fct)) << target << " " << criterion;
      EXPECT_TRUE(fct_truth::SameOutputFunctions(*fct, *result));
    }
  }
}

// The messages, printed only with the verbose word while the run's KitMessageWord is 1.
TEST(KitFactor, Messages) {
  const struct {
    int target, criterion;
    const char* first_lines;
  } cases[] = {
      {1, 1,
       "Factorization for : STANDARD CELLS.\n                   : Criterion = AREA (after place and "
       "route)\n"},
      {1, 0, "Factorization for : STANDARD CELLS.\n                   : Criterion = SPEED.\n"},
      {3, 1, "Factorization for : XILINX.\n                   : Criterion = #CLBs.\n"},
      {3, 0, "Factorization for : XILINX.\n                   : Criterion = SPEED.\n"},
      {10, 0, "Factorization for : LITERALS.\n"},
      {4, 1, "Factorization for : ACTEL.\n                   : Criterion = AREA.\n"},
      {7, 0, "Factorization for : QUICKLOGIC.\n                   : Criterion = SPEED.\n"},
      {9, 1, "Factorization for : ALTERA.\n                   : Criterion = AREA.\n"},
      {2, 1, "Factorization for : GENERIC.\n                   : Criterion = AREA.\n"},
  };
  FctPtr fct = Inputs(4);
  AddVar(*fct, Role::Out, "x", 10);
  AddEq(*fct, 10, Op('+', And(a, b), And(a, c), And(d, b), And(d, c)));
  for (const auto& row : cases) {
    SCOPED_TRACE(row.first_lines);
    for (int word : {0, 1}) {
      for (int verbose : {0, 1}) {
        Console console;
        console.run.KitMessageWord = word;
        FactorCommand(console.run, {fct.get(), row.target, row.criterion, 0, -1, verbose});
        const std::string out = console.out.str();
        if (word == 1 && verbose == 1) {
          EXPECT_EQ(out.substr(0, std::string(row.first_lines).size()), row.first_lines);
          const bool standard_area = row.target == 1 && row.criterion == 1;
          EXPECT_EQ(out.find("Result of PASS") == std::string::npos, standard_area) << out;
          EXPECT_NE(out.find("PASS 1 ...\n"), std::string::npos) << out;
        } else {
          EXPECT_EQ(out, "");
        }
      }
    }
  }
}

// Random systems through every target, criterion and mode (and the graph rewrite on its own):
// the outputs keep their functions and the literal count never grows.
TEST(KitFactor, RandomSystemsKeepTheirFunctions) {
  int improved = 0, runs = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    FctPtr fct = fct_random::RandomSystem(seed, false).Make(8);
    {
      Console console;
      EXPECT_TRUE(fct_truth::SameOutputFunctions(*fct, *FactorByGraph(console.run, *fct))) << seed;
    }
    for (int target : {1, 3, 4, 10, 0}) {
      for (int criterion : {0, 1}) {
        for (int mode : {0, 1}) {
          Console console;
          SCOPED_TRACE(std::to_string(seed) + " target " + std::to_string(target) + " criterion " +
                       std::to_string(criterion) + " mode " + std::to_string(mode));
          FctPtr result = FactorCommand(console.run, {fct.get(), target, criterion, mode, -1, 0});
          ASSERT_TRUE(result);
          EXPECT_TRUE(fct_truth::SameOutputFunctions(*fct, *result));
          EXPECT_LE(FctNbLeaves(*result), FctNbLeaves(*fct));
          ++runs;
          if (FctNbLeaves(*result) < FctNbLeaves(*fct)) ++improved;
        }
      }
    }
  }
  // The runs do factorise: most systems come back smaller.
  EXPECT_GT(improved, runs / 2) << improved << " of " << runs;
}

// Systems whose literal counts the tests choose: each block uses inputs of its own, so the
// blocks share nothing and each one's saving is known.
class Blocks {
 public:
  // (p + q)(b1 + .. + bk) written as 2k products: 4k literals, factorised to k + 2.
  Blocks& Kernel(int k) {
    const int p = Input(), q = Input();
    std::vector<int> bs;
    for (int i = 0; i < k; ++i) bs.push_back(Input());
    TreePtr sum = Node('+');
    for (const int co : {p, q})
      for (const int x : bs) sum->sons.add(And(co, x));
    Output(std::move(sum));
    return *this;
  }
  // m outputs a b c_j: 3m literals. Only a run that extracts two-literal cubes shares a b,
  // giving 2m + 2.
  Blocks& SharedPair(int m) {
    const int x = Input(), y = Input();
    for (int j = 0; j < m; ++j) Output(Op('*', Leaf(x), Leaf(y), Leaf(Input())));
    return *this;
  }
  // One product of `literals` inputs: nothing to extract, and too many variables for the
  // decision-graph rewrite to stay under its node limit.
  Blocks& Padding(int literals) {
    TreePtr product = Node('*');
    for (int i = 0; i < literals; ++i) product->sons.add(Leaf(Input()));
    Output(std::move(product));
    return *this;
  }
  const Fct& fct() const { return *fct_; }

 private:
  static TreePtr Node(char selector) {
    TreePtr node = FctTreeNew();
    node->selector = selector;
    return node;
  }
  int Input() {
    const int id = next_++;
    AddVar(*fct_, Role::In, "i" + std::to_string(id), id);
    return id;
  }
  void Output(TreePtr on) {
    const int id = next_++;
    AddVar(*fct_, Role::Out, "o" + std::to_string(id), id);
    AddEq(*fct_, id, std::move(on));
  }
  FctPtr fct_ = FctNew(std::string("blocks"));
  int next_ = 1;
};

struct Verbose {
  std::string messages;
  int literals = 0;
};

// A verbose factorisation, with the messages it printed (the systems have too many inputs
// for truth tables; what is checked here is which passes ran and what they gave).
Verbose FactorVerbose(const Fct& fct, int target, int criterion) {
  Console console;
  console.run.KitMessageWord = 1;
  FctPtr result = FactorCommand(console.run, {&fct, target, criterion, 0, -1, 1});
  return {console.out.str(), FctNbLeaves(*result)};
}

std::string Pass(int pass, int literals) {
  return "PASS " + std::to_string(pass) + " ...\nResult of PASS " + std::to_string(pass) + " : " +
         std::to_string(literals) + " LITERALS.\n";
}

// A pass that saves less than 1 % of the literals ends the run; one that saves 1 % or more
// lets the next pass run. The kernel block saves 7 literals of 12 + padding.
TEST(KitFactor, PassLoopStopsBelowOnePercent) {
  const struct {
    int padding;
    bool second_pass;
  } cases[] = {
      {20, true},    // 32 to 25
      {695, true},   // 707 to 700: 707 = 1.01 x 700
      {696, false},  // 708 to 701: 708 < 1.01 x 701
      {900, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.padding);
    Blocks blocks;
    blocks.Kernel(3).Padding(row.padding);
    ASSERT_EQ(FctNbLeaves(blocks.fct()), 12 + row.padding);
    const int after = 5 + row.padding;
    std::string expected = "Factorization for : LITERALS.\n" + Pass(1, after);
    // The second pass finds nothing more and keeps the first one's result.
    if (row.second_pass) expected += Pass(2, after);
    const Verbose run = FactorVerbose(blocks.fct(), kFactorLiterals, 0);
    EXPECT_EQ(run.messages, expected);
    EXPECT_EQ(run.literals, after);
  }
}

// A pass whose result has more than 3000 literals ends the run, though it saved more than
// 1 %. The kernel block saves 58 literals of 80 + padding.
TEST(KitFactor, PassLoopStopsAbove3000Literals) {
  for (const int padding : {2978, 2979}) {
    SCOPED_TRACE(padding);
    Blocks blocks;
    blocks.Kernel(20).Padding(padding);
    const int after = 22 + padding;
    std::string expected = "Factorization for : LITERALS.\n" + Pass(1, after);
    if (after <= 3000) expected += Pass(2, after);
    const Verbose run = FactorVerbose(blocks.fct(), kFactorLiterals, 0);
    EXPECT_EQ(run.messages, expected);
    EXPECT_EQ(run.literals, after);
  }
}

// STANDARD CELLS for area: the first run (pass 0, cubes of three literals or more) cannot
// share the two-literal cube of the SharedPair block; the second run (passes 1 on) can, and
// runs only when the first one's result has fewer than 500 literals. Its result is taken when
// it saves more than 90 literals or has fewer than 300.
TEST(KitFactor, StandardCellsAreaChoosesBetweenItsRuns) {
  const struct {
    int pairs, padding;
    int first, second;  // the literals of each run's result (second: -1 when it does not run)
    int result;
  } cases[] = {
      {102, 144, 450, 350, 350},  // 100 saved
      {52, 294, 450, 400, 450},   // 50 saved
      {92, 174, 450, 360, 450},   // 90 saved: not more than 90
      {93, 171, 450, 359, 359},   // 91 saved
      {53, 191, 350, 299, 299},   // fewer than 300
      {53, 192, 351, 300, 351},   // 300: not fewer
      {102, 193, 499, 399, 399},  // the second run still runs
      {102, 194, 500, -1, 500},   // it does not
  };
  const std::string heading =
      "Factorization for : STANDARD CELLS.\n                   : Criterion = AREA (after place and route)\n";
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.pairs) + " pairs, padding " + std::to_string(row.padding));
    Blocks blocks;
    blocks.SharedPair(row.pairs).Padding(row.padding);
    ASSERT_EQ(FctNbLeaves(blocks.fct()), row.first);
    // Where the first run's result is kept, the second run's own count shows the rule at work.
    if (row.second >= 0 && row.result != row.second) {
      Console console;
      FactorParams second;
      second.all_cubes = true;
      second.min_cube_literals = 1;
      second.first_pass = 1;
      second.last_pass = 10;
      EXPECT_EQ(FctNbLeaves(*FactorPasses(console.run, blocks.fct(), second)), row.second);
    }
    const Verbose run = FactorVerbose(blocks.fct(), kFactorStandardCells, 1);
    // The two runs print their passes, never their results; the second pass of the second
    // run finds nothing more.
    EXPECT_EQ(run.messages, heading + "PASS 0 ...\n" + (row.second >= 0 ? "PASS 1 ...\nPASS 2 ...\n" : ""));
    EXPECT_EQ(run.literals, row.result);
  }
}

namespace fs = std::filesystem;

// The literals of an EQN text: the names on the right of its equations.
int EqnLiterals(const std::string& eqn) {
  int literals = 0;
  std::istringstream in(eqn);
  for (std::string line; std::getline(in, line, ';');) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || line.find("ORDER") != std::string::npos) continue;
    bool in_name = false;
    for (std::size_t i = equals + 1; i < line.size(); ++i) {
      const unsigned char ch = static_cast<unsigned char>(line[i]);
      const bool name_char = std::isalnum(ch) || ch == '_' || ch == '.' || ch == '[' || ch == ']';
      if (name_char && !in_name && !std::isdigit(ch)) ++literals;
      in_name = name_char && (in_name || !std::isdigit(ch));
    }
  }
  return literals;
}

class KitFactorPla : public drom::test_support::ScratchDirTest {};

// Benchmark PLAs (six small ones of tests/fixtures/pla: the whole set takes minutes in a
// sanitized build), read by the read command as TT in the copy the reader takes, factorised
// with every target: berkeley-abc finds each result equivalent to its own reading of the
// copy, and no result has more literals than the system read.
TEST_F(KitFactorPla, BenchmarkPlasStayEquivalentAndNoLarger) {
  const fs::path root = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/pla";
  // o64 has nothing to share: every run gives its literals back unchanged.
  const char* const plas[] = {"berkeley/alu1",  "berkeley/newbyte", "berkeley/tcheck",
                              "lgsynth91/con1", "lgsynth91/xor5",   "lgsynth91/o64"};
  const struct {
    int target, criterion, mode;
  } runs[] = {{1, 1, 0}, {1, 0, 0}, {3, 1, 0},  {3, 0, 1}, {4, 1, 0},
              {7, 0, 0}, {9, 1, 1}, {10, 1, 0}, {2, 0, 0}};
  std::string last;  // the last result and the name of its first output
  std::string first_output;
  for (const char* pla : plas) {
    SCOPED_TRACE(pla);
    const drom::test_support::NamedPla named = drom::test_support::with_pin_names(
        drom::test_support::read_text(root / (std::string(pla) + ".pla")), drom::test_support::kTt2Rewrites);
    std::ofstream(dir_ / "copy.tt2") << named.text;
    std::ofstream(dir_ / "copy.pla") << named.reference;  // the copy with one row a line
    Console console;
    std::optional<ParamList> params;
    ASSERT_EQ(ParamListFromString(console.run, "-i " + (dir_ / "copy.tt2").string() + " -ifmt TT", params),
              1);
    ASSERT_EQ(ReadCommand(console.run, &*params), 1) << console.out.str();
    const Fct& fct = *std::get<FctPtr>(console.run.entities[kCurrentFctSlot].object);
    const int read_literals = EqnLiterals(EqnText(fct).value_or(""));
    ASSERT_EQ(read_literals, FctNbLeaves(fct));
    for (const auto& run : runs) {
      SCOPED_TRACE("target " + std::to_string(run.target) + " criterion " + std::to_string(run.criterion) +
                   " mode " + std::to_string(run.mode));
      FctPtr result = FactorCommand(console.run, {&fct, run.target, run.criterion, run.mode, -1, 0});
      const std::optional<std::string> eqn = EqnText(*result);
      ASSERT_TRUE(eqn.has_value());
      EXPECT_LE(EqnLiterals(*eqn), read_literals);
      std::ofstream(dir_ / "factored.eqn") << *eqn;
      const int same = drom::test_support::abc_equivalent(dir_ / "copy.pla", dir_ / "factored.eqn", dir_);
      if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      EXPECT_EQ(same, 0) << *eqn;
      last = *eqn;
      first_output = result->Out.at(1)->name;
    }
  }
  // The check sees a difference: the last result with its first output inverted.
  const std::size_t equation = last.find("\n" + first_output + " = ");
  ASSERT_NE(equation, std::string::npos) << last;
  last.insert(equation + first_output.size() + 4, "!(");
  last.insert(last.find(';', equation), ")");
  std::ofstream(dir_ / "inverted.eqn") << last;
  EXPECT_EQ(drom::test_support::abc_equivalent(dir_ / "copy.pla", dir_ / "inverted.eqn", dir_), 1) << last;
}

}  // namespace factor_test
