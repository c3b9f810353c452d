/*
 * Brings trees to a smaller form by way of a cover: a tree's variables fix an order, the tree is
 * expanded over it and minimised, and the new tree is built over that same order.
 */
#include "fitters/kit/cover/tree_minimize.hpp"

#include <optional>
#include <utility>

#include "fitters/kit/cover/cover.hpp"
#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "platform/interruption.hpp"

namespace drom::fitkit {
namespace {

// The caller must pass a tree, since it is dereferenced first; the null test is for a NOT whose
// son is null. Only one NOT is looked through, so a double NOT of a leaf is not simple.
bool IsSimple(const FctTree* tree) {
  if (tree->selector == kNot && tree->sons.count() == 1) tree = tree->sons.at(1).get();
  return tree != nullptr && (tree->selector == kConst || tree->selector == kVarLeaf);
}

}  // namespace

TreePtr FctTreeMinimize(KitRun& run, const Fct& fct, const FctTree* tree) {
  platform::poll_interruption();
  if (tree == nullptr) return nullptr;
  List<int> ids;
  FctTreeCollectVars(tree, ids);
  VarOrder order;
  for (const int id : ids) {
    for (const VarList* list : {&fct.In, &fct.Out, &fct.Local}) {
      if (VarFromId(list, id) != nullptr) {
        order.push_back(id);
        // A variable found in two lists must still get a single position.
        break;
      }
    }
  }
  std::optional<DomList> cover = FctTreeToLPTerm(run, tree, order);
  if (!cover) return FctTreeCopy(run, tree);
  const DomList minimal = CoverMinimize(std::move(*cover), nullptr, static_cast<int>(order.size()), 251);
  return FctTreeFromPTermList(run, &minimal, order);
}

void FctMinimizeTrees(KitRun& run, Fct& fct, const std::function<bool(int)>& keep) {
  for (auto& sf : fct.Eqs) {
    if (keep && keep(sf->Id)) continue;
    for (TreePtr* tree : {&sf->On, &sf->Dc, &sf->Off}) {
      if (*tree && !IsSimple(tree->get())) *tree = FctTreeMinimize(run, fct, tree->get());
    }
  }
}

}  // namespace drom::fitkit
