/*
 * Regroups a long chain of XORs under a kept root into two balanced halves, so a $ b $ c $ d
 * becomes (a $ b) $ (c $ d). chain_of flattens the chain into an operand list, the old inner nodes
 * are released, and balanced builds a new tree for each side before the root is rewritten in
 * place.
 */
#include "compiler/phases/mapping/xor_balance.hpp"

#include <cstddef>
#include <vector>

namespace drom::mapping {
namespace {

// Below four operands either grouping puts one operand on one side.
constexpr std::size_t kFewestRegrouped = 4;

struct Chain {
  std::vector<Operand> operands;     // left to right
  std::vector<std::int32_t> inner;   // the XOR nodes below the root
  bool inverted = false;             // an odd number of them is complemented
};

bool is_xor_subtree(const NodePool& pool, const Operand& operand) {
  return operand.kind == OperandKind::Subtree && is_xor(pool[operand.value].kind);
}

Chain chain_of(const NodePool& pool, std::int32_t root) {
  Chain chain;
  // The right operand goes onto the stack before the left, so the left is taken first and the
  // operands come out in source order.
  std::vector<Operand> pending = {right_operand(pool[root]), left_operand(pool[root])};
  while (!pending.empty()) {
    const Operand at = pending.back();
    pending.pop_back();
    if (!is_xor_subtree(pool, at)) {
      chain.operands.push_back(at);
      continue;
    }
    const TreeNode& node = pool[at.value];
    chain.inner.push_back(at.value);
    // Two complements cancel in an XOR, so only their parity has to be kept.
    if ((node.flags & kNodeComplement) != 0) chain.inverted = !chain.inverted;
    pending.push_back(right_operand(node));
    pending.push_back(left_operand(node));
  }
  return chain;
}

// The XOR of operands [first, last): the first half (rounded up) on the left.
Operand balanced(NodePool& pool, const std::vector<Operand>& operands, std::size_t first, std::size_t last) {
  if (last - first == 1) return operands[first];
  // Five operands split into three and two. The range is never empty, as both halves of two or
  // more operands hold at least one.
  const std::size_t middle = first + (last - first + 1) / 2;
  const Operand left = balanced(pool, operands, first, middle);
  const Operand right = balanced(pool, operands, middle, last);
  const std::int32_t node = pool.make();
  set_operands(pool[node], kXorFirst, left, right);
  return {OperandKind::Subtree, false, node};
}

}  // namespace

void xor_balance(NodePool& pool, std::int32_t root) {
  if (root == kNoNode || !is_xor(pool[root].kind) || (pool[root].flags & kNodeKeepXor) == 0) return;
  const Chain chain = chain_of(pool, root);
  const std::size_t n = chain.operands.size();
  if (n < kFewestRegrouped) return;
  // The operands are already copied into the chain, so the old nodes can go first. Five operands
  // release three inner nodes and make three new ones.
  for (const std::int32_t node : chain.inner) pool.release(node);
  const std::size_t middle = (n + 1) / 2;
  const Operand left = balanced(pool, chain.operands, 0, middle);
  const Operand right = balanced(pool, chain.operands, middle, n);
  TreeNode& target = pool[root];
  set_operands(target, kXorFirst, left, right);
  // Toggled, not set, because the root may carry a complement of its own that cancels this one.
  if (chain.inverted) target.flags ^= kNodeComplement;
}

}  // namespace drom::mapping
