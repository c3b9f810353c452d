/*
 * Keeps expression trees as indexed nodes in a pool and packs small operands into their parent. An
 * operator's kind is the base of AND, OR or XOR plus a form number, which tells whether each of
 * its two fields holds a subtree index, a plain or complemented symbol, or a constant. kForms and
 * its inverse kFormOfSides translate between the two views. fold_operands packs operands while a
 * tree is built, refold_node after a child has shrunk to a leaf or constant. Tree walks use
 * explicit stacks, so deep trees do not use up the call stack.
 */
#include "compiler/phases/mapping/expression_tree.hpp"

#include <array>
#include <utility>

namespace drom::mapping {
namespace {

// One side of an operand form.
enum Side : std::uint8_t { kSub, kSym, kNotSym, kZero, kOne };

struct FormSides {
  Side left;
  Side right;
};

// (left, right) of each operand form, indexed by form.
constexpr std::array<FormSides, kFormCount> kForms = {{
    {kSub, kSub},        // 0
    {kSub, kSym},        // 1
    {kSub, kNotSym},     // 2
    {kSym, kSub},        // 3
    {kNotSym, kSub},     // 4
    {kSym, kSym},        // 5
    {kNotSym, kSym},     // 6
    {kSym, kNotSym},     // 7
    {kNotSym, kNotSym},  // 8
    {kZero, kZero},      // 9
    {kOne, kZero},       // 10
    {kZero, kOne},       // 11
    {kOne, kOne},        // 12
    {kZero, kSym},       // 13
    {kZero, kNotSym},    // 14
    {kOne, kSym},        // 15
    {kOne, kNotSym},     // 16
    {kSym, kZero},       // 17
    {kNotSym, kZero},    // 18
    {kSym, kOne},        // 19
    {kNotSym, kOne},     // 20
    {kSub, kZero},       // 21
    {kSub, kOne},        // 22
    {kZero, kSub},       // 23
    {kOne, kSub},        // 24
}};

// The form of each (left, right) pair, indexed [left][right].
constexpr std::array<std::array<std::uint8_t, 5>, 5> kFormOfSides = [] {
  // Built by inverting kForms, so the two tables cannot disagree. The 25 listed forms cover each
  // of the 5 by 5 pairs once, which leaves no entry at its default.
  std::array<std::array<std::uint8_t, 5>, 5> table{};
  for (std::size_t form = 0; form < kForms.size(); ++form) {
    table[kForms[form].left][kForms[form].right] = static_cast<std::uint8_t>(form);
  }
  return table;
}();

Side side_of(const Operand& operand) {
  switch (operand.kind) {
    case OperandKind::Subtree:
      return kSub;
    case OperandKind::Symbol:
      return operand.complemented ? kNotSym : kSym;
    case OperandKind::Constant:
      return operand.value != 0 ? kOne : kZero;
  }
  return kSub;
}

Operand operand_of_side(Side side, std::int32_t field) {
  switch (side) {
    case kSub:
      return {OperandKind::Subtree, false, field};
    case kSym:
      return {OperandKind::Symbol, false, field};
    case kNotSym:
      return {OperandKind::Symbol, true, field};
    // For a constant the form alone carries the value, so the stored field is ignored.
    case kZero:
      return {OperandKind::Constant, false, 0};
    case kOne:
      return {OperandKind::Constant, false, 1};
  }
  return {};
}

Side dual_side(Side side) {
  switch (side) {
    case kSym:
      return kNotSym;
    case kNotSym:
      return kSym;
    case kZero:
      return kOne;
    case kOne:
      return kZero;
    // A subtree has no dual side, as its complement cannot be expressed in the parent's form; the
    // caller has to complement the subtree itself.
    case kSub:
      break;
  }
  return kSub;
}

std::int32_t field_of(const Operand& operand) {
  return operand.kind == OperandKind::Constant ? (operand.value != 0 ? 1 : 0) : operand.value;
}

}  // namespace

// Meaningful for AND, OR and XOR kinds only, because operator_base answers kAndFirst for whatever
// is neither XOR nor OR. The result indexes kForms unchecked, so other kinds must be sorted out
// first, as left_subtree and right_subtree do.
int operand_form(std::uint8_t kind) { return kind - operator_base(kind); }

std::uint8_t operator_base(std::uint8_t kind) {
  if (is_xor(kind)) return kXorFirst;
  if (is_or(kind)) return kOrFirst;
  return kAndFirst;
}

Operand left_operand(const TreeNode& node) {
  return operand_of_side(kForms[static_cast<std::size_t>(operand_form(node.kind))].left, node.left);
}

Operand right_operand(const TreeNode& node) {
  return operand_of_side(kForms[static_cast<std::size_t>(operand_form(node.kind))].right, node.right);
}

int form_of(const Operand& left, const Operand& right) { return kFormOfSides[side_of(left)][side_of(right)]; }

void set_operands(TreeNode& node, std::uint8_t base, const Operand& left, const Operand& right) {
  node.kind = static_cast<std::uint8_t>(base + form_of(left, right));
  node.left = field_of(left);
  node.right = field_of(right);
}

// Form 15 (1, symbol) becomes form 14 (0, complemented symbol), and form 1 (subtree, symbol)
// becomes form 2. AND and OR are not swapped here, since a form says nothing about the operator.
int dual_form(int form) {
  const FormSides& sides = kForms[static_cast<std::size_t>(form)];
  return kFormOfSides[dual_side(sides.left)][dual_side(sides.right)];
}

std::int32_t left_subtree(const TreeNode& node) {
  // A list link is no operator and has no form; its left is the chain below it, which copying and
  // freeing must follow too.
  if (node.kind == kListLink) return node.left;
  if (!is_operator(node.kind)) return kNoNode;
  return kForms[static_cast<std::size_t>(operand_form(node.kind))].left == kSub ? node.left : kNoNode;
}

std::int32_t right_subtree(const TreeNode& node) {
  if (node.kind == kNot) return node.right;
  if (!is_operator(node.kind)) return kNoNode;
  return kForms[static_cast<std::size_t>(operand_form(node.kind))].right == kSub ? node.right : kNoNode;
}

Operand operand_of_node(const TreeNode& node, std::int32_t index) {
  if (node.kind == kLeaf) return {OperandKind::Symbol, (node.flags & kNodeComplement) != 0, node.right};
  if (node.kind == kConstant) return {OperandKind::Constant, false, constant_value(node)};
  // The index matters only here: a leaf or constant is described by its contents, so its node can
  // be released once the operand has been taken.
  return {OperandKind::Subtree, false, index};
}

NodePool::NodePool(std::function<void()> keep_alive) : keep_alive_(std::move(keep_alive)) {}

std::int32_t NodePool::make() {
  if (keep_alive_) keep_alive_();
  std::int32_t node;
  if (!free_.empty()) {
    node = free_.back();
    free_.pop_back();
    // release leaves the old contents in place, so a reused node is cleared here. The most
    // recently released index is handed out first.
    nodes_[static_cast<std::size_t>(node)] = TreeNode{};
  } else {
    node = static_cast<std::int32_t>(nodes_.size());
    nodes_.emplace_back();
  }
  ++in_use_;
  return node;
}

// Frees this one node and not its subtrees; tree_free does that. A node must be released just
// once, or its index stands twice in the free list and two later make calls return the same node.
void NodePool::release(std::int32_t node) {
  if (node == kNoNode) return;
  if (keep_alive_) keep_alive_();
  free_.push_back(node);
  --in_use_;
}

TreeNode& NodePool::operator[](std::int32_t node) { return nodes_[static_cast<std::size_t>(node)]; }

const TreeNode& NodePool::operator[](std::int32_t node) const {
  return nodes_[static_cast<std::size_t>(node)];
}

void NodePool::reset() {
  // The loop lists every index, so entries left from before would appear twice. All indices handed
  // out earlier become void, whatever trees they belonged to.
  free_.clear();
  // Lowest indices are taken first again.
  for (std::size_t i = nodes_.size(); i > 0; --i) free_.push_back(static_cast<std::int32_t>(i - 1));
  in_use_ = 0;
}

std::int32_t tree_copy(NodePool& pool, std::int32_t root) {
  if (root == kNoNode) return kNoNode;
  const std::int32_t copy = pool.make();
  // The whole node is copied, so kind, flags, symbols and constants are right at once; only
  // subtree indices still lead into the source until the loop replaces them.
  pool[copy] = pool[root];
  // Pairs (source, copy) whose copy still points at the source node's subtrees.
  std::vector<std::pair<std::int32_t, std::int32_t>> pending = {{root, copy}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    const std::int32_t left = left_subtree(pool[from]);
    const std::int32_t right = right_subtree(pool[from]);
    if (left != kNoNode) {
      const std::int32_t child = pool.make();
      pool[child] = pool[left];
      pool[to].left = child;
      pending.emplace_back(left, child);
    }
    if (right != kNoNode) {
      const std::int32_t child = pool.make();
      pool[child] = pool[right];
      pool[to].right = child;
      pending.emplace_back(right, child);
    }
  }
  return copy;
}

// The stack gives the node, then its right subtree, then its left. Read backwards, the list has
// children before parents, which tree_free uses. The root must be a real node, since kNoNode is
// not checked here.
std::vector<std::int32_t> nodes_parents_first(const NodePool& pool, std::int32_t root) {
  std::vector<std::int32_t> order;
  std::vector<std::int32_t> pending = {root};
  while (!pending.empty()) {
    const std::int32_t node = pending.back();
    pending.pop_back();
    order.push_back(node);
    const std::int32_t left = left_subtree(pool[node]);
    const std::int32_t right = right_subtree(pool[node]);
    if (left != kNoNode) pending.push_back(left);
    if (right != kNoNode) pending.push_back(right);
  }
  return order;
}

void tree_free(NodePool& pool, std::int32_t root) {
  if (root == kNoNode) return;
  // Released backwards: children go first.
  const std::vector<std::int32_t> order = nodes_parents_first(pool, root);
  for (auto it = order.rbegin(); it != order.rend(); ++it) pool.release(*it);
}

// Leaf and constant operands move into the node and their own nodes are released; other operands
// stay linked by index. An AND of plain symbol 7 and subtree 12 becomes kAndFirst + 3 with left 7
// and right 12. The caller must not use the passed leaf or constant indices afterwards.
void fold_operands(NodePool& pool, std::int32_t node, std::int32_t left, std::int32_t right) {
  TreeNode& target = pool[node];
  // A NOT has its operand on the right, so left is ignored and may be kNoNode.
  if (target.kind == kNot || (target.kind >= kNotSymbol && target.kind <= kNotOne)) {
    const TreeNode& operand = pool[right];
    if (operand.kind == kLeaf) {
      // A NOT over a complemented symbol is recorded as its own kind; the two complements are not
      // cancelled here.
      target.kind = (operand.flags & kNodeComplement) != 0 ? kNotComplementedSymbol : kNotSymbol;
      target.right = operand.right;
      pool.release(right);
    } else if (operand.kind == kConstant) {
      target.kind = constant_value(operand) != 0 ? kNotOne : kNotZero;
      // Holds the operand's value before the NOT: NOT of 1 is stored as kNotOne with 1.
      target.right = constant_value(operand);
      pool.release(right);
    } else {
      target.kind = kNot;
      target.right = right;
    }
    return;
  }
  const Operand l = operand_of_node(pool[left], left);
  const Operand r = operand_of_node(pool[right], right);
  set_operands(target, operator_base(target.kind), l, r);
  if (l.kind != OperandKind::Subtree) pool.release(left);
  if (r.kind != OperandKind::Subtree) pool.release(right);
}

// Needed when a child was rewritten in place and the parent's form still calls it a subtree. If
// the left child of a form 0 AND has become the constant 1, the AND turns into form 24. The
// operator itself is not evaluated, and XOR nodes are left alone.
void refold_node(NodePool& pool, std::int32_t node) {
  TreeNode& target = pool[node];
  if (!is_and(target.kind) && !is_or(target.kind)) return;
  Operand sides[2] = {left_operand(target), right_operand(target)};
  bool changed = false;
  for (Operand& side : sides) {
    if (side.kind != OperandKind::Subtree || !is_leaf_or_constant(pool[side.value])) continue;
    // The index is saved because the next line overwrites the side, whose value then is a symbol
    // or constant and no longer the node to release.
    const std::int32_t folded = side.value;
    side = operand_of_node(pool[folded], folded);
    pool.release(folded);
    changed = true;
  }
  if (changed) set_operands(target, operator_base(target.kind), sides[0], sides[1]);
}

}  // namespace drom::mapping
