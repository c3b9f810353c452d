// The product terms a register's controls take in its macrocell: a control that a global
// pin or a global OE line serves, or a constant, takes none; any other takes one term and
// brings its signals into the block. A global pin serves only the polarities its lines read
// it in: a register that reads the pin the other way takes a term.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// The control kinds of the count: the first three may be served by global resources.
constexpr int kClockControl = kGlobalClock, kResetControl = kGlobalClear, kOeControl = kGlobalOe,
              kSetControl = 5, kEnableControl = 7;

bool SameName(const std::string& a, const std::string& b) { return StrEqual(a.c_str(), b.c_str()) != 0; }

bool OnGlobalPinList(CpldRun& run, const std::string& name) {
  for (const std::string& global : run.place.global_pins)
    if (SameName(global, name)) return true;
  return false;
}

// The global pins that serve a control kind.
List<int> GlobalPinsOfKind(CpldRun& run, int kind) {
  if (kind == kClockControl) return DevGclkPins(run);
  if (kind == kResetControl) return DevGclrPins(run);
  return DevOePins(run);
}

bool OnPinList(const List<int>& pins, int pin) { return pin > 0 && ListSearch(&pins, pin, PtrEqual) != 0; }

// The input sits on a site whose pin is one of the global pins of the kind.
bool PlacedOnGlobalPin(CpldRun& run, const std::string& name, int kind) {
  const List<int> pins = GlobalPinsOfKind(run, kind);
  for (const McSite& site : Sites(run))
    if (SameName(site.pin_signal, name) && OnPinList(pins, site.pin)) return true;
  return false;
}

// The signal's pin name is pre-assigned to a global clock pin.
bool PreassignedToGlobalClock(CpldRun& run, const std::string& pin_name) {
  const UserPin* assignment = PreassignmentOf(run, pin_name);
  return assignment != nullptr && OnPinList(DevGclkPins(run), assignment->pin);
}

int ControlTest(CpldRun& run, const Fct& fct, List<int>& inputs, const Gate& gate, const std::string& name,
                int kind) {
  if (name.empty()) return 0;
  const bool global_capable = kind == kClockControl || kind == kResetControl || kind == kOeControl;
  const int id = FctVarIdByName(fct, name.c_str());
  if (id == 0) return 0;
  if (FctIsInput(fct, id)) {
    if (global_capable && OnGlobalPinList(run, name) && PlacedOnGlobalPin(run, name, kind) &&
        GlobalLineServes(run, name, kind, ControlReadInverted(gate, kind)))
      return 0;
    ListAddUnique(inputs, id, PtrEqual);
    return 1;
  }
  const FctTree* tree = FctTreeOfVar(fct, id);
  if (tree == nullptr) {
    ListAddUnique(inputs, id, PtrEqual);
    return 1;
  }
  bool inverted = false;
  const int leaf = LiteralVar(tree, inverted);
  if (global_capable && leaf != 0) {
    if (ListSearch(&run.prep.global_oe_ids, leaf, PtrEqual) != 0) return 0;
    if (kind == kClockControl && run.driver.preassign_in_force && !FctIsInput(fct, leaf)) {
      const std::string pin_name = FctPinName(run.kit, fct, FctVarName(&fct, leaf));
      if (PreassignedToGlobalClock(run, pin_name)) {
        if (!OnGlobalPinList(run, pin_name)) run.place.global_pins.add(pin_name);
        return 0;
      }
    }
  }
  if (FctTreeIsConst(Unwrapped(tree))) return 0;
  if (IsOrOfTerms(tree)) {
    ListAddUnique(inputs, id, PtrEqual);
    return 1;
  }
  EquationInputs(run, fct, tree, inputs);
  return 1;
}

}  // namespace

int ControlTermCount(CpldRun& run, const Fct& fct, List<int>& inputs, const std::string& signal) {
  const Gate* gate = WiringFindGateByInput(run.kit, fct, signal);
  if (gate == nullptr) return 0;
  return ControlTest(run, fct, inputs, *gate, gate->clock, kClockControl) +
         ControlTest(run, fct, inputs, *gate, gate->reset, kResetControl) +
         ControlTest(run, fct, inputs, *gate, gate->oe, kOeControl) +
         ControlTest(run, fct, inputs, *gate, gate->preset, kSetControl) +
         ControlTest(run, fct, inputs, *gate, gate->enable, kEnableControl);
}

}  // namespace drom::cpld
