#include <string>
#include <utility>

#include "fitters/kit/bdd/equiv.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::fitkit {
namespace {

// A one-output system: the output `name` (Id out_id) computes a copy of tree; its inputs are
// the variables of the tree, named as in fct, in order of first use.
FctPtr OneOutputSystem(KitRun& run, const Fct& fct, const FctTree* tree, const std::string& name,
                       int out_id) {
  FctPtr one = FctNew();
  List<int> ids;
  FctTreeCollectVars(tree, ids);
  for (const int id : ids) {
    VarPtr var = VarNew(kVarSimple);
    var->name = FctVarName(&fct, id);
    var->id = id;
    one->In.add(std::move(var));
  }
  VarPtr out = VarNew(kVarSimple);
  out->name = name;
  out->id = out_id;
  one->Out.add(std::move(out));
  SingleFctPtr sf = SingleFctNew();
  sf->Id = out_id;
  sf->On = tree == nullptr ? FctTreeNewConst(0) : FctTreeCopy(run, tree);
  one->Eqs.add(std::move(sf));
  one->nIn = one->In.count();
  one->nOut = 1;
  return one;
}

}  // namespace

int FctTreesEquivalent(KitRun& run, const Fct& fct, const FctTree* tree1, const FctTree* tree2) {
  const int out_id = FctNextVarId(fct);
  const std::string name = "SF" + std::to_string(out_id);
  FctPtr a = OneOutputSystem(run, fct, tree1, name, out_id);
  FctPtr b = OneOutputSystem(run, fct, tree2, name, out_id);
  return EquivFct(run, *a, *b, 1) == EquivResult::Equivalent ? 1 : 0;
}

}  // namespace drom::fitkit
