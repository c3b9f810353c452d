#include "compiler/phases/mapping/product_bound.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace drom::mapping {
namespace {

constexpr std::uint64_t kOver = kMaxProducts + 1;

std::uint64_t capped(std::uint64_t count) { return std::min(count, kOver); }

// The exact product counts of a subtree and of its complement (each at most kOver) and
// its variables.
struct Counted {
  std::uint64_t plain = 1;
  std::uint64_t complement = 1;
  std::unordered_set<std::int32_t> variables;
};

using Known = std::optional<Counted>;

// The operand's count, taken out of `counts` (each subtree has one parent).
Known take_operand(const Operand& operand, std::unordered_map<std::int32_t, Known>& counts) {
  if (operand.kind == OperandKind::Symbol) return Counted{1, 1, {operand.value}};
  if (operand.kind == OperandKind::Constant) return std::nullopt;
  const auto found = counts.find(operand.value);
  if (found == counts.end()) return std::nullopt;
  Known known = std::move(found->second);
  counts.erase(found);
  return known;
}

// The variables of both into the larger set; false when they share one.
bool join_disjoint(std::unordered_set<std::int32_t>& into, std::unordered_set<std::int32_t>& other) {
  if (into.size() < other.size()) std::swap(into, other);
  for (const std::int32_t v : other)
    if (!into.insert(v).second) return false;
  return true;
}

// A and B without shared variables: A OR B; A AND B; A XOR B = A !B + !A B and
// !(A XOR B) = A B + !A !B.
Known node_count(const TreeNode& node, Known a, Known b) {
  if (!a || !b || !join_disjoint(a->variables, b->variables)) return std::nullopt;
  Counted result;
  result.variables = std::move(a->variables);
  if (is_or(node.kind)) {
    result.plain = capped(a->plain + b->plain);
    result.complement = capped(a->complement * b->complement);
  } else if (is_and(node.kind)) {
    result.plain = capped(a->plain * b->plain);
    result.complement = capped(a->complement + b->complement);
  } else {
    result.plain = capped(a->plain * b->complement + a->complement * b->plain);
    result.complement = capped(a->plain * b->plain + a->complement * b->complement);
  }
  if ((node.flags & kNodeComplement) != 0) std::swap(result.plain, result.complement);
  return result;
}

// The rows of an XOR kept on the cell: its two sides one after the other in one frame, a
// complement of the XOR taken by its left side; 0 for any other node.
std::uint64_t kept_xor_rows(const TreeNode& node, const Counted& left, const Counted& right) {
  if (!is_xor(node.kind) || (node.flags & kNodeKeepXor) == 0) return 0;
  const bool inverted = (node.flags & kNodeComplement) != 0;
  return (inverted ? left.complement : left.plain) + right.plain;
}

}  // namespace

void check_product_count(std::size_t products, std::size_t factors, std::string_view output,
                         MappingMessages& messages) {
  if (factors != 0 && products > kMaxProducts / factors) messages.refuse_products(output);
}

void check_xor_expansion(const NodePool& pool, std::int32_t root, std::string_view output,
                         MappingMessages& messages) {
  if (root == kNoNode) return;
  // Counted backwards: children come first.
  const std::vector<std::int32_t> order = nodes_parents_first(pool, root);
  std::unordered_map<std::int32_t, Known> counts;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const TreeNode& node = pool[*it];
    Known known;
    if (node.kind == kLeaf) {
      known = Counted{1, 1, {node.right}};
    } else if (is_operator(node.kind)) {
      Known left = take_operand(left_operand(node), counts);
      Known right = take_operand(right_operand(node), counts);
      if (left && right && kept_xor_rows(node, *left, *right) > kMaxProducts)
        messages.refuse_products(output);
      known = node_count(node, std::move(left), std::move(right));
      if (known && is_xor(node.kind) && (node.flags & kNodeKeepXor) == 0 && known->plain > kMaxProducts)
        messages.refuse_products(output);
    }
    counts[*it] = std::move(known);
  }
}

}  // namespace drom::mapping
