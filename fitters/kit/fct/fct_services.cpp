/*
 * Supports rewriting of a function system and its wiring: finding variables and gates by name,
 * splitting and substituting trees, inverting a variable, and folding tri-state drivers into
 * registers. Equations and wiring are tied together by signal names, so most steps go from a
 * variable Id to its name and then to an alias pair or gate. An alias pair with an empty alias
 * marks a signal as buried; WiringMergeTristates sets that mark through MergeTristate, and the
 * buried tests read it.
 */
#include "fitters/kit/fct/fct_services.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::fitkit {
namespace {

// Looks up the signal side of the pairs, not the alias side. The pointer goes into the Aliases
// list, so erasing a pair can invalidate it.
AliasPair* FindAlias(const Fct& fct, std::string_view name) {
  if (!fct.Wiring || name.empty()) return nullptr;
  const std::string key(name);
  for (auto& pair : fct.Wiring->Aliases) {
    if (StrEqual(pair.signal.c_str(), key.c_str())) return &pair;
  }
  return nullptr;
}

bool IsRegisterKind(int kind) {
  return kind == T_GATE || kind == D_GATE || kind == L_GATE || kind == JK_GATE || kind == RS_GATE;
}

bool IsLeafOf(const FctTree* node, int id) {
  return node != nullptr && node->selector == kVarLeaf && node->value == id;
}

void InvertLeaves(TreePtr& node, int id) {
  if (!node) return;
  // This case must come before the descent: NOT x becomes x here, where recursing would give NOT
  // NOT x. For x, AND(x, NOT x) thus turns into AND(NOT x, x). Leaves of other variables and other
  // selectors stay as they are.
  if (node->selector == kNot && !node->sons.empty() && IsLeafOf(node->sons.at(1).get(), id)) {
    node = std::move(node->sons.at(1));
  } else if (node->selector == kNot || node->selector == kAnd || node->selector == kOr) {
    for (auto& son : node->sons) InvertLeaves(son, id);
  } else if (IsLeafOf(node.get(), id)) {
    node = FctTreeNewNot(std::move(node));
  }
}

// Merges one tri-state driver into its register; false when it is left alone.
bool MergeTristate(Fct& fct, const Gate& driver) {
  Gate* reg = nullptr;
  const SingleFct* copy_eq = nullptr;  // the equation of an output that copies the register
  // First way to the register: the driver's data is an output whose equation is a plain leaf. With
  // Y = q and a driver fed by Y, the register is the one that drives q.
  if (const Var* output = VarFromNameInList(&fct.Out, driver.data)) {
    const SingleFct* sf = SingleFctOfVar(fct, output->id);
    if (sf != nullptr && sf->On && sf->On->selector == kVarLeaf) {
      reg = WiringFindRegByOutput(fct, FctVarName(&fct, static_cast<int>(sf->On->value)));
      if (reg != nullptr) copy_eq = sf;
    }
  }
  // Second way: the data signal has an alias pair and a register drives it directly, so there is
  // no copying equation to remove.
  if (reg == nullptr && FindAlias(fct, driver.data) != nullptr) reg = WiringFindRegByOutput(fct, driver.data);
  // The refusals come before the first write, so a false result leaves the system unchanged. A
  // register that already has an output enable, or has no clock, is not merged.
  if (reg == nullptr || !reg->oe.empty() || reg->clock.empty()) return false;
  // A register with a preset takes the driver only when the enable signal is an input of the
  // system.
  if (!reg->preset.empty() && VarFromNameInList(&fct.In, driver.oe) == nullptr) return false;

  reg->oe = driver.oe;
  reg->oePhase = driver.oePhase;
  reg->outZ = !driver.out.empty() ? driver.out : driver.outZ;
  // The register's own output is now seen only through the tri-state, so its pair gets the empty
  // alias that marks it buried.
  if (AliasPair* pair = FindAlias(fct, !reg->out.empty() ? reg->out : reg->outBar)) pair->alias.clear();
  // The output that only copied the register has lost its reader, the driver, so its pair,
  // equation and variable go. Wiring exists here because reg was found in it. The removed equation
  // is dropped at once, and copy_eq is not usable afterwards.
  if (copy_eq != nullptr) {
    auto& aliases = fct.Wiring->Aliases.items();
    const AliasPair* pair = FindAlias(fct, driver.data);
    if (pair != nullptr) aliases.erase(aliases.begin() + (pair - aliases.data()));
    FctRemoveSingleFct(fct, copy_eq);
  }
  return true;
}

}  // namespace

// Locals are searched before outputs and outputs before inputs, so a name present in several lists
// gives the local's Id. The result 0 stands for no such variable.
int FctVarIdByName(const Fct& fct, const char* name) {
  if (name == nullptr) return 0;
  for (const VarList* list : {&fct.Local, &fct.Out, &fct.In}) {
    if (const Var* var = VarFromNameInList(list, name)) return var->id;
  }
  return 0;
}

Var* FctVarById(const Fct& fct, int id) {
  for (const VarList* list : {&fct.Local, &fct.Out, &fct.In}) {
    if (Var* var = VarFromId(list, id)) return var;
  }
  return nullptr;
}

bool SingleFctIsVar(const SingleFct* sf, int id) { return sf != nullptr && sf->Id == id; }

// Adds only the variable, named after its Id (Id 12 gives SF12); the caller must supply the
// equation, as FctSplitSons does.
int FctNewSFLocal(Fct& fct) {
  auto var = VarNew(kVarSimple);
  var->id = FctNextVarId(fct);
  var->name = "SF" + std::to_string(var->id);
  // Read before the move, which leaves var null.
  const int id = var->id;
  fct.Local.add(std::move(var));
  ++fct.nLocal;
  return id;
}

// The node keeps its selector and number of sons, but each son becomes a leaf of a new local.
// Going backwards, the last son gets the first new local and the first appended equation. A son
// that is already a leaf is moved out as well.
void FctSplitSons(Fct& fct, FctTree& node) {
  for (int pos = node.sons.count(); pos >= 1; --pos) {
    auto sf = SingleFctNew();
    sf->Id = FctNewSFLocal(fct);
    sf->On = std::move(node.sons.at(pos));
    node.sons.at(pos) = FctTreeNewVar(sf->Id);
    fct.Eqs.add(std::move(sf));
  }
}

TreePtr FctTreeForVar(KitRun& run, const Fct& fct, int id, const List<int>* collapsible) {
  const bool listed =
      collapsible != nullptr && std::find(collapsible->begin(), collapsible->end(), id) != collapsible->end();
  // Expands one level only: locals inside the copied tree stay leaves. A listed variable that is
  // not a local, or has no ON tree, also gives a leaf.
  if (listed && FctIsLocal(fct, id)) {
    if (const FctTree* tree = FctTreeOfVar(fct, id)) return FctTreeCopy(run, tree);
  }
  return FctTreeNewVar(id);
}

// Changes the uses of the variable in ON trees; the equation that defines it is not complemented.
void FctInvertVar(Fct& fct, int id) {
  for (auto& sf : fct.Eqs) InvertLeaves(sf->On, id);
}

bool FctVarIsBuried(KitRun& run, const Fct& fct, const Var& var) {
  if (FctIsLocal(fct, var.id)) return true;
  const AliasPair* pair = FindAlias(fct, var.name);
  if (pair == nullptr) return false;
  // A renamed variable is buried when its alias is itself a variable that has a pair.
  if (!pair->alias.empty())
    return FctVarFromName(fct, pair->alias) != nullptr && FindAlias(fct, pair->alias) != nullptr;
  // With an empty alias the answer depends on the gate the variable feeds: no gate means buried,
  // otherwise the gate's output decides, taking outZ before out before outBar.
  const Gate* gate = WiringFindGateByInput(run, fct, var.name);
  if (gate == nullptr) return true;
  return FctDrivenIsBuried(fct, !gate->outZ.empty()  ? gate->outZ
                                : !gate->out.empty() ? gate->out
                                                     : gate->outBar);
}

bool FctDrivenIsBuried(const Fct& fct, std::string_view name) {
  std::string seen(name);
  // A variable renamed by its alias pair is seen under the variable that pair names.
  if (const AliasPair* pair = FindAlias(fct, seen); pair != nullptr && !pair->alias.empty()) {
    const Var* var = FctVarFromName(fct, seen);
    const Var* target = var != nullptr ? FctVarById(fct, FctVarIdByName(fct, pair->alias.c_str())) : nullptr;
    if (target != nullptr) seen = target->name;
  }
  // With a pair A to B, it is B that is judged here: buried if B's own pair has an empty alias,
  // not buried if B has none.
  const AliasPair* seen_pair = FindAlias(fct, seen);
  return seen_pair != nullptr && seen_pair->alias.empty();
}

Gate* WiringFindRegByOutput(const Fct& fct, std::string_view name) {
  // An empty name is refused because a gate's unused out or outBar is empty and would match it.
  if (!fct.Wiring || name.empty()) return nullptr;
  const std::string key(name);
  for (auto& entry : fct.Wiring->Gates) {
    Gate* gate = entry->gate();
    if (gate == nullptr || !IsRegisterKind(entry->kind)) continue;
    if (StrEqual(gate->out.c_str(), key.c_str()) || StrEqual(gate->outBar.c_str(), key.c_str())) return gate;
  }
  return nullptr;
}

WiringEntry* WiringFindGateEntryByInput(KitRun& run, const Fct& fct, std::string_view name) {
  if (!fct.Wiring) return nullptr;
  const std::string key(name);
  for (auto& entry : fct.Wiring->Gates) {
    switch (entry->kind) {
      case UNKNOWN_GATE:
        MsgPrint(run, "UNKNOWN_GATE in NetList\n");
        continue;
      case DMUX_GATE:
        MsgPrint(run, "DMUX_GATE not supported\n");
        continue;
      case LMUX_GATE:
        MsgPrint(run, "LMUX_GATE not supported\n");
        continue;
      case BUF_GATE:
        continue;
      default:
        break;
    }
    const Gate* gate = entry->gate();
    // Tested after the switch, so the messages about unsupported gates appear even for an empty
    // name. Those behind a matching gate are not reached.
    if (gate == nullptr || name.empty()) continue;
    if (StrEqual(gate->data.c_str(), key.c_str()) || StrEqual(gate->inJ.c_str(), key.c_str()) ||
        StrEqual(gate->inK.c_str(), key.c_str()))
      return entry.get();
  }
  return nullptr;
}

Gate* WiringFindGateByInput(KitRun& run, const Fct& fct, std::string_view name) {
  WiringEntry* entry = WiringFindGateEntryByInput(run, fct, name);
  return entry != nullptr ? entry->gate() : nullptr;
}

void WiringMergeTristates(Fct& fct) {
  if (!fct.Wiring) return;
  auto& gates = fct.Wiring->Gates.items();
  for (std::size_t i = 0; i < gates.size();) {
    const Gate* driver = gates[i]->kind == TH_GATE ? gates[i]->gate() : nullptr;
    // The driver is passed as a copy, so its fields do not depend on the wiring being changed.
    // After an erase the next gate slides into position i, so i advances only when the gate is
    // kept.
    if (driver != nullptr && MergeTristate(fct, Gate(*driver))) {
      gates.erase(gates.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace drom::fitkit
