/*
 * Flattens an expression tree bottom-up, rewriting nodes through the owning pointer so that a
 * parent sees the compacted son. Null trees are left alone, and an AND or OR without sons stays
 * empty.
 */
#include "fitters/kit/simplify/compact.hpp"

#include <utility>
#include <vector>

#include "fitters/kit/core/messages.hpp"

namespace drom::fitkit {

void FctCompactFctTree(KitRun& run, TreePtr& tree) {
  if (!tree) return;
  switch (tree->selector) {
    case kNot:
    case kXor:
    case kXnor:
      for (auto& son : tree->sons) FctCompactFctTree(run, son);
      return;
    case kAnd:
    case kOr: {
      if (tree->sons.count() == 1) {
        // The son is taken out first, because assigning to tree destroys the node that owned it.
        TreePtr son = std::move(tree->sons.at(1));
        FctCompactFctTree(run, son);
        tree = std::move(son);
        return;
      }
      // Sons of another operator keep their places; the sons of a same-operator son go to
      // the end, in order.
      std::vector<TreePtr> kept;
      std::vector<TreePtr> appended;
      for (auto& son : tree->sons) {
        // Compacting comes before the operator test, since a one-son OR may turn into an AND here.
        // Lifting one level is then enough: a*(b*c)*d becomes a, d, b, c.
        FctCompactFctTree(run, son);
        if (son && son->selector == tree->selector) {
          for (auto& grandson : son->sons) appended.push_back(std::move(grandson));
        } else {
          kept.push_back(std::move(son));
        }
      }
      List<TreePtr> sons(tree->sons.capacity());
      for (auto& son : kept) sons.add(std::move(son));
      for (auto& son : appended) sons.add(std::move(son));
      tree->sons = std::move(sons);
      return;
    }
    case kConst:
    case kVarLeaf:
      return;
    default:
      MsgPrint(run, "Unknown operator in FctCompactFctTree.\n");
  }
}

}  // namespace drom::fitkit
