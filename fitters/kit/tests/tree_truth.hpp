#pragma once
// Test helpers: the truth table of an expression tree over inputs with Ids 1 .. n, worked out
// 64 points at a time, written apart from the kit's conversions it checks. Point p gives the
// input of Id i the value of bit i - 1 of p. A leaf of another Id is the function of that
// variable's equation in a function system (so a whole system is checked over its inputs).
// Also: random trees, mutations of a tree, and a cover as text cubes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "tests/support/truth_table.hpp"

namespace tree_truth {

using namespace drom::fitkit;
using Table = std::vector<std::uint64_t>;  // bit p % 64 of word p / 64: the value at point p

class Truth {
 public:
  // Inputs 1 .. n; leaves of other Ids are looked up in fct (which may be none).
  Truth(int n, const Fct* fct = nullptr) : n_(n), words_(((std::size_t{1} << n) + 63) / 64), fct_(fct) {}

  Table Of(const FctTree* tree) {
    if (tree == nullptr) return Fail("absent tree");
    switch (tree->selector) {
      case kConst:
        return Filled(tree->value != 0);
      case kVarLeaf:
        return OfVar(static_cast<int>(tree->value));
      case kNot: {
        Table t = Of(tree->sons.at(1).get());
        for (auto& word : t) word = ~word;
        return Masked(t);
      }
      case kAnd:
      case kOr: {
        const bool is_and = tree->selector == kAnd;
        Table t = Filled(is_and);
        for (const auto& son : tree->sons) {
          const Table s = Of(son.get());
          for (std::size_t k = 0; k < t.size(); ++k) t[k] = is_and ? t[k] & s[k] : t[k] | s[k];
        }
        return t;
      }
      default:
        return Fail(std::string("selector ") + tree->selector);
    }
  }

  // The function of a variable: an input's column, else its equation's ON tree.
  Table OfVar(int id) {
    if (id >= 1 && id <= n_) {
      Table t(words_, 0);
      for (std::uint32_t p = 0; p < (std::uint32_t{1} << n_); ++p)
        if ((p >> (id - 1)) & 1u) t[p / 64] |= std::uint64_t{1} << (p % 64);
      return t;
    }
    if (auto known = memo_.find(id); known != memo_.end()) {
      if (known->second.empty()) return Fail("cycle through " + std::to_string(id));
      return known->second;
    }
    const SingleFct* sf = fct_ != nullptr ? SingleFctOfVar(*fct_, id) : nullptr;
    if (sf == nullptr) return Fail("no equation of " + std::to_string(id));
    memo_[id] = Table{};
    Table t = Of(sf->On.get());
    memo_[id] = t;
    return t;
  }

  drom::test_support::Points Points(const Table& t) const {
    drom::test_support::Points points(std::size_t{1} << n_);
    for (std::size_t p = 0; p < points.size(); ++p) points[p] = ((t[p / 64] >> (p % 64)) & 1u) != 0;
    return points;
  }

 private:
  Table Filled(bool one) const { return Masked(Table(words_, one ? ~std::uint64_t{0} : 0)); }
  Table Masked(Table t) const {
    if (n_ < 6) t[0] &= (std::uint64_t{1} << (std::size_t{1} << n_)) - 1;
    return t;
  }
  Table Fail(const std::string& why) {
    ADD_FAILURE() << "cannot evaluate: " << why;
    return Table(words_, 0);
  }

  int n_;
  std::size_t words_;
  const Fct* fct_;
  std::map<int, Table> memo_;  // empty while being worked out
};

// A random tree over the inputs 1 .. n (or over the given Ids): leaves, NOTs, ANDs and ORs of
// two or three sons, and now and then a constant.
inline TreePtr RandomTree(std::mt19937& rng, int n, int depth, const std::vector<int>* ids = nullptr) {
  const unsigned pick = rng() % 10;
  if (depth == 0 || pick < 3) {
    if (rng() % 25 == 0) return FctTreeNewConst(static_cast<long>(rng() % 2));
    if (ids != nullptr) return FctTreeNewVar((*ids)[rng() % ids->size()]);
    return FctTreeNewVar(1 + static_cast<int>(rng() % static_cast<unsigned>(n)));
  }
  if (pick < 4) return FctTreeNewNot(RandomTree(rng, n, depth - 1, ids));
  TreePtr node = FctTreeNew();
  node->selector = pick < 7 ? kAnd : kOr;
  const int sons = 2 + static_cast<int>(rng() % 2);
  for (int i = 0; i < sons; ++i) node->sons.add(RandomTree(rng, n, depth - 1, ids));
  return node;
}

// Copies of the tree that compute another function: the first OR son whose removal changes it
// and the first leaf whose inversion does (found in that order, depth first).
inline std::vector<TreePtr> TreeMutants(KitRun& run, const FctTree& tree, Truth& truth) {
  std::vector<TreePtr> result;
  const Table original = truth.Of(&tree);
  std::vector<TreePtr> candidates;
  // Walk the nodes by their path of son positions.
  std::vector<std::vector<int>> paths{{}};
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const FctTree* node = &tree;
    for (int pos : paths[k]) node = node->sons.at(pos).get();
    for (int pos = 1; pos <= node->sons.count(); ++pos) {
      auto child = paths[k];
      child.push_back(pos);
      paths.push_back(child);
    }
  }
  auto at = [](FctTree* root, const std::vector<int>& path, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) root = root->sons.at(path[i]).get();
    return root;
  };
  bool dropped = false, flipped = false;
  for (const auto& path : paths) {
    if (path.empty()) continue;
    TreePtr copy = FctTreeCopy(run, &tree);
    FctTree* parent = at(copy.get(), path, path.size() - 1);
    TreePtr& node = parent->sons.at(path.back());
    if (!dropped && parent->selector == kOr && parent->sons.count() >= 2) {
      TreePtr without = FctTreeCopy(run, &tree);
      auto& sons = at(without.get(), path, path.size() - 1)->sons.items();
      sons.erase(sons.begin() + (path.back() - 1));
      if (truth.Of(without.get()) != original) {
        result.push_back(std::move(without));
        dropped = true;
      }
    }
    if (!flipped && node->selector == kVarLeaf && parent->selector != kNot) {
      node = FctTreeNewNot(std::move(node));
      if (truth.Of(copy.get()) != original) {
        result.push_back(std::move(copy));
        flipped = true;
      }
    }
  }
  return result;
}

// The cubes of a cover as text over n positions.
inline std::vector<std::string> CoverText(KitRun& run, const DomList& cover, int n) {
  std::vector<std::string> texts;
  for (const PTerm& pt : cover) texts.push_back(PTermToString(run, pt, n, false));
  return texts;
}

}  // namespace tree_truth
