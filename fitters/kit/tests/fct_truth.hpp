#pragma once
// Test helpers: the truth table of an expression tree or of a function system's variables,
// worked out 64 points at a time, and the check that two systems compute the same outputs.
//
// The evaluator reads only the records (Var, SingleFct, FctTree, PTerm), never the kit's own
// operations, so an operation and its check share no code. Point p gives input column c the
// value of bit c of p. The columns are either the Ids 1 .. n (column Id - 1), or the input
// names of a list, so two systems with different Ids compare. A leaf of an output or local is
// worth its equation's ON tree (the complement of its OFF tree when it has none).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/fct/pterm.hpp"
#include "tests/support/truth_table.hpp"

namespace fct_truth {

using namespace drom::fitkit;
using Table = std::vector<std::uint64_t>;  // bit p % 64 of word p / 64: the value at point p

class Truth {
 public:
  // Inputs by Id: the input of Id i (1 <= i <= n) is column i - 1; leaves of other Ids are
  // worked out from the equations of fct (which may be none).
  explicit Truth(int n, const Fct* fct = nullptr) : n_(n), words_(WordsOf(n)) {
    for (int id = 1; id <= n; ++id) column_[id] = id - 1;
    if (fct != nullptr) Equations(*fct);
  }

  // Inputs by name: the input of fct named inputs[c] is column c. An input of fct that is not
  // named is an error.
  Truth(const Fct& fct, const std::vector<std::string>& inputs)
      : n_(static_cast<int>(inputs.size())), words_(WordsOf(n_)) {
    for (const auto& var : fct.In) {
      int column = -1;
      for (std::size_t c = 0; c < inputs.size(); ++c) {
        if (inputs[c] == var->name) column = static_cast<int>(c);
      }
      if (column < 0) {
        Fail("input " + var->name + " has no value");
      } else {
        column_[var->id] = column;
      }
    }
    Equations(fct);
  }

  int inputs() const { return n_; }

  // The first evaluation error (empty while there is none); a table that could not be worked
  // out is all zero.
  const std::string& error() const { return error_; }

  Table Of(const FctTree* tree) {
    if (tree == nullptr) return Fail("missing tree");
    switch (tree->selector) {
      case kVarLeaf:
        return OfVar(static_cast<int>(tree->value));
      case kConst:
        return Filled(tree->value != 0);
      case kTrue:
        return Filled(true);
      case kFalse:
        return Filled(false);
      case kNot:
        if (tree->sons.count() != 1) return Fail("NOT without one son");
        return Inverted(Of(tree->sons.at(1).get()));
      case kAnd:
      case kOr: {
        if (tree->sons.empty()) return Fail("operator without sons");
        const bool is_and = tree->selector == kAnd;
        Table t = Filled(is_and);
        for (const auto& son : tree->sons) {
          const Table s = Of(son.get());
          for (std::size_t k = 0; k < t.size(); ++k) t[k] = is_and ? t[k] & s[k] : t[k] | s[k];
        }
        return t;
      }
      case kXor:
      case kXnor: {
        Table t = Filled(tree->selector == kXnor);
        for (const auto& son : tree->sons) {
          const Table s = Of(son.get());
          for (std::size_t k = 0; k < t.size(); ++k) t[k] ^= s[k];
        }
        return t;
      }
      default:
        return Fail(std::string("selector ") + tree->selector);
    }
  }

  // The function of a variable: an input's column, else its equation's.
  Table OfVar(int id) {
    if (const auto input = column_.find(id); input != column_.end()) return Column(input->second);
    if (const auto known = memo_.find(id); known != memo_.end()) {
      if (known->second.empty()) return Fail("cycle through Id " + std::to_string(id));
      return known->second;
    }
    const auto eq = equation_.find(id);
    if (eq == equation_.end() || (!eq->second->On && !eq->second->Off))
      return Fail("leaf of Id " + std::to_string(id) + " that is no input and has no equation");
    memo_[id] = Table{};
    const Table t = eq->second->On ? Of(eq->second->On.get()) : Inverted(Of(eq->second->Off.get()));
    memo_[id] = t;
    return t;
  }

 private:
  static std::size_t WordsOf(int n) { return ((std::size_t{1} << n) + 63) / 64; }

  // The first equation of each Id.
  void Equations(const Fct& fct) {
    for (const auto& sf : fct.Eqs) equation_.emplace(sf->Id, sf.get());
  }

  Table Column(int c) const {
    static constexpr std::uint64_t kPatterns[6] = {0xAAAAAAAAAAAAAAAAu, 0xCCCCCCCCCCCCCCCCu,
                                                   0xF0F0F0F0F0F0F0F0u, 0xFF00FF00FF00FF00u,
                                                   0xFFFF0000FFFF0000u, 0xFFFFFFFF00000000u};
    Table t(words_);
    for (std::size_t w = 0; w < words_; ++w)
      t[w] = c < 6 ? kPatterns[c] : ((w >> (c - 6)) & 1u) != 0 ? ~std::uint64_t{0} : 0;
    return Masked(t);
  }
  Table Filled(bool one) const { return Masked(Table(words_, one ? ~std::uint64_t{0} : 0)); }
  Table Inverted(Table t) const {
    for (auto& word : t) word = ~word;
    return Masked(t);
  }
  Table Masked(Table t) const {
    if (n_ < 6) t[0] &= (std::uint64_t{1} << (std::size_t{1} << n_)) - 1;
    return t;
  }
  Table Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    return Table(words_, 0);
  }

  int n_;
  std::size_t words_;
  std::map<int, int> column_;  // an input's Id and its column
  std::map<int, const SingleFct*> equation_;
  std::map<int, Table> memo_;  // empty while being worked out
  std::string error_;
};

// The table as one entry per point, as the cover checks of the cube tests hold it.
inline drom::test_support::Points Points(const Table& t, int n) {
  drom::test_support::Points points(std::size_t{1} << n);
  for (std::size_t p = 0; p < points.size(); ++p) points[p] = ((t[p / 64] >> (p % 64)) & 1u) != 0;
  return points;
}

// Success when the tree could be worked out and has the table.
inline testing::AssertionResult Computes(Truth& truth, const FctTree* tree, const Table& table) {
  const Table t = truth.Of(tree);
  if (!truth.error().empty()) return testing::AssertionFailure() << "cannot evaluate: " << truth.error();
  if (t != table) return testing::AssertionFailure() << "another function";
  return testing::AssertionSuccess();
}

inline std::vector<std::string> InputNames(const Fct& fct) {
  std::vector<std::string> names;
  for (const auto& var : fct.In) names.push_back(var->name);
  return names;
}

// Success when after has the outputs of before and each computes the same function over
// before's inputs (matched by name).
inline testing::AssertionResult SameOutputFunctions(const Fct& before, const Fct& after) {
  const auto inputs = InputNames(before);
  Truth expected(before, inputs);
  Truth actual(after, inputs);
  std::map<std::string, Table> expected_outputs, actual_outputs;
  for (const auto& out : before.Out) expected_outputs.emplace(out->name, expected.OfVar(out->id));
  for (const auto& out : after.Out) actual_outputs.emplace(out->name, actual.OfVar(out->id));
  if (!expected.error().empty()) return testing::AssertionFailure() << "original: " << expected.error();
  if (!actual.error().empty()) return testing::AssertionFailure() << "result: " << actual.error();
  for (const auto& [name, table] : expected_outputs) {
    const auto it = actual_outputs.find(name);
    if (it == actual_outputs.end()) return testing::AssertionFailure() << "output " << name << " is gone";
    const auto want = Points(table, expected.inputs());
    const auto got = Points(it->second, expected.inputs());
    for (std::size_t p = 0; p < want.size(); ++p) {
      if (got[p] != want[p])
        return testing::AssertionFailure() << "output " << name << " differs at input assignment " << p;
    }
  }
  return testing::AssertionSuccess();
}

// The cubes of a cover as text over n positions ('0', '1', '-', and '~' for a void position).
inline std::vector<std::string> CoverText(const DomList& cover, int n) {
  std::vector<std::string> texts;
  for (const PTerm& pt : cover) {
    std::string text;
    for (int i = 0; i < n; ++i) {
      const std::size_t word = static_cast<std::size_t>(i / 32);
      const bool a = ((pt.A.at(word) >> (i % 32)) & 1u) != 0;
      const bool b = ((pt.B.at(word) >> (i % 32)) & 1u) != 0;
      text += a ? (b ? '1' : '~') : (b ? '-' : '0');
    }
    texts.push_back(text);
  }
  return texts;
}

}  // namespace fct_truth
