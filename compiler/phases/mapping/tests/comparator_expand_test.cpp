// The comparison a > b of two n-bit numbers as a user writes it, bit by bit from the top:
//   gt = a<n-1> & !b<n-1> # !(a<n-1> $ b<n-1>) & (a<n-2> & !b<n-2> # ... (a0 & !b0))
// multiplied out. Its sum is known without the compiler: for each bit i, a_i & !b_i with
// every higher bit j equal (a_j & b_j or !a_j & !b_j), 2^n - 1 products of which none
// lies within another. The rewritten tree must hold exactly these, once each. Absorption
// compares each product with those kept (a trie of their literals); the sums of this
// shape, long prefixes shared by thousands of products, are the ones whose lookups grew
// past their size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "compiler/phases/mapping/demorgan.hpp"
#include "compiler/phases/mapping/expression_reader.hpp"
#include "tests/support/captured_output.hpp"

namespace drom::mapping {
namespace comparator_expand_test {

using common::ExprOp;

// Symbol numbers: a_i is i, b_i is n + i.
ExprOp symbol(int value, bool negated) {
  return {common::kOpSymbol, static_cast<std::uint8_t>(common::kOpSym | (negated ? common::kOpPol : 0)),
          static_cast<std::uint32_t>(value)};
}
ExprOp op(std::uint8_t code) { return {code, 0, 0}; }
ExprOp open(bool negated) { return {common::kOpOpen, negated ? common::kOpPol : std::uint8_t{0}, 0}; }
ExprOp close() { return {common::kOpClose, 0, 0}; }

std::vector<ExprOp> comparator_body(int n) {
  std::vector<ExprOp> body;
  for (int i = n - 1; i > 0; --i) {
    // a_i & !b_i # !(a_i $ b_i) & (
    body.insert(body.end(), {symbol(i, false), op(common::kOpAnd), symbol(n + i, true), op(common::kOpOr),
                             open(true), symbol(i, false), op(common::kOpXor), symbol(n + i, false), close(),
                             op(common::kOpAnd), open(false)});
  }
  body.insert(body.end(), {symbol(0, false), op(common::kOpAnd), symbol(n, true)});
  for (int i = 1; i < n; ++i) body.push_back(close());
  return body;
}

// A product as its literals, 2 v + 1 for the complement of v, sorted.
using Product = std::vector<int>;

std::set<Product> expected_products(int n) {
  std::set<Product> sum;
  for (int i = 0; i < n; ++i) {
    const int higher = n - 1 - i;
    for (int equal = 0; equal < (1 << higher); ++equal) {
      Product p = {2 * i, 2 * (n + i) + 1};
      for (int j = i + 1; j < n; ++j) {
        const int complemented = (equal >> (j - i - 1)) & 1;
        p.push_back(2 * j + complemented);
        p.push_back(2 * (n + j) + complemented);
      }
      std::sort(p.begin(), p.end());
      sum.insert(p);
    }
  }
  return sum;
}

int literal_of(const Operand& operand) { return 2 * operand.value + (operand.complemented ? 1 : 0); }

// The products of a sum of products, each an AND chain below ORs.
void collect(const NodePool& pool, std::int32_t at, std::vector<Product>& products, Product* current) {
  const TreeNode& node = pool[at];
  if (is_or(node.kind)) {
    for (const Operand& side : {left_operand(node), right_operand(node)}) {
      if (side.kind == OperandKind::Subtree) {
        collect(pool, side.value, products, nullptr);
      } else {
        ASSERT_EQ(side.kind, OperandKind::Symbol);
        products.push_back({literal_of(side)});
      }
    }
    return;
  }
  Product own;
  Product& into = current != nullptr ? *current : own;
  if (node.kind == kLeaf) {
    into.push_back(2 * node.right + ((node.flags & kNodeComplement) != 0 ? 1 : 0));
  } else {
    ASSERT_TRUE(is_and(node.kind)) << int{node.kind};
    for (const Operand& side : {left_operand(node), right_operand(node)}) {
      if (side.kind == OperandKind::Subtree) {
        collect(pool, side.value, products, &into);
      } else {
        ASSERT_EQ(side.kind, OperandKind::Symbol);
        into.push_back(literal_of(side));
      }
    }
  }
  if (current == nullptr) products.push_back(own);
}

struct Captured {
  Captured() { messages.set_output(out.stream()); }
  test_support::CapturedOutput out;
  MappingMessages messages;
};

TEST(ComparatorExpand, SumIsTheComparisonsProductsOnceEach) {
  for (const int n : {1, 2, 5, 10}) {
    SCOPED_TRACE(n);
    Captured out;
    NodePool pool;
    ExpressionReader reader(pool, out.messages);
    const std::int32_t root = reader.read(comparator_body(n), false).root;
    ASSERT_NE(root, kNoNode);
    demorgan_expand(pool, root, {.has_sum_cell = true}, out.messages);
    EXPECT_EQ(out.messages.error_count(), 0) << out.out.text();
    std::vector<Product> products;
    collect(pool, root, products, nullptr);
    for (Product& p : products) std::sort(p.begin(), p.end());
    const std::set<Product> distinct(products.begin(), products.end());
    EXPECT_EQ(products.size(), distinct.size()) << "a product is there twice";
    EXPECT_EQ(distinct, expected_products(n));
    EXPECT_EQ(products.size(), (std::size_t{1} << n) - 1);
    tree_free(pool, root);
  }
}

}  // namespace comparator_expand_test
}  // namespace drom::mapping
