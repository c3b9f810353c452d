/*
 * Answers the questions about signals, gates and equation trees that the preparation steps share,
 * and holds a few edits they have in common. Questions about names go through the wiring's gates
 * and alias pairs. Questions about shape go through Unwrapped, which strips one-son AND and OR
 * nodes so that LocalTermCount, IsOrOfTerms and LiteralVar agree on what a term is. Id 0 stands
 * for no variable, and list positions start at 1.
 */
#include "fitters/cpld/prepare/netlist_queries.hpp"

#include <string>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// An empty name matches nothing, so a control the gate does not use is not taken for a match. The
// copies supply the terminating null that a string_view does not promise.
bool SameName(std::string_view a, std::string_view b) {
  return !a.empty() && StrEqual(std::string(a).c_str(), std::string(b).c_str()) != 0;
}

const AliasPair* AliasPairOf(const Fct& fct, std::string_view name) {
  const int pos = AliasFind(name, fct.Wiring.get());
  return pos == 0 ? nullptr : &fct.Wiring->Aliases.at(pos);
}

}  // namespace

bool IsPlacedGateKind(int kind) {
  return kind == T_GATE || kind == D_GATE || kind == L_GATE || kind == TH_GATE;
}

// Returns a reference into the gate, so a caller can rewire the control by assigning to it.
std::string& ControlName(Gate& gate, Control control) {
  switch (control) {
    case Control::Clock:
      return gate.clock;
    case Control::Reset:
      return gate.reset;
    case Control::Set:
      return gate.preset;
    case Control::Enable:
      return gate.enable;
    case Control::OutputEnable:
      break;
  }
  return gate.oe;
}

// A clock has no phase field, hence the null, which callers must handle before dereferencing; its
// polarity lies in the gate's clockKind.
int* ControlPhase(Gate& gate, Control control) {
  switch (control) {
    case Control::Clock:
      return nullptr;
    case Control::Reset:
      return &gate.resetPhase;
    case Control::Set:
      return &gate.presetPhase;
    case Control::Enable:
      return &gate.enablePhase;
    case Control::OutputEnable:
      break;
  }
  return &gate.oePhase;
}

bool FctVarIsInput(const Fct& fct, int id) { return FctIsInput(fct, id); }

// Counts equations, not occurrences: one that reads the variable three times adds 1.
int FctNbEquationsUsing(const Fct& fct, int id) {
  int count = 0;
  for (const auto& sf : fct.Eqs) count += FctTreeNbOccur(sf->On.get(), id) > 0 ? 1 : 0;
  return count;
}

bool HasAliasEntry(const Fct& fct, std::string_view name) { return AliasFind(name, fct.Wiring.get()) != 0; }

bool WiringIsAliasTarget(const Fct& fct, std::string_view name) {
  // A name with an alias entry of its own is not reported as a target, even if another pair points
  // to it.
  if (!fct.Wiring || name.empty() || HasAliasEntry(fct, name)) return false;
  for (const AliasPair& pair : fct.Wiring->Aliases) {
    if (SameName(pair.alias, name)) return true;
  }
  return false;
}

// Gives 0 both when the name has no pair and when its pair has an empty alias.
int WiringAliasTargetId(const Fct& fct, std::string_view name) {
  const AliasPair* pair = AliasPairOf(fct, name);
  if (pair == nullptr || pair->alias.empty()) return 0;
  return FctVarIdByName(fct, pair->alias.c_str());
}

bool IsControlInput(std::string_view name, const Fct& fct) {
  if (!fct.Wiring || name.empty()) return false;
  for (auto& entry : fct.Wiring->Gates) {
    Gate* gate = entry->gate();
    if (gate == nullptr || !IsPlacedGateKind(entry->kind)) continue;
    for (const Control control : kControls) {
      if (SameName(ControlName(*gate, control), name)) return true;
    }
  }
  return false;
}

// For a signal that drives some control, a & b answers true and a & b | c answers false. A literal
// or a constant also counts as a single term; a signal without an equation does not.
bool IsSingleTermControl(const Fct& fct, const Var& var) {
  if (!IsControlInput(var.name, fct)) return false;
  const FctTree* tree = FctTreeOfVar(fct, var.id);
  return tree != nullptr && !IsOrOfTerms(tree);
}

bool IsRegisterDataInput(std::string_view name, const Fct& fct) {
  if (!fct.Wiring || name.empty()) return false;
  for (const auto& entry : fct.Wiring->Gates) {
    const Gate* gate = entry->gate();
    if (gate != nullptr && IsPlacedGateKind(entry->kind) && SameName(gate->data, name)) return true;
  }
  return false;
}

// Finds the output named by the gate's nameB and returns it only if its equation is a literal of
// the gate's out or outZ signal. The complement flag may be set even when the result is null, so
// read it only after a non-null result.
const Var* GatePinSignal(const Fct& fct, const Gate& gate, bool& complement) {
  complement = false;
  const Var* own = VarFromNameInList(&fct.Out, gate.nameB);
  if (own == nullptr) return nullptr;
  const int literal = LiteralVar(FctTreeOfVar(fct, own->id), complement);
  if (literal == 0) return nullptr;
  const std::string name = FctVarName(&fct, literal);
  return SameName(gate.out, name) || SameName(gate.outZ, name) ? own : nullptr;
}

const Var* EnabledComplementPin(const Fct& fct, const WiringEntry& entry) {
  const Gate* gate = entry.gate();
  const bool stores = entry.kind == T_GATE || entry.kind == D_GATE || entry.kind == L_GATE;
  if (gate == nullptr || !stores || gate->oe.empty()) return nullptr;
  bool complement = false;
  const Var* pin = GatePinSignal(fct, *gate, complement);
  return complement ? pin : nullptr;
}

// The usual burial test decides unless the variable is no local and has a pair with an empty
// alias. Then the gate it feeds decides, through its out signal or, if that is empty, outBar; with
// no such gate the variable counts as buried.
bool FctVarIsBuriedOut(KitRun& run, const Fct& fct, const Var& var) {
  const AliasPair* pair = AliasPairOf(fct, var.name);
  if (FctIsLocal(fct, var.id) || pair == nullptr || !pair->alias.empty())
    return FctVarIsBuried(run, fct, var);
  const Gate* gate = WiringFindGateByInput(run, fct, var.name);
  if (gate == nullptr) return true;
  const std::string& driven = !gate->out.empty() ? gate->out : gate->outBar;
  return !driven.empty() && FctVarFromName(fct, driven) != nullptr && FctDrivenIsBuried(fct, driven);
}

// Must follow every change to the three variable lists, as the counts are stored apart from them.
void FctRecount(Fct& fct) {
  fct.nIn = fct.In.count();
  fct.nOut = fct.Out.count();
  fct.nLocal = fct.Local.count();
}

// A two-operand XOR keeps its root and has each side flattened separately, since expanding it
// would lose the XOR form. Otherwise inversions are pushed to the leaves first, so !(a & b)
// becomes !a | !b. If a conversion yields nothing, that tree is left as it was.
void FctTreeToSop(KitRun& run, TreePtr& tree, const Fct& fct) {
  if (!tree) return;
  if (tree->selector == kXor && tree->sons.count() == 2) {
    for (auto& son : tree->sons) FctTreeToSop(run, son, fct);
    return;
  }
  const VarOrder order = VarOrderOf(&fct.In, &fct.Out, &fct.Local);
  TreePtr pushed = FctTreePropagateInv(run, tree.get(), 0);
  if (!pushed) return;
  const std::optional<DomList> terms = FctTreeToLPTerm(run, pushed.get(), order);
  if (!terms) return;
  tree = FctTreeFromPTermList(run, &*terms, order);
}

namespace {

void InvertUnderXor(FctTree* node, int id) {
  if (node == nullptr) return;
  if (node->selector == kXor || node->selector == kXnor) {
    // The descent stops at the first XOR on each path and hands over the whole subtree; going
    // deeper would complement leaves under a nested XOR twice.
    FctTreeReplaceVarNot(node, id, id, kVarLeaf);
  } else if (node->selector == kNot || node->selector == kAnd || node->selector == kOr) {
    for (auto& son : node->sons) InvertUnderXor(son.get(), id);
  }
}

}  // namespace

void InvertVarEverywhere(Fct& fct, int id) {
  for (auto& sf : fct.Eqs) InvertUnderXor(sf->On.get(), id);
  FctInvertVar(fct, id);
}

// a & b | c counts 2, while a & b, a literal and a null tree each count 1.
int LocalTermCount(const FctTree* tree) {
  tree = Unwrapped(tree);
  return tree != nullptr && tree->selector == kOr ? tree->sons.count() : 1;
}

// OR(AND(a)) comes back as a, while AND(a, b) is returned unchanged. The result points into the
// given tree and owns nothing.
const FctTree* Unwrapped(const FctTree* tree) {
  while (tree != nullptr && (tree->selector == kAnd || tree->selector == kOr) && tree->sons.count() == 1)
    tree = tree->sons.at(1).get();
  return tree;
}

bool IsOrOfTerms(const FctTree* tree) {
  tree = Unwrapped(tree);
  return tree != nullptr && tree->selector == kOr && tree->sons.count() > 1;
}

// !a gives a's Id with inverted set, and a & b gives 0. For !(a & b) the result is 0 although
// inverted is set, so the flag has meaning only with a nonzero Id. One NOT is looked through; a
// double one gives 0.
int LiteralVar(const FctTree* tree, bool& inverted) {
  inverted = false;
  tree = Unwrapped(tree);
  if (tree == nullptr) return 0;
  if (tree->selector == kNot && tree->sons.count() == 1) {
    inverted = true;
    tree = Unwrapped(tree->sons.at(1).get());
  }
  return tree->selector == kVarLeaf ? static_cast<int>(tree->value) : 0;
}

}  // namespace drom::cpld
