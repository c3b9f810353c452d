// Chains read off a sum of products: each found chain, evaluated node by node from the
// bottom, is checked at every point against the function written apart (a > b, a == b, a
// parity), and functions without a chain give none. The covers name every variable in every
// product, so the chain's order is found from the reverse of the products' order.
#include "fitters/kit/bdd/bdd_chain.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/fct/tree_ops.hpp"

namespace bdd_chain_test {

using namespace drom::fitkit;

// A point of the variables 1 .. n: bit i - 1 of the mask is variable i.
using Meaning = std::function<bool(unsigned)>;

TreePtr Leaf(int id, bool plain) {
  TreePtr leaf = FctTreeNewVar(id);
  return plain ? std::move(leaf) : FctTreeNewNot(std::move(leaf));
}

// The sum of the minterms of the function over variables 1 .. n, as the compiler would write
// an expanded equation: every product names every variable.
TreePtr MintermSum(int n, const Meaning& meaning) {
  TreePtr sum = FctTreeNew();
  sum->selector = kOr;
  for (unsigned point = 0; point < (1u << n); ++point) {
    if (!meaning(point)) continue;
    TreePtr product = FctTreeNew();
    product->selector = kAnd;
    for (int i = 1; i <= n; ++i) product->sons.add(Leaf(i, (point >> (i - 1) & 1u) != 0));
    sum->sons.add(std::move(product));
  }
  return sum;
}

bool Bit(unsigned point, int id) { return (point >> (id - 1) & 1u) != 0; }

bool Evaluate(const Chain& chain, unsigned point) {
  bool below = false;
  for (const ChainNode& node : chain.nodes) {
    std::vector<bool> columns;
    for (const int id : node.vars) columns.push_back(Bit(point, id));
    if (node.reads_below) columns.push_back(below);
    bool value = false;
    for (const std::string& product : node.products) {
      EXPECT_EQ(product.size(), columns.size());
      bool all = true;
      for (std::size_t c = 0; c < product.size() && c < columns.size(); ++c)
        if (product[c] != '-' && (product[c] == '1') != columns[c]) all = false;
      value = value || all;
    }
    below = value;
  }
  return below;
}

// Variables: a_i is 2i + 1, b_i is 2i + 2 (bit 0 lowest), so the input list does not
// already hold the graph's order.
bool A(unsigned point, int i) { return Bit(point, 2 * i + 1); }
bool B(unsigned point, int i) { return Bit(point, 2 * i + 2); }
unsigned Word(unsigned point, int bits, bool (*pick)(unsigned, int)) {
  unsigned word = 0;
  for (int i = 0; i < bits; ++i) word |= (pick(point, i) ? 1u : 0u) << i;
  return word;
}

struct Case {
  const char* name;
  int vars;
  Meaning meaning;
  int nodes;  // 0: no chain
  int most_products;
};

TEST(BddChain, ChainsAgainstTheirMeaning) {
  const std::vector<Case> cases = {
      {"a > b, 4 bits", 8, [](unsigned p) { return Word(p, 4, A) > Word(p, 4, B); }, 4, 3},
      {"a == b, 4 bits", 8, [](unsigned p) { return Word(p, 4, A) == Word(p, 4, B); }, 4, 2},
      {"a >= b, 3 bits", 6, [](unsigned p) { return Word(p, 3, A) >= Word(p, 3, B); }, 3, 3},
      {"odd parity of 6", 6, [](unsigned p) { return __builtin_popcount(p) % 2 == 1; }, 5, 2},
      {"majority of 5", 5, [](unsigned p) { return __builtin_popcount(p) >= 3; }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitRun run;
    const TreePtr sum = MintermSum(c.vars, c.meaning);
    const std::optional<Chain> chain = FindChain(run, sum.get(), 4);
    if (c.nodes == 0) {
      EXPECT_FALSE(chain.has_value());
      continue;
    }
    ASSERT_TRUE(chain.has_value());
    EXPECT_EQ(static_cast<int>(chain->nodes.size()), c.nodes);
    for (const ChainNode& node : chain->nodes) EXPECT_LE(static_cast<int>(node.products.size()), c.most_products);
    EXPECT_FALSE(chain->nodes.front().reads_below);
    for (std::size_t k = 1; k < chain->nodes.size(); ++k) EXPECT_TRUE(chain->nodes[k].reads_below);
    for (unsigned point = 0; point < (1u << c.vars); ++point)
      ASSERT_EQ(Evaluate(*chain, point), c.meaning(point)) << "at point " << point;
    EXPECT_EQ(ChainCells(*chain, 5), c.nodes);
    // With the top node's complement sum the chain computes the complement.
    Chain inverse = *chain;
    inverse.nodes.back().products = chain->top_complement;
    for (unsigned point = 0; point < (1u << c.vars); ++point)
      ASSERT_EQ(Evaluate(inverse, point), !c.meaning(point)) << "at point " << point;
  }
}

TEST(BddChain, SmallFunctionSumIsMinimal) {
  // maj(x, y, z): the three products of two literals; x ^ y: two of two; constant 1: one
  // product of no literal; constant 0: none.
  const std::vector<bool> maj = {false, false, false, true, false, true, true, true};
  const std::vector<std::string> sum = SmallFunctionSum(3, maj);
  ASSERT_EQ(sum.size(), 3u);
  for (const std::string& product : sum) EXPECT_EQ(std::count(product.begin(), product.end(), '-'), 1);
  EXPECT_EQ(SmallFunctionSum(2, {false, true, true, false}).size(), 2u);
  EXPECT_EQ(SmallFunctionSum(2, {true, true, true, true}), std::vector<std::string>{"--"});
  EXPECT_TRUE(SmallFunctionSum(2, {false, false, false, false}).empty());
}

}  // namespace bdd_chain_test
