// The pin and node declarations of a ".tt2" file, applied once the gates are built: a pin
// that is both an input and an output becomes one signal, an inverted pin is complemented,
// and a node without a gate of its own becomes a local.
//
// A register or latch that stores its signal's complement (its equation's left-hand side was
// complemented, tt2_gate.cpp) is read complemented everywhere once the pins' polarities are
// applied: its pin shows the signal (an active-high pin) or the stored value (an active-low
// one), and every user reads the signal.
//
// An inverted output that a tri-state driver puts on its pin (NAME.OE) is complemented in
// what the driver drives, not in the copy of the pin that the gate left as the output's
// equation: a driver stores nothing, its output is the pin, and the file reads a
// combinational pin back (NAME.PIN) at the pin's level. Complementing the copy would make
// the pin's signal and its read-back two different signals, one of them without the enable.
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/readers/tt2_reader_state.hpp"

namespace drom::fitkit {

namespace {

// The equation of what the tri-state driver of the output drives, when the output's own
// equation is the copy of that driver's pin (the gate the output names); none otherwise.
SingleFct* DrivenByTristate(Fct& fct, const Var& output) {
  const SingleFct* own = SingleFctOfVar(fct, output.id);
  if (own == nullptr || !own->On || own->On->selector != kVarLeaf || !fct.Wiring) return nullptr;
  const std::string pin = FctVarName(&fct, static_cast<int>(own->On->value));
  for (auto& entry : fct.Wiring->Gates) {
    const Gate* gate = entry->gate();
    if (entry->kind != TH_GATE || gate == nullptr || StrEqual(gate->nameB.c_str(), output.name.c_str()) != 1)
      continue;
    const std::string& driven = gate->outZ.empty() ? gate->out : gate->outZ;
    if (StrEqual(driven.c_str(), pin.c_str()) != 1) return nullptr;
    const Var* data = VarFromNameInList(&fct.Out, gate->data);
    return data != nullptr ? SingleFctOfVar(fct, data->id) : nullptr;
  }
  return nullptr;
}

}  // namespace

bool Tt2Reader::DeclarationPass() {
  Fct& fct = *fct_;
  bool ok = true;
  for (const PinNodeDecl& decl : decls_) {
    std::string name = decl.name;
    Var* input = VarFromNameInList(&fct.In, name);
    Var* output = VarFromNameInList(&fct.Out, name);
    if (input != nullptr && output != nullptr) {
      if (WiringUsesSignal(fct, name)) {
        MsgPrint(run, "Error - Variable " + name + " can not be in .ilb and .olb\n");
        ok = false;
      } else {
        const int in_id = input->id;
        const int old_id = output->id;
        tt2::TakeVar(fct, in_id);
        output->id = in_id;
        if (SingleFct* sf = SingleFctOfVar(fct, old_id)) sf->Id = in_id;
        tt2::RedirectLeaves(fct, old_id, in_id);
        if (decl.is_pin == 0) tt2::MoveVar(fct, in_id, fct.Local);
      }
    }
    if (decl.polarity == 2) {
      const std::string undotted = tt2::Undotted(name);
      if (Var* var = FctVarFromName(fct, name)) {
        WiringRenameSignal(fct, var->name, undotted, true);
        var->name = undotted;
      }
      name = undotted;
      if (Var* in = VarFromNameInList(&fct.In, name)) {
        // A new variable takes the input's Id, so every use of the pin reads its complement.
        const int old_id = in->id;
        in->id = FctNextVarId(fct);
        const bool gated = WiringUsesSignal(fct, name);
        Var& inverted = tt2::NewFreshVar(fct, gated ? fct.Out : fct.Local);
        inverted.id = old_id;
        auto eq = SingleFctNew();
        eq->Id = old_id;
        eq->On = FctTreeNewNot(FctTreeNewVar(in->id));
        fct.Eqs.add(std::move(eq));
        if (gated) {
          WiringRenameSignal(fct, name, inverted.name, false);
          tt2::EnsureAlias(fct, inverted.name);
        }
      } else if (Var* out = VarFromNameInList(&fct.Out, name)) {
        SingleFct* sf = DrivenByTristate(fct, *out);
        if (sf == nullptr) sf = SingleFctOfVar(fct, out->id);
        if (sf != nullptr) sf->On = FctTreeNewNot(std::move(sf->On));
      }
    }
    if (decl.is_pin == 0) {
      if (fct.Wiring && FctVarFromName(fct, name) != nullptr) tt2::EnsureAlias(fct, name);
      if (VarFromNameInList(&fct.In, name) != nullptr) {
        MsgPrint(run, "Error : Node " + name + " Has no equation\n");
        return false;
      }
      if (Var* out = VarFromNameInList(&fct.Out, name);
          out != nullptr && tt2::FindAlias(fct, name) != nullptr && !WiringUsesSignal(fct, name)) {
        tt2::RemoveAlias(fct, name);
        tt2::MoveVar(fct, out->id, fct.Local);
      }
    }
  }
  decls_.clear();
  decl_index_.clear();
  ReadStoredComplements();
  return ok;
}

void Tt2Reader::ReadStoredComplements() {
  Fct& fct = *fct_;
  if (!fct.Wiring) return;
  for (const std::string& base : stored_complements_) {
    for (auto& entry : fct.Wiring->Gates) {
      const Gate* gate = entry->gate();
      if (gate == nullptr || entry->kind == TH_GATE || gate->nameB != base) continue;
      // The register's output and its pin (an enabled register's) both carry the stored
      // value: the base's equation (its pin) and every user read them complemented.
      for (const std::string* out : {&gate->out, &gate->outZ}) {
        const int id = out->empty() ? 0 : FctVarIdFromName(fct, *out);
        if (id != 0) tt2::ComplementLeaves(fct, id);
      }
      break;
    }
  }
  stored_complements_.clear();
}

}  // namespace drom::fitkit
