/*
 * Translates a signal name into gate name plus pin suffix for the other report sections.
 * ReportSignalName returns names without an alias at once, then walks the wiring's gates in order.
 * HasPin decides which gate ends the search, and PinSuffix decides what is shown for it. HasPin
 * knows more pins than PinSuffix, so a match on an output or a J or K input stops the search with
 * the name unchanged.
 */
#include "fitters/cpld/report/report_signal_name.hpp"

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {
namespace {

bool SameSignalName(const std::string& pin, const std::string& name) {
  // An unused pin is an empty string; without this test it would match an empty name.
  return !pin.empty() && fitkit::StrEqual(pin.c_str(), name.c_str()) == 1;
}

bool HasPin(const fitkit::Gate& gate, const std::string& name) {
  for (const std::string* pin : {&gate.data, &gate.clock, &gate.reset, &gate.preset, &gate.enable, &gate.oe,
                                 &gate.inJ, &gate.inK, &gate.out, &gate.outBar, &gate.outZ})
    if (SameSignalName(*pin, name)) return true;
  return false;
}

// The suffix of the gate pin that carries name; none (empty) when it is another pin.
std::string PinSuffix(const fitkit::Fct& fct, const fitkit::Gate& gate, const std::string& name) {
  // The order of the tests settles a signal used on several pins of one gate: data wins over
  // clock, clock over reset.
  if (SameSignalName(gate.data, name)) {
    switch (fitkit::WiringGateKindOf(fct, gate.data.c_str())) {
      case fitkit::T_GATE:
        return ".T";
      case fitkit::L_GATE:
        return ".L";
      case fitkit::TH_GATE:
      case fitkit::ITH_GATE:
        return ".TH";
      default:
        return ".D";
    }
  }
  if (SameSignalName(gate.clock, name))
    return fitkit::WiringGateKindOf(fct, gate.data.c_str()) == fitkit::L_GATE ? ".LH" : ".C";
  if (SameSignalName(gate.reset, name)) return ".AR";
  if (SameSignalName(gate.preset, name)) return ".AP";
  if (SameSignalName(gate.oe, name)) return ".OE";
  if (SameSignalName(gate.enable, name)) return ".CE";
  return {};
}

}  // namespace

std::string ReportSignalName(const fitkit::Fct& fct, std::string_view name) {
  const std::string text(name);
  if (!fct.Wiring || fitkit::AliasFind(text, fct.Wiring.get()) == 0) return text;
  for (const auto& entry : fct.Wiring->Gates) {
    if (entry->kind == fitkit::BUF_GATE) continue;
    const fitkit::Gate* gate = entry->gate();
    if (gate == nullptr || !HasPin(*gate, text)) continue;
    const std::string suffix = PinSuffix(fct, *gate, text);
    // A clock "n5" of a flip-flop whose nameB is "Q1" is shown as "Q1.C"; for a latch it would be
    // "Q1.LH".
    return suffix.empty() ? text : gate->nameB + suffix;
  }
  return text;
}

}  // namespace drom::cpld
