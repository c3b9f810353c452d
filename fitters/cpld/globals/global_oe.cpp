// The Global_OE list: each name, a register, latch or tri-state gate, is replaced by the
// variable of its output-enable signal, which then goes through the global fold.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

const Gate* GateNamed(const Fct& fct, const std::string& name) {
  if (fct.Wiring == nullptr) return nullptr;
  for (const auto& entry : fct.Wiring->Gates) {
    const int kind = entry->kind;
    const Gate* gate = entry->gate();
    if (gate == nullptr || (kind != T_GATE && kind != D_GATE && kind != L_GATE && kind != TH_GATE)) continue;
    if (StrEqual(gate->nameB.c_str(), name.c_str())) return gate;
  }
  return nullptr;
}

}  // namespace

int GlobalOeResolve(CpldRun& run, Fct& fct, const std::string& name) {
  const Gate* gate = GateNamed(fct, name);
  if (gate == nullptr || gate->oe.empty()) return 0;
  const Var* enable = FctVarFromName(fct, gate->oe);
  if (enable == nullptr) return 0;
  // Only a signal the enable merely passes on can be made global; an enable with logic of
  // its own stays as it is.
  bool inverted = false;
  const int id = LiteralVar(FctTreeOfVar(fct, enable->id), inverted);
  if (id == 0) return 0;
  const std::string oe_entry = name + "_OE";
  for (UserPin& pin : run.kit.UserPinList) {
    if (!StrEqual(pin.name.c_str(), oe_entry.c_str())) continue;
    pin.name = FctVarName(&fct, id);
    break;
  }
  return id;
}

void GlobalOeNodes(CpldRun& run, Fct& fct) {
  List<std::string>& names = run.RunSettings().global_oe;
  while (!names.empty()) {
    const std::string name = names.at(1);
    names.items().erase(names.items().begin());
    const int id = GlobalOeResolve(run, fct, name);
    if (id == 0) continue;
    run.prep.global_oe_ids.add(id);
    bool known = false;
    for (int fold : run.prep.global_fold_ids) known = known || fold == id;
    if (!known) run.prep.global_fold_ids.add(id);
  }
}

}  // namespace drom::cpld
