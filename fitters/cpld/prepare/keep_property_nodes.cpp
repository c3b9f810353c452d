// The kit's callback before collapsing: the signals the fitter's properties name stay as
// signals. Each is added once to the inputs (a copy with the same Id), where collapsing stops.
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_host.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simplify/cycles.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

void Keep(Fct& fct, int id) {
  if (id == 0 || VarFromId(&fct.In, id) != nullptr) return;
  if (const Var* var = FctVarById(fct, id)) {
    fct.In.add(VarCopy(*var));
    FctRecount(fct);
  }
}

void KeepNamed(Fct& fct, const List<std::string>& names) {
  for (const std::string& name : names) Keep(fct, FctVarIdByName(fct, name.c_str()));
}

// The variables of the equations from which a combinational cycle is reached.
std::vector<int> OnCycles(KitRun& run, Fct& fct) {
  std::vector<int> ids;
  for (int pos = 1; pos <= fct.Eqs.count(); ++pos) {
    const SingleFct& sf = *fct.Eqs.at(pos);
    if (!sf.On) continue;
    CycleSearch search;
    std::vector<int> visited;
    std::string text;
    if (FctCheckCycleFrom(run, fct, search, *sf.On, {sf.Id}, visited, text)) ids.push_back(sf.Id);
    for (auto& eq : fct.Eqs) eq->user = 0;
  }
  return ids;
}

}  // namespace

void CpldHost::FctKeepPropertyNodes(Fct& fct, int flag) {
  FitRunSettings& settings = RunSettings();
  if (flag == 1) {
    for (const int id : run_.prep.foldback) Keep(fct, id);
    KeepNamed(fct, settings.foldback_logic.signals);
  }
  KeepNamed(fct, settings.soft_buffer);
  for (const std::string& name : settings.xor_synthesis.signals) {
    const int id = FctVarIdByName(fct, name.c_str());
    if (id == 0) continue;
    Keep(fct, id);
    List<int> used;
    FctTreeCollectVars(FctTreeOfVar(fct, id), used);
    for (const int u : used) Keep(fct, u);
  }
  for (const int id : OnCycles(run_.kit, fct)) Keep(fct, id);
}

}  // namespace drom::cpld
