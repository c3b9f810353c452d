// Global-fold nodes: a signal the global lines take from a macrocell register is passed
// through a transparent latch that is always open, so its logic stays the same while the
// signal gets a register output of its own.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// A new output with its alias pair (it feeds the latch) and an equation of the tree.
Var* LatchInputAdd(Fct& fct, TreePtr tree) {
  Var* var = FctAddVar(fct, kClassOutput, true);
  SingleFctPtr eq = SingleFctNew();
  eq->Id = var->id;
  eq->On = std::move(tree);
  fct.Eqs.add(std::move(eq));
  return var;
}

}  // namespace

void GlobalFoldLatch(CpldRun& /*run*/, Fct& fct, int var_id) {
  Var* var = FctVarById(fct, var_id);
  SingleFct* own = SingleFctOfVar(fct, var_id);
  if (var == nullptr || own == nullptr) return;
  const std::string name = var->name;
  if (fct.Wiring == nullptr) fct.Wiring = WiringNew();

  Gate gate = GateNew();
  gate.nameB = name;
  gate.clockKind = kClockL1;
  gate.clock = LatchInputAdd(fct, FctTreeNewConst(1))->name;
  Var* data = FctAddVar(fct, kClassOutput, true);
  gate.data = data->name;
  if (FctIsLocal(fct, var_id)) {
    // The local's logic moves to the latch's data; the local becomes the latch output that
    // every reader already reads.
    own->Id = data->id;
    VarListMove(var_id, fct.Local, fct.In);
    --fct.nLocal;
    ++fct.nIn;
    AliasAdd(fct.Wiring.get(), name.c_str(), nullptr);
    gate.out = name;
  } else {
    // The output keeps its name and pin and now repeats the latch output.
    Var* out = FctAddVar(fct, kClassInput, false);
    AliasAdd(fct.Wiring.get(), out->name.c_str(), name.c_str());
    gate.out = out->name;
    TreePtr logic = std::move(own->On);
    own->On = FctTreeNewVar(out->id);
    SingleFctPtr eq = SingleFctNew();
    eq->Id = data->id;
    eq->On = std::move(logic);
    fct.Eqs.add(std::move(eq));
  }
  auto entry = WiringEntryNew();
  entry->kind = L_GATE;
  entry->object = std::move(gate);
  fct.Wiring->Gates.add(std::move(entry));
}

void GlobalFoldPrepare(CpldRun& run, Fct& fct) {
  const List<int> ids = run.prep.global_fold_ids;
  for (int id : ids) {
    if (FctIsInput(fct, id)) continue;
    if (FctIsLocal(fct, id)) {
      GlobalFoldLatch(run, fct, id);
      continue;
    }
    const Var* var = FctVarById(fct, id);
    if (var == nullptr || !FctIsOutput(fct, id)) continue;
    const UserPin* assigned = PreassignmentOf(run, var->name);
    if (assigned == nullptr) continue;
    // The pre-assigned site itself may serve the global line: as a pin, or as a feedback.
    const int form = assigned->pin < run.device.foldback_node_base ? 1 : 0;
    if (const McSite* site = SiteByNumber(run, assigned->pin);
        site != nullptr && UimRouteMc(run, *site, false, form))
      continue;
    // A new local stands for the output in every other equation and is latched.
    const int local = FctNewSFLocal(fct);
    for (auto& eq : fct.Eqs)
      if (eq->Id != id && eq->On != nullptr) FctTreeReplaceVar(eq->On.get(), id, local, kVarLeaf);
    SingleFctPtr eq = SingleFctNew();
    eq->Id = local;
    eq->On = FctTreeNewVar(id);
    fct.Eqs.add(std::move(eq));
    GlobalFoldLatch(run, fct, local);
  }
}

}  // namespace drom::cpld
