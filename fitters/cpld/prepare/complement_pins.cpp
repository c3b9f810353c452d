// Registers and latches with an output enable whose pin shows the complement of what they
// store, left apart from their pin: the pin becomes an enabled driver of that complement.
//
// The macrocell's pin shows its register's stored value, so such a register only sits at its
// pin when PushGate makes it store the pin's level. Where it does not (the push-gate step off,
// or a reset that would become a set beside the enable), the register is buried and the pin
// is a copy of its complement: the enable belongs to that copy, the driver of the pin, and a
// buried node's enable drives nothing.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

void SetAlias(Fct& fct, const std::string& signal, const std::string& alias) {
  if (AliasFind(signal, fct.Wiring.get()) != 0) {
    AliasSet(fct.Wiring.get(), signal.c_str(), alias.empty() ? nullptr : alias.c_str());
  } else {
    AliasAdd(fct.Wiring.get(), signal.c_str(), alias.empty() ? nullptr : alias.c_str());
  }
}

// The register `entry` gives its enable to the driver of its pin signal `pin` (= !w, w the
// register's high-impedance output or its output, which the pin reads).
void MoveEnableToPin(Fct& fct, WiringEntry& entry, const Var& pin) {
  Gate& reg = *entry.gate();
  const int pin_id = pin.id;
  const std::string pin_name = pin.name;
  bool complement = false;
  const int w = LiteralVar(FctTreeOfVar(fct, pin_id), complement);
  std::string pad = FctVarName(&fct, w);
  if (!reg.outZ.empty() && reg.out != reg.outZ && FctVarIdByName(fct, reg.outZ.c_str()) == w) {
    // w is the register's pin: its readers read the pin's level (the pin signal, or the
    // outside's level while the enable is off), which is !w as they read it now. The
    // register keeps its stored value on its output, a new one when it had none.
    InvertVarEverywhere(fct, w);
    if (reg.out.empty()) reg.out = FctAddVar(fct, kClassInput, true)->name;
  } else {
    // w is the stored value, which its other readers keep: the pin signal alone reads a
    // new pad.
    pad = FctAddVar(fct, kClassInput, true)->name;
    SingleFctOfVar(fct, pin_id)->On = FctTreeNewVar(FctVarIdByName(fct, pad.c_str()));
  }
  reg.outZ.clear();
  SetAlias(fct, reg.out, "");  // buried: no pin of its own
  const int stored = FctVarIdByName(fct, reg.out.c_str());

  // The driver: its data the complement of the stored value, its output the pad.
  Var* data = FctAddVar(fct, kClassOutput, true);
  auto eq = SingleFctNew();
  eq->Id = data->id;
  eq->On = FctTreeNewNot(FctTreeNewVar(stored));
  fct.Eqs.add(std::move(eq));
  Gate driver = GateNew();
  driver.resetPhase = driver.presetPhase = driver.enablePhase = driver.inJPhase = driver.inKPhase = 0;
  driver.nameB = pin_name;
  driver.data = data->name;
  driver.oe = reg.oe;
  driver.oePhase = reg.oePhase;
  driver.out = pad;
  driver.outZ = pad;
  SetAlias(fct, pad, pin_name);
  reg.oe.clear();
  reg.oePhase = 0;

  auto added = WiringEntryNew();
  added->kind = TH_GATE;
  added->object = std::move(driver);
  fct.Wiring->Gates.add(std::move(added));
}

}  // namespace

void ComplementPinEnables(CpldRun& run, Fct& fct) {
  if (!fct.Wiring) return;
  // The drivers added go at the end of the list, which the walk does not reach.
  const int count = fct.Wiring->Gates.count();
  for (int pos = 1; pos <= count; ++pos) {
    WiringEntry& entry = *fct.Wiring->Gates.at(pos);
    if (const Var* pin = EnabledComplementPin(fct, entry)) MoveEnableToPin(fct, entry, *pin);
  }
  (void)run;
}

}  // namespace drom::cpld
