#pragma once
// Test helpers: build expression trees tersely and show them as text. Variable Id n prints as
// the n-th letter (1 is a), constants as their value, NOT as !x, the other operators as a
// parenthesised list joined by their selector, e.g. (a*!b*c).
#include <string>
#include <utility>

#include "fitters/kit/fct/fct_tree.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace tree_text {

using drom::fitkit::FctTree;
using drom::fitkit::TreePtr;

inline TreePtr Leaf(int id) { return drom::fitkit::FctTreeNewVar(id); }
inline TreePtr Const(long value) { return drom::fitkit::FctTreeNewConst(value); }
inline TreePtr Not(TreePtr son) { return drom::fitkit::FctTreeNewNot(std::move(son)); }

template <class... Sons>
TreePtr Op(char selector, Sons... sons) {
  TreePtr node = drom::fitkit::FctTreeNew();
  node->selector = selector;
  (node->sons.add(std::move(sons)), ...);
  return node;
}

inline std::string Text(const FctTree* tree) {
  if (tree == nullptr) return "null";
  switch (tree->selector) {
    case drom::fitkit::kVarLeaf:
      return tree->value >= 1 && tree->value <= 26 ? std::string(1, static_cast<char>('a' + tree->value - 1))
                                                   : "v" + std::to_string(tree->value);
    case drom::fitkit::kConst:
      return std::to_string(tree->value);
    case drom::fitkit::kNot:
      return "!" + (tree->sons.empty() ? std::string("?") : Text(tree->sons.at(1).get()));
    default:
      break;
  }
  if (!tree->is_operator()) return std::string("<") + tree->selector + ">";
  std::string text = "(";
  for (int i = 1; i <= tree->sons.count(); ++i) {
    if (i > 1) text += tree->selector;
    text += Text(tree->sons.at(i).get());
  }
  return text + ")";
}
inline std::string Text(const TreePtr& tree) { return Text(tree.get()); }

}  // namespace tree_text
