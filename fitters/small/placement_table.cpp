// The label table of the placement: supply pins, the sleep pin and the placed signals.
#include <algorithm>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/placement.hpp"

namespace drom::small {
namespace {

// A foldback expander reaches its users through an inverting product term: the label
// shows '!' when the equation is held in the polarity that the inversion undoes (the ON
// set of a signal stored as itself, the OFF set of one stored complemented).
bool held_inverted(const Cluster& s) {
  if (!s.IsFoldback()) return false;
  const int set = s.ImplementedSet();
  return (set == implemented::kOn && s.inverted != 1) || (set == implemented::kOff && s.inverted == 1);
}

}  // namespace

PlacementTable BuildPlacementTable(const Design& design, const FitterSettings& settings) {
  PlacementTable table;
  const Geometry& g = *design.geometry;
  auto at = [&table](int n) -> PlacedNumber& { return table.numbers[static_cast<std::size_t>(n)]; };
  for (int pin : g.vcc) at(pin).label = "VCC";
  for (int pin : g.gnd) at(pin).label = "GND";
  if (settings.sleep == 1)
    at(g.power_down).label = settings.sleep_pin.empty() ? "POWER DOWN" : settings.sleep_pin;

  for (const auto& c : design.clusters) {
    if (contains(design.xor_collapsed, c.get())) {
      table.xor_collapsed.push_back(c->name);
      continue;
    }
    // A number outside the device names no place (the design rule checks clear those).
    if (c->number < 1 || c->number > kLastNode) continue;
    PlacedNumber& entry = at(c->number);
    entry.label = held_inverted(*c) ? "!" + c->name : c->name;
    entry.signal = c.get();
    entry.inverted = c->polarity_mark == 1;
  }
  // With sleep on, the power-down pin is the device's own input, whatever signal of the
  // sleep pin's name the design holds there: it is listed, but it is no placement of the
  // design to write back into its source.
  if (settings.sleep == 1) at(g.power_down).signal = nullptr;
  return table;
}

}  // namespace drom::small
