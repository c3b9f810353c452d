#pragma once
// Test helpers: evaluate a function system over all assignments of its inputs, and build
// random acyclic systems to check passes that must keep every output's function.
//
// The evaluator reads only the records (Var, SingleFct, FctTree), never the kit's own
// operations, so a pass and its check share no code. A leaf of an output or local is worth its
// equation's ON tree (the complement of its OFF tree when it has none); inputs are matched by
// name, so two systems with different Ids compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/fct/fct.hpp"

namespace fct_eval {

using namespace drom::fitkit;

// Evaluates the system for one assignment of the inputs at a time; each output or local is
// worked out once per assignment.
class Evaluator {
 public:
  explicit Evaluator(const Fct& fct) : fct_(fct) {
    int largest = 0;
    for (const VarList* list : {&fct.In, &fct.Out, &fct.Local}) {
      for (const auto& var : *list) largest = std::max(largest, var->id);
    }
    for (const auto& sf : fct.Eqs) largest = std::max(largest, sf->Id);
    equation_.assign(static_cast<std::size_t>(largest) + 1, nullptr);
    for (auto it = fct.Eqs.items().rbegin(); it != fct.Eqs.items().rend(); ++it) {
      if ((*it)->Id >= 0) equation_[static_cast<std::size_t>((*it)->Id)] = it->get();
    }
  }

  // Sets input i of the named inputs to bit i of k (an input of the system that is not named is
  // an error) and forgets the rest.
  void Assign(const std::vector<std::string>& names, std::uint32_t k) {
    if (input_ids_.empty() && !fct_.In.empty()) {
      for (const auto& var : fct_.In) {
        const auto it = std::find(names.begin(), names.end(), var->name);
        if (it == names.end() || var->id < 0) Fail("input " + var->name + " has no value");
        input_ids_.emplace_back(var->id, static_cast<int>(it - names.begin()));
      }
    }
    values_.assign(equation_.size(), kUnknown);
    for (const auto& [id, bit] : input_ids_) {
      if (id >= 0 && static_cast<std::size_t>(id) < values_.size())
        values_[static_cast<std::size_t>(id)] = (k >> bit) & 1u;
    }
  }

  bool Var(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= values_.size())
      return Fail("leaf of unknown Id " + std::to_string(id));
    int& value = values_[static_cast<std::size_t>(id)];
    if (value == kBusy) return Fail("cycle through Id " + std::to_string(id));
    if (value != kUnknown) return value == 1;
    const SingleFct* eq = equation_[static_cast<std::size_t>(id)];
    if (eq == nullptr || (!eq->On && !eq->Off)) {
      return Fail("leaf of Id " + std::to_string(id) + " that is no input and has no equation");
    }
    value = kBusy;
    const bool result = eq->On ? Tree(eq->On.get()) : !Tree(eq->Off.get());
    values_[static_cast<std::size_t>(id)] = result ? 1 : 0;
    return result;
  }

  bool Tree(const FctTree* tree) {
    if (tree == nullptr) return Fail("missing tree");
    switch (tree->selector) {
      case kVarLeaf:
        return Var(static_cast<int>(tree->value));
      case kConst:
        return tree->value != 0;
      case kTrue:
        return true;
      case kFalse:
        return false;
      case kNot:
        return tree->sons.count() == 1 ? !Tree(tree->sons.at(1).get()) : Fail("NOT without one son");
      case kAnd:
      case kOr: {
        const bool is_and = tree->selector == kAnd;
        if (tree->sons.empty()) return Fail("operator without sons");
        bool value = is_and;
        for (const auto& son : tree->sons)
          value = is_and ? (Tree(son.get()) && value) : (Tree(son.get()) || value);
        return value;
      }
      case kXor:
      case kXnor: {
        bool value = tree->selector == kXnor;
        for (const auto& son : tree->sons) value = value != Tree(son.get());
        return value;
      }
      default:
        return Fail(std::string("selector ") + tree->selector);
    }
  }

  const std::string& error() const { return error_; }

 private:
  static constexpr int kUnknown = -1;
  static constexpr int kBusy = 2;
  bool Fail(const std::string& text) {
    if (error_.empty()) error_ = text;
    return false;
  }

  const Fct& fct_;
  std::vector<const SingleFct*> equation_;
  std::vector<int> values_;
  std::vector<std::pair<int, int>> input_ids_;  // an input's Id and its bit
  std::string error_;
};

// The value of every output (by name) for every assignment of the named inputs (assignment k
// gives input i the bit i of k), or the first evaluation error.
struct OutputTable {
  std::map<std::string, std::vector<bool>> outputs;
  std::string error;
};

inline OutputTable Table(const Fct& fct, const std::vector<std::string>& inputs) {
  OutputTable table;
  const std::uint32_t assignments = 1u << inputs.size();
  Evaluator eval(fct);
  for (std::uint32_t k = 0; k < assignments; ++k) {
    eval.Assign(inputs, k);
    for (const auto& out : fct.Out) table.outputs[out->name].push_back(eval.Var(out->id));
  }
  table.error = eval.error();
  return table;
}

inline std::vector<std::string> InputNames(const Fct& fct) {
  std::vector<std::string> names;
  for (const auto& var : fct.In) names.push_back(var->name);
  return names;
}

// Success when after has the outputs of before and each computes the same function over
// before's inputs.
inline testing::AssertionResult SameOutputFunctions(const Fct& before, const Fct& after) {
  const auto inputs = InputNames(before);
  const OutputTable expected = Table(before, inputs);
  const OutputTable actual = Table(after, inputs);
  if (!expected.error.empty()) return testing::AssertionFailure() << "original: " << expected.error;
  if (!actual.error.empty()) return testing::AssertionFailure() << "result: " << actual.error;
  for (const auto& [name, values] : expected.outputs) {
    const auto it = actual.outputs.find(name);
    if (it == actual.outputs.end()) return testing::AssertionFailure() << "output " << name << " is gone";
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (it->second[k] != values[k]) {
        return testing::AssertionFailure() << "output " << name << " differs at input assignment " << k;
      }
    }
  }
  return testing::AssertionSuccess();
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
  static TreePtr Leaf(int id) {
    auto leaf = std::make_unique<FctTree>();
    leaf->selector = kVarLeaf;
    leaf->value = id;
    return leaf;
  }
  static TreePtr Const(long value) {
    auto node = std::make_unique<FctTree>();
    node->selector = kConst;
    node->value = value;
    return node;
  }
  static TreePtr Node(char selector, TreePtr son) {
    auto node = std::make_unique<FctTree>();
    node->selector = selector;
    node->sons.add(std::move(son));
    return node;
  }
  static TreePtr Copy(const FctTree* tree) {
    auto copy = std::make_unique<FctTree>();
    copy->selector = tree->selector;
    copy->value = tree->value;
    for (const auto& son : tree->sons) copy->sons.add(Copy(son.get()));
    return copy;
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

}  // namespace fct_eval
