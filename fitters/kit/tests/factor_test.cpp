// Multi-level factorisation: algebraic division, the kernel table, kernel and cube extraction
// on small systems, the messages of each target, and every target, criterion and mode on
// random systems, checked output by output against their truth tables (fct_truth.hpp).
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/synth/factor_command.hpp"
#include "fitters/kit/synth/factor_divide.hpp"
#include "fitters/kit/synth/factor_graph.hpp"
#include "fitters/kit/synth/factor_pass.hpp"
#include "fitters/kit/synth/factor_work.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_random.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "fitters/kit/tests/tree_text.hpp"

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

}  // namespace factor_test
