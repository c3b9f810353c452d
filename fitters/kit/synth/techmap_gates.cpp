// Mapping one register, latch or tri-state gate onto the cells of its kind: an exact cell;
// else a cell reached by changing control phases and outputs; else the best cell by cost,
// which the gate is adapted to (inputs, clock, clock enable, set and reset) before trying
// again; else migration to another gate kind. A pass whose adaptations change nothing, or a
// run of passes that does not settle, leaves the gate unmapped.
#include <array>

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/synth/techmap_boxes.hpp"
#include "fitters/kit/synth/techmap_state.hpp"

namespace drom::fitkit::techmap {
namespace {

constexpr int kRefused = 10000;
// Passes of adaptation before a gate that keeps changing is given up.
constexpr int kMaxPasses = 16;

// The control pins a gate and a cell share, in one order: reset, set, clock enable, output
// enable, J, K.
struct Controls {
  std::array<const std::string*, 6> signal;
  std::array<int, 6> phase;
};
Controls GateControls(const Gate& g) {
  return {{&g.reset, &g.preset, &g.enable, &g.oe, &g.inJ, &g.inK},
          {g.resetPhase, g.presetPhase, g.enablePhase, g.oePhase, g.inJPhase, g.inKPhase}};
}
Controls CellControls(const LibPrimitive& c) {
  return {{&c.reset, &c.set, &c.enable, &c.oe, &c.j, &c.k},
          {c.reset_phase, c.set_phase, c.enable_phase, c.oe_phase, c.j_phase, c.k_phase}};
}

bool SameDataInputs(const Gate& g, const LibPrimitive& c) {
  return Has(g.data) == Has(c.data) && Has(g.extra1) == Has(c.a) && Has(g.extra2) == Has(c.b) &&
         Has(g.extra3) == Has(c.select);
}

bool SameClock(const Gate& g, const LibPrimitive& c) {
  if (Has(g.clock) != Has(c.clock)) return false;
  return !Has(g.clock) || g.clockKind == c.clock_kind;
}

bool HasOutputsOf(const Gate& g, const LibPrimitive& c) {
  return (!Has(g.out) || Has(c.out)) && (!Has(g.outBar) || Has(c.out_bar)) && (!Has(g.outZ) || Has(c.out_z));
}

bool Exact(const Gate& g, const LibPrimitive& c) {
  if (!SameDataInputs(g, c) || !SameClock(g, c) || !HasOutputsOf(g, c)) return false;
  const Controls gc = GateControls(g), cc = CellControls(c);
  for (std::size_t i = 0; i < gc.signal.size(); ++i) {
    if (Has(*gc.signal[i]) != Has(*cc.signal[i])) return false;
    if (Has(*gc.signal[i]) && gc.phase[i] != cc.phase[i]) return false;
  }
  return true;
}

int ControlCost(const Gate& g, const LibPrimitive& c) {
  if (!SameDataInputs(g, c) || !SameClock(g, c)) return kRefused;
  if (Has(g.outZ) && !Has(c.out_z)) return kRefused;
  const Controls gc = GateControls(g), cc = CellControls(c);
  int cost = (Has(g.out) != Has(c.out) ? 1 : 0) + (Has(g.outBar) != Has(c.out_bar) ? 1 : 0);
  for (std::size_t i = 0; i < gc.signal.size(); ++i) {
    const bool gate_has = Has(*gc.signal[i]), cell_has = Has(*cc.signal[i]);
    if (gate_has && !cell_has) return kRefused;
    if (gate_has && cell_has && gc.phase[i] != cc.phase[i]) cost += 20;
    if (!gate_has && cell_has) cost += 5;
  }
  return cost;
}

bool EdgeClock(int kind) { return kind == kClockRECK || kind == kClockFECK; }

int BestCost(int gate_kind, const Gate& g, const LibPrimitive& c) {
  const bool muxed = gate_kind == DMUX_GATE || gate_kind == LMUX_GATE;
  if (muxed && Has(g.enable) && !Has(c.enable)) return kRefused;
  int cost = 0;
  if (!SameDataInputs(g, c)) {
    if (!Has(c.data) && !(Has(c.a) && Has(c.b) && Has(c.select))) return kRefused;
    cost += 200;
  }
  if (!Has(g.out) && !Has(g.outBar) && !Has(g.outZ)) return kRefused;
  if (Has(g.clock) != Has(c.clock)) return kRefused;
  if (Has(g.clock) && EdgeClock(g.clockKind) != EdgeClock(c.clock_kind)) return kRefused;
  if ((Has(g.reset) || Has(g.preset)) && !Has(c.reset) && !Has(c.set)) return kRefused;
  if (Has(g.outZ) && (!Has(g.oe) || (!Has(c.out) && !Has(c.out_bar)) || !Has(c.out_z))) return kRefused;
  if (Has(g.clock) && g.clockKind != c.clock_kind) cost += 500;
  cost += (Has(g.out) && !Has(c.out) ? 1 : 0) + (Has(g.outBar) && !Has(c.out_bar) ? 1 : 0);
  const bool jk = gate_kind == JK_GATE || gate_kind == RS_GATE;
  const std::array<int, 6> weight = {200, 200, 100, 100, jk ? 100 : 0, jk ? 100 : 0};
  const Controls gc = GateControls(g), cc = CellControls(c);
  for (std::size_t i = 0; i < gc.signal.size(); ++i) {
    if (weight[i] == 0) continue;
    const bool gate_has = Has(*gc.signal[i]), cell_has = Has(*cc.signal[i]);
    if (gate_has && !cell_has) cost += weight[i];
    if (gate_has && cell_has && gc.phase[i] != cc.phase[i]) cost += 20;
    if (!gate_has && cell_has) cost += 5;
  }
  return cost;
}

// The cheapest cell of the list by `cost` below kRefused (the first on ties), or none.
template <class Cost>
const LibPrimitive* Cheapest(const std::vector<const LibCell*>& cells, const Cost& cost) {
  const LibPrimitive* best = nullptr;
  int best_cost = kRefused;
  for (const LibCell* cell : cells) {
    const auto* p = std::get_if<LibPrimitive>(&cell->body);
    if (p == nullptr) continue;
    const int c = cost(*p);
    if (c < best_cost) {
      best_cost = c;
      best = p;
    }
  }
  return best;
}

}  // namespace

// Brings every control the cell has to the cell's phase and the outputs to the cell's.
void Mapper::ChangeControls(Gate& g, const LibPrimitive& c) {
  const std::array<std::pair<std::string*, int*>, 6> pins = {std::pair{&g.reset, &g.resetPhase},
                                                             {&g.preset, &g.presetPhase},
                                                             {&g.enable, &g.enablePhase},
                                                             {&g.oe, &g.oePhase},
                                                             {&g.inJ, &g.inJPhase},
                                                             {&g.inK, &g.inKPhase}};
  const Controls cc = CellControls(c);
  for (std::size_t i = 0; i < pins.size(); ++i) {
    if (!Has(*cc.signal[i])) continue;
    const int target = cc.phase[i] == 0 ? 1 : cc.phase[i];
    // An absent pin is tied inactive (level 0 at phase 1), a clock enable active.
    BringToPhase(*pins[i].first, *pins[i].second, target, i == 2 ? 1 : 0);
  }
  if (!Has(c.out_bar) && Has(g.outBar)) {
    if (Has(g.out)) {
      const std::string old = g.outBar;
      g.outBar.clear();
      Define(old, FctTreeNewNot(Leaf(g.out)));
    } else {
      g.out = g.outBar;
      g.outBar.clear();
      Complement(g.out);
    }
  }
  if (!Has(c.out) && Has(g.out)) {
    if (Has(g.outBar)) {
      const std::string old = g.out;
      g.out.clear();
      Define(old, FctTreeNewNot(Leaf(g.outBar)));
    } else {
      g.outBar = g.out;
      g.out.clear();
      Complement(g.outBar);
    }
  }
}

// The register's own output as a signal the logic reads: out, or NOT outBar.
std::string Mapper::FedBack(Gate& g, const LibPrimitive& c) {
  if (!Has(g.out) && !Has(g.outBar)) (Has(c.out) ? g.out : g.outBar) = NewVar(kClassInput).name;
  if (Has(g.out)) return g.out;
  return Inverted(g.outBar);
}

// Folds the clock enable into the inputs; the enable is released.
void Mapper::FoldEnable(WiringEntry& entry, Gate& g, const LibPrimitive& c) {
  const bool low = g.enablePhase == -1;
  const std::string enable = low ? Inverted(g.enable) : g.enable;
  if (entry.kind == JK_GATE || entry.kind == RS_GATE) {
    for (auto [signal, phase] : {std::pair{&g.inJ, &g.inJPhase}, std::pair{&g.inK, &g.inKPhase}}) {
      if (!Has(*signal)) continue;
      // The input is active only with the enable, at the input's own phase.
      TreePtr gated = *phase == -1 ? FctTreeNewOp(run, kOr, Leaf(*signal), FctTreeNewNot(Leaf(enable)))
                                   : FctTreeNewOp(run, kAnd, Leaf(*signal), Leaf(enable));
      *signal = NewOutput(std::move(gated));
    }
  } else if (entry.kind == D_GATE || entry.kind == L_GATE) {
    entry.kind = entry.kind == D_GATE ? DMUX_GATE : LMUX_GATE;
    g.extra3 = enable;
    g.extra1 = FedBack(g, c);
    g.extra2 = g.data;
    g.data.clear();
  } else if (entry.kind == T_GATE) {
    g.data = NewOutput(FctTreeNewOp(run, kAnd, Leaf(enable), Leaf(g.data)));
  } else {
    const std::string own = FedBack(g, c);
    TreePtr keep = FctTreeNewOp(run, kAnd, FctTreeNewNot(Leaf(enable)), Leaf(own));
    g.data = NewOutput(
        FctTreeNewOp(run, kOr, FctTreeNewOp(run, kAnd, Leaf(enable), Leaf(g.data)), std::move(keep)));
  }
  Release(g.enable, g.enablePhase);
}

// Step 5.4; false when the gate cannot be adapted (an output enable the cell lacks).
bool Mapper::Adapt(WiringEntry& entry, const LibPrimitive& c) {
  Gate& g = *entry.gate();
  if (!SameDataInputs(g, c)) {
    if (entry.kind == D_GATE && !Has(g.data)) g.data = NewVar(kClassInput).name;
    if (entry.kind == DMUX_GATE || entry.kind == LMUX_GATE) {
      for (std::string* s : {&g.extra1, &g.extra2, &g.extra3})
        if (!Has(*s)) *s = NewVar(kClassInput).name;
    }
  }
  if (Has(g.clock) && Has(c.clock) && g.clockKind != c.clock_kind) {
    g.clock = Inverted(g.clock);
    g.clockKind = c.clock_kind;
  }
  if (Has(g.oe) && !Has(c.oe)) return false;
  if (Has(g.enable) && !Has(c.enable)) FoldEnable(entry, g, c);
  const bool lacks_reset = Has(g.reset) && !Has(c.reset);
  const bool lacks_set = Has(g.preset) && !Has(c.set);
  if ((lacks_reset || lacks_set) && (Has(g.out) || Has(g.outBar))) {
    if ((!Has(c.reset) && !Has(c.set)) || (Has(g.reset) && Has(g.preset)))
      SetResetBox(*this, entry, lacks_set);
    else
      PolaritySwap(*this, entry);
  }
  return true;
}

const LibPrimitive* Mapper::AcceptableDFlipFlop(const Gate& g) const {
  const auto it = kinds.find(kLibDG);
  if (it == kinds.end()) return nullptr;
  for (const LibCell* cell : it->second) {
    const auto* p = std::get_if<LibPrimitive>(&cell->body);
    if (p == nullptr) continue;
    if ((Has(g.reset) || Has(g.preset)) && !Has(p->reset) && !Has(p->set)) continue;
    if (Has(g.outZ) && !Has(p->oe)) continue;
    return p;
  }
  return nullptr;
}

namespace {

// A tri-state gate read from a PLA drives one signal, which the reader names both as its
// output and as its high-impedance output; the tri-state cells have the output only, so
// while the gate is matched it counts as driving its output alone (else no cell would take
// it and every enabled combinational output would be left unmapped).
class OneTristateOutput {
 public:
  explicit OneTristateOutput(WiringEntry& entry) : gate_(*entry.gate()) {
    if ((entry.kind == TH_GATE || entry.kind == ITH_GATE) && Has(gate_.outZ) && gate_.outZ == gate_.out)
      gate_.outZ.swap(held_);
  }
  ~OneTristateOutput() {
    if (Has(held_)) gate_.outZ = gate_.out;
  }
  OneTristateOutput(const OneTristateOutput&) = delete;
  OneTristateOutput& operator=(const OneTristateOutput&) = delete;

 private:
  Gate& gate_;
  std::string held_;
};

}  // namespace

// One pass of steps 5.1 to 5.4: 1 mapped, 0 adapted (try again), -1 migration needed,
// -2 nothing changed.
int Mapper::Pass(WiringEntry& entry) {
  const OneTristateOutput one_output(entry);
  Gate& g = *entry.gate();
  const auto it = kinds.find(entry.kind);
  static const std::vector<const LibCell*> kNone;
  const std::vector<const LibCell*>& cells = it == kinds.end() ? kNone : it->second;
  for (const LibCell* cell : cells) {
    const auto* p = std::get_if<LibPrimitive>(&cell->body);
    if (p != nullptr && Exact(g, *p)) return 1;
  }
  if (const LibPrimitive* c = Cheapest(cells, [&](const LibPrimitive& p) { return ControlCost(g, p); })) {
    ChangeControls(g, *c);
    return 1;
  }
  const LibPrimitive* best =
      Cheapest(cells, [&](const LibPrimitive& p) { return BestCost(entry.kind, g, p); });
  if (best == nullptr) return -1;
  const Gate before = g;
  const int kind_before = entry.kind;
  const int vars_before = fct.nIn + fct.nOut + fct.nLocal;
  if (!Adapt(entry, *best)) return -1;
  const bool changed = kind_before != entry.kind || fct.nIn + fct.nOut + fct.nLocal != vars_before ||
                       !WiringEntriesSame(before, *entry.gate());
  return changed ? 0 : -2;
}

// After a migration the gate is mapped again from the start and counts as mapped whatever
// that gives; a kind that migrates again (JK to DMUX to D) does so at most once per kind.
bool Mapper::MapGate(WiringEntry& entry) {
  bool migrated = false;
  std::vector<int> kinds_left;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const int result = Pass(entry);
    if (result == 1) return true;
    if (result == -2) return migrated;
    if (result == 0) continue;
    for (const int kind : kinds_left)
      if (kind == entry.kind) return migrated;
    const LibPrimitive* d = AcceptableDFlipFlop(*entry.gate());
    if (d == nullptr) return migrated;
    kinds_left.push_back(entry.kind);
    if (!Migrate(*this, entry)) return migrated;
    migrated = true;
    pass = -1;
  }
  return migrated;
}

}  // namespace drom::fitkit::techmap
