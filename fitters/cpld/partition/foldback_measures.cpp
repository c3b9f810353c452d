// What an equation asks of a block's foldback terms: the foldback nodes it reads (closed
// over their own equations), and whether its variable may share a macrocell's foldback.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// Appends the foldback nodes among the tree's variables that the list does not hold yet.
void AddFoldbacksOf(CpldRun& run, const FctTree* tree, List<int>& nodes) {
  List<int> vars;
  FctTreeCollectVars(tree, vars);
  for (const int id : vars)
    if (ListSearch(&run.prep.foldback, id, PtrEqual) != 0) ListAddUnique(nodes, id, PtrEqual);
}

}  // namespace

List<int> EquationFoldbacks(CpldRun& run, const Fct& fct, const SingleFct& eq) {
  List<int> nodes;
  AddFoldbacksOf(run, eq.On.get(), nodes);
  // A register's control term that reads a foldback node complemented reads its column,
  // which must be in the block of the register's macrocell; a true literal is served by the
  // node's product, whose inputs the block routes.
  const std::string name = FctVarName(&fct, eq.Id);
  if (Gate* gate = HasAliasEntry(fct, name) ? WiringFindGateByInput(run.kit, fct, name) : nullptr) {
    for (const Control control : kControls) {
      const std::string& signal = ControlName(*gate, control);
      const int id = signal.empty() ? 0 : FctVarIdByName(fct, signal.c_str());
      bool inverted = false;
      const int leaf = id != 0 && !FctIsInput(fct, id) ? LiteralVar(FctTreeOfVar(fct, id), inverted) : 0;
      if (leaf != 0 && inverted && ListSearch(&run.prep.foldback, leaf, PtrEqual) != 0)
        ListAddUnique(nodes, leaf, PtrEqual);
    }
  }
  // Each node is visited once and only adds nodes not yet listed: ends within the size of
  // the foldback list.
  for (int pos = 1; pos <= nodes.count(); ++pos) AddFoldbacksOf(run, FctTreeOfVar(fct, nodes.at(pos)), nodes);
  return nodes;
}

bool MayTakeFoldback(CpldRun& run, const Fct& fct, int var_id) {
  const Var* var = FctVarById(fct, var_id);
  if (var == nullptr) return false;
  if (!HasAliasEntry(fct, var->name)) return true;
  if (FctVarIsBuried(run.kit, fct, *var)) return false;
  const WiringEntry* entry = WiringFindGateEntryByInput(run.kit, fct, var->name);
  return entry != nullptr && entry->kind == TH_GATE;
}

}  // namespace drom::cpld
