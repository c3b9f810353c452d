// The assignment of one used macrocell: its output enable, the controls of its registers,
// its foldback term, and the product terms of the equation it implements (a sum over its
// cascade chain, an XOR form, or a buried node's term beside its own equation).
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using fitkit::Gate;
using fitkit::McSite;

namespace {

// The gate (register, latch or tri-state driver) whose output is the signal, with its kind;
// a pin signal that is the alias of a register's output (the PLA's "q" of "q.Q") finds it
// through the alias.
const Gate* FuseRegisterOf(const fitkit::Fct& fct, const std::string& name, int& kind) {
  kind = 0;
  if (IsNone(name)) return nullptr;
  const Gate* gate = fitkit::WiringFindRegByPin(fct, name, kind);
  return gate != nullptr ? gate : fitkit::WiringFindRegByAlias(fct, name, kind);
}

bool FuseRecordGate(FuseMapContext& ctx, McSite& site, const std::string& name) {
  int kind = 0;
  const Gate* gate = FuseRegisterOf(ctx.fct, name, kind);
  if (gate == nullptr) return true;
  site.reg_gate = gate;
  site.gate_kind = kind;
  return FuseGateControls(ctx, site, *gate);
}

bool FuseFoldbackTerm(FuseMapContext& ctx, McSite& site) {
  const int id = fitkit::FctVarIdByName(ctx.fct, site.foldback.c_str());
  const fitkit::SingleFct* eq = id != 0 ? fitkit::SingleFctOfVar(ctx.fct, id) : nullptr;
  if (eq == nullptr || !eq->On) return false;
  const fitkit::FctTree* tree = Unwrapped(eq->On.get());
  if (tree != nullptr && tree->selector == fitkit::kOr) {
    FitReport(ctx.run, "Bad foldback form\n");
    return false;
  }
  const int slot = FusePTermSlot(ctx.run, site, kUseFoldback);
  return slot >= 0 && FusePTermInputs(ctx, tree, slot, site);
}

bool FuseInFastInlatch(CpldRun& run, const std::string& name) {
  for (const std::string& entry : run.RunSettings().fast_inlatch.signals)
    if (fitkit::StrEqual(entry.c_str(), name.c_str()) != 0) return true;
  return false;
}

int FusePhaseOf(const fitkit::Fct& fct, int id) {
  const fitkit::Var* var = fitkit::FctVarById(fct, id);
  return var != nullptr ? var->polarity : 1;
}

}  // namespace

int FuseDrivingVar(FuseMapContext& ctx, const McSite& site) {
  if (site.reg_mark == "reg") {
    int kind = 0;
    const Gate* gate = site.equation != 0 ? FuseRegisterOf(ctx.fct, site.pin_signal, kind) : nullptr;
    if (gate == nullptr) gate = FuseRegisterOf(ctx.fct, site.node_name, kind);
    return gate != nullptr ? fitkit::FctVarIdByName(ctx.fct, gate->data.c_str()) : 0;
  }
  if (site.equation != 0) return site.equation;
  return IsNone(site.node_name) ? 0 : fitkit::FctVarIdByName(ctx.fct, site.node_name.c_str());
}

bool FuseSiteAssign(FuseMapContext& ctx, McSite& site) {
  CpldRun& run = ctx.run;
  // A macrocell without a pin signal never drives its pin.
  site.oe_select = !IsNone(site.pin_signal) && site.equation != 0 ? kCodeConst1 : kCodeConst0;
  if (site.reg_mark == "reg") {
    if (site.equation != 0 && !FuseRecordGate(ctx, site, site.pin_signal)) return false;
    if (!FuseRecordGate(ctx, site, site.node_name)) return false;
  }
  if (FuseFoldbackUsed(site) && !FuseFoldbackTerm(ctx, site)) return false;
  if (!IsNone(site.pterm_owner)) return true;
  if (site.reg_mark != "reg" && site.equation == 0 && IsNone(site.node_name)) return true;
  const int var = FuseDrivingVar(ctx, site);
  const fitkit::SingleFct* eq = var != 0 ? fitkit::SingleFctOfVar(ctx.fct, var) : nullptr;
  if (eq == nullptr || !eq->On) return false;
  // A constant takes no product term: its value, its variable's phase taken into it, is a
  // configuration of the macrocell (FuseMcConfig), which then inverts nothing.
  if (FuseConstValue(eq->On.get()) >= 0) {
    site.polarity = 1;
    return true;
  }
  site.polarity = FusePhaseOf(ctx.fct, var);
  if (HasId(run.prep.xor_ids, var)) return FuseXorTerms(ctx, *eq, site);
  if (FuseInFastInlatch(run, VarNameOf(ctx.fct, var))) return true;
  if (site.equation != 0 && !IsNone(site.node_name)) {
    if (!FuseSumTerms(ctx, eq->On.get(), kUseBuried, site)) return false;
    eq = fitkit::SingleFctOfVar(ctx.fct, site.equation);
    if (eq == nullptr || !eq->On) return false;
    site.buried_polarity = FusePhaseOf(ctx.fct, site.equation);
  }
  return FuseSumTerms(ctx, eq->On.get(), kUseSum, site);
}

}  // namespace drom::cpld
