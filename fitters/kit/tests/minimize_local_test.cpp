// Local minimisation: constant propagation, splitting of large products, merging of equal
// equations and dropping of alias locals, the capped expansions, and whole systems checked
// output by output against their truth tables over the inputs (fct_truth.hpp).
#include "fitters/kit/simplify/minimize_local.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simplify/const_propagate.hpp"
#include "fitters/kit/simplify/merge_equations.hpp"
#include "fitters/kit/simplify/resynth_capped.hpp"
#include "fitters/kit/simplify/split_products.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_random.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "fitters/kit/tests/tree_text.hpp"

namespace minimize_local_test {

using namespace drom::fitkit;
using namespace tree_text;
using fct_build::AddEq;
using fct_build::AddVar;
using fct_build::Role;

// Ids of the first inputs, named after the letters that Text prints for them: Id 1 shows as a, Id
// 13 as m, Id 14 as n.
constexpr int a = 1, b = 2, c = 3, d = 4;

// Members are initialised in the order declared, so out must stay above run, which is constructed
// from it.
struct Console {
  std::ostringstream out;
  KitRun run{out};
};

TEST(KitMinimizeLocal, ConstPropagate) {
  // Constant 2 takes whichever value settles the operator: 0 inside a product, 1 inside a sum, and
  // its negation is 1. A neutral constant drops out, an operator left with one son is replaced by
  // that son, and one whose sons were all neutral becomes the neutral constant.
  const struct {
    // A function and not a tree, so each row builds its own fresh tree for the call to modify.
    TreePtr (*tree)();
    const char* result;
  } cases[] = {
      {[] { return Not(Const(1)); }, "0"},
      {[] { return Not(Const(0)); }, "1"},
      {[] { return Not(Const(2)); }, "1"},
      {[] { return Op('*', Leaf(a), Const(1), Leaf(b)); }, "(a*b)"},
      {[] { return Op('*', Leaf(a), Const(0), Leaf(b)); }, "0"},
      {[] { return Op('*', Leaf(a), Const(2)); }, "0"},
      {[] { return Op('+', Leaf(a), Const(0), Leaf(b)); }, "(a+b)"},
      {[] { return Op('+', Leaf(a), Const(1)); }, "1"},
      {[] { return Op('+', Const(2), Leaf(a)); }, "1"},
      {[] { return Op('*', Leaf(a), Const(1)); }, "a"},
      {[] { return Op('*', Const(1), Const(1)); }, "1"},
      {[] { return Op('+', Const(0), Not(Const(1))); }, "0"},
      {[] { return Op('*', Leaf(a), Op('+', Leaf(b), Not(Const(1)))); }, "(a*b)"},
      {[] { return Op('^', Leaf(a), Op('*', Leaf(b), Const(1))); }, "(a^b)"},
      {[] { return Not(Op('+', Leaf(a), Const(1))); }, "0"},
      {[] { return Leaf(c); }, "c"},
  };
  for (const auto& row : cases) {
    TreePtr tree = row.tree();
    // The text is taken first because the propagation rewrites the tree in place; a failure can
    // then still show the input.
    const std::string before = Text(tree);
    FctConstPropagate(tree);
    EXPECT_EQ(Text(tree), row.result) << before;
  }
}

// Inputs 1 .. n named i1, i2, ...
FctPtr InputSystem(int n) {
  // Ids run from 1 without gaps, so Leaf(k) reads input k and the next variable a test adds gets
  // Id n + 1.
  FctPtr fct = FctNew();
  for (int id = 1; id <= n; ++id) AddVar(*fct, Role::In, "i" + std::to_string(id), id);
  return fct;
}

// (1+2)(3+4)...: an AND of `factors` ORs of two inputs each.
TreePtr ProductOfSums(int factors) {
  // Multiplied out, this has 2 to the power of factors products: 32 for five and 64 for six, one
  // on each side of the caps used below.
  TreePtr node = FctTreeNew();
  node->selector = kAnd;
  for (int k = 0; k < factors; ++k) node->sons.add(Op('+', Leaf(2 * k + 1), Leaf(2 * k + 2)));
  return node;
}

// (1*2)+(3*4)+...: an OR of `terms` ANDs of two inputs each.
TreePtr SumOfProducts(int terms) {
  // Small as it stands, but its negation is a product of sums, so negating six terms again gives
  // 64 products.
  TreePtr node = FctTreeNew();
  node->selector = kOr;
  for (int k = 0; k < terms; ++k) node->sons.add(Op('*', Leaf(2 * k + 1), Leaf(2 * k + 2)));
  return node;
}

TEST(KitMinimizeLocal, SplitProductsKeepsWhatFitsTheCap) {
  KitRun run;
  FctPtr fct = InputSystem(12);
  AddVar(*fct, Role::Out, "y", 13);
  SingleFct& y = AddEq(*fct, 13, ProductOfSums(6));
  // Besides the tree, the call changes the system: the factor taken out becomes the equation of a
  // new local variable.
  FctTreeSplitProducts(run, *fct, *y.On);
  // 64 products: five factors stay (32), the sixth goes into a new local.
  EXPECT_EQ(Text(y.On), "((a+b)*(c+d)*(e+f)*(g+h)*(i+j)*n)");  // n: the local of Id 14
  // After the split, user holds the estimated number of products: 2 for each of the five sums and
  // 1 for the new local, 32 in all.
  EXPECT_EQ(y.On->user, 32);
  ASSERT_EQ(fct->nLocal, 1);
  // The new local takes the next free Id after y's 13, and its name is built from that Id.
  EXPECT_EQ(fct->Local.at(1)->name, "SF14");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 14)), "(k+l)");
}

TEST(KitMinimizeLocal, SplitProductsGroupsBySize) {
  KitRun run;
  // A cap this small makes the grouping visible with few factors.
  run.TermCap = 4;
  FctPtr fct = InputSystem(12);
  AddVar(*fct, Role::Out, "y", 13);
  // Sons of estimate 1 stay first; the others are sorted by estimate (3 before the 2s) and
  // packed into groups of product at most 4.
  SingleFct& y =
      AddEq(*fct, 13,
            Op('*', Op('+', Leaf(a), Leaf(b)), Leaf(12), Op('+', Leaf(c), Leaf(d), Op('*', Leaf(5), Leaf(6))),
               Op('+', Leaf(7), Leaf(8)), Not(Leaf(9)), Op('+', Leaf(10), Leaf(11))));
  // The sum of c, d and e*f has estimate 3 and stays, since joining it with a 2 would give 6. The
  // first two sums of estimate 2 make 4 and share local 14; the third would raise that to 8, so it
  // goes alone into local 15.
  FctTreeSplitProducts(run, *fct, *y.On);
  EXPECT_EQ(Text(y.On), "(l*!i*(c+d+(e*f))*n*o)");
  // The root's estimate is the product over what is left: 3 for the remaining sum and 1 for each
  // of the other sons.
  EXPECT_EQ(y.On->user, 3);
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 14)), "((a+b)*(g+h))");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 15)), "(j+k)");
  // An OR counts the sum of its sons.
  EXPECT_EQ(y.On->sons.at(3)->user, 3);
}

TEST(KitMinimizeLocal, RenameAndDropAliasLocals) {
  FctPtr fct = InputSystem(2);
  // l2 is added ahead of l1, so the local list starts as l2, l1, l3. The order checked at the end
  // depends on this.
  AddVar(*fct, Role::Local, "l2", 4);
  AddVar(*fct, Role::Local, "l1", 3);
  AddVar(*fct, Role::Local, "l3", 5);
  AddVar(*fct, Role::Out, "y", 6);
  AddVar(*fct, Role::Out, "z", 7);
  AddEq(*fct, 3, Op('*', Leaf(a), Leaf(b)));
  // Makes l2 a plain copy of l1, which is the alias to be dropped.
  AddEq(*fct, 4, Leaf(3));
  AddEq(*fct, 5, Op('+', Leaf(a), Leaf(b)));
  // Reads the alias both plain and negated; each use must be redirected to Id 3, with the negation
  // kept.
  AddEq(*fct, 6, Op('+', Leaf(4), Leaf(5), Not(Leaf(4))));
  AddEq(*fct, 7, Leaf(3));  // an output that copies a local stays
  FctDropAliasLocals(*fct);
  // Of the five equations, the one of l2 alone is gone.
  ASSERT_EQ(fct->Eqs.count(), 4);
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 6)), "(c+e+!c)");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 7)), "c");
  // The last local took the place of the dropped one.
  ASSERT_EQ(fct->nLocal, 2);
  EXPECT_EQ(fct->Local.at(1)->name, "l3");
  EXPECT_EQ(fct->Local.at(2)->name, "l1");

  // Replaces the uses of Id 3 by Id 1 in the trees. The equation that defines Id 3 keeps its place
  // and its tree.
  FctRenameVar(3, 1, *fct);
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 6)), "(a+e+!a)");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 3)), "(a*b)");
}

TEST(KitMinimizeLocal, MergeEqualEquations) {
  KitRun run;
  FctPtr fct = InputSystem(2);
  AddVar(*fct, Role::Out, "y", 3);
  AddVar(*fct, Role::Local, "l1", 4);
  AddVar(*fct, Role::Local, "l2", 5);
  AddVar(*fct, Role::Out, "z", 6);
  AddEq(*fct, 3, Op('*', Leaf(a), Leaf(b)));  // an output is never the one kept
  // The first local with this cube becomes the one kept; its factors may stand in another order
  // than in the equations compared with it.
  AddEq(*fct, 4, Op('*', Leaf(b), Leaf(a)));
  // The repeated a adds nothing to the product, so this is the same cube as l1's and the equation
  // becomes a copy of it.
  AddEq(*fct, 5, Op('*', Leaf(a), Leaf(b), Leaf(a)));
  // Two equal cubes are two cubes: no merge.
  AddEq(*fct, 6, Op('+', Op('*', Leaf(a), Leaf(b)), Op('*', Leaf(b), Leaf(a))));
  // True reports that something was merged.
  EXPECT_TRUE(FctMergeEqualEquations(run, *fct));
  // The output has the same cube as l1, yet its tree is left alone too.
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 3)), "(a*b)");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 4)), "(b*a)");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 5)), "d");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 6)), "((a*b)+(b*a))");
  // After the merge l2 just reads d, and there is nothing more to merge. The false answer lets a
  // caller repeat the step until it settles.
  EXPECT_FALSE(FctMergeEqualEquations(run, *fct));
}

TEST(KitMinimizeLocal, CappedExpansionLeafTextsAndGivingUp) {
  const struct {
    const char* name;
    TreePtr (*tree)();
    // GaveUp means the cap was passed and prints nothing. Failed means the tree holds something
    // that cannot be expanded and comes with a message. The constants true and false warn but
    // still give a Cover.
    ExpandOutcome outcome;
    const char* console;
  } cases[] = {
      {"fits", [] { return ProductOfSums(5); }, ExpandOutcome::Cover, ""},
      {"and past the cap", [] { return ProductOfSums(6); }, ExpandOutcome::GaveUp, ""},
      {"not that fits", [] { return Not(SumOfProducts(5)); }, ExpandOutcome::Cover, ""},
      {"not past the cap", [] { return Not(SumOfProducts(6)); }, ExpandOutcome::GaveUp, ""},
      {"true", [] { return Op(kTrue); }, ExpandOutcome::Cover,
       "Warning in FctTreeToLPTerm (TRUE found)\nResult of the command will be correct\n"},
      {"false", [] { return Op(kFalse); }, ExpandOutcome::Cover,
       "Warning in FctTreeToLPTerm (FALSE found)\n  Result of the command will be correct\n"},
      {"complex constant", [] { return Const(3); }, ExpandOutcome::Failed,
       "ERROR in FctTreeToLPTerm (Complex constant)\n  Result of the command will be incorrect - delete it\n"
       "  Replace complex variables by 0/1 and run the command again\n"},
      {"unknown variable", [] { return Leaf(40); }, ExpandOutcome::Failed,
       "ERROR in FctTreeToLPTerm (Id is neither OUT nor IN nor LOCAL)\n"
       "  Result of the command will be incorrect - delete it\n"},
      {"structured leaf", [] { return Op(kStructured); }, ExpandOutcome::Failed,
       "ERROR in FctTreeToLPTerm (SIDF found)\n  Result of the command will be incorrect - delete it\n"
       " Replace structured variables by simple ones and run the command again\n"},
      {"exclusive or", [] { return Op('^', Leaf(a), Leaf(b)); }, ExpandOutcome::Failed,
       "Illegal Selector in FctTree\n"},
  };
  // Lists Ids 1 to 12, enough for the six pairs of inputs; Id 40 lies outside and gives the
  // unknown variable.
  VarOrder order;
  for (int id = 1; id <= 12; ++id) order.push_back(id);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Console console;
    const TreePtr tree = row.tree();
    // No cap is set here, so the default of a new run applies: 32 products fit and 64 do not.
    EXPECT_EQ(FctTreeToLPTermCapped(console.run, tree.get(), order).outcome, row.outcome);
    EXPECT_EQ(console.out.str(), row.console);
  }
}

TEST(KitMinimizeLocal, SystemWithinTheCapIsOnlyPropagatedMinimizedAndCompacted) {
  Console console;
  FctPtr fct = InputSystem(3);
  AddVar(*fct, Role::Out, "y", 4);
  AddVar(*fct, Role::Local, "l", 5);
  AddVar(*fct, Role::Out, "z", 6);
  // The first two products differ in b alone and combine to a, and the factor 1 disappears, which
  // leaves c+a.
  AddEq(*fct, 4,
        Op('+', Op('*', Leaf(a), Leaf(b)), Op('*', Leaf(a), Not(Leaf(b))), Op('*', Leaf(c), Const(1))));
  AddEq(*fct, 5, Not(Op('+', Leaf(a), Leaf(b))));
  // Reads the output of Id 4 and the local of Id 5. Both must still be read by name in the result,
  // as d and e, and not be replaced by their equations.
  AddEq(*fct, 6, Op('*', Leaf(4), Leaf(5), Op('+', Leaf(c), Const(0))));
  const std::string before = Text(FctTreeOfVar(*fct, 6));
  FctPtr result = FctMinimizeLocal(console.run, *fct, 1, 50);
  EXPECT_EQ(Text(FctTreeOfVar(*result, 4)), "(c+a)");
  // The negated sum is expanded into a product of negated inputs.
  EXPECT_EQ(Text(FctTreeOfVar(*result, 5)), "(!a*!b)");
  EXPECT_EQ(Text(FctTreeOfVar(*result, 6)), "(d*e*c)");
  EXPECT_EQ(result->nLocal, 1);
  // The output used as an input is an input only while the equations are expanded.
  EXPECT_EQ(result->In.count(), 3);
  EXPECT_EQ(result->nIn, 3);
  // The cap passed as the last argument is stored in the run and remains there after the call.
  EXPECT_EQ(console.run.TermCap, 50);
  EXPECT_EQ(console.out.str(), "");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 6)), before);  // the argument is not changed
}

TEST(KitMinimizeLocal, LargeEquationIsSplitAndEqualLocalsMerged) {
  KitRun run;
  FctPtr fct = InputSystem(12);
  AddVar(*fct, Role::Out, "y", 13);
  AddVar(*fct, Role::Local, "l1", 14);
  AddVar(*fct, Role::Local, "l2", 15);
  AddVar(*fct, Role::Out, "z", 16);
  AddEq(*fct, 13, ProductOfSums(6));
  // This and the next equation are one cube written in two orders, so the two locals can be
  // recognised as equal after minimisation.
  AddEq(*fct, 14, Op('*', Leaf(a), Not(Leaf(b))));
  AddEq(*fct, 15, Op('*', Not(Leaf(b)), Leaf(a)));
  // Once l2 is replaced by l1 this reads n + n*c, which reduces to n. The expected text of z
  // therefore needs the merge to be followed by another minimisation.
  AddEq(*fct, 16, Op('+', Leaf(14), Op('*', Leaf(15), Leaf(c))));
  FctPtr result = FctMinimizeLocal(run, *fct, 1, 50);
  // y keeps five factors (32 products, each with the new local q of Id 17) and the local takes
  // the sixth; l2 became an alias of l1 (n) and left.
  EXPECT_EQ(FctTreeNbTerms(FctTreeOfVar(*result, 13)), 32);
  EXPECT_EQ(FctTreeNbOccur(FctTreeOfVar(*result, 13), 17), 32);
  EXPECT_EQ(Text(FctTreeOfVar(*result, 17)), "(l+k)");
  EXPECT_EQ(Text(FctTreeOfVar(*result, 16)), "n");
  // The dropped local has no equation left, so asking for its tree gives null.
  EXPECT_EQ(FctTreeOfVar(*result, 15), nullptr);
  ASSERT_EQ(result->nLocal, 2);
  EXPECT_EQ(result->Local.at(1)->name, "l1");
  EXPECT_EQ(result->Local.at(2)->name, "SF17");
  // Outside split mode no list of split equations is made, although y was split here.
  EXPECT_FALSE(run.SplitList);
}

TEST(KitMinimizeLocal, SplitModeSplitsTheRootAndListsTheEquation) {
  KitRun run;
  // In this mode each factor of an equation past the cap gets its own local, six in all, where the
  // default mode moved just the one that did not fit.
  run.SplitModeFlag = 1;
  FctPtr fct = InputSystem(12);
  AddVar(*fct, Role::Out, "y", 13);
  AddVar(*fct, Role::Out, "z", 14);
  AddEq(*fct, 13, ProductOfSums(6));
  // Two products are far below the cap, so this equation must neither be split nor appear in the
  // list.
  AddEq(*fct, 14, Op('+', Leaf(a), Leaf(b)));
  FctPtr result = FctMinimizeLocal(run, *fct, 1, 50);
  EXPECT_EQ(Text(FctTreeOfVar(*result, 13)), "(t*s*r*q*p*o)");  // new locals of Ids 15 to 20
  EXPECT_EQ(Text(FctTreeOfVar(*result, 15)), "(l+k)");
  EXPECT_EQ(result->nLocal, 6);
  ASSERT_TRUE(run.SplitList);
  // The list holds Ids of the equations that were split, not of the locals created for them.
  ASSERT_EQ(run.SplitList->count(), 1);
  EXPECT_EQ(run.SplitList->at(1), 13);
}

TEST(KitMinimizeLocal, GlobalMinimizationNoteOncePerCall) {
  const struct {
    // Whether both equations get a real don't-care tree. Otherwise one gets the constant 0 and the
    // other none, and neither form may trigger the note.
    bool dc;
    // Mode 1 is silent without don't-cares; modes 0 and 2 print the note.
    int mode;
    const char* console;
  } cases[] = {{false, 1, ""},
               {true, 1, "La on aurait utilise la min globale\n"},
               {false, 0, "La on aurait utilise la min globale\n"},
               {true, 2, "La on aurait utilise la min globale\n"}};
  for (const auto& row : cases) {
    Console console;
    FctPtr fct = InputSystem(2);
    AddVar(*fct, Role::Out, "y", 3);
    AddVar(*fct, Role::Out, "z", 4);
    AddEq(*fct, 3, Op('*', Leaf(a), Leaf(b))).Dc = row.dc ? Op('*', Leaf(a), Not(Leaf(b))) : Const(0);
    AddEq(*fct, 4, Leaf(a)).Dc = row.dc ? Not(Leaf(a)) : nullptr;
    FctMinimizeLocal(console.run, *fct, row.mode, 50);
    // The system has two equations, so an exact match also shows that the note is not repeated for
    // each of them.
    EXPECT_EQ(console.out.str(), row.console) << row.dc << " " << row.mode;
  }
}

// A random acyclic system over n inputs: each equation reads inputs and the variables defined
// before it; now and then one is a product of sums that passes the cap.
FctPtr RandomSystem(std::mt19937& rng, int n) {
  FctPtr fct = InputSystem(n);
  std::vector<int> known;
  for (int id = 1; id <= n; ++id) known.push_back(id);
  // Gives 2 to 6 equations.
  const int equations = 2 + static_cast<int>(rng() % 5);
  for (int e = 0; e < equations; ++e) {
    const int id = n + 1 + e;
    // The last equation is forced to be an output, so there is at least one function to compare.
    const bool output = e == equations - 1 || rng() % 2 == 0;
    AddVar(*fct, output ? Role::Out : Role::Local, (output ? "o" : "l") + std::to_string(id), id);
    TreePtr tree;
    if (rng() % 4 == 0) {
      tree = FctTreeNew();
      tree->selector = kAnd;
      // Four to seven sums of three sons each: with single literals four already give 3*3*3*3 = 81
      // products, above the cap of 50.
      const int factors = 4 + static_cast<int>(rng() % 4);
      for (int k = 0; k < factors; ++k)
        tree->sons.add(Op('+', fct_random::RandomTree(rng, n, 1, &known),
                          fct_random::RandomTree(rng, n, 1, &known),
                          fct_random::RandomTree(rng, n, 0, &known)));
    } else {
      tree = fct_random::RandomTree(rng, n, 1 + static_cast<int>(rng() % 3), &known);
    }
    AddEq(*fct, id, std::move(tree));
    // Added after the tree is built, so an equation cannot read its own variable and the system
    // stays free of cycles.
    known.push_back(id);
  }
  return fct;
}

TEST(KitMinimizeLocal, RandomSystemsKeepTheirOutputs) {
  std::mt19937 rng(146);
  // These counters guard against a test that passes without exercising anything: the limits at the
  // end demand enough split systems and enough altered trees.
  int split = 0;
  int mutated = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 2 + trial % 9;
    Console console;
    // One trial in five runs in split mode, so both ways of splitting are compared.
    console.run.SplitModeFlag = trial % 5 == 0 ? 1 : 0;
    FctPtr fct = RandomSystem(rng, n);
    FctPtr result = FctMinimizeLocal(console.run, *fct, 1, 50);
    ASSERT_TRUE(fct_truth::SameOutputFunctions(*fct, *result)) << "trial " << trial;
    if (result->nLocal > fct->nLocal) ++split;
    // A wrong output tree is reported.
    fct_truth::Truth truth(n, result.get());
    for (auto& sf : result->Eqs) {
      if (!FctIsOutput(*result, sf->Id) || !sf->On) continue;
      for (TreePtr& mutant : fct_random::TreeMutants(*sf->On, truth)) {
        // The altered tree goes into a copy, which leaves the result intact for the next mutant.
        // The comparison has to notice each change, or it would prove little about the unaltered
        // result.
        FctPtr wrong = FctCopy(console.run, result.get());
        SingleFctOfVar(*wrong, sf->Id)->On = std::move(mutant);
        EXPECT_FALSE(fct_truth::SameOutputFunctions(*fct, *wrong));
        ++mutated;
      }
      // Stops after the first output that has a tree, which limits the work per trial.
      break;
    }
  }
  EXPECT_GT(split, 20);
  EXPECT_GT(mutated, 200);
}

TEST(KitMinimizeLocal, CappedExpansionsAgreeWithTruthTable) {
  std::mt19937 rng(50);
  int gave_up = 0;
  int resynthesized = 0;
  int mutated = 0;
  for (int trial = 0; trial < 1200; ++trial) {
    const int n = 1 + trial % 12;
    Console console;
    KitRun& run = console.run;
    FctPtr fct = InputSystem(n);
    VarOrder order = VarOrderOf(&fct->In);
    const TreePtr tree = fct_random::RandomTree(rng, n, 1 + trial % 5);
    fct_truth::Truth truth(n);
    const fct_truth::Table table = truth.Of(tree.get());

    // Caps from 4 to 43 are low enough for some trees to exceed them, so both outcomes occur.
    const int cap = 4 + trial % 40;
    // FctTreeToLPTermCapped reads its cap from the run, while FctTreeResynthCapped below is given
    // the cap as an argument.
    run.TermCap = cap;
    Expansion capped = FctTreeToLPTermCapped(run, tree.get(), order);
    // The random trees must hold nothing that cannot be expanded; giving up is allowed, failing is
    // not.
    ASSERT_NE(capped.outcome, ExpandOutcome::Failed);
    if (capped.outcome == ExpandOutcome::GaveUp) {
      ++gave_up;
    } else {
      const auto texts = fct_truth::CoverText(capped.cover, n);
      // Compares the input points covered and not the texts, as different covers can describe the
      // same function.
      ASSERT_EQ(drom::test_support::points_of(texts, n), fct_truth::Points(table, n)) << Text(tree);
      for (const auto& mutant : drom::test_support::mutants_of(texts, n))
        EXPECT_NE(drom::test_support::points_of(mutant, n), fct_truth::Points(table, n));
    }

    std::optional<TreePtr> resynth = FctTreeResynthCapped(run, tree.get(), *fct, cap);
    EXPECT_EQ(run.TermCap, cap);
    // An empty optional means the resynthesis gave up at this cap, so there is no tree to check.
    if (!resynth) continue;
    ++resynthesized;
    ASSERT_TRUE(fct_truth::Computes(truth, resynth->get(), table))
        << Text(tree) << " became " << Text(*resynth);
    for (const TreePtr& mutant : fct_random::TreeMutants(**resynth, truth)) {
      EXPECT_FALSE(fct_truth::Computes(truth, mutant.get(), table));
      ++mutated;
    }
  }
  EXPECT_GT(gave_up, 20);
  EXPECT_GT(resynthesized, 800);
  EXPECT_GT(mutated, 600);
}

TEST(KitMinimizeLocal, ResynthGivesUpOrKeepsWhatItCannotExpand) {
  Console console;
  KitRun& run = console.run;
  FctPtr fct = InputSystem(12);
  AddVar(*fct, Role::Out, "y", 13);
  const TreePtr large = ProductOfSums(6);
  // The 64 products exceed the cap of 50, so no tree comes back, but the cap passed in is still
  // stored in the run.
  EXPECT_FALSE(FctTreeResynthCapped(run, large.get(), *fct, 50));
  EXPECT_EQ(run.TermCap, 50);
  // Reads the output of Id 13 as if it were an input. The two products differ in that variable
  // alone, so they reduce to a within a cap of 3.
  const TreePtr small = Op('+', Op('*', Leaf(a), Leaf(13)), Op('*', Leaf(a), Not(Leaf(13))));
  EXPECT_EQ(Text(*FctTreeResynthCapped(run, small.get(), *fct, 3)), "a");
  EXPECT_EQ(run.TermCap, 3);
  // An exclusive or cannot be expanded. Unlike giving up, this returns a tree, with the same text
  // as the one passed in, and prints the message once.
  const TreePtr exclusive = Op('^', Leaf(a), Leaf(b));
  EXPECT_EQ(Text(*FctTreeResynthCapped(run, exclusive.get(), *fct, 50)), "(a^b)");
  EXPECT_EQ(console.out.str(), "Illegal Selector in FctTree\n");
}

}  // namespace minimize_local_test
