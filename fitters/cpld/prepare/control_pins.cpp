// Register controls straight from pins: the conflicts a macrocell cannot take (set with a
// product-term output enable, clock with a product-term clock enable), and every control
// whose signal is a copy or complement of a pin rewired to that pin.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

bool NameEqual(const std::string& a, const std::string& b) { return StrEqual(a.c_str(), b.c_str()) != 0; }

bool OnNames(const List<std::string>& names, const std::string& name) {
  return ListSearch(&names, name, NameEqual) != 0;
}

// The signal is an output whose equation is not constant: a control the macrocell would
// have to build from a product term.
bool IsTermOutput(const Fct& fct, const std::string& signal) {
  const int id = FctVarIdByName(fct, signal.c_str());
  const FctTree* tree = id != 0 && FctIsOutput(fct, id) ? FctTreeOfVar(fct, id) : nullptr;
  return tree != nullptr && !FctTreeIsConst(tree);
}

// The clock now reads its pin inverted: a flip-flop takes the other edge, a latch the other
// level.
void InvertClock(Gate& gate, int kind) {
  if (kind == L_GATE) {
    gate.clockKind = gate.clockKind == kClockL0 ? kClockL1 : kClockL0;
  } else {
    gate.clockKind = gate.clockKind == kClockFECK ? kClockRECK : kClockFECK;
  }
}

// The phase a control takes when ControlFromPin answered result: -1 inverts the phase it
// had (a phase of -1 read from a netlist stays meaningful), 1 and 2 keep an inverted phase.
int PhaseAfter(int phase, int result) {
  if (result == -1) return phase == -1 ? 1 : -1;
  return phase == -1 ? -1 : result;
}

// The signal is an input pin of the design (no register output, which has an alias pair).
bool IsPinInput(const Fct& fct, const std::string& signal) {
  const int id = FctVarIdByName(fct, signal.c_str());
  return id != 0 && FctIsInput(fct, id) && !HasAliasEntry(fct, signal);
}

// An enable that names an input pin already (the kit's mapping took its inversion into the
// enable's phase) must come from the pin's global OE line, as a copy or complement of the
// pin does (ControlFromPin): the pin joins the list of the polarity it is read in; false
// when the other list has it (the line serves one polarity) and it is no twoclock name.
bool PinEnable(CpldRun& run, ControlPinLists& lists, const std::string& pin, bool inverted) {
  if (!OnNames(run.RunSettings().twoclock, pin) && OnNames(inverted ? lists.direct : lists.inverted, pin))
    return false;
  ListAddUnique(inverted ? lists.inverted : lists.direct, pin, NameEqual);
  return true;
}

}  // namespace

bool ControlFromPin(CpldRun& run, Fct& fct, ControlPinLists& lists, std::string& signal, int& result) {
  const int id = FctVarIdByName(fct, signal.c_str());
  if (id == 0 || !FctIsOutput(fct, id)) return false;
  bool inverted = false;
  const int p_id = LiteralVar(FctTreeOfVar(fct, id), inverted);
  const Var* p = p_id != 0 ? FctVarById(fct, p_id) : nullptr;
  if (p == nullptr) return false;
  const std::string p_name = p->name;
  const auto& twoclock = run.RunSettings().twoclock;
  result = 1;
  if (HasAliasEntry(fct, p_name)) {
    if (FctIsOutput(fct, p_id)) {
      if (IsSingleTermControl(fct, *p)) FctSubstVar(run.kit, fct, *SingleFctOfVar(fct, p_id));
      return false;
    }
    if (FctVarIsBuriedOut(run.kit, fct, *p)) result = 2;
  } else if (FctIsInput(fct, p_id)) {
    const bool two_clock = OnNames(twoclock, p_name);
    if (!two_clock && OnNames(inverted ? lists.direct : lists.inverted, p_name)) return false;
    signal = p_name;
    ListAddUnique(lists.removal, id, PtrEqual);
    if (inverted) {
      result = -1;
      ListAddUnique(lists.inverted, p_name, NameEqual);
    }
  } else if (FctVarIsBuriedOut(run.kit, fct, *p)) {
    result = 2;
  }
  if (!OnNames(inverted ? lists.inverted : lists.direct, p_name)) lists.direct.add(p_name);
  return true;
}

bool ControlConflicts(CpldRun& run, Fct& fct, ControlPinLists& lists) {
  run.prep.required_global = List<std::string>();
  run.prep.required_oe = List<std::string>();
  run.prep.required_clock = List<std::string>();
  lists = ControlPinLists();
  if (!fct.Wiring) return true;
  for (auto& entry : fct.Wiring->Gates) {
    Gate* gate = entry->gate();
    const int kind = entry->kind;
    if (gate == nullptr || (kind != T_GATE && kind != D_GATE && kind != L_GATE)) continue;
    int result = 0;
    // A register whose pin shows the complement of what it stores either takes the
    // inversion, its set becoming a reset (PushGate keeps a reset from becoming a set beside
    // the enable), or stays apart from its pin, which takes the enable
    // (ComplementPinEnables): its set never meets its enable.
    if (!gate->preset.empty() && !gate->oe.empty() && EnabledComplementPin(fct, *entry) == nullptr) {
      const std::string oe = gate->oe;
      bool conflict = false;
      if (IsPinInput(fct, oe)) {
        conflict = !PinEnable(run, lists, oe, gate->oePhase == -1);
      } else if (ControlFromPin(run, fct, lists, gate->oe, result)) {
        gate->oePhase = PhaseAfter(gate->oePhase, result);
      } else {
        conflict = IsTermOutput(fct, oe);
      }
      if (conflict) {
        MsgPrint(run.kit, "# ERROR : Conflict between Set an Output Enable for Ptrem use for signal : " +
                              gate->nameB + ".\n");
        return false;
      }
      if (IsPinInput(fct, gate->oe)) ListAddUnique(run.prep.required_oe, gate->oe, NameEqual);
    }
    if (!gate->clock.empty() && !gate->enable.empty()) {
      const std::string clock = gate->clock;
      if (!IsPinInput(fct, clock)) {
        const bool from_pin = ControlFromPin(run, fct, lists, gate->clock, result);
        if (from_pin && result == -1) InvertClock(*gate, kind);
        if ((from_pin && result == 2) || (!from_pin && IsTermOutput(fct, clock))) {
          MsgPrint(run.kit, "# ERROR : Conflict between Clock an Clock Enable for Ptrem use for signal : " +
                                gate->nameB + ".\n");
          return false;
        }
      }
      // A clock that reads its pin, also one the mapping named so already (an inversion taken
      // into its edge), must come from the pin's global clock line; a pin read on both edges
      // takes two lines.
      if (IsPinInput(fct, gate->clock)) ListAddUnique(run.prep.required_clock, gate->clock, NameEqual);
    }
  }
  auto joined = ListUnion(&lists.direct, &lists.inverted, NameEqual);
  if (joined) run.prep.required_global = std::move(*joined);
  for (const std::string& clock : run.prep.required_clock)
    ListAddUnique(run.prep.required_global, clock, NameEqual);
  return true;
}

void ControlPins(CpldRun& run, Fct& fct, ControlPinLists& lists) {
  if (fct.Wiring) {
    for (auto& entry : fct.Wiring->Gates) {
      Gate* gate = entry->gate();
      if (gate == nullptr || !IsPlacedGateKind(entry->kind)) continue;
      int result = 0;
      if (!gate->clock.empty() && ControlFromPin(run, fct, lists, gate->clock, result) && result == -1)
        InvertClock(*gate, entry->kind);
      for (const Control control : {Control::Reset, Control::OutputEnable, Control::Set}) {
        std::string& signal = ControlName(*gate, control);
        if (!signal.empty() && ControlFromPin(run, fct, lists, signal, result)) {
          int* phase = ControlPhase(*gate, control);
          *phase = PhaseAfter(*phase, result);
        }
      }
    }
  }
  // An equation that only fed controls now read from their pins goes, with its alias pair.
  // One that some equation or gate still reads stays.
  for (const int id : lists.removal) {
    const SingleFct* sf = SingleFctOfVar(fct, id);
    const std::string name = FctVarName(&fct, id);
    if (sf == nullptr || IsControlInput(name, fct) || FctNbUses(fct, id) != 0) continue;
    FctRemoveSingleFct(fct, sf);
    AliasDel(fct.Wiring.get(), name.c_str());
  }
  lists = ControlPinLists();
}

}  // namespace drom::cpld
