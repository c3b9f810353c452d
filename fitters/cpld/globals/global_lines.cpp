// The polarities of the global lines. A global clock line, the global clear and a global OE
// line each read their pin one way (one inversion bit per line), so a signal that registers
// read both true and inverted needs two lines for it, or a product term for the polarity
// its line does not serve.
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

bool GlobalLineSameName(const std::string& a, std::string_view b) {
  return StrEqual(a.c_str(), std::string(b).c_str()) != 0;
}

const std::string& GlobalLineControlOf(const Gate& gate, int kind) {
  static const std::string none;
  if (kind == kGlobalClock) return gate.clock;
  if (kind == kGlobalClear) return gate.reset;
  if (kind == kGlobalOe) return gate.oe;
  return none;
}

// The register cannot take a product term for the control: a clock beside a clock enable
// (both want PT4), an output enable beside a set (both want PT5).
bool GlobalLineNeeded(const Gate& gate, int kind) {
  if (kind == kGlobalClock) return !gate.enable.empty();
  if (kind == kGlobalOe) return !gate.preset.empty();
  return false;
}

}  // namespace

bool ControlReadInverted(const Gate& gate, int kind) {
  if (kind == kGlobalClock) return gate.clockKind == kClockFECK || gate.clockKind == kClockL0;
  if (kind == kGlobalClear) return gate.resetPhase == -1;
  if (kind == kGlobalOe) return gate.oePhase == -1;
  return false;
}

std::vector<bool> ControlPolarities(const Fct& fct, const std::string& name, int kind) {
  std::vector<bool> order;
  if (fct.Wiring == nullptr || name.empty()) return order;
  bool seen[2] = {false, false};
  int first = -1, needed = -1;
  for (const auto& entry : fct.Wiring->Gates) {
    const Gate* gate = entry->gate();
    if (gate == nullptr || !IsPlacedGateKind(entry->kind) ||
        !GlobalLineSameName(GlobalLineControlOf(*gate, kind), name))
      continue;
    const int polarity = ControlReadInverted(*gate, kind) ? 1 : 0;
    seen[polarity] = true;
    if (first < 0) first = polarity;
    if (needed < 0 && GlobalLineNeeded(*gate, kind)) needed = polarity;
  }
  const int lead = needed >= 0 ? needed : first;
  if (lead < 0) return order;
  order.push_back(lead == 1);
  if (seen[1 - lead]) order.push_back(lead != 1);
  return order;
}

bool GlobalLineServes(CpldRun& run, std::string_view name, int kind, bool inverted) {
  for (const GlobalLineUse& use : run.place.global_lines)
    if (use.kind == kind && use.inverted == inverted && GlobalLineSameName(use.signal, name)) return true;
  return false;
}

}  // namespace drom::cpld
