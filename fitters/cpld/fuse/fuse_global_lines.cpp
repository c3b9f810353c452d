// The global lines of the fuse map: three clock lines, each selecting one of the three clock
// pins, the global clear and six OE lines, each with one inversion bit. A line reads its pin
// in one polarity for all its users: the polarities the pin assignment gave lines to are
// claimed first, and a register that reads a pin the other way gets a second clock line on
// the same pin when one is free, or a product term, never the line of the other polarity.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {

namespace {

bool FuseLineSameName(std::string_view a, std::string_view b) {
  return fitkit::StrEqual(std::string(a).c_str(), std::string(b).c_str()) != 0;
}

// The clock pin (1-3) of the global clock pin site that carries the signal, or 0.
int FuseClockPinOf(FuseMapContext& ctx, std::string_view signal) {
  const fitkit::McSite* global = GlobalSiteOfKind(ctx.run, ctx.global_sites, signal, kUseClock);
  if (global == nullptr) return 0;
  const fitkit::List<int> pins = DevGclkPins(ctx.run);
  for (int k = 1; k <= pins.count() && k <= 3; ++k)
    if (pins.at(k) == global->pin) return k;
  return 0;
}

// The clock line (1-3) that carries the signal in that polarity, or 0.
int FuseClockLineOf(CpldRun& run, std::string_view signal, bool inverted) {
  for (int line = 1; line <= 3; ++line) {
    const auto k = static_cast<std::size_t>(line - 1);
    if (run.fuse.line_polarity[k] == (inverted ? -1 : 1) &&
        FuseLineSameName(run.fuse.clock_line_signal[k], signal))
      return line;
  }
  return 0;
}

// A free clock line now selects the pin for the signal in that polarity.
bool FuseTakeClockLine(CpldRun& run, int line, std::string_view signal, int pin, bool inverted) {
  const auto k = static_cast<std::size_t>(line - 1);
  if (run.fuse.line_polarity[k] != 0) return false;
  run.fuse.line_polarity[k] = inverted ? -1 : 1;
  run.fuse.clock_line_pin[k] = pin;
  run.fuse.clock_line_signal[k] = std::string(signal);
  return true;
}

// A free clock line for the signal: its pin's own line first, then lines 1 to 3; 0 when
// every line serves another signal or polarity.
int FuseTakeFreeClockLine(CpldRun& run, std::string_view signal, int pin, bool inverted) {
  for (const int line : {pin, 1, 2, 3})
    if (FuseTakeClockLine(run, line, signal, pin, inverted)) return line;
  return 0;
}

bool FuseClockPlanned(CpldRun& run, const std::string& signal, bool inverted) {
  return GlobalLineServes(run, signal, kGlobalClock, inverted);
}

}  // namespace

bool FuseClaimLine(CpldRun& run, int line, bool inverted) {
  if (line < 0 || line >= static_cast<int>(run.fuse.line_polarity.size())) return false;
  int& polarity = run.fuse.line_polarity[static_cast<std::size_t>(line)];
  if (polarity == 0) polarity = inverted ? -1 : 1;
  return polarity == (inverted ? -1 : 1);
}

int FuseClockLineCount(CpldRun& run, std::string_view signal) {
  int count = 0;
  for (int line = 1; line <= 3; ++line) {
    const auto k = static_cast<std::size_t>(line - 1);
    if (run.fuse.line_polarity[k] != 0 && FuseLineSameName(run.fuse.clock_line_signal[k], signal)) ++count;
  }
  return count;
}

int FuseOeLineOf(CpldRun& run, std::string_view name) {
  const int count = static_cast<int>(run.uim.oe_lines.size());
  for (int k = 0; k < count; ++k) {
    const UimEntry* line = run.uim.oe_lines[static_cast<std::size_t>(k)].get();
    if (line != nullptr && !IsNone(line->signal) && !line->signal.empty() &&
        FuseLineSameName(line->signal, name))
      return k;
  }
  return -1;
}

void FuseGlobalLinesPlan(FuseMapContext& ctx) {
  CpldRun& run = ctx.run;
  run.fuse.line_polarity.fill(0);
  run.fuse.clock_line_pin = {1, 2, 3};
  run.fuse.clock_line_signal = {};
  const std::vector<GlobalLineUse>& uses = run.place.global_lines;
  // Each clock signal's own line first, to its true polarity when that has a line.
  for (const GlobalLineUse& use : uses) {
    if (use.kind != kGlobalClock || FuseClockLineOf(run, use.signal, false) != 0 ||
        FuseClockLineOf(run, use.signal, true) != 0)
      continue;
    const int pin = FuseClockPinOf(ctx, use.signal);
    if (pin != 0) FuseTakeClockLine(run, pin, use.signal, pin, !FuseClockPlanned(run, use.signal, false));
  }
  // Then the other polarity of a clock read both ways, on a line of its own.
  for (const GlobalLineUse& use : uses) {
    const int pin = use.kind == kGlobalClock ? FuseClockPinOf(ctx, use.signal) : 0;
    if (pin != 0 && FuseClockLineOf(run, use.signal, use.inverted) == 0)
      FuseTakeFreeClockLine(run, use.signal, pin, use.inverted);
  }
  for (const GlobalLineUse& use : uses) {
    if (use.kind == kGlobalClear && GlobalSiteOfKind(run, ctx.global_sites, use.signal, kUseReset) != nullptr)
      FuseClaimLine(run, kLineClear, use.inverted);
    if (use.kind == kGlobalOe)
      if (const int index = FuseOeLineOf(run, use.signal); index >= 0)
        FuseClaimLine(run, kLineOe1 + index, use.inverted);
  }
}

int FuseClockLine(FuseMapContext& ctx, const fitkit::Gate& gate, std::string_view signal, bool inverted) {
  const int pin = FuseClockPinOf(ctx, signal);
  if (pin == 0) return 0;
  int kind = gate.clockKind;
  if (inverted && kind == fitkit::kClockRECK) kind = fitkit::kClockFECK;
  if (inverted && kind == fitkit::kClockL1) kind = fitkit::kClockL0;
  const bool falling = kind == fitkit::kClockFECK || kind == fitkit::kClockL0;
  int line = FuseClockLineOf(ctx.run, signal, falling);
  // A clock pin read in a polarity the pin assignment planned no line for (a signal that
  // landed on a clock pin without being given it, or the polarity of a clock whose lines ran
  // out): a line that is still free, else none and a product term.
  if (line == 0) line = FuseTakeFreeClockLine(ctx.run, signal, pin, falling);
  return line == 0 ? 0 : kCodeClockLine1 + line - 1;
}

}  // namespace drom::cpld
