// Multiplying out every AND over an OR into a sum of products, with literal merging and
// absorption.
#include <algorithm>
#include <vector>

#include "compiler/phases/mapping/demorgan.hpp"
#include "compiler/phases/mapping/product_bound.hpp"
#include "compiler/phases/mapping/product_list.hpp"

namespace drom::mapping {
namespace {

// The products of an operand; `one` when the operand is the constant 1 (no products).
struct OperandProducts {
  bool one = false;
  ProductList products;
};

void add_literal(Product& product, const Literal& literal) {
  if (product.is_false) return;
  for (const Literal& held : product.literals) {
    if (held.variable != literal.variable) continue;
    if (held.complemented != literal.complemented) {
      product.is_false = true;
      product.literals.clear();
    }
    return;
  }
  product.literals.push_back(literal);
}

void add_product(Product& product, const Product& factor) {
  if (factor.is_false) {
    product.is_false = true;
    product.literals.clear();
    return;
  }
  for (const Literal& literal : factor.literals) add_literal(product, literal);
}

Product false_product() {
  Product product;
  product.is_false = true;
  return product;
}

Literal literal_of(const Operand& operand) { return {operand.value, operand.complemented}; }

// The one product of an operand without an OR: all the literals of an AND, a leaf or a
// constant (constant-1 factors add nothing, a constant-0 factor makes it false).
Product product_of(const NodePool& pool, std::int32_t root, MappingMessages& messages) {
  Product product;
  const auto take = [&](const Operand& operand, std::vector<std::int32_t>& pending) {
    if (operand.kind == OperandKind::Symbol) {
      add_literal(product, literal_of(operand));
    } else if (operand.kind == OperandKind::Constant) {
      if (operand.value == 0) add_product(product, false_product());
    } else {
      pending.push_back(operand.value);
    }
  };
  std::vector<std::int32_t> pending = {root};
  while (!pending.empty()) {
    const std::int32_t at = pending.back();
    pending.pop_back();
    const TreeNode& node = pool[at];
    if (node.kind == kLeaf || node.kind == kConstant) {
      take(operand_of_node(node, at), pending);
    } else if (is_and(node.kind)) {
      take(left_operand(node), pending);
      take(right_operand(node), pending);
    } else {
      messages.error(kInternalNodeKind, "");
    }
  }
  return product;
}

bool is_constant_operand(const NodePool& pool, const Operand& operand, int value) {
  if (operand.kind == OperandKind::Constant) return operand.value == value;
  return operand.kind == OperandKind::Subtree && pool[operand.value].kind == kConstant &&
         constant_value(pool[operand.value]) == value;
}

// What one operand of an OR gives on its own: nothing for an OR subtree (it is taken on
// its own) or a constant 0.
enum class ItemKind { None, Literal, Subtree };
struct Item {
  ItemKind kind = ItemKind::None;
  Product product;
};

Item item_of(const NodePool& pool, const Operand& operand, MappingMessages& messages) {
  Item item;
  if (is_constant_operand(pool, operand, 0)) return item;
  if (operand.kind == OperandKind::Symbol) {
    item.kind = ItemKind::Literal;
    add_literal(item.product, literal_of(operand));
  } else if (operand.kind == OperandKind::Subtree && !is_or(pool[operand.value].kind)) {
    item.kind = ItemKind::Subtree;
    item.product = product_of(pool, operand.value, messages);
  }
  return item;
}

// The products of an operand (a sum of products or a single product).
OperandProducts products_of(const NodePool& pool, std::int32_t root, MappingMessages& messages) {
  OperandProducts result;
  if (!is_or(pool[root].kind)) {
    result.products.push_back(product_of(pool, root, messages));
    return result;
  }
  // OR nodes in the order node, right subtree, left subtree.
  std::vector<std::int32_t> ors;
  std::vector<std::int32_t> pending = {root};
  while (!pending.empty()) {
    const std::int32_t at = pending.back();
    pending.pop_back();
    const TreeNode& node = pool[at];
    ors.push_back(at);
    const Operand left = left_operand(node);
    const Operand right = right_operand(node);
    if (is_constant_operand(pool, left, 1) || is_constant_operand(pool, right, 1)) {
      result.one = true;
      return result;
    }
    if (left.kind == OperandKind::Subtree && is_or(pool[left.value].kind)) pending.push_back(left.value);
    if (right.kind == OperandKind::Subtree && is_or(pool[right.value].kind)) pending.push_back(right.value);
  }
  for (auto it = ors.rbegin(); it != ors.rend(); ++it) {
    const TreeNode& node = pool[*it];
    Item left = item_of(pool, left_operand(node), messages);
    Item right = item_of(pool, right_operand(node), messages);
    if (left.kind == ItemKind::None && right.kind == ItemKind::None) {
      if (result.products.empty()) result.products.push_back(false_product());
      continue;
    }
    // Two literals: the right first; a literal beside a subtree: the literal first; two
    // subtrees: the left first.
    const bool right_first = right.kind == ItemKind::Literal;
    Item& first = right_first ? right : left;
    Item& second = right_first ? left : right;
    if (first.kind != ItemKind::None) result.products.push_back(std::move(first.product));
    if (second.kind != ItemKind::None) result.products.push_back(std::move(second.product));
  }
  return result;
}

// P times S: one copy of P per product of S, each copy multiplied by that product.
void multiply(ProductList& products, const OperandProducts& factor, std::string_view output,
              MappingMessages& messages) {
  if (factor.one) return;
  check_product_count(products.size(), factor.products.size(), output, messages);
  ProductList result;
  result.reserve(products.size() * factor.products.size());
  for (const Product& term : factor.products) {
    for (const Product& product : products) {
      result.push_back(product);
      add_product(result.back(), term);
    }
  }
  products = std::move(result);
}

std::int32_t make_leaf(NodePool& pool, const Literal& literal) {
  const std::int32_t node = pool.make();
  pool[node].kind = kLeaf;
  pool[node].flags = literal.complemented ? kNodeComplement : 0;
  pool[node].right = literal.variable;
  return node;
}

std::int32_t make_operator(NodePool& pool, std::uint8_t base, std::int32_t left, std::int32_t right) {
  const std::int32_t node = pool.make();
  pool[node].kind = base;
  fold_operands(pool, node, left, right);
  return node;
}

void make_constant(NodePool& pool, std::int32_t node, int value) {
  TreeNode& target = pool[node];
  target = TreeNode{};
  target.kind = kConstant;
  target.right = value;
}

// N becomes the sum of the surviving products: each an AND chain (newest literal
// outermost), each new product the left operand of an OR over the sum so far.
void rebuild(NodePool& pool, std::int32_t node, ProductList& products, bool received) {
  if (!received) return make_constant(pool, node, 1);
  absorb(products);
  std::int32_t sum = kNoNode;
  for (const Product& product : products) {
    if (product.dropped) continue;
    // A product of constant-1 factors only absorbed every other one.
    if (product.literals.empty()) {
      tree_free(pool, sum);
      return make_constant(pool, node, 1);
    }
    std::int32_t chain = kNoNode;
    for (auto it = product.literals.rbegin(); it != product.literals.rend(); ++it) {
      const std::int32_t leaf = make_leaf(pool, *it);
      chain = chain == kNoNode ? leaf : make_operator(pool, kAndFirst, leaf, chain);
    }
    sum = sum == kNoNode ? chain : make_operator(pool, kOrFirst, chain, sum);
  }
  if (sum == kNoNode) return make_constant(pool, node, 0);
  pool[node] = pool[sum];
  pool.release(sum);
}

// Multiplies out the AND node `node` (its operands already folded) in place; false when
// the node has no subtree operand to multiply.
bool multiply_out(NodePool& pool, std::int32_t node, MappingMessages& messages, std::string_view output) {
  const TreeNode& target = pool[node];
  const Operand left = left_operand(target);
  const Operand right = right_operand(target);
  ProductList products;
  bool received = true;
  switch (operand_form(target.kind)) {
    case 0: {  // sub, sub
      OperandProducts first = products_of(pool, left.value, messages);
      if (first.one) {
        first = products_of(pool, right.value, messages);
        received = !first.one;
        products = std::move(first.products);
      } else {
        products = std::move(first.products);
        multiply(products, products_of(pool, right.value, messages), output, messages);
      }
      break;
    }
    case 1:
    case 2: {  // sub, literal
      OperandProducts first = products_of(pool, left.value, messages);
      products = std::move(first.products);
      if (first.one) products.emplace_back();
      for (Product& product : products) add_literal(product, literal_of(right));
      break;
    }
    case 3:
    case 4:  // literal, sub
      products.emplace_back();
      add_literal(products.back(), literal_of(left));
      multiply(products, products_of(pool, right.value, messages), output, messages);
      break;
    case 22:
    case 24: {  // sub, 1 and 1, sub
      OperandProducts only =
          products_of(pool, left.kind == OperandKind::Subtree ? left.value : right.value, messages);
      received = !only.one;
      products = std::move(only.products);
      break;
    }
    case 21:
    case 23:  // sub, 0 and 0, sub
      break;
    default:
      return false;
  }
  const bool zero = operand_form(target.kind) == 21 || operand_form(target.kind) == 23;
  if (left.kind == OperandKind::Subtree) tree_free(pool, left.value);
  if (right.kind == OperandKind::Subtree) tree_free(pool, right.value);
  if (zero) {
    make_constant(pool, node, 0);
  } else {
    rebuild(pool, node, products, received);
  }
  return true;
}

bool has_or_subtree(const NodePool& pool, const TreeNode& node) {
  const std::int32_t left = left_subtree(node);
  const std::int32_t right = right_subtree(node);
  return (left != kNoNode && is_or(pool[left].kind)) || (right != kNoNode && is_or(pool[right].kind));
}

}  // namespace

void distribute_and(NodePool& pool, std::int32_t root, MappingMessages& messages, std::string_view output) {
  if (root == kNoNode) return;
  // AND nodes with a subtree operand, in the order node, right subtree, left subtree;
  // taken backwards, descendants come before their ancestors.
  std::vector<std::int32_t> found;
  std::vector<std::int32_t> pending = {root};
  while (!pending.empty()) {
    const std::int32_t at = pending.back();
    pending.pop_back();
    const TreeNode& node = pool[at];
    const std::int32_t left = left_subtree(node);
    const std::int32_t right = right_subtree(node);
    if (is_and(node.kind) && (left != kNoNode || right != kNoNode)) found.push_back(at);
    if (left != kNoNode) pending.push_back(left);
    if (right != kNoNode) pending.push_back(right);
  }
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    while (is_and(pool[*it].kind) && has_or_subtree(pool, pool[*it])) {
      refold_node(pool, *it);
      if (!multiply_out(pool, *it, messages, output)) break;
    }
  }
}

}  // namespace drom::mapping
