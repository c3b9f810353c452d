// Product terms wider than a block's inputs: a block reads at most `input_limit` signals
// through the UIM, so a product of more literals can never be placed. Its literals move, a
// part at a time, into product-term nodes (locals of one product each) that the product
// reads instead; a node made for one product serves every later product that holds all of
// its literals, so that a counter's carries share their low-order nodes as a chain.
#include <algorithm>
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

struct Node {
  int id;
  std::vector<Literal> literals;  // sorted
};

class Splitter {
 public:
  Splitter(Fct& fct, int limit) : fct_(fct), limit_(limit) {}

  // The product rewritten until it reads at most the limit's literals; true when it changed.
  bool Narrow(TreePtr& product) {
    std::vector<Literal> literals;
    if (!ProductLiterals(product.get(), literals) || static_cast<int>(literals.size()) <= limit_) return false;
    while (static_cast<int>(literals.size()) > limit_) {
      // The widest node whose literals the product holds takes their place.
      const Node* best = nullptr;
      for (const Node& node : nodes_)
        if (std::includes(literals.begin(), literals.end(), node.literals.begin(), node.literals.end()) &&
            (best == nullptr || node.literals.size() > best->literals.size()))
          best = &node;
      if (best != nullptr) {
        std::vector<Literal> rest;
        std::set_difference(literals.begin(), literals.end(), best->literals.begin(), best->literals.end(),
                            std::back_inserter(rest));
        rest.emplace_back(best->id, false);
        std::sort(rest.begin(), rest.end());
        literals = std::move(rest);
        continue;
      }
      // Otherwise a new node takes the first half of the literals (at least what is over
      // the limit), so that the products after it can still add their own.
      const std::size_t take =
          std::max<std::size_t>(literals.size() - static_cast<std::size_t>(limit_) + 1, literals.size() / 2);
      std::vector<Literal> part(literals.begin(), literals.begin() + static_cast<long>(take));
      const int id = NewPlainLocal(fct_, AndOf(part));
      nodes_.push_back({id, std::move(part)});
    }
    product = AndOf(literals);
    return true;
  }

 private:
  Fct& fct_;
  int limit_;
  std::vector<Node> nodes_;
};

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
  Splitter splitter(fct, input_limit);
  bool changed = false;
  List<SingleFct*> work;
  for (auto& eq : fct.Eqs) work.add(eq.get());
  for (SingleFct* eq : work) {
    if (!eq->On) continue;
    TreePtr* at = &eq->On;
    while (((*at)->selector == kAnd || (*at)->selector == kOr) && (*at)->sons.count() == 1) at = &(*at)->sons.at(1);
    if ((*at)->selector == kAnd) {
      changed = splitter.Narrow(*at) || changed;
    } else if ((*at)->selector == kOr) {
      for (auto& son : (*at)->sons.items()) changed = splitter.Narrow(son) || changed;
    }
  }
  return changed;
}

}  // namespace drom::cpld
