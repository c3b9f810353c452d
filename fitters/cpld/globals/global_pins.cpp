// The dedicated global pins: global clocks, the global clear and the output-enable pins,
// given to the register controls that are design inputs, those that must be global first.
// Each pin's signal gets the global lines of the polarities it is read in, as far as lines
// are left: a clock read both ways takes two of the three clock lines; the clear and an OE
// line serve one polarity and the registers that read the other take a product term.
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

inline constexpr int kMaxClocks = 3, kMaxClears = 1, kMaxOes = 5;

bool PinListHas(const List<int>& pins, int pin) {
  for (int item : pins)
    if (item == pin) return true;
  return false;
}

bool NameListHas(const List<std::string>& names, const std::string& name) {
  for (const std::string& item : names)
    if (StrEqual(item.c_str(), name.c_str())) return true;
  return false;
}

// The site takes the signal; an output enable also needs a free global OE line.
bool SiteTake(CpldRun& run, McSite& site, const std::string& name, int kind) {
  site.pin_signal = name;
  if (kind == kGlobalOe && !UimAssignGlobalSource(run, site)) {
    site.pin_signal = std::string(kNone);
    return false;
  }
  return true;
}

// One kind of global pin: its pins, the most lines the device has, and how many are taken.
struct GlobalKind {
  int kind;
  List<int> pins;
  int limit;
  int taken = 0;
};

// The signal on its global pin gets the lines of the polarities the design reads it in:
// a clock as many as are left, the clear and an OE pin the one line of the pin. `counted`
// lines are taken whatever the polarities (the twoclock option reserves two).
void GlobalLinesGive(CpldRun& run, const Fct& fct, const std::string& name, GlobalKind& global, int counted) {
  const std::vector<bool> polarities = ControlPolarities(fct, name, global.kind);
  int lines = global.kind == kGlobalClock ? global.limit - global.taken : 1;
  if (lines > static_cast<int>(polarities.size())) lines = static_cast<int>(polarities.size());
  for (int k = 0; k < lines; ++k)
    run.place.global_lines.push_back({name, global.kind, polarities[static_cast<std::size_t>(k)]});
  global.taken += lines > counted ? lines : counted;
}

// The first sweep takes the signals that must be global (every signal when no signal
// must), the second the others.
enum class Sweep { RequiredOnly, All };

// Gives the signal a pin of the kind when it may have one; false when a signal that must be
// global did not get it and `required_fails` is set.
bool GlobalInputTake(CpldRun& run, const Fct& fct, const std::string& name, GlobalKind& global, Sweep sweep,
                     bool required_fails) {
  if (name.empty() || global.taken >= global.limit) return true;
  if (VarFromNameInList(&fct.In, name) == nullptr || AliasFind(name, fct.Wiring.get()) != 0) return true;
  if (NameListHas(run.place.global_pins, name)) return true;
  const bool required = NameListHas(run.prep.required_global, name);
  if (sweep == Sweep::RequiredOnly && !required && !run.prep.required_global.empty()) return true;
  if (GlobalPinTake(run, name, global.kind, global.pins)) {
    run.place.global_pins.add(name);
    GlobalLinesGive(run, fct, name, global, 1);
    return true;
  }
  if (sweep == Sweep::All || !required || !required_fails) return true;
  FitLogBoth(run, name + " must be placed on global pin\n");
  if (const UserPin* assigned = PreassignmentOf(run, name))
    FitLogBoth(run, "## ERROR : " + name + " can not be placed on pin " + std::to_string(assigned->pin) +
                        ": it must take a global pin\n");
  run.error_number() = fit_error::kReadFailed;
  return false;
}

// A signal that must be global for one kind of line (an OE pin for the enable of a register
// with a set, a clock pin for the clock of one with a clock enable) takes a pin of that kind
// in the first sweep, not the pin of another control it also drives that comes first (the
// clock pin of a latch it enables); `kind` lists the signals that must be global for the
// control at hand.
bool FirstSweepTakes(const CpldRun& run, Sweep sweep, const std::string& name,
                     const List<std::string>& kind) {
  if (sweep != Sweep::RequiredOnly || name.empty()) return true;
  const bool typed = NameListHas(run.prep.required_oe, name) || NameListHas(run.prep.required_clock, name);
  return !typed || NameListHas(kind, name);
}

}  // namespace

bool GlobalPinTake(CpldRun& run, const std::string& name, int kind, const List<int>& pins) {
  if (const UserPin* assigned = PreassignmentOf(run, name)) {
    if (!PinListHas(pins, assigned->pin)) return false;
    McSite* site = SiteByNumber(run, assigned->pin);
    if (site == nullptr || !IsNone(site->pin_signal)) return false;
    return SiteTake(run, *site, name, kind);
  }
  std::vector<McSite>& sites = Sites(run);
  for (auto site = sites.rbegin(); site != sites.rend(); ++site) {
    if (!IsNone(site->pin_signal) || site->pin == 0 || !PinListHas(pins, site->pin)) continue;
    if (NumberPreassigned(run, site->pin)) continue;
    if (SiteTake(run, *site, name, kind)) return true;
  }
  return false;
}

bool GlobalPinsAssign(CpldRun& run, const Fct& fct) {
  run.place.global_pins = List<std::string>();
  run.place.global_lines.clear();
  GlobalKind clocks{kGlobalClock, DevGclkPins(run), kMaxClocks};
  GlobalKind clears{kGlobalClear, DevGclrPins(run), kMaxClears};
  GlobalKind oes{kGlobalOe, DevOePins(run), kMaxOes};

  // A clock the user gave two clock slots takes one pin and counts twice.
  const List<std::string>& twoclock = run.RunSettings().twoclock;
  if (!twoclock.empty() && VarFromNameInList(&fct.In, twoclock.at(1)) != nullptr) {
    if (!GlobalPinTake(run, twoclock.at(1), kGlobalClock, clocks.pins)) {
      run.error_number() = fit_error::kReadFailed;
      return false;
    }
    run.place.global_pins.add(twoclock.at(1));
    GlobalLinesGive(run, fct, twoclock.at(1), clocks, 2);
  }

  if (fct.Wiring == nullptr) return true;
  for (Sweep sweep : {Sweep::RequiredOnly, Sweep::All}) {
    if (sweep == Sweep::All && run.prep.required_global.empty()) break;
    for (const auto& entry : fct.Wiring->Gates) {
      const Gate* gate = entry->gate();
      const int kind = entry->kind;
      if (gate == nullptr || (kind != T_GATE && kind != D_GATE && kind != L_GATE && kind != TH_GATE))
        continue;
      if (FirstSweepTakes(run, sweep, gate->clock, run.prep.required_clock) &&
          !GlobalInputTake(run, fct, gate->clock, clocks, sweep, true))
        return false;
      if (FirstSweepTakes(run, sweep, gate->reset, {}))
        GlobalInputTake(run, fct, gate->reset, clears, sweep, false);
      if (FirstSweepTakes(run, sweep, gate->oe, run.prep.required_oe) &&
          !GlobalInputTake(run, fct, gate->oe, oes, sweep, true))
        return false;
    }
  }
  return true;
}

}  // namespace drom::cpld
