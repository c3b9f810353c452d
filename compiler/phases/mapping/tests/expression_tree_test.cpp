/*
 * Checks how an operator node packs the nature of its two operands into its kind, and how nodes
 * are taken, folded, copied and freed. An operator's kind is the first kind of AND, XOR or OR plus
 * a form from 0 to 24, and the form decides whether a side is a node index, a symbol or a
 * constant. The later tests build trees from leaf, constant and operator_node; fold_operands then
 * moves leaves and constants into the parent and returns their nodes. Counts of nodes in use show
 * whether folding, copying and freeing balance.
 */
#include "compiler/phases/mapping/expression_tree.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace drom::mapping {
namespace expression_tree_test {

std::string side_text(const Operand& operand) {
  switch (operand.kind) {
    case OperandKind::Subtree:
      return "sub";
    case OperandKind::Symbol:
      return operand.complemented ? "!sym" : "sym";
    case OperandKind::Constant:
      return std::to_string(operand.value);
  }
  return "?";
}

// Only the kind is filled in, so a printed 0 or 1 shows that a constant's value comes from the
// form and not from a side field.
std::string form_text(int form) {
  TreeNode node;
  node.kind = static_cast<std::uint8_t>(kAndFirst + form);
  return side_text(left_operand(node)) + "," + side_text(right_operand(node));
}

TEST(OperandForms, TableMatchesTheDocumentedPairsAndRoundTrips) {
  // The position of a pair is its form number, so the order here is part of the encoding: sym,!sym
  // is 7 and 1,sub is 24.
  const char* expected[kFormCount] = {
      "sub,sub", "sub,sym", "sub,!sym", "sym,sub", "!sym,sub", "sym,sym", "!sym,sym", "sym,!sym", "!sym,!sym",
      "0,0",     "1,0",     "0,1",      "1,1",     "0,sym",    "0,!sym",  "1,sym",    "1,!sym",   "sym,0",
      "!sym,0",  "sym,1",   "!sym,1",   "sub,0",   "sub,1",    "0,sub",   "1,sub"};
  for (int form = 0; form < kFormCount; ++form) {
    SCOPED_TRACE(form);
    EXPECT_EQ(form_text(form), expected[form]);
    for (const std::uint8_t base : {kAndFirst, kXorFirst, kOrFirst}) {
      TreeNode node;
      node.kind = static_cast<std::uint8_t>(base + form);
      EXPECT_EQ(operand_form(node.kind), form);
      EXPECT_EQ(operator_base(node.kind), base);
      EXPECT_EQ(form_of(left_operand(node), right_operand(node)), form);
    }
  }
}

// The numbers can be checked against the pairs above: form 7 (sym, !sym) turns into 6 (!sym, sym),
// 19 (sym, 1) into 18 (!sym, 0), and 0, with subtrees on both sides, stays itself.
TEST(OperandForms, DualSwapsPolarityAndConstantsAndKeepsSubtrees) {
  const struct {
    int form;
    int dual;
  } cases[] = {{7, 6}, {23, 24}, {22, 21}, {0, 0}, {5, 8}, {1, 2}, {9, 12}, {10, 11}, {13, 16}, {19, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    EXPECT_EQ(dual_form(c.form), c.dual);
    EXPECT_EQ(dual_form(c.dual), c.form);
  }
  for (int form = 0; form < kFormCount; ++form) EXPECT_EQ(dual_form(dual_form(form)), form);
}

// The sides hold 7 and 9 under every form, but they are node indices only where the form says
// subtree. Elsewhere the same field may hold a symbol number, and following it would lead a tree
// walk into unrelated nodes.
TEST(OperandForms, SubtreeSidesFollowTheForm) {
  const std::set<int> left_sub = {0, 1, 2, 21, 22};
  const std::set<int> right_sub = {0, 3, 4, 23, 24};
  for (int form = 0; form < kFormCount; ++form) {
    TreeNode node{static_cast<std::uint8_t>(kOrFirst + form), 0, 7, 9};
    EXPECT_EQ(left_subtree(node), left_sub.count(form) ? 7 : kNoNode) << form;
    EXPECT_EQ(right_subtree(node), right_sub.count(form) ? 9 : kNoNode) << form;
  }
  EXPECT_EQ(left_subtree(TreeNode{kListLink, 0, 3, 4}), 3);
  EXPECT_EQ(right_subtree(TreeNode{kListLink, 0, 3, 4}), kNoNode);
  EXPECT_EQ(right_subtree(TreeNode{kNot, 0, 0, 4}), 4);
  EXPECT_EQ(right_subtree(TreeNode{kNotSymbol, 0, 0, 4}), kNoNode);
  EXPECT_EQ(right_subtree(TreeNode{kLeaf, 0, 0, 4}), kNoNode);
}

TEST(NodePool, NodesComeZeroedAndEveryTakeAndReturnKeepsAlive) {
  int calls = 0;
  NodePool pool([&] { ++calls; });
  const std::int32_t a = pool.make();
  pool[a] = TreeNode{kLeaf, 1, 2, 3};
  pool.release(a);
  const std::int32_t b = pool.make();
  EXPECT_EQ(b, a);  // reused from the free list
  EXPECT_EQ(pool[b].kind, 0);
  EXPECT_EQ(pool[b].right, 0);
  pool.release(kNoNode);
  // The three calls are make, release and make again. Releasing kNoNode neither calls back nor
  // changes the count in use.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(pool.in_use(), 1u);
  // A reference stays valid while further nodes are taken.
  TreeNode& held = pool[b];
  for (int i = 0; i < 5000; ++i) pool.make();
  held.kind = kConstant;
  EXPECT_EQ(pool[b].kind, kConstant);
  pool.reset();
  EXPECT_EQ(pool.in_use(), 0u);
  EXPECT_EQ(pool.make(), 0);
}

std::int32_t leaf(NodePool& pool, std::int32_t symbol, bool complemented = false) {
  const std::int32_t node = pool.make();
  pool[node] = TreeNode{kLeaf, static_cast<std::uint8_t>(complemented ? kNodeComplement : 0), 0, symbol};
  return node;
}

std::int32_t constant(NodePool& pool, int value, bool complemented = false) {
  const std::int32_t node = pool.make();
  pool[node] = TreeNode{kConstant, static_cast<std::uint8_t>(complemented ? kNodeComplement : 0), 0, value};
  return node;
}

// The new node is zeroed and an operator's bare first kind means form 0, so until fold_operands
// runs both sides read as subtrees at node 0, a valid index. Such a node can stand in as a subtree
// but must not be copied or freed as a tree.
std::int32_t operator_node(NodePool& pool, std::uint8_t base) {
  const std::int32_t node = pool.make();
  pool[node].kind = base;
  return node;
}

TEST(FoldOperands, LeavesAndConstantsMoveIntoTheForm) {
  enum Make { kSubtree, kTrue, kComplemented, kZero, kOne, kOneComplemented };
  const auto make = [](NodePool& pool, Make what, std::int32_t symbol) {
    switch (what) {
      case kSubtree:
        return operator_node(pool, kOrFirst);
      case kTrue:
        return leaf(pool, symbol);
      case kComplemented:
        return leaf(pool, symbol, true);
      case kZero:
        return constant(pool, 0);
      case kOne:
        return constant(pool, 1);
      case kOneComplemented:
        return constant(pool, 1, true);  // counts as 0
    }
    return kNoNode;
  };
  const struct {
    Make left, right;
    int form;
  } cases[] = {{kTrue, kTrue, 5},         {kComplemented, kTrue, 6},    {kTrue, kComplemented, 7},
               {kZero, kOne, 11},         {kOneComplemented, kOne, 11}, {kTrue, kZero, 17},
               {kOne, kComplemented, 16}, {kSubtree, kComplemented, 2}, {kOne, kSubtree, 24},
               {kSubtree, kSubtree, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    NodePool pool;
    const std::int32_t node = operator_node(pool, kXorFirst);
    const std::int32_t l = make(pool, c.left, 4);
    const std::int32_t r = make(pool, c.right, 6);
    fold_operands(pool, node, l, r);
    EXPECT_EQ(pool[node].kind, kXorFirst + c.form);
    const Operand lo = left_operand(pool[node]);
    const Operand ro = right_operand(pool[node]);
    if (lo.kind == OperandKind::Symbol) {
      EXPECT_EQ(lo.value, 4);
    }
    if (ro.kind == OperandKind::Symbol) {
      EXPECT_EQ(ro.value, 6);
    }
    if (lo.kind == OperandKind::Subtree) {
      EXPECT_EQ(lo.value, l);
    }
    if (ro.kind == OperandKind::Subtree) {
      EXPECT_EQ(ro.value, r);
    }
    // Folded leaves and constants went back to the pool.
    const std::size_t subtrees = (lo.kind == OperandKind::Subtree) + (ro.kind == OperandKind::Subtree);
    EXPECT_EQ(pool.in_use(), 1 + subtrees);
  }
}

// A NOT takes its operand as the right one, with kNoNode on the left. The complement of a constant
// is worked in first: 1 complemented counts as 0 and gives kNotZero, the same kind as a plain 0.
TEST(FoldOperands, SingleOperandOfANot) {
  const struct {
    bool is_leaf;
    int value;
    bool complemented;
    std::uint8_t kind;
  } cases[] = {{true, 3, false, kNotSymbol}, {true, 3, true, kNotComplementedSymbol},
               {false, 1, false, kNotOne},   {false, 0, false, kNotZero},
               {false, 1, true, kNotZero},   {false, 0, true, kNotOne}};
  for (const auto& c : cases) {
    NodePool pool;
    const std::int32_t node = operator_node(pool, kNot);
    const std::int32_t operand =
        c.is_leaf ? leaf(pool, c.value, c.complemented) : constant(pool, c.value, c.complemented);
    fold_operands(pool, node, kNoNode, operand);
    EXPECT_EQ(pool[node].kind, c.kind);
    if (c.is_leaf) {
      EXPECT_EQ(pool[node].right, 3);
    }
    EXPECT_EQ(pool.in_use(), 1u);
  }
  NodePool pool;
  const std::int32_t node = operator_node(pool, kNot);
  const std::int32_t sub = operator_node(pool, kAndFirst);
  fold_operands(pool, node, kNoNode, sub);
  EXPECT_EQ(pool[node].kind, kNot);
  EXPECT_EQ(pool[node].right, sub);
}

// OR(x, OR(x, ...)) `length` deep with a symbol on the left of each.
std::int32_t or_chain(NodePool& pool, int length) {
  // Length 3 begins with the leaf of symbol 0; OR(1, 0) takes in both leaves, and OR(2, subtree)
  // takes in one. Two nodes remain, one fewer than the length. A length of 1 gives the bare leaf.
  std::int32_t chain = leaf(pool, 0);
  for (int i = 1; i < length; ++i) {
    const std::int32_t node = operator_node(pool, kOrFirst);
    fold_operands(pool, node, leaf(pool, i % 10), chain);
    chain = node;
  }
  return chain;
}

TEST(TreeCopy, CopiesAreEqualAndIndependentAndFreeReturnsEveryNode) {
  NodePool pool;
  const std::int32_t root = operator_node(pool, kAndFirst);
  const std::int32_t inner = operator_node(pool, kOrFirst);
  fold_operands(pool, inner, leaf(pool, 1), constant(pool, 1));
  const std::int32_t not_node = operator_node(pool, kNot);
  fold_operands(pool, not_node, kNoNode, leaf(pool, 2, true));
  fold_operands(pool, root, inner, not_node);
  pool[root].flags = kNodeComplement;
  // Three nodes are in use: the AND, the OR with symbol 1 and constant 1 folded in, and the NOT
  // with !2 folded in. The copy brings the count to six.
  const std::size_t before = pool.in_use();
  const std::int32_t copy = tree_copy(pool, root);
  EXPECT_EQ(pool.in_use(), 2 * before);
  EXPECT_EQ(pool[copy].kind, pool[root].kind);
  EXPECT_EQ(pool[copy].flags, kNodeComplement);
  EXPECT_NE(pool[copy].left, inner);
  EXPECT_EQ(pool[pool[copy].left].kind, kOrFirst + 19);  // (sym, 1)
  EXPECT_EQ(pool[pool[copy].left].left, 1);
  EXPECT_EQ(pool[pool[copy].right].kind, kNotComplementedSymbol);
  // Freeing the original first leaves exactly the copy's three nodes, so the two trees share none.
  tree_free(pool, root);
  EXPECT_EQ(pool.in_use(), before);
  tree_free(pool, copy);
  EXPECT_EQ(pool.in_use(), 0u);
}

TEST(TreeCopy, DeepChainsNeedNoCallStack) {
  NodePool pool;
  // The tree is nearly 100000 levels deep, so a recursive copy or free could exhaust the call
  // stack.
  const std::int32_t root = or_chain(pool, 100000);
  const std::size_t nodes = pool.in_use();
  EXPECT_EQ(nodes, 99999u);  // one OR per symbol after the first, the leaves folded
  const std::int32_t copy = tree_copy(pool, root);
  EXPECT_EQ(pool.in_use(), 2 * nodes);
  tree_free(pool, root);
  tree_free(pool, copy);
  EXPECT_EQ(pool.in_use(), 0u);
}

}  // namespace expression_tree_test
}  // namespace drom::mapping
