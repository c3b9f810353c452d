// Product terms, OR terms and UIM inputs of one equation, and the foldback terms its chain
// keeps free.
#include "fitters/cpld/place/resource_count.hpp"

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/xor_form.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "platform/interruption.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// Walks the tree: a leaf that is no foldback joins the inputs once; a foldback is replaced
// by its own equation's tree, each foldback once per walk (`seen`).
void CollectInputs(CpldRun& run, const Fct& fct, const FctTree* tree, List<int>& inputs, List<int>& seen) {
  if (tree == nullptr) return;
  if (tree->selector == kVarLeaf) {
    const int id = static_cast<int>(tree->value);
    if (!HasId(run.prep.foldback, id)) {
      ListAddUnique(inputs, id, PtrEqual);
    } else if (!HasId(seen, id)) {
      seen.add(id);
      CollectInputs(run, fct, FctTreeOfVar(fct, id), inputs, seen);
    }
    return;
  }
  if (!tree->is_operator()) return;
  for (const TreePtr& son : tree->sons) CollectInputs(run, fct, son.get(), inputs, seen);
}

// OR terms of a tree: the sons of an OR root, else 1.
int OrTerms(const FctTree* tree) { return LocalTermCount(tree); }
bool IsOr(const FctTree* tree) {
  tree = Unwrapped(tree);
  return tree != nullptr && tree->selector == kOr;
}

}  // namespace

int EquationSumTerms(const SingleFct& eq) { return OrTerms(eq.On.get()); }

int McsForTerms(int terms) { return terms <= 0 ? 0 : (terms + 4) / 5; }

void EquationInputs(CpldRun& run, const Fct& fct, const FctTree* tree, List<int>& inputs) {
  platform::poll_interruption();
  List<int> seen;
  CollectInputs(run, fct, tree, inputs, seen);
}

int XorTermCount(CpldRun& run, const Fct& fct, List<int>& inputs, const SingleFct& eq) {
  const XorForm form = XorFormOf(run, fct, eq, run.prep.xor_operands);
  if (!form.shaped) return 0;
  EquationInputs(run, fct, form.a_tree.tree, inputs);
  EquationInputs(run, fct, form.b_tree.tree, inputs);
  if (form.fits) return form.terms;
  // No way fits (the fuse map reports it): the operands as they stand.
  if (IsOr(form.b_tree.tree)) return OrTerms(form.b_tree.tree) + 1;
  if (!IsOr(form.a_tree.tree)) return 2;
  return OrTerms(form.a_tree.tree) + 1;
}

int EquationPtCount(CpldRun& run, const Fct& fct, const SingleFct& eq, int var_id, List<int>& inputs) {
  int count = 0;
  if (HasId(run.prep.xor_ids, var_id)) {
    count = XorTermCount(run, fct, inputs, eq);
    if (count == 0) return 0;
  } else {
    if (FastInlatchIndex(run, var_id) == 0) EquationInputs(run, fct, eq.On.get(), inputs);
    count = EquationSumTerms(eq);
  }
  const std::string name = FctVarName(&fct, var_id);
  if (HasAliasEntry(fct, name)) count += ControlTermCount(run, fct, inputs, name);
  return count;
}

int ClusterFreeFoldbacks(CpldRun& run, const Fct& fct, int length, int terms, int var_id) {
  if (terms % 5 == 0) return 0;
  if (terms < 5) return 1;
  const int spare = 5 * length - terms;
  int free = spare < length ? spare : length;
  if (HasId(run.prep.xor_ids, var_id)) {
    List<int> scratch;
    if (ControlTermCount(run, fct, scratch, FctVarName(&fct, var_id)) == 3) --free;
  }
  return free;
}

TreeForVar FctTreeForVar(CpldRun& run, const Fct& fct, int id) {
  return FctTreeForVar(fct, id, run.prep.xor_operands);
}

TreeForVar FctTreeForVar(const Fct& fct, int id, const List<int>& operands) {
  TreeForVar result;
  if (FctIsLocal(fct, id) && HasId(operands, id)) result.tree = FctTreeOfVar(fct, id);
  if (result.tree == nullptr) {
    result.owned = FctTreeNewVar(id);
    result.tree = result.owned.get();
  }
  return result;
}

}  // namespace drom::cpld
