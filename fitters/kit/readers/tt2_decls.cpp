// The pin and node declarations of a ".tt2" file, applied once the gates are built: a pin
// that is both an input and an output becomes one signal, an inverted pin is complemented,
// and a node without a gate of its own becomes a local.
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/readers/tt2_reader_state.hpp"

namespace drom::fitkit {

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
        if (SingleFct* sf = SingleFctOfVar(fct, out->id)) sf->On = FctTreeNewNot(std::move(sf->On));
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
  return ok;
}

}  // namespace drom::fitkit
