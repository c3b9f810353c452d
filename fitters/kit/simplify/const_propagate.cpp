/*
 * Folds constants upwards through an expression tree by replacing nodes through their owning
 * pointers. Sons are handled first, so a constant created below can be folded again at the next
 * operator.
 */
#include "fitters/kit/simplify/const_propagate.hpp"

#include <utility>

#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::fitkit {

void FctConstPropagate(TreePtr& tree) {
  if (!tree || !tree->is_operator()) return;
  for (auto& son : tree->sons) FctConstPropagate(son);
  if (tree->selector == kNot) {
    if (!tree->sons.empty() && tree->sons.at(1) && tree->sons.at(1)->selector == kConst)
      tree = FctTreeNewConst(tree->sons.at(1)->value == 1 ? 0 : 1);
    return;
  }
  if (tree->selector != kAnd && tree->selector != kOr) return;

  // The neutral constant of the operator is dropped; any other constant absorbs the node.
  const long neutral = tree->selector == kAnd ? 1 : 0;
  List<TreePtr> sons(tree->sons.capacity());
  for (auto& son : tree->sons) {
    if (son && son->selector == kConst) {
      if (son->value == neutral) continue;
      // With neutral 1 an AND becomes 0, with neutral 0 an OR becomes 1. The assignment destroys
      // the list being walked, so the return must follow at once.
      tree = FctTreeNewConst(1 - neutral);
      return;
    }
    sons.add(std::move(son));
  }
  tree->sons = std::move(sons);
  if (tree->sons.empty()) {
    tree = FctTreeNewConst(neutral);
  } else if (tree->sons.count() == 1) {
    // Detached first, since overwriting tree frees its old sons.
    TreePtr only = std::move(tree->sons.at(1));
    tree = std::move(only);
  }
}

}  // namespace drom::fitkit
