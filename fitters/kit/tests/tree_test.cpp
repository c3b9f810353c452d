// Expression trees: construction, copy, comparison, counts, inversion pushing, leaf
// replacement, compaction, depth, and substitution of one equation into others.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/simplify/compact.hpp"
#include "fitters/kit/simplify/depth.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/tree_text.hpp"

namespace tree_test {

using namespace drom::fitkit;
using namespace tree_text;
using fct_build::AddEq;
using fct_build::AddVar;
using fct_build::Role;

// Checks the kit's tree operations by building small trees with the tree_text helpers, running an
// operation and comparing the printed form, so most expectations pin the exact shape and order of
// sons and not just the function computed. Sons are numbered from 1. Tests that expect messages
// hand KitRun a string stream and compare its whole text. The later tests work on a small system
// of equations from TwoUsersOfOneLocal, in which substitution, usage totals, inversion and depth
// follow leaves from one equation into another.
constexpr int a = 1, b = 2, c = 3, d = 4;

TEST(KitTree, NewNodesAndOperators) {
  KitRun run;
  EXPECT_EQ(FctTreeNew()->selector, kTrue);
  // XOR and equality are expanded into sums of products here. A tree that must keep a '^' or '='
  // node is built with Op, which just sets the selector.
  EXPECT_EQ(Text(FctTreeNewOp(run, '^', Leaf(a), Leaf(b))), "((!a*b)+(!b*a))");
  EXPECT_EQ(Text(FctTreeNewOp(run, '=', Leaf(a), Leaf(b))), "((!a*!b)+(a*b))");
  EXPECT_EQ(Text(FctTreeNewVarOp(run, '*', a, b)), "(a*b)");
  // A missing operand makes the whole result null instead of an operator with one son.
  EXPECT_EQ(FctTreeNewOp(run, '+', Leaf(a), nullptr), nullptr);
  EXPECT_EQ(FctTreeNewNot(nullptr), nullptr);
  // The NOT of a constant is kept as a node, not folded to 1.
  EXPECT_EQ(Text(FctTreeNewNot(Const(0))), "!0");
}

TEST(KitTree, CopyIsDeepAndMapsUserWords) {
  KitRun run;
  TreePtr tree = Op('+', Op('*', Leaf(a), Not(Leaf(b))), Const(1));
  tree->user = 7;
  tree->sons.at(1)->user = 3;
  TreePtr plain = FctTreeCopy(run, tree.get());
  TreePtr mapped = FctTreeCopy(run, tree.get(), [](int user) { return user * 10; });
  EXPECT_EQ(Text(plain), "((a*!b)+1)");
  // The user words differ at this point (7 in the source, 0 in the plain copy), so equality must
  // ignore them.
  EXPECT_TRUE(FctTreeEqual(plain.get(), tree.get()));
  EXPECT_NE(plain->sons.at(1).get(), tree->sons.at(1).get());
  EXPECT_EQ(plain->user, 0);
  // The function is applied node by node: 7 becomes 70 at the root and 3 becomes 30 at the first
  // son. Without a function the copy's word is 0.
  EXPECT_EQ(mapped->user, 70);
  EXPECT_EQ(mapped->sons.at(1)->user, 30);
  EXPECT_EQ(FctTreeCopy(run, nullptr), nullptr);
}

TEST(KitTree, CopyOfAnIllegalSelectorWarnsAndGivesValueOne) {
  std::ostringstream console;
  KitRun run(console);
  TreePtr tree = Op('*', Leaf(a), FctTreeNew());  // a 'T' leaf
  TreePtr copy = FctTreeCopy(run, tree.get());
  EXPECT_EQ(console.str(), "In FctTreeCopy, illegal selector - result may be wrong.\n");
  EXPECT_EQ(copy->sons.at(2)->selector, kTrue);
  EXPECT_EQ(copy->sons.at(2)->value, 1);
}

TEST(KitTree, EqualityAndConstants) {
  struct Row {
    TreePtr x, y;
    bool equal;
  };
  std::vector<Row> rows;
  rows.push_back({Op('*', Leaf(a), Leaf(b)), Op('*', Leaf(a), Leaf(b)), true});
  // Comparison goes by position: a*b and b*a compute the same function but are not equal.
  rows.push_back({Op('*', Leaf(a), Leaf(b)), Op('*', Leaf(b), Leaf(a)), false});
  rows.push_back({Op('*', Leaf(a), Leaf(b)), Op('+', Leaf(a), Leaf(b)), false});
  rows.push_back({Op('*', Leaf(a), Leaf(b)), Op('*', Leaf(a), Leaf(b), Leaf(c)), false});
  rows.push_back({Const(1), Const(1), true});
  // Both nodes hold the value 1, so the selector alone tells the constant from the variable.
  rows.push_back({Const(1), Leaf(1), false});
  rows.push_back({nullptr, nullptr, true});
  rows.push_back({Leaf(a), nullptr, false});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FctTreeEqual(rows[i].x.get(), rows[i].y.get()), rows[i].equal);
  }
  EXPECT_TRUE(FctTreeIsConst(Const(0).get()));
  EXPECT_TRUE(FctTreeIsConst(Not(Const(1)).get()));
  // One NOT over a constant still counts as constant; a second NOT does not.
  EXPECT_FALSE(FctTreeIsConst(Not(Not(Const(1))).get()));
  EXPECT_FALSE(FctTreeIsConst(Leaf(a).get()));
}

TEST(KitTree, Counts) {
  TreePtr sop = Op('+', Op('*', Leaf(a), Not(Leaf(b))), Op('*', Leaf(a), Leaf(c)), Leaf(d));
  EXPECT_EQ(FctTreeNbVars(sop.get()), 4);
  // The leaves are a, b, a, c and d. Repeats count again, the NOT adds nothing.
  EXPECT_EQ(FctTreeNbLeaves(sop.get()), 5);
  EXPECT_EQ(FctTreeNbOccur(sop.get(), a), 2);
  EXPECT_EQ(FctTreeNbOccur(sop.get(), 9), 0);
  // Terms are the sons of the top OR, here a*!b, a*c and d. A lone AND is one term, while the
  // constant 1 gives 0.
  EXPECT_EQ(FctTreeNbTerms(sop.get()), 3);
  EXPECT_EQ(FctTreeNbTerms(Op('*', Leaf(a), Leaf(b)).get()), 1);
  EXPECT_EQ(FctTreeNbTerms(Const(1).get()), 0);
  List<int> ids;
  // With c already in the list, collection appends just the missing Ids in the order the walk
  // meets them: a, b, then d.
  ids.add(c);
  FctTreeCollectVars(sop.get(), ids);
  EXPECT_EQ(ids.items(), (std::vector<int>{c, a, b, d}));
}

TEST(KitTree, PropagateInversions) {
  struct Row {
    TreePtr tree;
    // 1 asks for the complement of the tree, 0 for the tree itself with its NOTs pushed down.
    int invert;
    std::string expected;
  };
  std::vector<Row> rows;
  // The outer NOT turns the OR into an AND and complements both sons: a becomes !a, and !b loses
  // its NOT.
  rows.push_back({Not(Op('+', Leaf(a), Not(Leaf(b)))), 0, "(!a*b)"});
  rows.push_back({Not(Op('*', Leaf(a), Leaf(b))), 0, "(!a+!b)"});
  rows.push_back({Op('*', Leaf(a), Leaf(b)), 1, "(!a+!b)"});
  rows.push_back({Not(Not(Leaf(a))), 0, "a"});
  rows.push_back({Not(Const(0)), 0, "1"});
  rows.push_back({Const(1), 1, "0"});
  // Inversion stops at an XOR: the outer NOT stays above it and the son !a is left as it was.
  rows.push_back({Not(Op('^', Not(Leaf(a)), Leaf(b))), 0, "!(!a^b)"});
  rows.push_back({Op('^', Leaf(a), Leaf(b)), 0, "(a^b)"});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    KitRun run;
    // The copying form must run first, as the taking form below consumes the row's tree.
    EXPECT_EQ(Text(FctTreePropagateInv(run, rows[i].tree.get(), rows[i].invert)), rows[i].expected);
    // The same from the tree's own nodes.
    EXPECT_EQ(Text(FctTreePropagateInvTaking(run, std::move(rows[i].tree), rows[i].invert)), rows[i].expected);
  }
  // A reused node's list of sons has the capacity a new one reaches (16, doubled when full).
  TreePtr wide = FctTreeNew();
  wide->selector = kAnd;
  // Twenty sons need one doubling of 16, so both results must show 32. The 64 set here would show
  // through if the taking form kept the old list's capacity.
  wide->sons.set_capacity(64);
  for (int k = 0; k < 20; ++k) wide->sons.add(Not(Leaf(a)));
  KitRun run;
  const TreePtr copied = FctTreePropagateInv(run, wide.get(), 1);
  const TreePtr taken = FctTreePropagateInvTaking(run, std::move(wide), 1);
  EXPECT_TRUE(FctTreeEqual(copied.get(), taken.get()));
  EXPECT_EQ(taken->sons.capacity(), 32);
  EXPECT_EQ(copied->sons.capacity(), 32);
}

TEST(KitTree, PropagateInversionsRefusesWhatItCannotInvert) {
  struct Row {
    TreePtr tree;
    std::string message;
  };
  std::vector<Row> rows;
  // The constants 0 and 1 convert; a 2 is refused with a message of its own, even below an AND.
  rows.push_back(
      {Op('*', Leaf(a), Const(2)),
       "Internal Error (in FctTreeToLPTerm (remove complex constant from specification)) - current "
       "result may be incorrect\n"});
  rows.push_back({Not(Op('=', Leaf(a), Leaf(b))),
                  "Internal Error (in FctTreePropagateInv) - current result may be incorrect\n"});
  rows.push_back({Op('+', Leaf(a), FctTreeNew()),
                  "Internal Error (in FctTreePropagateInv) - current result may be incorrect\n"});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    std::ostringstream console;
    KitRun run(console);
    EXPECT_EQ(FctTreePropagateInv(run, rows[i].tree.get(), 0), nullptr);
    EXPECT_EQ(FctTreePropagateInvTaking(run, std::move(rows[i].tree), 0), nullptr);
    // One unconvertible node makes the whole result null. The copying and the taking call print
    // the message once each, hence its two copies.
    EXPECT_EQ(console.str(), rows[i].message + rows[i].message);
  }
}

TEST(KitTree, ReplaceLeaves) {
  TreePtr tree = Op('+', Op('*', Leaf(a), Leaf(b)), Not(Leaf(a)));
  // The tree is rewritten in place and the result is the number of leaves replaced.
  EXPECT_EQ(FctTreeReplaceVar(tree.get(), a, c, kVarLeaf), 2);
  EXPECT_EQ(Text(tree), "((c*b)+!c)");
  // With kConst the third argument is the value of the new constant, not a variable Id.
  EXPECT_EQ(FctTreeReplaceVar(tree.get(), b, 0, kConst), 1);
  EXPECT_EQ(Text(tree), "((c*0)+!c)");
  EXPECT_EQ(FctTreeReplaceVarNot(tree.get(), c, d, kVarLeaf), 2);
  EXPECT_EQ(Text(tree), "((!d*0)+!!d)");
  EXPECT_EQ(FctTreeReplaceVar(tree.get(), a, b, kVarLeaf), 0);
  // A leaf replaced by the NOT of the same variable is rewritten once.
  EXPECT_EQ(FctTreeReplaceVarNot(tree.get(), d, d, kVarLeaf), 2);
  EXPECT_EQ(Text(tree), "((!!d*0)+!!!d)");
}

TEST(KitTree, Compaction) {
  struct Row {
    TreePtr tree;
    std::string expected;
  };
  std::vector<Row> rows;
  rows.push_back({Op('*', Leaf(a), Op('*', Leaf(b), Leaf(c))), "(a*b*c)"});
  rows.push_back({Op('+', Leaf(d)), "d"});
  rows.push_back({Op('*', Op('*', Leaf(a), Leaf(b)), Leaf(c)), "(c*a*b)"});  // flattened sons go last
  rows.push_back({Op('+', Leaf(a), Op('*', Leaf(b), Op('*', Leaf(c), Leaf(d)))), "(a+(b*c*d))"});
  rows.push_back({Not(Op('+', Op('+', Leaf(a)))), "!a"});
  // The inner OR has a single son and gives way to a*b, which then sits directly under the outer
  // AND and is merged into it, behind c.
  rows.push_back({Op('*', Op('+', Op('*', Leaf(a), Leaf(b))), Leaf(c)), "(c*a*b)"});
  // The XOR is not merged with its sons, but each son is compacted: the one-son AND becomes a and
  // the nested ORs become b+c+d.
  rows.push_back({Op('^', Op('*', Leaf(a)), Op('+', Leaf(b), Op('+', Leaf(c), Leaf(d)))), "(a^(b+c+d))"});
  rows.push_back({Op('+', Op('*', Leaf(a), Leaf(b)), Op('+', Op('*', Leaf(c), Leaf(d)))), "((a*b)+(c*d))"});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    std::ostringstream console;
    KitRun run(console);
    // The owning pointer is passed because the root itself may be replaced, as when a one-son OR
    // over d ends as the leaf d.
    FctCompactFctTree(run, rows[i].tree);
    EXPECT_EQ(Text(rows[i].tree), rows[i].expected);
    EXPECT_EQ(console.str(), "");
  }
}

TEST(KitTree, CompactionNamesAnUnknownOperator) {
  std::ostringstream console;
  KitRun run(console);
  TreePtr tree = Op('*', Leaf(a), FctTreeNew());
  FctCompactFctTree(run, tree);
  EXPECT_EQ(console.str(), "Unknown operator in FctCompactFctTree.\n");
}

// y = x + c and z = x * d use the local x = a * b.
FctPtr TwoUsersOfOneLocal() {
  // Ids 24, 25 and 26 are the letters x, y and z in Text, so printed trees agree with the variable
  // names given here.
  FctPtr fct = FctNew("users");
  for (int id : {a, b, c, d}) AddVar(*fct, Role::In, std::string(1, static_cast<char>('a' + id - 1)), id);
  AddVar(*fct, Role::Out, "y", 25);
  AddVar(*fct, Role::Out, "z", 26);
  AddVar(*fct, Role::Local, "x", 24);
  AddEq(*fct, 24, Op('*', Leaf(a), Leaf(b)));
  AddEq(*fct, 25, Op('+', Leaf(24), Leaf(c)));
  AddEq(*fct, 26, Op('*', Leaf(24), Leaf(d)));
  return fct;
}

// Substituting one equation into two users gives each its own copy: rewriting one user in
// place (leaf replacement, compaction, inversion) or releasing it leaves the other as it was.
TEST(KitTree, SubstitutedEquationsShareNoNodes) {
  KitRun run;
  FctPtr fct = TwoUsersOfOneLocal();
  SingleFct& x = *SingleFctOfVar(*fct, 24);
  // Replaces the leaves of x in its users and leaves the equation of x in the system, where it is
  // compared again below.
  FctSubstVar(run, *fct, x);
  SingleFct& y = *SingleFctOfVar(*fct, 25);
  SingleFct& z = *SingleFctOfVar(*fct, 26);
  ASSERT_EQ(Text(y.On), "((a*b)+c)");
  ASSERT_EQ(Text(z.On), "((a*b)*d)");
  EXPECT_NE(y.On->sons.at(1).get(), x.On.get());
  EXPECT_NE(z.On->sons.at(1).get(), x.On.get());

  FctTreeReplaceVar(y.On.get(), a, c, kVarLeaf);
  EXPECT_EQ(Text(y.On), "((c*b)+c)");
  EXPECT_EQ(Text(z.On), "((a*b)*d)");
  FctCompactFctTree(run, z.On);
  // Compaction has made z (d*a*b), so wrapping the leaf b gives (d*a*!b).
  FctTreeReplaceVarNot(z.On.get(), b, b, kVarLeaf);
  EXPECT_EQ(Text(z.On), "(d*a*!b)");
  EXPECT_EQ(Text(y.On), "((c*b)+c)");
  EXPECT_EQ(Text(x.On), "(a*b)");
  y.On.reset();  // releases y's nodes only
  EXPECT_EQ(Text(z.On), "(d*a*!b)");
  EXPECT_EQ(Text(x.On), "(a*b)");
}

TEST(KitTree, SubstituteAtTheRootAndReportIt) {
  KitRun run;
  SingleFct x;
  x.Id = 24;
  x.On = Op('+', Leaf(a), Leaf(b));
  // The leaf to be replaced is the root, so the substitution has to change the caller's pointer
  // and not a son of some node.
  TreePtr tree = Leaf(24);
  int changed = 0;
  FctTreeSubstTree(run, tree, x, changed);
  EXPECT_EQ(Text(tree), "(a+b)");
  EXPECT_EQ(changed, 1);
  // Cleared first, so that a 0 afterwards shows the second call found no leaf 24 and reported no
  // change.
  changed = 0;
  FctTreeSubstTree(run, tree, x, changed);
  EXPECT_EQ(changed, 0);
  // Edits the substituted tree; x must still read (a+b), which proves that its nodes were copied.
  tree->sons.at(1)->value = c;
  EXPECT_EQ(Text(x.On), "(a+b)");
}

TEST(KitTree, TotalsOverTheEquations) {
  FctPtr fct = TwoUsersOfOneLocal();
  // The register names its data "X" while the variable is "x". The total of 3 uses below includes
  // it, so the match ignores case.
  fct_build::AddGate(*fct, D_GATE).data = "X";
  EXPECT_EQ(FctNbOccur(*fct, 24), 2);
  EXPECT_EQ(FctNbLeaves(*fct), 6);
  List<SingleFct*> users;
  // Counts equations and also lists them, in the order y, then z; the list may be null when just
  // the count is wanted.
  EXPECT_EQ(FctEquationsUsing(*fct, 24, &users), 2);
  EXPECT_EQ(users.count(), 2);
  EXPECT_EQ(users.at(1)->Id, 25);
  EXPECT_EQ(FctEquationsUsing(*fct, d, nullptr), 1);
  EXPECT_EQ(FctNbUses(*fct, 24), 3);  // two leaves and the register's data
  EXPECT_EQ(FctNbUses(*fct, c), 1);
}

TEST(KitTree, PropagateInversionsOfACopy) {
  std::ostringstream console;
  KitRun run(console);
  FctPtr fct = TwoUsersOfOneLocal();
  // Nonzero flags in the source make the zeros in the copy meaningful.
  fct->flagA = fct->flagB = 5;
  SingleFct& y = *SingleFctOfVar(*fct, 25);
  y.On = Not(std::move(y.On));
  // A failure in one tree stays there: the copy's Dc becomes null with one message, while On is
  // still converted and the source keeps its own form.
  y.Dc = Op('=', Leaf(a), Leaf(b));  // cannot be converted
  FctPtr copy = FctPropagateInvCopy(run, *fct);
  EXPECT_EQ(copy->flagA, 0);
  EXPECT_EQ(copy->flagB, 0);
  EXPECT_EQ(Text(SingleFctOfVar(*copy, 25)->On), "(!x*!c)");
  EXPECT_EQ(SingleFctOfVar(*copy, 25)->Dc, nullptr);
  EXPECT_EQ(Text(SingleFctOfVar(*fct, 25)->On), "!(x+c)");
  EXPECT_EQ(console.str(), "Internal Error (in FctTreePropagateInv) - current result may be incorrect\n");
}

TEST(KitTree, Depth) {
  FctPtr fct = TwoUsersOfOneLocal();
  int depth = -1;
  EXPECT_EQ(FctDepth(*fct, depth), 1);
  // x = a * b is one level above the inputs and y = x + c one more, which makes 2.
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(FctTreeDepth(*fct, SingleFctOfVar(*fct, 24)->On.get(), depth), 1);
  EXPECT_EQ(depth, 1);
  TreePtr over_y = Op('*', Not(Leaf(25)), Leaf(a));
  EXPECT_EQ(FctTreeDepth(*fct, over_y.get(), depth), 1);
  // The leaf y brings depth 2 and the AND adds one. The NOT between them adds none.
  EXPECT_EQ(depth, 3);
  // x = y * a closes a cycle x -> y -> x: the walk ends and says so.
  SingleFctOfVar(*fct, 24)->On = Op('*', Leaf(25), Leaf(a));
  // A return of 0 reports the cycle, where the calls above returned 1.
  EXPECT_EQ(FctDepth(*fct, depth), 0);
}

}  // namespace tree_test
