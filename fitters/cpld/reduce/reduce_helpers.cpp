// Small helpers the logic-cell reduction steps share: list membership, literals, new locals.
#include <algorithm>
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simplify/minimize_local.hpp"

namespace drom::cpld {

using namespace fitkit;

// Removes every occurrence of the id; an id that is not in the list changes nothing.
void DropFromList(List<int>& list, int id) { std::erase(list.items(), id); }

// The result points into the caller's tree, which keeps ownership. A NOT stops the descent, and
// null gives null.
FctTree* UnwrappedNode(FctTree* tree) {
  while (tree != nullptr && (tree->selector == kAnd || tree->selector == kOr) && tree->sons.count() == 1)
    tree = tree->sons.at(1).get();
  return tree;
}

// Only one NOT is looked through and nothing is unwrapped, so a double inversion or an OR of one
// leaf is no literal.
bool IsLiteral(const FctTree* tree) {
  if (tree == nullptr) return false;
  if (tree->selector == kNot && tree->sons.count() == 1) tree = tree->sons.at(1).get();
  return tree->selector == kVarLeaf;
}

// Takes ownership of a tree that must not be null. Anything other than a NOT or a constant just
// gets a NOT on top; it is not pushed inward.
TreePtr ComplementLiteral(TreePtr tree) {
  if (tree->selector == kNot && tree->sons.count() == 1) return std::move(tree->sons.at(1));
  if (tree->selector == kConst) return FctTreeNewConst(tree->value == 0 ? 1 : 0);
  return FctTreeNewNot(std::move(tree));
}

namespace {

// The equation is appended to fct.Eqs, so a caller walking that list should go by position or over
// a copy, as FoldbackExtract and CascadeSplitAll do.
int AddLocal(Fct& fct, TreePtr tree) {
  Var* var = FctAddVar(fct, kClassLocal, false);
  SingleFctPtr eq = SingleFctNew();
  eq->Id = var->id;
  eq->On = std::move(tree);
  fct.Eqs.add(std::move(eq));
  return var->id;
}

}  // namespace

int NewFoldbackLocal(CpldRun& run, Fct& fct, TreePtr tree) {
  const int id = AddLocal(fct, std::move(tree));
  Var* var = FctVarById(fct, id);
  // The name is built from the id, which exists only once the variable has been added.
  var->name = FctUniqueName(fct, "FB_" + std::to_string(id));
  run.prep.foldback.add(id);
  return id;
}

int NewPlainLocal(Fct& fct, TreePtr tree) { return AddLocal(fct, std::move(tree)); }

void MinimizeLocalInPlace(CpldRun& run, Fct& fct) {
  FctPtr minimized = FctMinimizeLocal(run.kit, fct, 1, 50);
  // Without a result the design stays as it was; otherwise pointers into the old design's
  // variables and equations must be looked up again.
  if (minimized) fct = std::move(*minimized);
}

// An equation outside the xor list is returned even when it is no sum, so callers test the shape
// themselves. For an XOR, the first local operand that is a sum wins, and callers must handle
// null.
SingleFct* SumOwner(CpldRun& run, const Fct& fct, SingleFct& eq) {
  if (!HasId(run.prep.xor_ids, eq.Id)) return &eq;
  List<int> vars;
  FctTreeCollectVars(eq.On.get(), vars);
  for (const int v : vars) {
    SingleFct* operand = FctIsLocal(fct, v) ? SingleFctOfVar(fct, v) : nullptr;
    if (operand != nullptr && IsOrOfTerms(operand->On.get())) return operand;
  }
  return nullptr;
}

}  // namespace drom::cpld
