// Register controls as foldbacks: a control that is one product term is read through a
// foldback local, and a control that is an OR of literals through the inversion of one.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

// Outputs are settled one by one, but minimisation and FoldbackExtract wait until after the loop,
// because MinimizeLocalInPlace replaces the whole design and would leave var and eq dangling.
void ControlProductLocals(CpldRun& run, Fct& fct) {
  List<int> outputs;
  for (const auto& var : fct.Out) outputs.add(var->id);
  bool substituted = false, moved = false;
  for (const int id : outputs) {
    const Var* var = FctVarById(fct, id);
    SingleFct* eq = SingleFctOfVar(fct, id);
    if (var == nullptr || eq == nullptr || !eq->On || !IsControlInput(var->name, fct)) continue;
    const FctTree* tree = Unwrapped(eq->On.get());
    // The test is on the unwrapped tree, so an OR with a single product as its son counts as that
    // product; real sums are left for ControlOrToFoldback.
    if (tree->selector == kOr) continue;
    if (tree->selector != kAnd) {
      FctSubstVar(run.kit, fct, *eq);
      substituted = true;
      continue;
    }
    // The product moves into a foldback local that the output and its users read.
    const int local = NewPlainLocal(fct, std::move(eq->On));
    run.prep.foldback.add(local);
    // The output's tree was moved into the local, so the equation needs a new one before the trees
    // are walked below.
    eq = SingleFctOfVar(fct, id);
    // A bare leaf at the root is neither AND nor OR, so the collapse in FoldbackExtract does not
    // copy the product back here.
    eq->On = FctTreeNewVar(local);
    for (auto& other : fct.Eqs)
      if (other->Id != id && other->On) FctTreeReplaceVar(other->On.get(), id, local, kVarLeaf);
    moved = true;
  }
  if (substituted) MinimizeLocalInPlace(run, fct);
  if (moved) FoldbackExtract(run, fct);
}

// Uses De Morgan: a control a OR !b gives the foldback product !a AND b, and the control becomes
// the foldback's inversion.
void ControlOrToFoldback(CpldRun& run, Fct& fct) {
  if (!fct.Wiring) return;
  // Names are gathered before the design is edited. A signal that serves several gates is listed
  // more than once; on its later turns its equation is gone or no longer an OR, and it is skipped.
  List<std::string> signals;
  for (auto& entry : fct.Wiring->Gates) {
    Gate* gate = entry->gate();
    if (gate == nullptr || !IsPlacedGateKind(entry->kind)) continue;
    for (const Control control : kControls) {
      const std::string& signal = ControlName(*gate, control);
      if (!signal.empty()) signals.add(signal);
    }
  }
  for (const std::string& signal : signals) {
    const int id = FctVarIdByName(fct, signal.c_str());
    if (id == 0 || FctIsInput(fct, id)) continue;
    SingleFct* eq = SingleFctOfVar(fct, id);
    if (eq == nullptr || FoldbackShape(eq->On.get()) != 2) continue;
    FctTree* sum = UnwrappedNode(eq->On.get());
    TreePtr product = FctTreeNew();
    product->selector = kAnd;
    for (auto& son : sum->sons) product->sons.add(ComplementLiteral(std::move(son)));
    const int fb = NewFoldbackLocal(run, fct, std::move(product));
    // The literals were moved out of the old OR, so its emptied tree must be replaced before the
    // substitution copies it to the users.
    eq = SingleFctOfVar(fct, id);
    eq->On = FctTreeNewNot(FctTreeNewVar(fb));
    FctSubstVar(run.kit, fct, *eq);
    for (auto& user : fct.Eqs)
      if (user->Id != fb && user->On && FctTreeNbOccur(user->On.get(), fb) > 0)
        FctTreeToSop(run.kit, user->On, fct);
  }
}

}  // namespace drom::cpld
