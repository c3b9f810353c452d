/*
 * Replaces a variable's leaves throughout the equations, by another variable or by a constant, and
 * recognises trees that are just a leaf or its complement. LeafVar tells a caller which variable
 * to substitute and whether to negate it, and the Replace functions then carry that out.
 */
#include "fitters/kit/simplify/rewrite.hpp"

#include <string>
#include <utility>

#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/simplify/const_propagate.hpp"

namespace drom::fitkit {
namespace {

int Replace(FctTree* tree, int id, long value, char selector, bool negate) {
  return negate ? FctTreeReplaceVarNot(tree, id, value, selector)
                : FctTreeReplaceVar(tree, id, value, selector);
}

}  // namespace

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
      // Only trees with at least one replacement are folded. The owning pointer is passed, so
      // folding can change the root as well.
      if (Replace(tree->get(), id, value, kConst, negate) > 0) FctConstPropagate(*tree);
    }
  }
}

// The result 0 means no leaf was found, and negated counts only with a non-zero result: NOT(AND(a,
// b)) sets it and still returns 0.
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
