#include "compiler/phases/mapping/demorgan.hpp"

#include <vector>

#include "compiler/phases/mapping/product_bound.hpp"
#include "compiler/phases/mapping/xor_balance.hpp"

namespace drom::mapping {
namespace {

bool complemented(const TreeNode& node) { return (node.flags & kNodeComplement) != 0; }

void set_complement(TreeNode& node, bool on) {
  node.flags = static_cast<std::uint8_t>((node.flags & ~kNodeComplement) | (on ? kNodeComplement : 0));
}

// A complemented AND becomes an OR of the dual form and the reverse; the complement
// moves onto each subtree operand.
void apply_de_morgan(NodePool& pool, TreeNode& node) {
  const std::uint8_t base = is_and(node.kind) ? kOrFirst : kAndFirst;
  Operand sides[2] = {left_operand(node), right_operand(node)};
  for (Operand& side : sides) {
    if (side.kind == OperandKind::Subtree) {
      pool[side.value].flags ^= kNodeComplement;
    } else if (side.kind == OperandKind::Symbol) {
      side.complemented = !side.complemented;
    } else {
      side.value ^= 1;
    }
  }
  set_operands(node, base, sides[0], sides[1]);
  set_complement(node, false);
}

// An operand of a new node made from an XOR's operand: leaf and constant subtrees are
// carried in the operand form.
Operand as_operand(NodePool& pool, const Operand& operand) {
  if (operand.kind != OperandKind::Subtree || !is_leaf_or_constant(pool[operand.value])) return operand;
  const Operand folded = operand_of_node(pool[operand.value], operand.value);
  pool.release(operand.value);
  return folded;
}

// The complement of an operand: a literal or constant flipped, a subtree copied with its
// complement pushed down.
Operand negated(NodePool& pool, const Operand& operand, MappingMessages& messages) {
  Operand result = operand;
  switch (operand.kind) {
    case OperandKind::Symbol:
      result.complemented = !operand.complemented;
      return result;
    case OperandKind::Constant:
      result.value = operand.value ^ 1;
      return result;
    case OperandKind::Subtree:
      break;
  }
  const std::int32_t copy = tree_copy(pool, operand.value);
  pool[copy].flags ^= kNodeComplement;
  push_complements(pool, copy, messages);
  return as_operand(pool, {OperandKind::Subtree, false, copy});
}

std::int32_t make_and(NodePool& pool, const Operand& left, const Operand& right) {
  const std::int32_t node = pool.make();
  set_operands(pool[node], kAndFirst, left, right);
  return node;
}

// A XOR B becomes OR(AND(A, not B), AND(not A, B)); complemented, OR(AND(A, B), AND(not
// A, not B)). The node itself becomes the OR.
void expand_xor(NodePool& pool, std::int32_t node, MappingMessages& messages) {
  const bool inverted = complemented(pool[node]);
  const Operand a = as_operand(pool, left_operand(pool[node]));
  const Operand b = as_operand(pool, right_operand(pool[node]));
  const Operand not_b = negated(pool, b, messages);
  const Operand not_a = negated(pool, a, messages);
  const std::int32_t first = inverted ? make_and(pool, a, b) : make_and(pool, a, not_b);
  const std::int32_t second = inverted ? make_and(pool, not_a, not_b) : make_and(pool, not_a, b);
  TreeNode& target = pool[node];
  set_operands(target, kOrFirst, {OperandKind::Subtree, false, first}, {OperandKind::Subtree, false, second});
  target.flags = static_cast<std::uint8_t>(target.flags & ~(kNodeComplement | kNodeKeepXor));
}

// A complemented XOR kept on the cell hands its complement to its left operand.
void move_complement_left(NodePool& pool, std::int32_t node, MappingMessages& messages) {
  TreeNode& target = pool[node];
  Operand left = left_operand(target);
  const Operand right = right_operand(target);
  set_complement(target, false);
  if (left.kind == OperandKind::Symbol) {
    left.complemented = !left.complemented;
  } else if (left.kind == OperandKind::Constant) {
    left.value ^= 1;
  } else {
    pool[left.value].flags ^= kNodeComplement;
    push_complements(pool, left.value, messages);
  }
  set_operands(pool[node], kXorFirst, left, right);
}

void push_subtrees(const TreeNode& node, std::vector<std::int32_t>& pending) {
  // Right pushed first: the left subtree is walked first.
  const std::int32_t right = right_subtree(node);
  const std::int32_t left = left_subtree(node);
  if (right != kNoNode) pending.push_back(right);
  if (left != kNoNode) pending.push_back(left);
}

}  // namespace

void push_complements(NodePool& pool, std::int32_t root, MappingMessages& messages) {
  if (root == kNoNode) return;
  bool refold = false;
  std::vector<std::int32_t> pending = {root};
  while (!pending.empty()) {
    const std::int32_t at = pending.back();
    pending.pop_back();
    TreeNode& node = pool[at];
    while (node.kind == kNot) {
      const std::int32_t sub = node.right;
      if (!complemented(node)) pool[sub].flags ^= kNodeComplement;
      node = pool[sub];
      pool.release(sub);
    }
    const bool inverted = complemented(node);
    switch (node.kind) {
      case kNotSymbol:
      case kNotComplementedSymbol:
        // NOT sym is the literal !sym, NOT !sym the literal sym; the node's own
        // complement flips it once more.
        set_complement(node, (node.kind == kNotSymbol) != inverted);
        node.kind = kLeaf;
        refold = true;
        continue;
      case kNotZero:
      case kNotOne:
        node.right = node.kind == kNotZero ? 1 : 0;
        node.kind = kConstant;
        refold = true;
        continue;
      case kLeaf:
      case kListLink:
      case kConstant:
        continue;
      default:
        break;
    }
    if (is_xor(node.kind)) {
      push_subtrees(node, pending);
      continue;
    }
    if (!is_and(node.kind) && !is_or(node.kind)) {
      messages.error(kInternalComplementKind, "");
      continue;
    }
    if (inverted) apply_de_morgan(pool, node);
    push_subtrees(node, pending);
  }
  // A NOT of a symbol or constant became a leaf or constant below its parent.
  if (refold) tree_refold(pool, root);
}

void xor_keep_decision(NodePool& pool, std::int32_t root, const ExpandOptions& options) {
  if (root == kNoNode || !options.has_sum_cell || !is_xor(pool[root].kind)) return;
  const bool keep = options.na8 ? options.xor_on_request : options.cell_xor;
  if (keep) pool[root].flags |= kNodeKeepXor;
}

void xor_expand(NodePool& pool, std::int32_t root, MappingMessages& messages, std::string_view output) {
  if (root == kNoNode) return;
  std::vector<std::int32_t> pending = {root};
  while (!pending.empty()) {
    const std::int32_t at = pending.back();
    pending.pop_back();
    if (is_xor(pool[at].kind)) {
      if ((pool[at].flags & kNodeKeepXor) == 0) {
        expand_xor(pool, at, messages);
        if (pool.in_use() > kMaxExpansionNodes) messages.refuse_products(output);
      } else if (complemented(pool[at])) {
        move_complement_left(pool, at, messages);
      }
    }
    push_subtrees(pool[at], pending);
  }
}

void tree_refold(NodePool& pool, std::int32_t root) {
  if (root == kNoNode) return;
  // Parents before children in `order`; folded backwards, children come first.
  std::vector<std::int32_t> order;
  std::vector<std::int32_t> pending = {root};
  while (!pending.empty()) {
    const std::int32_t at = pending.back();
    pending.pop_back();
    order.push_back(at);
    push_subtrees(pool[at], pending);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) refold_node(pool, *it);
}

void demorgan_prepare(NodePool& pool, std::int32_t root, const ExpandOptions& options, MappingMessages& messages) {
  if (root == kNoNode) return;
  push_complements(pool, root, messages);
  xor_keep_decision(pool, root, options);
  // A fitter takes the two sides as equations of their own; a cell's XOR has blocks of
  // fixed sizes for them, which the parser's grouping is left to meet.
  if (options.na8) xor_balance(pool, root);
  check_xor_expansion(pool, root, options.output, messages);
}

void demorgan_expand(NodePool& pool, std::int32_t root, const ExpandOptions& options,
                     MappingMessages& messages) {
  if (root == kNoNode) return;
  demorgan_prepare(pool, root, options, messages);
  xor_expand(pool, root, messages, options.output);
  distribute_and(pool, root, messages, options.output);
  tree_refold(pool, root);
}

}  // namespace drom::mapping
