/*
 * Prepares the design entity for fitting by rewriting its equations and wiring in place. Equations
 * refer to variables by id, while gates and alias pairs refer to signals by name, so a rename has
 * to reach the variable, the gates and the alias pair together. The two passes that edit gates do
 * nothing on a design without wiring. FitResolveKeepNodes reads the signal lists of the run
 * settings and leaves its result in the fitter's settings and in the kit's protected variables, so
 * it has to run after those lists are filled and before the simplification it guards against.
 */
#include "fitters/cpld/command/fit_netlist_steps.hpp"

#include <string>
#include <utility>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_moves.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

namespace {

// Compares each new name with everything already collected, so a signal listed for both folding
// and soft buffering is resolved once.
void AddUnique(fitkit::List<std::string>& names, const fitkit::List<std::string>& more) {
  for (const std::string& name : more) {
    bool known = false;
    for (const std::string& have : names) known = known || fitkit::StrEqual(have.c_str(), name.c_str()) == 1;
    if (!known) names.add(name);
  }
}

// Counts occurrences by id: a variable that exists but that no equation uses is not read, and
// neither is a null one.
bool IsRead(const fitkit::Fct& fct, const fitkit::Var* var) {
  return var != nullptr && fitkit::FctNbOccur(fct, var->id) > 0;
}

// Compares addresses after the lookup by id, so the answer is yes only when the Local list's entry
// is this very variable.
bool IsLocal(const fitkit::Fct& fct, const fitkit::Var* var) {
  return var != nullptr && fitkit::VarFromId(&fct.Local, var->id) == var;
}

}  // namespace

fitkit::FctPtr* FitDesignEntity(CpldRun& run) {
  int type = 0, slot = 0;
  fitkit::EntityObject* object = nullptr;
  fitkit::FctPtr* fct = nullptr;
  if (fitkit::EntityGet(run.kit, "Fct", fitkit::kEntityFct, type, object, slot) == 1) {
    fct = std::get_if<fitkit::FctPtr>(object);
  }
  // get_if gives null for an entity of another type, and the FctPtr it finds may itself be empty;
  // both end in the error below.
  if (fct != nullptr && *fct) return fct;
  fitkit::MsgPrint(run.kit, "Not possible to read an entity: ENTITY_IS_FCT.\n");
  run.error_number() = fit_error::kFault;
  return nullptr;
}

int FitResolveKeepNodes(CpldRun& run) {
  fitkit::FctPtr* entity = FitDesignEntity(run);
  if (entity == nullptr) return 0;
  fitkit::Fct& fct = **entity;
  const fitkit::FitRunSettings& s = run.RunSettings();
  fitkit::List<std::string> names;
  AddUnique(names, s.foldback_logic.signals);
  AddUnique(names, s.global_fold);
  AddUnique(names, s.soft_buffer);
  fitkit::List<int>& kept = run.settings.kept_nodes;
  kept = fitkit::List<int>();
  for (const std::string& name : names) {
    fitkit::Var* var = fitkit::FctVarFromName(fct, name);
    if (IsRead(fct, var)) {
      kept.add(var->id);
      continue;
    }
    // The compiler names a pin's feedback "<name>_PIN"; the node the user named is that one.
    fitkit::Var* pin = fitkit::FctVarFromName(fct, name + "_PIN");
    // Past this test both pointers are set, as the next two lines need.
    if (!IsRead(fct, pin) || !IsLocal(fct, var)) continue;
    kept.add(pin->id);
    // Only the names change places; the ids, and so the equations, stay as they are. With "n"
    // unread and "n_PIN" read, the read variable ends up as "n" and the unread one as "n_PIN", so
    // no name occurs twice.
    if (fitkit::AliasFind(pin->name, fct.Wiring.get()) == 0) std::swap(var->name, pin->name);
  }
  // The kit's simplification, which the mapping runs, leaves the protected variables alone.
  if (!names.empty()) run.kit.ProtectedVars = kept;
  return 1;
}

void FitComplementOutputsAsTrue(fitkit::Fct& fct) {
  if (!fct.Wiring) return;
  const auto complement_of = [](int id) { return fitkit::FctTreeNewNot(fitkit::FctTreeNewVar(id)); };
  for (auto& entry : fct.Wiring->Gates) {
    fitkit::Gate* gate = entry->gate();
    if (gate == nullptr || gate->outBar.empty()) continue;
    const std::string bar = gate->outBar;
    // Cleared before WiringUsesSignal is asked below, so that this gate's own output does not
    // count as a use of the signal.
    gate->outBar.clear();
    if (gate->out.empty()) gate->out = fitkit::FctAddVar(fct, fitkit::kClassInput, true)->name;
    const int out_id = fitkit::FctVarIdByName(fct, gate->out.c_str());
    const fitkit::Var* bar_var = fitkit::VarFromNameInList(&fct.In, bar);
    if (bar_var == nullptr || out_id == 0) continue;
    const int bar_id = bar_var->id;
    // With out "q" and outBar "qn", an equation f = qn & a becomes f = !q & a. The on, off and
    // don't-care trees are each optional.
    for (auto& sf : fct.Eqs)
      for (fitkit::FctTree* tree : {sf->On.get(), sf->Off.get(), sf->Dc.get()})
        if (tree != nullptr) fitkit::FctTreeReplaceVarNot(tree, bar_id, out_id, fitkit::kVarLeaf);
    const int pair = fitkit::AliasFind(bar, fct.Wiring.get());
    // The pin's name has to be saved before AliasDelete removes the pair; index 0 means there is
    // no pair.
    const std::string pin = pair != 0 ? fct.Wiring->Aliases.at(pair).alias : std::string();
    fitkit::AliasDelete(fct, bar);
    // A gate still names the signal, so it becomes an output with the equation qn = !q. Otherwise
    // its readings in the equations have been replaced above and the variable is dropped.
    if (fitkit::WiringUsesSignal(fct, bar)) {
      fitkit::FctMoveVar(fct, bar_id, fitkit::VarRole::In, fitkit::VarRole::Out);
      fitkit::AliasAdd(fct.Wiring.get(), bar.c_str(), nullptr);
      auto node = fitkit::SingleFctNew();
      node->Id = bar_id;
      node->On = complement_of(out_id);
      fct.Eqs.add(std::move(node));
    } else {
      fitkit::FctDropVar(fct, fitkit::VarRole::In, bar_id);
    }
    if (!pin.empty() && fitkit::FctVarFromName(fct, pin) == nullptr) {
      fitkit::Var* shown = fitkit::FctAddVar(fct, fitkit::kClassOutput, false);
      shown->name = pin;
      auto copy = fitkit::SingleFctNew();
      copy->Id = shown->id;
      copy->On = complement_of(out_id);
      fct.Eqs.add(std::move(copy));
    }
  }
}

void FitNameRegisterOutputs(CpldRun& run, fitkit::Fct& fct) {
  if (!fct.Wiring) return;
  for (auto& entry : fct.Wiring->Gates) {
    const int kind = entry->kind;
    fitkit::Gate* gate = entry->gate();
    if (gate == nullptr || gate->nameB.empty() ||
        (kind != fitkit::T_GATE && kind != fitkit::D_GATE && kind != fitkit::L_GATE &&
         kind != fitkit::TH_GATE && kind != fitkit::WIRE_GATE)) {
      continue;
    }
    // A reference into the gate, so the rename below changes it too; that is why old_name takes a
    // copy first.
    std::string& driven = !gate->outZ.empty() ? gate->outZ : !gate->outBar.empty() ? gate->outBar : gate->out;
    fitkit::Var* var = driven.empty() ? nullptr : fitkit::FctVarFromName(fct, driven);
    if (var == nullptr || !fitkit::FctVarIsBuried(run.kit, fct, *var) ||
        fitkit::FctVarFromName(fct, gate->nameB) != nullptr) {
      continue;
    }
    // Every gate that reads the signal by name follows it, so the netlist stays connected.
    const std::string old_name = driven;
    if (const int pair = fitkit::AliasFind(old_name, fct.Wiring.get()); pair != 0) {
      fct.Wiring->Aliases.at(pair).signal = gate->nameB;
    }
    fitkit::WiringRenameSignal(fct, old_name, gate->nameB, false);
    var->name = gate->nameB;
  }
}

bool FitHasUnknownGate(const fitkit::Fct& fct) {
  if (!fct.Wiring) return false;
  for (const auto& entry : fct.Wiring->Gates) {
    if (entry->kind == fitkit::UNKNOWN_GATE) return true;
  }
  return false;
}

}  // namespace drom::cpld
