#pragma once
// Test helpers: random trees and random acyclic function systems to feed the kit's passes, and
// mutations of a tree that change its function, to show that a check notices a wrong result.
// Trees are built from the records directly, not by the kit's operations.
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/tests/fct_truth.hpp"

namespace fct_random {

using namespace drom::fitkit;

inline TreePtr Leaf(int id) {
  auto leaf = std::make_unique<FctTree>();
  leaf->selector = kVarLeaf;
  leaf->value = id;
  return leaf;
}

inline TreePtr Const(long value) {
  auto node = std::make_unique<FctTree>();
  node->selector = kConst;
  node->value = value;
  return node;
}

inline TreePtr Node(char selector, TreePtr son) {
  auto node = std::make_unique<FctTree>();
  node->selector = selector;
  node->sons.add(std::move(son));
  return node;
}

inline TreePtr Copy(const FctTree* tree) {
  auto copy = std::make_unique<FctTree>();
  copy->selector = tree->selector;
  copy->value = tree->value;
  for (const auto& son : tree->sons) copy->sons.add(Copy(son.get()));
  return copy;
}

// A random tree over the inputs 1 .. n (or over the given Ids): leaves, NOTs, ANDs and ORs of
// two or three sons, and now and then a constant.
inline TreePtr RandomTree(std::mt19937& rng, int n, int depth, const std::vector<int>* ids = nullptr) {
  const unsigned pick = rng() % 10;
  if (depth == 0 || pick < 3) {
    if (rng() % 25 == 0) return Const(static_cast<long>(rng() % 2));
    if (ids != nullptr) return Leaf((*ids)[rng() % ids->size()]);
    return Leaf(1 + static_cast<int>(rng() % static_cast<unsigned>(n)));
  }
  if (pick < 4) return Node(kNot, RandomTree(rng, n, depth - 1, ids));
  auto node = std::make_unique<FctTree>();
  node->selector = pick < 7 ? kAnd : kOr;
  const int sons = 2 + static_cast<int>(rng() % 2);
  for (int i = 0; i < sons; ++i) node->sons.add(RandomTree(rng, n, depth - 1, ids));
  return node;
}

// A random acyclic system: up to max_inputs inputs, some locals and outputs whose trees use
// inputs and the variables defined before them, with trivial equations (a leaf, the NOT of a
// leaf, a constant) and repeated small trees mixed in so that every simplification has work.
// The equations are listed in a shuffled order. Without XOR the trees use only NOT, AND and
// OR, as a netlist's gates arrive before XOR detection (the cover conversions take no XOR).
class RandomSystem {
 public:
  explicit RandomSystem(unsigned seed, bool with_xor = true) : rng_(seed), with_xor_(with_xor) {}

  FctPtr Make(int max_inputs) {
    auto fct = std::make_unique<Fct>();
    const int inputs = Pick(1, max_inputs);
    const int defined = Pick(1, 12);
    int id = 0;
    for (int i = 0; i < inputs; ++i) AddVar(fct->In, fct->nIn, "i" + std::to_string(i), ++id);
    std::vector<int> usable;
    for (int i = 1; i <= id; ++i) usable.push_back(i);
    std::vector<std::pair<int, TreePtr>> eqs;
    std::vector<const FctTree*> small_trees;
    for (int d = 0; d < defined; ++d) {
      const bool output = d == defined - 1 || Pick(0, 2) == 0;
      const int var = ++id;
      if (output) {
        AddVar(fct->Out, fct->nOut, "o" + std::to_string(var), var);
      } else {
        AddVar(fct->Local, fct->nLocal, "l" + std::to_string(var), var);
      }
      TreePtr tree;
      const int shape = Pick(0, 9);
      if (shape == 0) {
        tree = Leaf(usable[Pick(0, usable.size() - 1)]);
      } else if (shape == 1) {
        tree = Node(kNot, Leaf(usable[Pick(0, usable.size() - 1)]));
      } else if (shape == 2) {
        tree = Const(Pick(0, 1));
      } else if (shape == 3 && !small_trees.empty()) {
        tree = Copy(small_trees[Pick(0, small_trees.size() - 1)]);
      } else {
        tree = Random(usable, Pick(1, 3));
      }
      small_trees.push_back(tree.get());
      eqs.emplace_back(var, std::move(tree));
      usable.push_back(var);
    }
    std::shuffle(eqs.begin(), eqs.end(), rng_);
    for (auto& [var, tree] : eqs) {
      auto sf = std::make_unique<SingleFct>();
      sf->Id = var;
      sf->On = std::move(tree);
      fct->Eqs.add(std::move(sf));
    }
    return fct;
  }

  int Pick(int low, std::size_t high) {
    return std::uniform_int_distribution<int>(low, static_cast<int>(high))(rng_);
  }

 private:
  static void AddVar(VarList& list, int& count, const std::string& name, int id) {
    auto var = std::make_unique<drom::fitkit::Var>();
    var->name = name;
    var->id = id;
    list.add(std::move(var));
    ++count;
  }
  TreePtr Random(const std::vector<int>& usable, int depth) {
    const int kind = Pick(0, 9);
    if (depth == 0 || kind < 2) {
      if (kind == 0 && Pick(0, 5) == 0) return Const(Pick(0, 1));
      return Leaf(usable[Pick(0, usable.size() - 1)]);
    }
    if (kind == 2) return Node(kNot, Random(usable, depth - 1));
    static constexpr char kOps[] = {kAnd, kOr, kAnd, kOr, kAnd, kOr, kXor};
    auto node = std::make_unique<FctTree>();
    node->selector = kOps[Pick(0, sizeof kOps - (with_xor_ ? 1 : 2))];
    const int sons = Pick(1, 3);
    for (int s = 0; s < sons; ++s) node->sons.add(Random(usable, depth - 1));
    return node;
  }

  std::mt19937 rng_;
  bool with_xor_;
};

// Copies of the tree that compute another function: the first OR son whose removal changes it
// and the first leaf whose inversion does (found in that order, breadth first).
inline std::vector<TreePtr> TreeMutants(const FctTree& tree, fct_truth::Truth& truth) {
  std::vector<TreePtr> result;
  const fct_truth::Table original = truth.Of(&tree);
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
    TreePtr copy = Copy(&tree);
    FctTree* parent = at(copy.get(), path, path.size() - 1);
    TreePtr& node = parent->sons.at(path.back());
    if (!dropped && parent->selector == kOr && parent->sons.count() >= 2) {
      TreePtr without = Copy(&tree);
      auto& sons = at(without.get(), path, path.size() - 1)->sons.items();
      sons.erase(sons.begin() + (path.back() - 1));
      if (truth.Of(without.get()) != original) {
        result.push_back(std::move(without));
        dropped = true;
      }
    }
    if (!flipped && node->selector == kVarLeaf && parent->selector != kNot) {
      node = Node(kNot, std::move(node));
      if (truth.Of(copy.get()) != original) {
        result.push_back(std::move(copy));
        flipped = true;
      }
    }
  }
  return result;
}

}  // namespace fct_random
