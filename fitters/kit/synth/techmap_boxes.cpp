#include "fitters/kit/synth/techmap_boxes.hpp"

#include <utility>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"

namespace drom::fitkit::techmap {
namespace {

// sel ? b : a as (b AND sel) OR (a AND NOT sel).
TreePtr Mux(Mapper& m, const std::string& sel, TreePtr b, TreePtr a) {
  return FctTreeNewOp(m.run, kOr, FctTreeNewOp(m.run, kAnd, std::move(b), m.Leaf(sel)),
                      FctTreeNewOp(m.run, kAnd, std::move(a), FctTreeNewNot(m.Leaf(sel))));
}

TreePtr LeafOrZero(Mapper& m, const std::string& name) {
  return Has(name) ? m.Leaf(name) : FctTreeNewConst(0);
}

// The register's own state as a signal: out, or NOT outBar (out is made when it has neither).
std::string OwnState(Mapper& m, Gate& g) {
  if (!Has(g.out) && !Has(g.outBar)) g.out = m.NewVar(kClassInput).name;
  return Has(g.out) ? g.out : m.Inverted(g.outBar);
}

}  // namespace

bool WiringEntriesSame(const Gate& a, const Gate& b) {
  return a.clock == b.clock && a.clockKind == b.clockKind && a.reset == b.reset &&
         a.resetPhase == b.resetPhase && a.preset == b.preset && a.presetPhase == b.presetPhase &&
         a.enable == b.enable && a.enablePhase == b.enablePhase && a.oe == b.oe && a.oePhase == b.oePhase &&
         a.data == b.data && a.inJ == b.inJ && a.inJPhase == b.inJPhase && a.inK == b.inK &&
         a.inKPhase == b.inKPhase && a.extra1 == b.extra1 && a.extra2 == b.extra2 && a.extra3 == b.extra3 &&
         a.out == b.out && a.outBar == b.outBar && a.outZ == b.outZ;
}

// A second register holds whether the replaced control has acted since the register last
// loaded: it is set (or reset) by that control and loads the inactive value with the
// register, and the old outputs combine both.
void SetResetBox(Mapper& m, WiringEntry& entry, bool replace_preset) {
  Gate& g = *entry.gate();
  if (!Has(g.out) && !Has(g.outBar)) g.out = m.NewVar(kClassInput).name;
  const std::string old_out = g.out, old_bar = g.outBar;
  if (Has(old_out)) g.out = m.NewVar(kClassInput).name;
  if (Has(old_bar)) g.outBar = m.NewVar(kClassInput).name;

  Gate box = GateNew();
  ExtraWiring& wiring = *m.fct.Wiring;
  box.nameB = g.nameB + "_" + std::to_string(wiring.Gates.count() + 1);
  box.clock = g.clock;
  box.clockKind = g.clockKind;
  box.enable = g.enable;
  box.enablePhase = g.enablePhase;
  box.oe = g.oe;
  box.oePhase = g.oePhase;
  box.data = m.Constant(replace_preset ? 1 : 0);
  box.resetPhase = box.presetPhase = 0;
  if (replace_preset) {
    box.reset = g.preset;
    box.resetPhase = g.presetPhase;
  } else {
    box.preset = g.reset;
    box.presetPhase = g.resetPhase;
  }
  if (Has(old_bar)) box.out = m.NewVar(kClassInput).name;
  if (Has(old_out)) box.outBar = m.NewVar(kClassInput).name;
  const char out_op = replace_preset ? kOr : kAnd;
  const char bar_op = replace_preset ? kAnd : kOr;
  if (Has(old_out)) m.Define(old_out, FctTreeNewOp(m.run, out_op, m.Leaf(g.out), m.Leaf(box.outBar)));
  if (Has(old_bar)) m.Define(old_bar, FctTreeNewOp(m.run, bar_op, m.Leaf(g.outBar), m.Leaf(box.out)));

  auto added = WiringEntryNew();
  added->kind = entry.kind == L_GATE || entry.kind == LMUX_GATE ? L_GATE : D_GATE;
  added->object = std::move(box);
  wiring.Gates.add(std::move(added));
  if (replace_preset)
    m.Release(g.preset, g.presetPhase);
  else
    m.Release(g.reset, g.resetPhase);
  for (const std::string& name : m.rebuilt) {
    if (SameName(name, g.nameB)) return;
  }
  m.rebuilt.add(g.nameB);
}

// The register stores the complement of its state: outputs exchange, the inputs that load it
// are complemented, and reset and preset trade places.
void PolaritySwap(Mapper& m, WiringEntry& entry) {
  Gate& g = *entry.gate();
  std::swap(g.out, g.outBar);
  switch (entry.kind) {
    case D_GATE:
    case L_GATE:
      if (Has(g.data)) g.data = m.Inverted(g.data);
      break;
    case JK_GATE:
    case RS_GATE:
      // Setting the complement is resetting the state (for RS too: R and S trade places).
      std::swap(g.inJ, g.inK);
      std::swap(g.inJPhase, g.inKPhase);
      break;
    case DMUX_GATE:
    case LMUX_GATE:
      if (Has(g.extra1)) g.extra1 = m.Inverted(g.extra1);
      if (Has(g.extra2)) g.extra2 = m.Inverted(g.extra2);
      break;
    default:
      break;
  }
  std::swap(g.reset, g.preset);
  std::swap(g.resetPhase, g.presetPhase);
}

bool Migrate(Mapper& m, WiringEntry& entry) {
  Gate& g = *entry.gate();
  switch (entry.kind) {
    case T_GATE: {
      // Toggling is loading the complement while T is 1.
      if (!Has(g.outBar)) g.outBar = m.NewVar(kClassInput).name;
      std::string toggle = g.data;
      if (Has(g.enable)) {
        toggle =
            m.NewOutput(FctTreeNewOp(m.run, kAnd, m.Level(g.enable, g.enablePhase), LeafOrZero(m, toggle)));
        m.Release(g.enable, g.enablePhase);
      }
      g.enable = toggle;
      g.enablePhase = 1;
      g.data = g.outBar;
      entry.kind = D_GATE;
      return true;
    }
    case L_GATE: {
      // A register loads on the closing edge; while the latch is open its output is the data.
      const std::string old_out = g.out, old_bar = g.outBar;
      g.out = m.NewVar(kClassInput).name;
      g.outBar.clear();
      const bool high = g.clockKind == kClockL1;
      TreePtr open = high ? Mux(m, g.clock, LeafOrZero(m, g.data), m.Leaf(g.out))
                          : Mux(m, g.clock, m.Leaf(g.out), LeafOrZero(m, g.data));
      if (Has(old_out)) {
        m.Define(old_out, std::move(open));
        if (Has(old_bar)) m.Define(old_bar, FctTreeNewNot(m.Leaf(old_out)));
      } else if (Has(old_bar)) {
        m.Define(old_bar, FctTreeNewNot(std::move(open)));
      }
      g.clockKind = high ? kClockFECK : kClockRECK;
      entry.kind = D_GATE;
      return true;
    }
    case JK_GATE: {
      if (!Has(g.out) && !Has(g.outBar)) g.out = m.NewVar(kClassInput).name;
      m.BringToPhase(g.inJ, g.inJPhase, 1, 0);
      m.BringToPhase(g.inK, g.inKPhase, -1, 0);
      // The next state is state ? NOT K : J.
      if (Has(g.out)) {
        g.extra3 = g.out;
        g.extra1 = g.inJ;
        g.extra2 = g.inK;
      } else {
        g.extra3 = g.outBar;
        g.extra1 = g.inK;
        g.extra2 = g.inJ;
      }
      g.inJ.clear();
      g.inK.clear();
      g.inJPhase = g.inKPhase = 0;
      entry.kind = DMUX_GATE;
      return true;
    }
    case DMUX_GATE:
    case LMUX_GATE: {
      TreePtr mux = Has(g.extra3) ? Mux(m, g.extra3, LeafOrZero(m, g.extra2), LeafOrZero(m, g.extra1))
                                  : LeafOrZero(m, g.extra1);
      if (Has(g.data)) m.Release(g.data);
      g.data = m.NewOutput(std::move(mux));
      for (std::string* s : {&g.extra1, &g.extra2, &g.extra3}) m.Release(*s);
      entry.kind = entry.kind == DMUX_GATE ? D_GATE : L_GATE;
      return true;
    }
    case RS_GATE: {
      m.BringToPhase(g.inJ, g.inJPhase, -1, 0);
      m.BringToPhase(g.inK, g.inKPhase, 1, 0);
      const std::string own = OwnState(m, g);
      // Set or hold, unless reset: (S OR state) AND NOT R.
      g.data = m.NewOutput(
          FctTreeNewOp(m.run, kAnd, FctTreeNewOp(m.run, kOr, m.Leaf(g.inK), m.Leaf(own)), m.Leaf(g.inJ)));
      m.Release(g.inJ, g.inJPhase);
      m.Release(g.inK, g.inKPhase);
      entry.kind = D_GATE;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace drom::fitkit::techmap
