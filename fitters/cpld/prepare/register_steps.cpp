// The register steps of preparation: one twoclock, T flip-flops as D flip-flops with clock
// enable, register data swapped with its unpinned copy, register data as outputs of their
// own, and inversions pushed into registers.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

bool IsPreassigned(CpldRun& run, const std::string& name) {
  if (name.empty()) return false;
  for (const UserPin& pin : run.kit.UserPinList) {
    if (StrEqual(pin.name.c_str(), name.c_str()) != 0) return true;
  }
  return false;
}

bool HasAlias(const Fct& fct, const std::string& signal) {
  const int pair = signal.empty() ? 0 : AliasFind(signal, fct.Wiring.get());
  return pair != 0 && !fct.Wiring->Aliases.at(pair).alias.empty();
}

// The exchange of reset and set would give the register a set beside its output enable: the
// macrocell builds both from its one set and enable product term (the global clear only
// clears), and the enable needs it unless it is constant.
bool SetBesideEnable(const Fct& fct, const Gate& gate) {
  if (gate.reset.empty() || gate.oe.empty()) return false;
  const int id = FctVarIdByName(fct, gate.oe.c_str());
  const FctTree* tree = id != 0 && FctIsOutput(fct, id) ? FctTreeOfVar(fct, id) : nullptr;
  return tree == nullptr || !FctTreeIsConst(tree);
}

// Every leaf of from becomes a leaf of to (through every operator), or the NOT of one.
void RenameLeaves(Fct& fct, int from, int to, bool inverted) {
  for (auto& sf : fct.Eqs) {
    if (!sf->On) continue;
    if (inverted) {
      FctTreeReplaceVarNot(sf->On.get(), from, to, kVarLeaf);
    } else {
      FctTreeReplaceVar(sf->On.get(), from, to, kVarLeaf);
    }
  }
}

}  // namespace

void TwoclockKeepFirst(CpldRun& run) {
  auto& names = run.RunSettings().twoclock.items();
  if (names.size() <= 1) return;
  FitLogBoth(run, " ## Warning : only ONE TwoClock is applied \n");
  names.resize(1);
}

void TffToDffCe(CpldRun& run, Fct& fct) {
  if (!run.RunSettings().logic_doubling || !fct.Wiring) return;
  for (auto& entry : fct.Wiring->Gates) {
    Gate* gate = entry->gate();
    if (entry->kind != T_GATE || gate == nullptr || !gate->enable.empty()) continue;
    const Var* toggle = FctVarFromName(fct, gate->data);
    const Var* output = FctVarFromName(fct, gate->out);
    if (toggle == nullptr || output == nullptr || gate->out.empty()) continue;
    const FctTree* tree = FctTreeOfVar(fct, toggle->id);
    if (IsOrOfTerms(tree) || !FctVarIsBuriedOut(run.kit, fct, *toggle)) continue;
    const int output_id = output->id;
    Var* data = FctAddVar(fct, kClassOutput, true);
    auto sf = SingleFctNew();
    sf->Id = data->id;
    sf->On = FctTreeNewNot(FctTreeNewVar(output_id));
    fct.Eqs.add(std::move(sf));
    entry->kind = D_GATE;
    gate->enable = gate->data;
    gate->enablePhase = 1;
    gate->data = data->name;
  }
}

void RegOutputSwap(CpldRun& run, Fct& fct) {
  for (int pos = 1; pos <= fct.Eqs.count(); ++pos) {
    SingleFct& copy = *fct.Eqs.at(pos);
    const Var* v = FctVarById(fct, copy.Id);
    bool inverted = false;
    const int x = LiteralVar(copy.On.get(), inverted);
    if (v == nullptr || x == 0 || x == copy.Id || HasAliasEntry(fct, v->name)) continue;
    SingleFct* data = SingleFctOfVar(fct, x);
    if (data == nullptr || !data->On || !IsRegisterDataInput(FctVarName(&fct, x), fct)) continue;
    // The uses of x read the copy instead: v itself, or its complement when v = !x. Uses of
    // v stay as they are, so both signals keep their values.
    RenameLeaves(fct, x, copy.Id, inverted);
    TreePtr logic = std::move(data->On);
    copy.On = inverted ? FctTreeNewNot(std::move(logic)) : std::move(logic);
    data->On = FctTreeNewVar(copy.Id);
    if (inverted) data->On = FctTreeNewNot(std::move(data->On));
  }
  (void)run;
}

void RegDataLocals(CpldRun& run, Fct& fct) {
  if (!fct.Wiring) return;
  for (auto& entry : fct.Wiring->Gates) {
    Gate* gate = entry->gate();
    if (gate == nullptr || gate->data.empty()) continue;
    const int id = FctVarIdByName(fct, gate->data.c_str());
    if (id == 0) continue;
    if (const SingleFct* sf = SingleFctOfVar(fct, id)) {
      FctSubstVar(run.kit, fct, *sf);
    } else if (FctVarIsInput(fct, id)) {
      Var* data = FctAddVar(fct, kClassOutput, true);
      auto copy = SingleFctNew();
      copy->Id = data->id;
      copy->On = FctTreeNewVar(id);
      fct.Eqs.add(std::move(copy));
      gate->data = data->name;
    }
  }
}

void PushGate(CpldRun& run, Fct& fct) {
  if (!run.RunSettings().push_gate || !fct.Wiring) return;
  for (int pos = 1; pos <= fct.Eqs.count(); ++pos) {
    const SingleFct& sf = *fct.Eqs.at(pos);
    const Var* v = VarFromId(&fct.Out, sf.Id);
    bool inverted = false;
    const int w = LiteralVar(sf.On.get(), inverted);
    if (v == nullptr || !inverted || w == 0 || HasAliasEntry(fct, v->name)) continue;
    const std::string w_name = FctVarName(&fct, w);
    WiringEntry* reg = nullptr;
    for (auto& entry : fct.Wiring->Gates) {
      const Gate* gate = entry->gate();
      if (gate == nullptr || !IsPlacedGateKind(entry->kind)) continue;
      if (StrEqual(gate->out.c_str(), w_name.c_str()) || StrEqual(gate->outZ.c_str(), w_name.c_str())) {
        reg = entry.get();
        break;
      }
    }
    if (reg == nullptr) continue;
    Gate& r = *reg->gate();
    // The gate's pin output: the high-impedance output of an enabled gate when it has one.
    const std::string pin_out = r.outZ.empty() ? r.out : r.outZ;
    if (pin_out.empty() || HasAlias(fct, r.out) || HasAlias(fct, r.outZ)) continue;
    // v takes the gate's pin: only where the gate is v's own (the signal the design puts on
    // that pin, which keeps its number and its output enable), or, for a gate without one,
    // where v's pin keeps being always driven (no enable). Another output that is the
    // complement of the gate reads it from its own pin.
    bool complement = false;
    if (const Var* own = GatePinSignal(fct, r, complement); own != nullptr ? own->id != v->id : !r.oe.empty())
      continue;
    // A register whose reset would become a set beside its enable keeps what it stores; its
    // pin then takes the enable (ComplementPinEnables) and shows the complement.
    if (SetBesideEnable(fct, r)) continue;
    // A register pre-assigned to a place of its own stays there. An output pre-assigned alone
    // may take the register: its pin is where the register goes, so a refit from the pin
    // file of a fit that moved the register gives the same places.
    if (run.driver.preassign_in_force && (IsPreassigned(run, r.out) || IsPreassigned(run, r.outZ))) continue;

    if (AliasFind(pin_out, fct.Wiring.get()) != 0) {
      AliasSet(fct.Wiring.get(), pin_out.c_str(), v->name.c_str());
    } else {
      AliasAdd(fct.Wiring.get(), pin_out.c_str(), v->name.c_str());
    }
    // Every output of a register reads its state, which is now stored complemented.
    InvertVarEverywhere(fct, w);
    if (reg->kind != TH_GATE && reg->kind != ITH_GATE) {
      for (const std::string* other : {&r.out, &r.outBar, &r.outZ}) {
        const int id = other->empty() ? 0 : FctVarIdByName(fct, other->c_str());
        if (id != 0 && id != w) InvertVarEverywhere(fct, id);
      }
    }
    if (reg->kind != T_GATE) {
      const int data_id = FctVarIdByName(fct, r.data.c_str());
      SingleFct* data = data_id != 0 ? SingleFctOfVar(fct, data_id) : nullptr;
      if (data != nullptr && FctTreeIsConst(data->On.get())) {
        data->On = FctTreeNewNot(std::move(data->On));
      } else if (Var* data_var = FctVarById(fct, data_id)) {
        data_var->polarity = -data_var->polarity;
      }
    }
    std::swap(r.reset, r.preset);
    std::swap(r.resetPhase, r.presetPhase);
    run.prep.pushed_gates.add(r.nameB);
  }
}

}  // namespace drom::cpld
