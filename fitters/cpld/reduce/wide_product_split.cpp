// Product terms wider than a block's inputs: a block reads at most `input_limit` signals
// through the UIM, so a product of more literals can never be placed. Part of its literals
// move into a product-term node (a local of one product) that the product reads instead. The
// wide products are looked at together: a node takes the literals that the narrowest of them
// shares with as many of the others as still leaves it narrow enough, and every product wider
// than the node that holds all of them reads the node (a narrower product that reads it too
// leaves its block more inputs). A counter's carries (bit k toggles on the AND of the
// k lower bits) so share one node of the lowest bits instead of a chain of small ones, and
// the counter takes its registers and the one or two nodes its width needs.
#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// A literal: the variable's Id and whether it is read inverted.
using Literal = std::pair<int, bool>;

// The literals of an AND of literals, in the order of their variables; false for any other tree.
bool ProductLiterals(const FctTree* tree, std::vector<Literal>& out) {
  out.clear();
  if (tree == nullptr || tree->selector != kAnd) return false;
  for (const auto& son : tree->sons) {
    if (!IsLiteral(son.get())) return false;
    const bool inverted = son->selector == kNot;
    const FctTree* leaf = inverted ? son->sons.at(1).get() : son.get();
    out.emplace_back(static_cast<int>(leaf->value), inverted);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

TreePtr LiteralTree(const Literal& l) {
  TreePtr leaf = FctTreeNewVar(l.first);
  return l.second ? FctTreeNewNot(std::move(leaf)) : std::move(leaf);
}

TreePtr AndOf(const std::vector<Literal>& literals) {
  TreePtr tree = FctTreeNew();
  tree->selector = kAnd;
  for (const Literal& l : literals) tree->sons.add(LiteralTree(l));
  return tree;
}

// Every product of the design: where its tree hangs and its literals.
struct Product {
  TreePtr* at;
  std::vector<Literal> literals;  // sorted
  bool changed = false;
};

std::vector<Product> DesignProducts(Fct& fct) {
  std::vector<Product> products;
  std::vector<Literal> literals;
  const auto take = [&](TreePtr& tree) {
    if (ProductLiterals(tree.get(), literals)) products.push_back({&tree, literals});
  };
  for (auto& eq : fct.Eqs) {
    if (!eq->On) continue;
    TreePtr* at = &eq->On;
    while (((*at)->selector == kAnd || (*at)->selector == kOr) && (*at)->sons.count() == 1) at = &(*at)->sons.at(1);
    if ((*at)->selector == kAnd) {
      take(*at);
    } else if ((*at)->selector == kOr) {
      for (auto& son : (*at)->sons.items()) take(son);
    }
  }
  return products;
}

// The most literals a node takes: a fifth of the limit stays free, so that the block that
// holds a node, or the products that read it, is not left with every UIM line of its block
// in use (a full block often does not route).
std::size_t NodeWidth(int limit) { return static_cast<std::size_t>(std::max(2, limit * 4 / 5)); }

// The literals of the next node: those of the narrowest wide product, narrowed to what it
// shares with each other wide product in turn while that still leaves it a node of enough
// literals to bring it to the limit; past the node width, the literals most products hold.
std::vector<Literal> NodeLiterals(const std::vector<Product>& products, int limit) {
  const Product* narrowest = nullptr;
  for (const Product& p : products)
    if (static_cast<int>(p.literals.size()) > limit &&
        (narrowest == nullptr || p.literals.size() < narrowest->literals.size()))
      narrowest = &p;
  const std::size_t width = NodeWidth(limit);
  const std::size_t need = std::min(narrowest->literals.size() - static_cast<std::size_t>(limit) + 1, width);
  std::vector<Literal> shared = narrowest->literals;
  for (const Product& p : products) {
    if (&p == narrowest || static_cast<int>(p.literals.size()) <= limit) continue;
    std::vector<Literal> common;
    std::set_intersection(shared.begin(), shared.end(), p.literals.begin(), p.literals.end(),
                          std::back_inserter(common));
    if (common.size() >= need) shared = std::move(common);
  }
  if (shared.size() <= width) return shared;
  std::map<Literal, int> held;
  for (const Product& p : products)
    for (const Literal& l : p.literals) ++held[l];
  std::stable_sort(shared.begin(), shared.end(),
                   [&](const Literal& x, const Literal& y) { return held[x] > held[y]; });
  shared.resize(width);
  std::sort(shared.begin(), shared.end());
  return shared;
}

}  // namespace

int WidestProduct(const Fct& fct) {
  std::size_t widest = 0;
  std::vector<Literal> literals;
  for (const auto& eq : fct.Eqs) {
    const FctTree* at = eq->On.get();
    if (at == nullptr) continue;
    at = UnwrappedNode(const_cast<FctTree*>(at));
    if (ProductLiterals(at, literals)) widest = std::max(widest, literals.size());
    if (at->selector == kOr)
      for (const auto& son : at->sons)
        if (ProductLiterals(son.get(), literals)) widest = std::max(widest, literals.size());
  }
  return static_cast<int>(widest);
}

bool WideProductSplit(Fct& fct, int input_limit) {
  if (input_limit < 2) return false;
  std::vector<Product> products = DesignProducts(fct);
  const auto wide = [&](const Product& p) { return static_cast<int>(p.literals.size()) > input_limit; };
  bool changed = false;
  // Each node leaves the narrowest wide product at least one literal narrower, so this ends.
  while (std::any_of(products.begin(), products.end(), wide)) {
    std::vector<Literal> node = NodeLiterals(products, input_limit);
    const Literal read(NewPlainLocal(fct, AndOf(node)), false);
    for (Product& p : products) {
      if (p.literals.size() <= node.size() ||
          !std::includes(p.literals.begin(), p.literals.end(), node.begin(), node.end()))
        continue;
      std::vector<Literal> rest;
      std::set_difference(p.literals.begin(), p.literals.end(), node.begin(), node.end(), std::back_inserter(rest));
      rest.insert(std::upper_bound(rest.begin(), rest.end(), read), read);
      p.literals = std::move(rest);
      p.changed = true;
    }
    changed = true;
  }
  for (const Product& p : products)
    if (p.changed) *p.at = AndOf(p.literals);
  return changed;
}

}  // namespace drom::cpld
