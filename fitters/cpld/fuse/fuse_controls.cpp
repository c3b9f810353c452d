// The controls of a register (clock, reset, set, clock enable, output enable): a global
// clock line, the global clear or a global OE line for a signal on such a pin or line, a
// constant code, or a product term of the control's own slot.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using fitkit::FctTree;
using fitkit::Gate;
using fitkit::McSite;

namespace {

bool FuseCtlSameName(std::string_view a, std::string_view b) {
  return fitkit::StrEqual(std::string(a).c_str(), std::string(b).c_str()) != 0;
}

// One control of a gate: its signal, use and phase (for the clock: -1 for a falling edge
// or a latch transparent low).
struct FuseCtl {
  const std::string& signal;
  int use;
  int phase;
};

// The index (0-5) of the global OE line whose signal is the name, or -1.
int FuseOeLineOf(CpldRun& run, std::string_view name) {
  const int count = static_cast<int>(run.uim.oe_lines.size());
  for (int k = 0; k < count; ++k) {
    const UimEntry* line = run.uim.oe_lines[static_cast<std::size_t>(k)].get();
    if (line != nullptr && !IsNone(line->signal) && !line->signal.empty() &&
        FuseCtlSameName(line->signal, name))
      return k;
  }
  return -1;
}

void FuseUseOeLine(CpldRun& run, McSite& site, int index, bool inverted) {
  site.oe_select = kCodeOeLine1 + index;
  if (inverted) FuseNoteInversion(run, 4 + index);
}

// The variable `id` as a single product term in a slot of the control's use.
bool FuseControlTerm(FuseMapContext& ctx, McSite& site, const FuseCtl& ctl, const FctTree* tree,
                     bool complemented) {
  const int slot = FusePTermSlot(ctx.run, site, ctl.use);
  return slot >= 0 && FusePTermInputs(ctx, tree, slot, site, complemented);
}

bool FuseLeafTerm(FuseMapContext& ctx, McSite& site, const FuseCtl& ctl, std::string_view name,
                  bool complemented) {
  const int id = fitkit::FctVarIdByName(ctx.fct, std::string(name).c_str());
  if (id == 0) return false;
  const fitkit::TreePtr leaf = fitkit::FctTreeNewVar(id);
  return FuseControlTerm(ctx, site, ctl, leaf.get(), complemented);
}

// A control whose signal is a primary input (or resolved as one).
bool FusePinControl(FuseMapContext& ctx, McSite& site, const Gate& gate, const FuseCtl& ctl, bool inverted) {
  CpldRun& run = ctx.run;
  if (ctl.use == kUseClock) {
    if (const int code = FuseClockLine(ctx, gate, ctl.signal, inverted); code != 0) {
      site.clock_code = code;
      return true;
    }
  } else if (ctl.use == kUseReset) {
    if (GlobalSiteOfKind(run, ctx.global_sites, ctl.signal, kUseReset) != nullptr) {
      site.reset_code = kCodeGlobalClear;
      if (gate.resetPhase == -1) FuseNoteInversion(run, 3);
      return true;
    }
  } else if (ctl.use == kUseOe) {
    if (const int index = FuseOeLineOf(run, ctl.signal); index >= 0) {
      FuseUseOeLine(run, site, index, gate.oePhase == -1);
      return true;
    }
  }
  // The literal is complemented for an active-low control; an inverted request turns it
  // once more (a falling edge of a complemented clock is a rising edge of the signal).
  return FuseLeafTerm(ctx, site, ctl, ctl.signal, (ctl.phase == -1) != inverted);
}

bool FuseEquationControl(FuseMapContext& ctx, McSite& site, const Gate& gate, const FuseCtl& ctl) {
  CpldRun& run = ctx.run;
  const int id = fitkit::FctVarIdByName(ctx.fct, ctl.signal.c_str());
  const fitkit::SingleFct* eq = id != 0 ? fitkit::SingleFctOfVar(ctx.fct, id) : nullptr;
  if (eq == nullptr || !eq->On) return false;
  const FctTree* tree = Unwrapped(eq->On.get());
  if (const int value = FuseConstValue(eq->On.get()); value >= 0) {
    const int code = value == 1 ? kCodeConst1 : kCodeConst0;
    if (ctl.use == kUseClock) site.clock_code = code;
    if (ctl.use == kUseReset) site.reset_code = code;
    if (ctl.use == kUseOe) site.oe_select = code;
    return true;
  }
  if (tree->selector == fitkit::kOr) {
    if (ctl.use == kUseOe)
      if (const int index = FuseOeLineOf(run, ctl.signal); index >= 0) {
        FuseUseOeLine(run, site, index, gate.oePhase == -1);
        return true;
      }
    return FuseLeafTerm(ctx, site, ctl, ctl.signal, ctl.phase == -1);
  }
  bool under_not = false;
  const int literal = LiteralVar(tree, under_not);
  if (ctl.use == kUseOe) {
    int index = FuseOeLineOf(run, ctl.signal);
    bool via_literal = false;
    if (index < 0 && literal != 0) {
      index = FuseOeLineOf(run, VarNameOf(ctx.fct, literal));
      via_literal = index >= 0;
    }
    if (index >= 0) {
      const std::string& line_signal = run.uim.oe_lines[static_cast<std::size_t>(index)]->signal;
      const int line_var = fitkit::FctVarIdByName(ctx.fct, line_signal.c_str());
      const bool bare_input = line_var != 0 && fitkit::FctIsInput(ctx.fct, line_var) &&
                              fitkit::AliasFind(line_signal, ctx.fct.Wiring.get()) == 0;
      if (!bare_input) {
        FuseUseOeLine(run, site, index, (gate.oePhase == -1) != (via_literal && under_not));
        return true;
      }
    }
  }
  if (ctl.use == kUseClock && literal != 0 && fitkit::FctIsOutput(ctx.fct, literal))
    return FusePinControl(ctx, site, gate, {VarNameOf(ctx.fct, literal), ctl.use, ctl.phase}, under_not);
  const int slot = FusePTermSlot(run, site, ctl.use);
  return slot >= 0 && FusePTermInputs(ctx, eq->On.get(), slot, site);
}

bool FuseControl(FuseMapContext& ctx, McSite& site, const Gate& gate, const FuseCtl& ctl) {
  const fitkit::Var* var = fitkit::FctVarFromName(ctx.fct, ctl.signal);
  const bool input = var != nullptr && fitkit::FctIsInput(ctx.fct, var->id);
  return input ? FusePinControl(ctx, site, gate, ctl, false) : FuseEquationControl(ctx, site, gate, ctl);
}

}  // namespace

int FuseConstValue(const FctTree* tree) {
  tree = Unwrapped(tree);
  bool inverted = false;
  while (tree != nullptr && tree->selector == fitkit::kNot && tree->sons.count() == 1) {
    inverted = !inverted;
    tree = tree->sons.at(1).get();
  }
  if (tree == nullptr) return -1;
  int value = -1;
  if (tree->selector == fitkit::kConst && (tree->value == 0 || tree->value == 1))
    value = static_cast<int>(tree->value);
  if (tree->selector == fitkit::kTrue) value = 1;
  if (tree->selector == fitkit::kFalse) value = 0;
  return value < 0 ? -1 : (inverted ? 1 - value : value);
}

void FuseNoteInversion(CpldRun& run, int flag) {
  if (flag >= 0 && flag < static_cast<int>(run.fuse.inversion.size()))
    run.fuse.inversion[static_cast<std::size_t>(flag)] = -1;
}

int FuseFreeClockLine(FuseMapContext& ctx, int own) {
  const fitkit::List<int> pins = DevGclkPins(ctx.run);
  for (int line = 1; line <= 3; ++line) {
    if (line == own) continue;
    const int pin_number = ctx.run.fuse.clock_line_pin[static_cast<std::size_t>(line - 1)];
    const int pin = pin_number >= 1 && pin_number <= pins.count() ? pins.at(pin_number) : 0;
    bool carries = false;
    for (const McSite* site : ctx.global_sites) carries = carries || (pin != 0 && site->pin == pin);
    if (!carries) return line;
  }
  return 0;
}

int FuseMoveClock(FuseMapContext& ctx, int pin) {
  const int found = FuseFreeClockLine(ctx, pin);
  int line = 1;
  if (pin == 1) line = found == 2 ? 2 : 3;
  if (pin == 2) line = found != 0 ? 3 : 1;
  if (pin == 3) line = found != 0 ? 2 : 1;
  ctx.run.fuse.clock_line_pin[static_cast<std::size_t>(line - 1)] = pin;
  return line;
}

int FuseClockLine(FuseMapContext& ctx, const Gate& gate, std::string_view signal, bool inverted) {
  const McSite* global = GlobalSiteOfKind(ctx.run, ctx.global_sites, signal, kUseClock);
  if (global == nullptr) return 0;
  const fitkit::List<int> pins = DevGclkPins(ctx.run);
  int position = 0;
  for (int k = 1; k <= pins.count(); ++k)
    if (pins.at(k) == global->pin) position = k;
  if (position == 0) return 0;
  int kind = gate.clockKind;
  if (inverted && kind == fitkit::kClockRECK) kind = fitkit::kClockFECK;
  if (inverted && kind == fitkit::kClockL1) kind = fitkit::kClockL0;
  const bool falling = kind == fitkit::kClockFECK || kind == fitkit::kClockL0;
  int line = position;
  const bool used_inverted =
      inverted || gate.clockKind == fitkit::kClockFECK || gate.clockKind == fitkit::kClockL0;
  bool twoclock = false;
  for (const std::string& name : ctx.run.RunSettings().twoclock)
    twoclock = twoclock || FuseCtlSameName(name, signal);
  if (used_inverted && twoclock) line = FuseMoveClock(ctx, position);
  if (falling) FuseNoteInversion(ctx.run, line - 1);
  return kCodeClockLine1 + line - 1;
}

bool FuseGateControls(FuseMapContext& ctx, McSite& site, const Gate& gate) {
  const int clock_phase = gate.clockKind == fitkit::kClockFECK || gate.clockKind == fitkit::kClockL0 ? -1 : 1;
  const FuseCtl controls[] = {{gate.clock, kUseClock, clock_phase},
                              {gate.reset, kUseReset, gate.resetPhase},
                              {gate.preset, kUseSet, gate.presetPhase},
                              {gate.enable, kUseClockEnable, gate.enablePhase},
                              {gate.oe, kUseOe, gate.oePhase}};
  for (const FuseCtl& ctl : controls) {
    if (ctl.signal.empty() || IsNone(ctl.signal)) continue;
    if (!FuseControl(ctx, site, gate, ctl)) return false;
  }
  return true;
}

}  // namespace drom::cpld
