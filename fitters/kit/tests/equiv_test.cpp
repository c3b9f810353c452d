// Equivalence checking of function systems: the cases of the interface and wiring checks,
// the messages, group sizes, and agreement with berkeley-abc on equal, permuted and mutated
// pairs of random systems.
#include "fitters/kit/bdd/equiv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "fitters/kit/bdd/bdd.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_random.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace equiv_test {

using namespace drom::fitkit;

FctPtr Read(const std::string& text) { return fct_build::FromEqn(text); }

// The base pair of many rows and tests: one equation, so `Eqs.at(1)` is that of f, and f is also
// the data signal of the gates added further down.
constexpr const char* kAnd2 = "INORDER = x y; OUTORDER = f; f = x * y;";
// Printed by each verbose check ahead of its findings, so the rows below leave it out of their
// console text.
constexpr const char* kHeader = "Verifying equivalence ...\n";

// One pair of systems as EQN texts, with the verdict and the exact messages the checker must give
// for it.
struct EquivCase {
  // Becomes part of the test's name, so it must be unique and hold nothing but letters, digits and
  // underscores.
  const char* name;
  const char* a;
  const char* b;
  // How many outputs are checked together. The rows pin the edges: 0 and -3 act as 1, and 3 acts
  // as 2.
  int group;
  EquivResult result;
  const char* console;  // after the header
};

constexpr EquivResult kEqual = EquivResult::Equivalent;
constexpr EquivResult kDiffer = EquivResult::NotEquivalent;
// The verdict when an output could not be checked and no other was found to differ. A proven
// difference outranks it: in the last row f holds an XOR and g is a against !a, and the result is
// NotEquivalent.
constexpr EquivResult kNotProven = EquivResult::NotProven;

// The texts are compared in full, down to the space after each name in the list of differing
// outputs. With two outputs to a group, one XOR bars the whole pair: in unchecked_pair_names_both
// g is a on both sides, yet it is reported beside f.
const EquivCase kEquivCases[] = {
    {"commuted_product", kAnd2, "INORDER = x y; OUTORDER = f; f = y * x;", 1, kEqual, ""},
    {"inputs_in_another_order", kAnd2, "INORDER = y x; OUTORDER = f; f = x * y;", 1, kEqual, ""},
    {"outputs_in_another_order", "INORDER = x y; OUTORDER = f g; f = x * y; g = x + !y;",
     "INORDER = x y; OUTORDER = g f; g = !(!x * y); f = !(!x + !y);", 1, kEqual, ""},
    {"contradiction_and_constant", "INORDER = x; OUTORDER = f; f = x * !x;",
     "INORDER = x; OUTORDER = f; f = 0;", 1, kEqual, ""},
    {"through_locals", "INORDER = a b c; OUTORDER = f g; l = a * b; f = l + c; g = !l;",
     "INORDER = a b c; OUTORDER = f g; f = a * b + c; g = !a + !b;", 1, kEqual, ""},
    {"input_lists_differ", kAnd2, "INORDER = x z; OUTORDER = f; f = x * z;", 1, kDiffer,
     "Non equivalent systems (input lists differ).\n"},
    {"output_lists_differ", kAnd2, "INORDER = x y; OUTORDER = g; g = x * y;", 1, kDiffer,
     "Non equivalent systems (output lists differ).\n"},
    {"one_output_differs", "INORDER = a b; OUTORDER = f g h; f = a; g = a * b; h = b;",
     "INORDER = a b; OUTORDER = f g h; f = a; g = a + b; h = b;", 1, kDiffer,
     "Non equivalent systems !!!\nThe following functions are not equivalent :\ng \n\n"},
    {"pairs_name_both_outputs", "INORDER = a b; OUTORDER = f g h; f = !a; g = a * b; h = b;",
     "INORDER = a b; OUTORDER = f g h; f = a; g = a + b; h = !b;", 2, kDiffer,
     "Non equivalent systems !!!\nThe following functions are not equivalent :\nf \ng \nh \n\n"},
    {"group_zero_counts_as_one", "INORDER = a b; OUTORDER = f g; f = a; g = a * b;",
     "INORDER = a b; OUTORDER = f g; f = a; g = a + b;", 0, kDiffer,
     "Non equivalent systems !!!\nThe following functions are not equivalent :\ng \n\n"},
    {"negative_group_counts_as_one", kAnd2, kAnd2, -3, kEqual, ""},
    // A group of three would step over the third output; groups hold two at the most.
    {"group_above_two_checks_every_output", "INORDER = a b; OUTORDER = f g h; f = a; g = b; h = a * b;",
     "INORDER = a b; OUTORDER = f g h; f = a; g = b; h = a + b;", 3, kDiffer,
     "Non equivalent systems !!!\nThe following functions are not equivalent :\nh \n\n"},
    // The graphs take no XOR: an output that holds one cannot be checked, and what cannot be
    // checked is not proven equal, whether it is or not.
    {"xor_cannot_be_checked", "INORDER = a b; OUTORDER = f g; f = a ^ b; g = a;",
     "INORDER = a b; OUTORDER = f g; f = a * !b + !a * b; g = a;", 1, kNotProven,
     "Bad Operator (operators are +,*,!).\n-> Can't verify functions f.\n\n"
     "Equivalence not proven (some functions can't be checked).\n"},
    {"unchecked_output_that_differs", "INORDER = a b; OUTORDER = f g; f = a ^ b; g = a;",
     "INORDER = a b; OUTORDER = f g; f = a * b; g = a;", 1, kNotProven,
     "Bad Operator (operators are +,*,!).\n-> Can't verify functions f.\n\n"
     "Equivalence not proven (some functions can't be checked).\n"},
    {"unchecked_pair_names_both", "INORDER = a b; OUTORDER = f g; f = a ^ b; g = a;",
     "INORDER = a b; OUTORDER = f g; f = a * !b + !a * b; g = a;", 2, kNotProven,
     "Bad Operator (operators are +,*,!).\n-> Can't verify functions f.\n, g.\n\n"
     "Equivalence not proven (some functions can't be checked).\n"},
    {"unchecked_output_beside_one_that_differs", "INORDER = a b; OUTORDER = f g; f = a ^ b; g = a;",
     "INORDER = a b; OUTORDER = f g; f = a * b; g = !a;", 1, kDiffer,
     "Bad Operator (operators are +,*,!).\n-> Can't verify functions f.\n\n"
     "Non equivalent systems !!!\nThe following functions are not equivalent :\ng \n\n"},
};

class KitEquivCase : public testing::TestWithParam<EquivCase> {};

// Runs each case twice, verbose and then silent: the verdict must not depend on the messages being
// printed.
TEST_P(KitEquivCase, Result) {
  const EquivCase& c = GetParam();
  FctPtr a = Read(c.a);
  FctPtr b = Read(c.b);
  for (int verbose : {1, 0}) {
    SCOPED_TRACE(verbose);
    // Each round parses its own pair, so nothing the verbose check does to its systems can reach
    // the silent one.
    FctPtr a_copy = Read(c.a);
    FctPtr b_copy = Read(c.b);
    std::ostringstream console;
    KitRun run(console);
    run.EquivVerbose = verbose;
    EXPECT_EQ(EquivFct(run, *a_copy, *b_copy, c.group), c.result);
    std::string expected = verbose != 0 ? std::string(kHeader) + c.console : "";
    // The graph's own message is not the checker's, so it is printed either way.
    const std::string bad = "Bad Operator (operators are +,*,!).\n";
    // In the silent round an XOR row expects this one line and no more, even where a pair is
    // checked: the "Can't verify" and "not proven" lines belong to the checker and must be gone.
    if (verbose == 0 && std::string(c.console).find(bad) != std::string::npos) expected = bad;
    EXPECT_EQ(console.str(), expected);
  }
}

// The generator names each test after its row, so a failure shows as the case's name and not as an
// index.
INSTANTIATE_TEST_SUITE_P(Cases, KitEquivCase, testing::ValuesIn(kEquivCases),
                         [](const testing::TestParamInfo<EquivCase>& info) { return info.param.name; });

// Both systems compute x * y in every row, so a verdict of "not equivalent" can come from the
// wirings alone.
TEST(KitEquiv, WiringsAreComparedByShape) {
  using namespace fct_build;
  struct Row {
    const char* name;
    // Side a's gate has phase -1, so -1 here gives b the same phase and 1 the opposite one.
    int reset_phase_b;  // 0: b has no wiring at all
    const char* loop_note;
    EquivResult result;
  };
  const Row rows[] = {
      {"gate_against_no_wiring", 0, "", kDiffer},
      {"same_shape_other_names", -1, "", kEqual},
      {"other_reset_phase", 1, "", kDiffer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FctPtr a = Read(kAnd2);
    FctPtr b = Read(kAnd2);
    Gate gate = GateNew();
    gate.data = "f";
    gate.out = "q";
    gate.reset = "r";
    gate.resetPhase = -1;
    gate.clockKind = kClockRECK;
    gate.clock = "c";
    AddGate(*a, D_GATE, gate);
    if (row.reset_phase_b != 0) {
      // The output signal gets another name in both rows that reach this point. The row with phase
      // -1 still has to be equal, which shows that the name does not count, so in the row with
      // phase 1 the phase alone makes the difference.
      gate.out = "other";
      gate.resetPhase = row.reset_phase_b;
      AddGate(*b, D_GATE, gate);
    }
    std::ostringstream console;
    KitRun run(console);
    run.EquivVerbose = 1;
    EXPECT_EQ(EquivFct(run, *a, *b, 1), row.result);
    // The message must appear in exactly the rows that differ: a message on an equal pair fails
    // here just as a missing one does.
    EXPECT_EQ(console.str().find("extra wirings differ") != std::string::npos, row.result == kDiffer)
        << console.str();
  }
  // A wiring without gate entries equals a missing one; a WIRE_GATE entry is noted.
  FctPtr a = Read(kAnd2);
  FctPtr b = Read(kAnd2);
  Wiring(*b);
  std::ostringstream console;
  KitRun run(console);
  run.EquivVerbose = 1;
  EXPECT_EQ(EquivFct(run, *a, *b, 1), kEqual);
  // Both sides get the entry, since an entry on one side alone would be the gate against no wiring
  // of the first row. The console still holds the text of the check before, hence the search for
  // the note instead of a full comparison.
  AddGate(*a, WIRE_GATE);
  AddGate(*b, WIRE_GATE);
  EXPECT_EQ(EquivFct(run, *a, *b, 1), kEqual);
  EXPECT_NE(console.str().find("Loop(s) exist(s) in function, EquivFct may be incorrect !\n"),
            std::string::npos);
}

// The tree is built by hand around a leaf whose Id belongs to no variable; the check must stop
// with an error instead of giving a verdict.
TEST(KitEquiv, AnUndeclaredLeafEndsTheCommandWithError6) {
  FctPtr a = Read(kAnd2);
  FctPtr b = Read(kAnd2);
  auto product = std::make_unique<FctTree>();
  product->selector = kAnd;
  product->sons.add(fct_random::Leaf(1));
  product->sons.add(fct_random::Leaf(99));  // no variable has this Id
  // Replaces the tree of f, the one equation of b; these lists count from 1.
  b->Eqs.at(1)->On = std::move(product);
  std::ostringstream console;
  KitRun run(console);
  // The error text goes to the standard error stream and not to the run's console, so it is
  // captured there.
  testing::internal::CaptureStderr();
  // The returned 0 proves little by itself, as the lambda also gives 0 for systems that differ.
  // The error number checked below is what shows that the command was cut short.
  EXPECT_EQ(KitRunCommand(run, [&] { return EquivFct(run, *a, *b, 1) == kEqual ? 1 : 0; }), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "** Unknown variable in PropagateWeight\n");
  EXPECT_EQ(run.error_number, 6);
}

// The cone of f holds what f reaches: l and g, and through them a and b. g is an output of the
// source but a local here, and h = b is not reached, so three equations remain: f, l and g.
TEST(KitEquiv, ConeHoldsTheReachedVariablesAsLocals) {
  FctPtr fct = Read("INORDER = a b; OUTORDER = f g h; l = a * b; f = l + g; g = !a; h = b;");
  std::ostringstream console;
  KitRun run(console);
  FctPtr cone = FctConeOfOutputs(run, *fct, 1, 2, 1);
  ASSERT_EQ(cone->nOut, 1);
  EXPECT_EQ(cone->Out.at(1)->name, "f");
  EXPECT_EQ(cone->nIn, 2);
  ASSERT_EQ(cone->nLocal, 2);
  EXPECT_EQ(cone->Local.at(1)->name, "l");
  EXPECT_EQ(cone->Local.at(2)->name, "g");
  EXPECT_EQ(cone->Eqs.count(), 3);
  // With two outputs taken, g is an output again and l is the one local left.
  FctPtr pair = FctConeOfOutputs(run, *fct, 1, 2, 2);
  EXPECT_EQ(pair->nOut, 2);
  EXPECT_EQ(pair->nLocal, 1);
}

// The weights 7, 4 and 3 for c, b and a give the reverse of the declared order, so a list left
// unsorted would fail.
TEST(KitEquiv, WeightPutsTheMostUsedInputFirst) {
  FctPtr fct = Read("INORDER = a b c; OUTORDER = f g; l = c * b + c * a; f = l * c; g = l + b;");
  std::ostringstream console;
  KitRun run(console);
  PropagateWeight(run, *fct);
  std::string order;
  for (const auto& var : fct->In) order += var->name;
  // l is reached on two paths, so each of its leaves weighs 3: c 1 + 3 + 3, b 1 + 3, a 3.
  EXPECT_EQ(order, "cba");
}

// ---- Agreement with berkeley-abc ----

std::string Text(const Fct& fct) {
  // A failed expectation lets the function go on, which it must since it returns a value; a system
  // without an EQN form then gives an empty text.
  const auto text = EqnText(fct);
  EXPECT_TRUE(text.has_value());
  return text.value_or("");
}

// Both whole systems built over a's input order, outputs matched by name.
bool GraphsAgree(const Fct& a, Fct& b) {
  std::ostringstream console;
  KitRun run(console);
  // Takes b's variables out of its list and puts them back in the order of a's, matched by name.
  // Decision graphs can be compared node by node when both use one variable order. b keeps the new
  // order after the return.
  std::vector<VarPtr> inputs = std::move(b.In.items());
  b.In.items().clear();
  for (const auto& var : a.In) {
    // A variable already handed back leaves a null pointer behind, which the test on `mine` steps
    // over.
    for (auto& mine : inputs) {
      if (mine && mine->name == var->name) b.In.add(std::move(mine));
    }
  }
  BddGraph ga = BddBuildForEquiv(run, a, 1000000);
  BddGraph gb = BddBuildForEquiv(run, b, 1000000);
  EXPECT_GT(ga.status, 0);
  EXPECT_GT(gb.status, 0);
  // The outputs may stand in another order in b, so each one of a is looked up by name; the first
  // pair with different functions settles the answer.
  for (int i = 1; i <= a.Out.count(); ++i) {
    for (int j = 1; j <= b.Out.count(); ++j) {
      if (a.Out.at(i)->name == b.Out.at(j)->name && !BddSameFunction(ga.root(i), gb.root(j))) return false;
    }
  }
  return true;
}

// Three judges must agree on every pair: berkeley-abc on the written files, the graphs of the
// whole systems, and EquivFct output by output.
TEST(KitEquivAbc, AgreesWithAbcOnEqualPermutedAndMutatedPairs) {
  drom::test_support::ScratchDir dir;
  // Fixed seeds, so a failure can be repeated with the same systems.
  fct_random::RandomSystem random(4242, false);
  std::mt19937 rng(9);
  int mutated = 0;
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    FctPtr source = random.Make(12);
    const std::string text = Text(*source);
    // Equal: the inversions pushed to the leaves. Permuted: inputs and outputs reordered.
    // Mutated: one output's tree changed so that its function changes.
    std::vector<std::pair<std::string, FctPtr>> partners;
    {
      KitRun run;
      partners.emplace_back("equal", FctPropagateInvCopy(run, *source));
    }
    // Read anew from the text, so that the shuffles leave the source as it is.
    FctPtr permuted = Read(text);
    std::shuffle(permuted->In.begin(), permuted->In.end(), rng);
    std::shuffle(permuted->Out.begin(), permuted->Out.end(), rng);
    partners.emplace_back("permuted", std::move(permuted));
    FctPtr mutant = Read(text);
    fct_truth::Truth truth(*mutant, fct_truth::InputNames(*mutant));
    // Changes the first output that has a mutant. The loop has to end there, because the system
    // whose outputs it walks has just been moved into the list of partners. When no output has a
    // mutant, this round goes without a mutated pair.
    for (const auto& out : mutant->Out) {
      SingleFct* target = SingleFctOfVar(*mutant, out->id);
      std::vector<TreePtr> mutants = fct_random::TreeMutants(*target->On, truth);
      if (mutants.empty()) continue;
      target->On = std::move(mutants.front());
      partners.emplace_back("mutated", std::move(mutant));
      ++mutated;
      break;
    }
    const auto source_file = dir / ("s" + std::to_string(k) + ".eqn");
    std::ofstream(source_file) << text;
    for (auto& [kind, partner] : partners) {
      SCOPED_TRACE(kind);
      const auto partner_file = dir / (kind + std::to_string(k) + ".eqn");
      // Written before GraphsAgree reorders the partner's inputs, so berkeley-abc gets the
      // permuted order.
      std::ofstream(partner_file) << Text(*partner);
      const int abc = drom::test_support::abc_equivalent(source_file, partner_file, dir.path());
      // 77 stands for a missing berkeley-abc; otherwise 0 means equivalent and 1 different.
      if (abc == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      EXPECT_EQ(abc, kind == "mutated" ? 1 : 0);
      FctPtr a = Read(text);
      EXPECT_EQ(GraphsAgree(*a, *partner), abc == 0);
      std::ostringstream console;
      KitRun run(console);
      EXPECT_EQ(EquivFct(run, *a, *partner, 1), abc == 0 ? kEqual : kDiffer);
    }
  }
  // Rounds may pass without a mutant, so at least 7 of the 12 must have had one; otherwise the
  // test would hardly show that differences are found.
  EXPECT_GT(mutated, 6);
}

}  // namespace equiv_test
