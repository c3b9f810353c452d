#pragma once
// Expression trees: the equations of a function system. A node is an operator over its
// sons, a constant, or a leaf of a variable (by Id). A tree owns its nodes and every node
// has exactly one parent, so substituting one equation into another always copies.
#include <memory>
#include <optional>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/var.hpp"

namespace drom::fitkit {

// Node selectors.
inline constexpr char kNot = '!';
inline constexpr char kAnd = '*';
inline constexpr char kOr = '+';
inline constexpr char kXor = '^';
inline constexpr char kXnor = '=';
inline constexpr char kConst = 'C';      // value 0 or 1; any other value is a "complex constant"
inline constexpr char kVarLeaf = 'I';    // value: the variable's Id
inline constexpr char kStructured = 'S'; // structured leaf: a list of words
inline constexpr char kParsedVar = 'U';  // parsed variable, between the parser and the reader
inline constexpr char kTrue = 'T';       // TRUE leaf; the selector of a fresh node
inline constexpr char kFalse = 'F';      // FALSE leaf

struct FctTree;
using TreePtr = std::unique_ptr<FctTree>;

struct FctTree {
  char selector = kTrue;
  long value = 0;                      // kConst: the constant; kVarLeaf: the Id
  List<TreePtr> sons;                  // kNot (one son), kAnd, kOr, kXor, kXnor
  std::optional<List<long>> structure; // kStructured
  VarPtr var;                          // kParsedVar
  int user = 0;                        // scratch word of the algorithms

  bool is_operator() const {
    return selector == kNot || selector == kAnd || selector == kOr || selector == kXor || selector == kXnor;
  }
};

}  // namespace drom::fitkit
