#include "fitters/kit/simplify/rewrite.hpp"

#include <string>
#include <utility>

#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"

namespace drom::fitkit {
namespace {

bool IsConst(const TreePtr& tree) { return tree && tree->selector == kConst; }

int Replace(FctTree* tree, int id, long value, char selector, bool negate) {
  return negate ? FctTreeReplaceVarNot(tree, id, value, selector)
                : FctTreeReplaceVar(tree, id, value, selector);
}

}  // namespace

void FoldConstants(TreePtr& tree) {
  if (!tree) return;
  for (auto& son : tree->sons) FoldConstants(son);
  if (tree->selector == kNot) {
    if (!tree->sons.empty() && IsConst(tree->sons.at(1)))
      tree = FctTreeNewConst(tree->sons.at(1)->value == 1 ? 0 : 1);
    return;
  }
  if (tree->selector != kAnd && tree->selector != kOr) return;
  const bool is_and = tree->selector == kAnd;
  auto& sons = tree->sons.items();
  for (std::size_t i = 0; i < sons.size();) {
    if (!IsConst(sons[i])) {
      ++i;
      continue;
    }
    const bool neutral = is_and ? sons[i]->value == 1 : sons[i]->value == 0;
    if (!neutral) {
      tree = FctTreeNewConst(is_and ? 0 : 1);
      return;
    }
    sons.erase(sons.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (sons.empty()) {
    tree = FctTreeNewConst(is_and ? 1 : 0);
  } else if (sons.size() == 1) {
    TreePtr son = std::move(sons.front());
    tree = std::move(son);
  }
}

void ReplaceLeaves(Fct& fct, int from, int to, bool negate) {
  for (auto& sf : fct.Eqs) {
    for (TreePtr* tree : {&sf->On, &sf->Off, &sf->Dc}) Replace(tree->get(), from, to, kVarLeaf, negate);
  }
}

void ReplaceVarEverywhere(Fct& fct, int from, int to, bool negate) {
  ReplaceLeaves(fct, from, to, negate);
  const Var* from_var = FctVarById(fct, from);
  const Var* to_var = FctVarById(fct, to);
  if (from_var != nullptr && to_var != nullptr && fct.Wiring) {
    // Copies: renaming rewrites the texts the names might be read from.
    const std::string old_name = from_var->name;
    const std::string new_name = to_var->name;
    WiringRenameSignal(fct, old_name, new_name, true);
  }
}

void ReplaceVarByConst(Fct& fct, int id, long value, bool negate) {
  for (auto& sf : fct.Eqs) {
    for (TreePtr* tree : {&sf->On, &sf->Off, &sf->Dc}) {
      if (Replace(tree->get(), id, value, kConst, negate) > 0) FoldConstants(*tree);
    }
  }
}

int LeafVar(const FctTree* tree, bool& negated) {
  negated = false;
  if (tree != nullptr && tree->selector == kNot && tree->sons.count() == 1) {
    negated = true;
    tree = tree->sons.at(1).get();
  }
  if (tree == nullptr || tree->selector != kVarLeaf) return 0;
  return static_cast<int>(tree->value);
}

}  // namespace drom::fitkit
