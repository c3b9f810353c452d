// Conversions between trees and product terms, a function system and its cube list, and the
// combination of a PLA's ON, OFF and don't-care cubes; tree minimisation. The expansions are
// checked against the truth table of random trees (fct_truth.hpp).
#include "fitters/kit/fct/conversions.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/cover/tree_minimize.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_random.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "fitters/kit/tests/tree_text.hpp"
#include "tests/support/truth_table.hpp"

namespace conversions_test {

using namespace drom::fitkit;
using namespace tree_text;
using fct_build::AddEq;
using fct_build::AddVar;
using fct_build::Role;
using Texts = std::vector<std::string>;

// Variable Ids, used both as leaves and in variable orders. The expected texts name a leaf by its
// Id: 1 prints as a, 2 as b, 3 as c, whatever name the system gives that variable.
constexpr int a = 1, b = 2, c = 3;

// The stream must stay declared before the run: members are initialised in declaration order, and
// the run takes the stream in its own initialiser.
struct Console {
  std::ostringstream out;
  KitRun run{out};
};

// The terms of a cover as text, or "null".
std::string Terms(KitRun& run, const std::optional<DomList>& cover, int n) {
  // A missing cover and an empty one must stay apart: "null" means the tree could not be expanded,
  // while an empty text is a valid cover without terms, the constant 0.
  if (!cover) return "null";
  std::string text;
  for (const PTerm& pt : *cover) text += (text.empty() ? "" : " ") + PTermToString(run, pt, n, false);
  return text;
}

// The length of the text sets both the words allocated and the positions filled, so "1-0" makes a
// term over three variables.
PTerm Term(KitRun& run, const std::string& text) {
  PTerm pt = PTermNewFull(PTermWords(static_cast<int>(text.size())));
  PTermBuild(run, pt, text, static_cast<int>(text.size()));
  return pt;
}

// The tree is held as a builder function, so the table stores no tree and the loop builds one for
// the row it is running. The terms follow the convention of Terms ("null" for no cover), and the
// console text is compared whole, so an extra message fails the row.
struct ExpandCase {
  const char* name;
  TreePtr (*tree)();
  const char* terms;
  const char* console;
};

// Some messages accompany a usable cover and others a missing one: TRUE and FALSE are reported but
// still expand, to "--" and to no terms, while a constant other than 0 or 1, an unlisted Id, a
// structured leaf or an XOR gives no cover.
TEST(KitConversions, TreeToTermsEdgeCases) {
  // Terms are compared in the order the expansion yields them. The negated AND becomes !a + !b,
  // hence "0- -0", and the OR names b first, hence "-1" before "0-".
  const ExpandCase cases[] = {
      {"nand", [] { return Not(Op('*', Leaf(a), Leaf(b))); }, "0- -0", ""},
      {"one", [] { return Const(1); }, "--", ""},
      {"zero", [] { return Const(0); }, "", ""},
      {"not of zero", [] { return Not(Const(0)); }, "--", ""},
      {"or", [] { return Op('+', Leaf(b), Not(Leaf(a))); }, "-1 0-", ""},
      {"and stops when empty", [] { return Op('*', Leaf(a), Not(Leaf(a)), Leaf(b)); }, "", ""},
      {"true", [] { return Op(kTrue); }, "--",
       "In FctTreeToLPTerm (TRUE found).\nResult of the command will be correct.\n"},
      {"false", [] { return Op(kFalse); }, "",
       "In FctTreeToLPTerm (FALSE found).\nResult of the command will be correct.\n"},
      {"complex constant", [] { return Op('+', Leaf(a), Const(2)); }, "null",
       "In FctTreeToLPTerm (Complex constant).\nResult of the command will be incorrect - delete it.\n"
       "Replace complex variables by 0/1 and run the command again.\n"},
      {"unknown variable", [] { return Op('*', Leaf(a), Leaf(9)); }, "null",
       "In FctTreeToLPTerm (Id is neither OUT nor IN nor LOCAL).\n"
       "Result of the command will be incorrect - delete it.\n"},
      {"structured leaf", [] { return Op(kStructured); }, "null",
       "In FctTreeToLPTerm (SIDF found).\nResult of the command will be incorrect - delete it.\n"
       "Replace structured variables by simple ones and run the command again.\n"},
      {"exclusive or", [] { return Op('^', Leaf(a), Leaf(b)); }, "null", "Illegal Selector in FctTree\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Console console;
    const TreePtr tree = row.tree();
    // Position 1 of a term is a and position 2 is b. Id 9 is in no position, which is what the
    // unknown variable row relies on.
    EXPECT_EQ(Terms(console.run, FctTreeToLPTerm(console.run, tree.get(), VarOrder{a, b}), 2), row.terms);
    EXPECT_EQ(console.out.str(), row.console);
  }
}

TEST(KitConversions, TreeToTermsOverListsAndRepeatedIds) {
  KitRun run;
  FctPtr fct = FctNew();
  AddVar(*fct, Role::Out, "y", c);
  AddVar(*fct, Role::In, "a", a);
  AddVar(*fct, Role::Local, "b", b);
  const TreePtr tree = Op('*', Leaf(a), Not(Leaf(b)), Leaf(c));
  // The positions run through the outputs, then the inputs, then the locals: y, a, b. Leaf c
  // carries the Id of y, so a * !b * y reads "110".
  EXPECT_EQ(Terms(run, FctTreeToLPTermOf(run, tree.get(), &fct->Out, &fct->In, &fct->Local), 3), "110");
  // With a single list the positions come from that list alone, so b, second in other orders, is
  // the one position here.
  EXPECT_EQ(Terms(run, FctTreeToLPTerm(run, Leaf(b).get(), &fct->Local), 1), "1");
  // A variable listed twice takes its last position.
  EXPECT_EQ(Terms(run, FctTreeToLPTerm(run, Leaf(a).get(), VarOrder{a, b, a}), 3), "--1");
  // No tree is not the constant 0: it yields no cover at all, where Const(0) yields an empty one.
  EXPECT_EQ(Terms(run, FctTreeToLPTerm(run, nullptr, VarOrder{a}), 1), "null");
}

TEST(KitConversions, TermsToTrees) {
  Console console;
  KitRun& run = console.run;
  const VarOrder order{a, b, c};
  const struct {
    const char* term;
    const char* tree;
  } cases[] = {{"---", "1"}, {"1--", "a"}, {"-0-", "!b"}, {"10-", "(a*!b)"}, {"011", "(!a*b*c)"}};
  for (const auto& row : cases)
    EXPECT_EQ(Text(FctTreeFromPTerm(run, Term(run, row.term), order)), row.tree) << row.term;
  // The console must still be empty here, because the next check compares its whole content with
  // the one message of the bad literal.
  EXPECT_EQ(console.out.str(), "");

  // A position that is neither 0, 1 nor a dash is reported and left out of the product; the
  // literals around it survive.
  EXPECT_EQ(Text(FctTreeFromPTerm(run, Term(run, "1?0"), order)), "(a*!c)");
  EXPECT_EQ(console.out.str(), "Function FctTreeFromPTerm : Error in PTerm Value\n");

  DomList list;
  // Both a missing list and an empty one become the constant 0.
  EXPECT_EQ(Text(FctTreeFromPTermList(run, nullptr, order)), "0");
  EXPECT_EQ(Text(FctTreeFromPTermList(run, &list, order)), "0");
  list.add(Term(run, "1-0"));
  // A single term comes back as its bare product, without an OR around it; the OR appears with the
  // second term.
  EXPECT_EQ(Text(FctTreeFromPTermList(run, &list, order)), "(a*!c)");
  list.add(Term(run, "-1-"));
  EXPECT_EQ(Text(FctTreeFromPTermList(run, &list, order)), "((a*!c)+b)");
  // The same over a variable list.
  FctPtr fct = FctNew();
  AddVar(*fct, Role::In, "a", a);
  AddVar(*fct, Role::In, "b", b);
  AddVar(*fct, Role::In, "c", c);
  EXPECT_EQ(Text(FctTreeFromPTermList(run, &list, &fct->In)), "((a*!c)+b)");
  EXPECT_EQ(Text(FctTreeFromPTerm(run, list.at(2), &fct->In)), "b");
}

// Writes cubes as "input output" pairs parted by commas. The widths must be those the cubes were
// built with, and "null" again marks a missing list as opposed to an empty one.
std::string CubesText(KitRun& run, const std::optional<CubeList>& cubes, int n_in, int n_out) {
  if (!cubes) return "null";
  std::string text;
  for (const Cube& cube : *cubes) {
    if (!text.empty()) text += ", ";
    text += PTermToString(run, cube.in, n_in, false) + " " + PTermToString(run, cube.out, n_out, false);
  }
  return text;
}

// Outputs y (4) and z (5), inputs a (1) and b (2), local l (3): the input part is y z a b l.
FctPtr SmallSystem() {
  FctPtr fct = FctNew();
  AddVar(*fct, Role::In, "a", a);
  AddVar(*fct, Role::In, "b", b);
  AddVar(*fct, Role::Out, "y", 4);
  AddVar(*fct, Role::Out, "z", 5);
  AddVar(*fct, Role::Local, "l", 3);
  return fct;
}

TEST(KitConversions, SystemToCubes) {
  KitRun run;
  FctPtr fct = SmallSystem();
  // The cubes' output part is y z l. The product a * !b occurs in y and in z, so it is one cube
  // with outputs "110"; l feeds y alone ("100"), and !a belongs to l ("001").
  AddEq(*fct, 4, Op('+', Op('*', Leaf(a), Not(Leaf(b))), Leaf(3)));
  SingleFct& z = AddEq(*fct, 5, Op('*', Leaf(a), Not(Leaf(b))));
  z.Dc = Leaf(4);
  AddEq(*fct, 3, Not(Leaf(a)));
  // Two outputs with the same product share one cube.
  EXPECT_EQ(CubesText(run, PLAFromFctNoSubstitute(run, *fct, 0), 5, 3), "--10- 110, ----1 100, --0-- 001");
  // Selector 2 takes the Dc trees, and their outputs are marked with a dash: the don't-care of z
  // is y, so the first input position is 1 and the second output is a dash.
  EXPECT_EQ(CubesText(run, PLAFromFctNoSubstitute(run, *fct, 2), 5, 3), "1---- 0-0");
  // No equation has an Off tree, so selector 1 gives an empty list, not a missing one.
  EXPECT_EQ(CubesText(run, PLAFromFctNoSubstitute(run, *fct, 1), 5, 3), "");

  std::ostringstream out;
  KitRun quiet(out);
  AddEq(*fct, a, Leaf(b));  // an equation of an input
  // One equation whose Id is neither an output nor a local discards the whole result, including
  // the cubes of the valid equations.
  EXPECT_EQ(CubesText(quiet, PLAFromFctNoSubstitute(quiet, *fct, 0), 5, 3), "null");
  EXPECT_EQ(out.str(), "In PLAFromFctNoSubstitute (SingleFct Id is neither OUT nor LOCAL).\n");
}

TEST(KitConversions, CubesToEquations) {
  KitRun run;
  FctPtr fct = SmallSystem();
  CubeList cubes;
  // An output character of 1 puts the product into that equation's On, a dash into its Dc, and 0
  // into neither. So "--10- 1-0" adds a * !b to the On of y and the Dc of z, and leaves l alone.
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"--10-", "1-0"}, {"--01-", "101"}, {"----1", "0-0"}}) {
    Cube cube = PTermPairNew(1, 1);
    PTermPairBuild(run, cube, in, out, 5, 3);
    cubes.add(std::move(cube));
  }
  FctSetEqsFromPLA(run, &cubes, *fct);
  // Equations are made for the outputs and then the locals, also where no cube sets the function:
  // z has no ON cube and still gets On = 0.
  ASSERT_EQ(fct->Eqs.count(), 3);
  EXPECT_EQ(fct->Eqs.at(1)->Id, 4);
  EXPECT_EQ(Text(fct->Eqs.at(1)->On), "((a*!b)+(!a*b))");
  EXPECT_EQ(Text(fct->Eqs.at(1)->Dc), "0");
  EXPECT_EQ(Text(fct->Eqs.at(2)->On), "0");
  EXPECT_EQ(Text(fct->Eqs.at(2)->Dc), "((a*!b)+c)");  // l has Id 3
  EXPECT_EQ(fct->Eqs.at(3)->Id, 3);
  EXPECT_EQ(Text(fct->Eqs.at(3)->On), "((!a*b))");  // an OR of one son stays

  FctPtr empty = SmallSystem();
  // A missing list still creates all three equations, with constant trees.
  FctSetEqsFromPLA(run, nullptr, *empty);
  ASSERT_EQ(empty->Eqs.count(), 3);
  EXPECT_EQ(Text(empty->Eqs.at(3)->On), "0");
}

// One row for PLACombineSets. Each cube text is two input characters, a space and the outputs;
// types holds one digit per output, telling which sets the cubes describe.
struct CombineCase {
  const char* name;
  Texts cubes;  // "input output"
  const char* types;
  int status;
  const char* result;
};

TEST(KitConversions, CombineSetsEveryTypeAndStatus) {
  // Sets not described by the type are derived or ignored. In type 1 the OFF cubes a and b leave
  // !a * !b as ON, hence "00 1"; in type 0 the cube "0- 0" is dropped. Statuses 1 and 2 are
  // warnings and keep the result, while 100 and above give none. In the row with types "20", the
  // first output overlaps at a = b = 1, and its status 1 outlasts the second output, which has no
  // conflict.
  const CombineCase cases[] = {
      {"0 on only", {"11 1", "0- 0"}, "0", 0, "11 1"},
      {"1 off only", {"1- 0", "-1 0"}, "1", 0, "00 1"},
      {"2 on and dc", {"11 1", "00 -"}, "2", 0, "11 1, 00 -"},
      {"2 on and dc intersect", {"1- 1", "-1 -"}, "2", 1, "1- 1, -1 -"},
      {"3 on and off", {"11 1", "00 0"}, "3", 0, "11 1"},
      {"3 off only", {"1- 0"}, "3", 0, "0- 1"},
      {"3 neither", {}, "3", 0, ""},
      {"3 on and off intersect", {"1- 1", "-1 0"}, "3", 100, "null"},
      {"4 off and dc", {"1- 0", "01 -"}, "4", 0, "00 1, 01 -"},
      {"4 off and dc intersect", {"1- 0", "-1 -"}, "4", 2, "00 1, -1 -"},
      {"5 all three", {"11 1", "00 0", "10 -"}, "5", 0, "11 1, 00 0, 10 -"},
      {"5 off and dc intersect", {"1- 1", "0- 0", "-0 -"}, "5", 101, "null"},
      {"5 on and off intersect", {"1- 1", "-1 0", "00 -"}, "5", 100, "null"},
      {"5 on and dc intersect", {"1- 1", "0- 0", "11 -"}, "5", 102, "null"},
      {"equal inputs share a cube", {"11 10", "11 01", "0- 01"}, "00", 0, "11 11, 0- 01"},
      {"warning kept past a later output", {"1- 1-", "-1 -1"}, "20", 1, "1- 10, -1 -1"},
      {"missing type keeps nothing", {"11 11"}, "0", 0, "11 10"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    KitRun run;
    // Two input characters and the space are taken off the length: "1- 1-" has five characters, so
    // two outputs.
    const int n_out = static_cast<int>(std::string(row.cubes.empty() ? "x 1" : row.cubes[0]).size()) - 3;
    CubeList cubes;
    for (const std::string& text : row.cubes) {
      Cube cube = PTermPairNew(1, 1);
      PTermPairBuild(run, cube, text.substr(0, 2), text.substr(3), 2, n_out);
      cubes.add(std::move(cube));
    }
    // No row expects -1, so a call that leaves the status unset fails the check.
    int status = -1;
    const auto result = PLACombineSets(run, &cubes, 2, n_out, row.types, status);
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(CubesText(run, result, 2, n_out), row.result);
  }
}

// The same overlap has two statuses: ON with DC is the warning 1 for type 2 but the error 102 for
// type 5, and OFF with DC is 2 or 101. A number outside the table, such as 3, prints nothing.
TEST(KitConversions, CombineStatusTexts) {
  const struct {
    int status;
    const char* text;
  } cases[] = {{0, ""},
               {1, "Warning: ON-SET and DC-SET intersect\n"},
               {2, "Warning: OFF-SET and DC-SET intersect\n"},
               {100, "Error: ON-SET and OFF-SET intersect\n"},
               {101, "Error: OFF-SET and DC-SET intersect\n"},
               {102, "Error: ON-SET and DC-SET intersect\n"},
               {3, ""}};
  for (const auto& row : cases) {
    std::ostringstream out;
    PLASetMessage(out, row.status);
    EXPECT_EQ(out.str(), row.text) << row.status;
  }
}

// The cover of the tree over the inputs 1 .. n has the tree's truth table.
::testing::AssertionResult CoverMatches(const Texts& cover, const fct_truth::Table& table, int n) {
  // Compares the sets of covered points, not the terms, so a different cover of the same function
  // passes.
  if (drom::test_support::points_of(cover, n) == fct_truth::Points(table, n))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ::testing::PrintToString(cover) << " is not the tree's function";
}

TEST(KitConversions, TreeToTermsAgreesWithTruthTable) {
  // The fixed seed repeats the same trees on every run, so a failing trial can be reproduced.
  std::mt19937 rng(104);
  int mutated = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    // Since 12 is a multiple of 4, the variable count fixes the last argument of RandomTree too: n
    // = 6 comes with 2 and n = 12 with 4. Changing either modulus changes these pairs.
    const int n = 1 + trial % 12;
    KitRun run;
    const TreePtr tree = fct_random::RandomTree(rng, n, 1 + trial % 4);
    VarOrder order;
    // Ascending Ids put variable i at position i, the numbering in which the truth table reads the
    // cover.
    for (int id = 1; id <= n; ++id) order.push_back(id);
    const std::optional<DomList> cover = FctTreeToLPTerm(run, tree.get(), order);
    ASSERT_TRUE(cover) << Text(tree);
    fct_truth::Truth truth(n);
    const fct_truth::Table table = truth.Of(tree.get());
    const Texts texts = fct_truth::CoverText(*cover, n);
    ASSERT_TRUE(CoverMatches(texts, table, n)) << Text(tree);
    // Altered covers must be told apart from the table; otherwise the match above would prove
    // little.
    for (const Texts& mutant : drom::test_support::mutants_of(texts, n)) {
      EXPECT_FALSE(CoverMatches(mutant, table, n));
      ++mutated;
    }
  }
  // Guards against a mutant loop that hardly runs, which would pass without testing anything.
  EXPECT_GT(mutated, 1000);
}

TEST(KitConversions, TreeMinimizeKeepsFunction) {
  std::mt19937 rng(141);
  int mutated = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const int n = 1 + trial % 12;
    KitRun run;
    FctPtr fct = FctNew();
    for (int id = 1; id <= n; ++id) AddVar(*fct, Role::In, "i" + std::to_string(id), id);
    const TreePtr tree = fct_random::RandomTree(rng, n, 1 + trial % 4);
    // The variable positions come from the system's lists here, so each Id the random tree may use
    // has to be added as an input first.
    const TreePtr minimal = FctTreeMinimize(run, *fct, tree.get());
    fct_truth::Truth truth(n);
    const fct_truth::Table table = truth.Of(tree.get());
    // The table is taken from the original tree, and the minimised one is evaluated against it:
    // the form may change, the function may not.
    ASSERT_TRUE(fct_truth::Computes(truth, minimal.get(), table))
        << Text(tree) << " became " << Text(minimal);
    for (const TreePtr& mutant : fct_random::TreeMutants(*minimal, truth)) {
      EXPECT_FALSE(fct_truth::Computes(truth, mutant.get(), table));
      ++mutated;
    }
  }
  EXPECT_GT(mutated, 400);
}

TEST(KitConversions, MinimizeTreesLeavesSimpleTrees) {
  Console console;
  KitRun& run = console.run;
  FctPtr fct = FctNew();
  AddVar(*fct, Role::In, "a", a);
  AddVar(*fct, Role::In, "b", b);
  AddVar(*fct, Role::Out, "y", c);
  // a * b + a * !b merges to a, and the Off tree !a * (b + !b) to !a. Dc is a lone literal and has
  // nothing to merge. The reference y stays valid through the call, which replaces the trees
  // inside the equation.
  SingleFct& y = AddEq(*fct, c, Op('+', Op('*', Leaf(a), Leaf(b)), Op('*', Leaf(a), Not(Leaf(b)))));
  y.Dc = Not(Leaf(b));
  y.Off = Op('*', Not(Leaf(a)), Op('+', Leaf(b), Not(Leaf(b))));
  FctMinimizeTrees(run, *fct);
  EXPECT_EQ(Text(y.On), "a");
  EXPECT_EQ(Text(y.Dc), "!b");
  EXPECT_EQ(Text(y.Off), "!a");
  // A missing tree stays missing and, as the last check shows, causes no message.
  EXPECT_EQ(FctTreeMinimize(run, *fct, nullptr), nullptr);
  // A tree that cannot be expanded keeps its function: it is copied.
  const TreePtr exclusive = Op('^', Leaf(a), Leaf(b));
  EXPECT_EQ(Text(FctTreeMinimize(run, *fct, exclusive.get())), "(a^b)");
  // The whole console holds one message, so the earlier minimisations were silent and the XOR was
  // reported once, although its copy is returned as a result.
  EXPECT_EQ(console.out.str(), "Illegal Selector in FctTree\n");
}

}  // namespace conversions_test
