// The controls of a register (clock, reset, set, clock enable, output enable): a global
// clock line, the global clear or a global OE line for a signal on such a pin or line when
// the line reads it in the register's polarity, a constant code, or a product term of the
// control's own slot.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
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

// One control of a gate: its signal, use and phase (for the clock: -1 for a falling edge
// or a latch transparent low).
struct FuseCtl {
  const std::string& signal;
  int use;
  int phase;
};

// The site reads global OE line `index` in that polarity; false when the line serves the
// other one (the caller then takes a product term).
bool FuseUseOeLine(FuseMapContext& ctx, McSite& site, const FuseCtl& ctl, int index, bool inverted) {
  if (!FuseClaimLine(ctx.run, kLineOe1 + index, inverted)) {
    ctx.line_conflict = ctl.signal;
    ctx.line_conflict_use = ctl.use;
    return false;
  }
  site.oe_select = kCodeOeLine1 + index;
  return true;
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
    if (GlobalSiteOfKind(run, ctx.global_sites, ctl.signal, kUseClock) != nullptr) {
      ctx.line_conflict = ctl.signal;
      ctx.line_conflict_use = ctl.use;
    }
  } else if (ctl.use == kUseReset) {
    if (GlobalSiteOfKind(run, ctx.global_sites, ctl.signal, kUseReset) != nullptr) {
      if (FuseClaimLine(run, kLineClear, gate.resetPhase == -1)) {
        site.reset_code = kCodeGlobalClear;
        return true;
      }
      ctx.line_conflict = ctl.signal;
      ctx.line_conflict_use = ctl.use;
    }
  } else if (ctl.use == kUseOe) {
    if (const int index = FuseOeLineOf(run, ctl.signal);
        index >= 0 && FuseUseOeLine(ctx, site, ctl, index, gate.oePhase == -1))
      return true;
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
  if (const int value = FuseSignalConstValue(ctx.fct, id); value >= 0) {
    const int code = value == 1 ? kCodeConst1 : kCodeConst0;
    if (ctl.use == kUseClock) site.clock_code = code;
    if (ctl.use == kUseReset) site.reset_code = code;
    if (ctl.use == kUseOe) site.oe_select = code;
    return true;
  }
  if (tree->selector == fitkit::kOr) {
    if (ctl.use == kUseOe)
      if (const int index = FuseOeLineOf(run, ctl.signal);
          index >= 0 && FuseUseOeLine(ctx, site, ctl, index, gate.oePhase == -1))
        return true;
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
      if (!bare_input &&
          FuseUseOeLine(ctx, site, ctl, index, (gate.oePhase == -1) != (via_literal && under_not)))
        return true;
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

// Why the gate's control on a global pin could not have its global line (`signal`, the
// control's signal; the gate then could not take a product term for it either). A signal
// with a line of its own is read the other way by another register. A clock without one
// found the three clock lines taken: one signal holds two of them, read both true and
// inverted, and that signal is named, not the clock that lost its line.
std::string LineConflictText(CpldRun& run, const std::string& signal, int use, const Gate& gate) {
  const std::string own = "ERROR : " + signal + " is read both true and inverted: its global line serves " +
                          "the other polarity and register " + gate.nameB +
                          " cannot take a product term for it\n";
  if (use != kUseClock || FuseClockLineCount(run, signal) != 0) return own;
  for (const std::string& holder : run.fuse.clock_line_signal) {
    if (holder.empty() || FuseClockLineCount(run, holder) < 2) continue;
    return "ERROR : " + holder + " is read both true and inverted and takes two of the three global clock " +
           "lines: none is left for the clock " + signal + " of register " + gate.nameB +
           ", which cannot take a product term for it\n";
  }
  return "ERROR : no global clock line is left for the clock " + signal + " of register " + gate.nameB +
         ", which cannot take a product term for it\n";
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

int FuseSignalConstValue(const fitkit::Fct& fct, int id) {
  const fitkit::SingleFct* eq = id != 0 ? fitkit::SingleFctOfVar(fct, id) : nullptr;
  const int value = eq != nullptr ? FuseConstValue(eq->On.get()) : -1;
  const fitkit::Var* var = value >= 0 ? fitkit::FctVarById(fct, id) : nullptr;
  return var != nullptr && var->polarity == -1 ? 1 - value : value;
}

bool FuseGateControls(FuseMapContext& ctx, McSite& site, const Gate& gate) {
  const int clock_phase = gate.clockKind == fitkit::kClockFECK || gate.clockKind == fitkit::kClockL0 ? -1 : 1;
  const FuseCtl controls[] = {{gate.clock, kUseClock, clock_phase},
                              {gate.reset, kUseReset, gate.resetPhase},
                              {gate.preset, kUseSet, gate.presetPhase},
                              {gate.enable, kUseClockEnable, gate.enablePhase},
                              {gate.oe, kUseOe, gate.oePhase}};
  ctx.line_conflict.clear();
  ctx.line_conflict_use = 0;
  for (const FuseCtl& ctl : controls) {
    if (ctl.signal.empty() || IsNone(ctl.signal)) continue;
    if (FuseControl(ctx, site, gate, ctl)) continue;
    if (!ctx.line_conflict.empty())
      FitLogBoth(ctx.run, LineConflictText(ctx.run, ctx.line_conflict, ctx.line_conflict_use, gate));
    return false;
  }
  return true;
}

}  // namespace drom::cpld
