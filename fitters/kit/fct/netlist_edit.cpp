/*
 * Edits the variable lists, counts, alias table and equation trees of a function system, and
 * compares wirings by structure. Alias lookups go through AliasPos, whose positions start at 1 so
 * that 0 can mean no pair, or no wiring at all. VarListMove hands a variable's owning pointer to
 * another list, so a Var pointer taken earlier stays valid, but it leaves nIn, nOut and nLocal to
 * its callers. Where a move depends on the alias pair and on wiring use, both are tested before
 * the pair is deleted.
 */
#include "fitters/kit/fct/netlist_edit.hpp"

#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"

namespace drom::fitkit {
namespace {

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// Empty texts are folded to null first, so StrEqual meets a single form of "no name".
bool SameText(const char* a, const char* b) {
  return StrEqual(a != nullptr && *a != '\0' ? a : nullptr, b != nullptr && *b != '\0' ? b : nullptr) == 1;
}

// Position of the first pair of `signal`, 0 when none.
int AliasPos(const ExtraWiring* wiring, const char* signal) {
  // Answering 0 here lets HasAlias, AliasSet and AliasDel run without wiring.
  if (wiring == nullptr) return 0;
  for (int pos = 1; pos <= wiring->Aliases.count(); ++pos) {
    if (SameText(OrNull(wiring->Aliases.at(pos).signal), signal)) return pos;
  }
  return 0;
}

bool HasAlias(const Fct& fct, std::string_view name) {
  return AliasPos(fct.Wiring.get(), std::string(name).c_str()) != 0;
}

// Moves the variable of `name` from Out to Local and deletes its pair.
void OutputToLocal(Fct& fct, const Var& var) {
  const int id = var.id;
  AliasDel(fct.Wiring.get(), std::string(var.name).c_str());
  // The counts follow the move's result, so an Id that is not in Out leaves them unchanged.
  if (VarListMove(id, fct.Out, fct.Local) != 0) {
    --fct.nOut;
    ++fct.nLocal;
  }
}

// Leaves are rewritten in place and the shape is kept: replacing 5 by 7 in 5*!(5+3) gives
// 7*!(7+3). Leaves that already held new_id can't be told from the changed ones afterwards, so
// swapping the arguments does not undo a replacement.
void ReplaceInTree(FctTree* tree, int old_id, int new_id) {
  if (tree == nullptr) return;
  if (tree->selector == kVarLeaf) {
    if (tree->value == old_id) tree->value = new_id;
    return;
  }
  if (tree->selector != kNot && tree->selector != kAnd && tree->selector != kOr && tree->selector != kXor)
    return;
  for (TreePtr& son : tree->sons) ReplaceInTree(son.get(), old_id, new_id);
}

bool SamePresence(const std::string& a, const std::string& b) { return a.empty() == b.empty(); }

// Signals count only as connected or unconnected, so a clock named A matches a clock named B, but
// not an empty one. The gate kind is left to SameEntry. A signal field added to Gate affects the
// comparison only once it is in this table.
bool SameGate(const Gate& a, const Gate& b) {
  const std::string Gate::*signals[] = {
      &Gate::clock, &Gate::reset,  &Gate::preset, &Gate::enable, &Gate::oe,  &Gate::data,   &Gate::inJ,
      &Gate::inK,   &Gate::extra1, &Gate::extra2, &Gate::extra3, &Gate::out, &Gate::outBar, &Gate::outZ};
  for (const auto field : signals) {
    if (!SamePresence(a.*field, b.*field)) return false;
  }
  return a.clockKind == b.clockKind && a.resetPhase == b.resetPhase && a.presetPhase == b.presetPhase &&
         a.enablePhase == b.enablePhase && a.oePhase == b.oePhase;
}

bool SameBuffer(const Buffer& a, const Buffer& b) {
  return a.bufKind == b.bufKind && SamePresence(a.in, b.in) && SamePresence(a.out, b.out) &&
         SamePresence(a.pad, b.pad) && SamePresence(a.en, b.en) && a.enPhase == b.enPhase;
}

// Pins are matched by port name alone; their direction and the signals attached to them play no
// part.
bool SameUnknown(const UnknownGate& a, const UnknownGate& b) {
  const auto same_port = [](const UnknownGatePin& x, const UnknownGatePin& y) {
    return SameText(x.port.c_str(), y.port.c_str());
  };
  return SameText(a.nameA.c_str(), b.nameA.c_str()) && ListSameElts(&a.Pins, &b.Pins, same_port) == 1;
}

// Equal kinds alone are not enough: both entries must also carry the same sort of content, and two
// entries with no content at all compare as different.
bool SameEntry(const std::unique_ptr<WiringEntry>& a, const std::unique_ptr<WiringEntry>& b) {
  if (a->kind != b->kind) return false;
  if (a->unknown() != nullptr || b->unknown() != nullptr)
    return a->unknown() != nullptr && b->unknown() != nullptr && SameUnknown(*a->unknown(), *b->unknown());
  if (a->buffer() != nullptr || b->buffer() != nullptr)
    return a->buffer() != nullptr && b->buffer() != nullptr && SameBuffer(*a->buffer(), *b->buffer());
  return a->gate() != nullptr && b->gate() != nullptr && SameGate(*a->gate(), *b->gate());
}

int GateCount(const ExtraWiring* wiring) { return wiring == nullptr ? 0 : wiring->Gates.count(); }

}  // namespace

Var* FctAddVar(Fct& fct, int var_class, bool with_alias) {
  // Both tables are indexed by the class constants, so their order must stay input, output, local.
  VarList* lists[] = {&fct.In, &fct.Out, &fct.Local};
  int* counts[] = {&fct.nIn, &fct.nOut, &fct.nLocal};
  // The range test comes before the variable is made and before either table is indexed.
  if (var_class < kClassInput || var_class > kClassLocal) return nullptr;
  VarPtr var = FctNewFreshVar(fct);
  // The raw pointer is taken before the list receives ownership, because var is empty after the
  // move.
  Var* added = var.get();
  lists[var_class]->add(std::move(var));
  ++*counts[var_class];
  if (with_alias) AliasAdd(fct.Wiring.get(), added->name.c_str(), nullptr);
  return added;
}

int AliasAdd(ExtraWiring* wiring, const char* signal, const char* alias) {
  if (wiring == nullptr) return 0;
  // Repeated signals are not looked for. A second pair of the same signal stays hidden behind the
  // first, and after one AliasDel the signal still has an alias pair.
  return wiring->Aliases.add(AliasPair{signal != nullptr ? signal : "", alias != nullptr ? alias : ""});
}

void AliasSet(ExtraWiring* wiring, const char* signal, const char* alias) {
  const int pos = AliasPos(wiring, signal);
  if (pos != 0) wiring->Aliases.at(pos).alias = alias != nullptr ? alias : "";
}

void AliasDel(ExtraWiring* wiring, const char* signal) {
  const int pos = AliasPos(wiring, signal);
  // Positions count from 1 and iterators from 0, so position 3 erases begin() + 2.
  if (pos != 0) wiring->Aliases.items().erase(wiring->Aliases.items().begin() + (pos - 1));
}

int VarListMove(int id, VarList& from, VarList& to) {
  for (auto it = from.items().begin(); it != from.items().end(); ++it) {
    if ((*it)->id != id) continue;
    // Ownership is taken out before the erase, which would otherwise destroy the variable. The
    // erase also invalidates the iterator, hence the return straight after the first match.
    VarPtr var = std::move(*it);
    from.items().erase(it);
    to.add(std::move(var));
    return 1;
  }
  return 0;
}

Var* FctInputToDriven(Fct& fct, std::string_view name) {
  Var* var = VarFromNameInList(&fct.In, name);
  if (var == nullptr) return nullptr;
  const int id = var->id;
  // This must be settled before AliasDel below, since a deleted pair would make the signal look as
  // if it had none and send it to Out.
  const bool to_output = !HasAlias(fct, name) || WiringUsesSignal(fct, name);
  if (!to_output) AliasDel(fct.Wiring.get(), std::string(name).c_str());
  VarListMove(id, fct.In, to_output ? fct.Out : fct.Local);
  // No result check is needed: the variable was just found in In, so the move succeeds.
  --fct.nIn;
  ++*(to_output ? &fct.nOut : &fct.nLocal);
  return var;
}

void SignalReleaseOutput(Fct& fct, std::string_view name) {
  if (VarFromNameInList(&fct.In, name) != nullptr) return;
  if (!HasAlias(fct, name) || WiringUsesSignal(fct, name)) return;
  const Var* var = VarFromNameInList(&fct.Out, name);
  if (var != nullptr) OutputToLocal(fct, *var);
}

void FctAliasedOutputsToLocals(Fct& fct) {
  if (!fct.Wiring) return;
  // The count is read again on each round because OutputToLocal shortens the table. A round either
  // removes a pair or advances, so the loop ends: with pairs a, b, c, moving b brings c to
  // position 2, which is tested next.
  for (int pos = 1; pos <= fct.Wiring->Aliases.count();) {
    const std::string signal = fct.Wiring->Aliases.at(pos).signal;
    const Var* var = VarFromNameInList(&fct.Out, signal);
    if (VarFromNameInList(&fct.In, signal) == nullptr && !WiringUsesSignal(fct, signal) && var != nullptr) {
      OutputToLocal(fct, *var);  // the same position holds the next pair now
    } else {
      ++pos;
    }
  }
}

// The lists are searched in class order and the first match wins. When nothing matches, var_class
// keeps the caller's value.
std::optional<std::string> FctVarNameFromId(int id, const Fct& fct, int& var_class) {
  const VarList* lists[] = {&fct.In, &fct.Out, &fct.Local};
  for (int c = kClassInput; c <= kClassLocal; ++c) {
    if (const Var* var = VarFromId(lists[c], id)) {
      var_class = c;
      return var->name;
    }
  }
  return std::nullopt;
}

bool SignalHasAlias(int id, const Fct& fct) {
  int var_class = 0;
  const std::optional<std::string> name = FctVarNameFromId(id, fct, var_class);
  return name && HasAlias(fct, *name);
}

void FctTreesReplaceVar(List<SingleFctPtr>& equations, int old_id, int new_id) {
  for (SingleFctPtr& eq : equations) ReplaceInTree(eq->On.get(), old_id, new_id);
}

void UnknownGatePinAdd(List<UnknownGatePin>& pins, const char* signal, const char* port, int is_input) {
  // Only a null signal is skipped; an empty text still appends a pin.
  if (signal == nullptr) return;
  pins.add(UnknownGatePin{is_input, port != nullptr ? port : "", signal, 0});
}

int WiringFirstWire(const ExtraWiring* wiring) {
  for (int pos = 1; pos <= GateCount(wiring); ++pos) {
    if (wiring->Gates.at(pos)->kind == WIRE_GATE) return pos;
  }
  return 0;
}

bool WiringEqual(const ExtraWiring* a, const ExtraWiring* b) {
  // Absent wiring equals wiring without gates. Alias tables are not compared, here or below.
  if (a == nullptr || b == nullptr) return GateCount(a) == 0 && GateCount(b) == 0;
  if (a->Gates.empty() && b->Gates.empty()) return true;
  // The counts are compared first, so three entries can't equal two, whatever repeats ListSameElts
  // would accept.
  return a->Gates.count() == b->Gates.count() && ListSameElts(&a->Gates, &b->Gates, SameEntry) == 1;
}

std::optional<std::string> StrDupOrNull(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

// A list holding only empty texts gives an empty text, not none.
std::optional<std::string> StrListConcat(const List<std::string>* list) {
  if (list == nullptr || list->empty()) return std::nullopt;
  std::string joined;
  for (const std::string& text : *list) joined += text;
  return joined;
}

}  // namespace drom::fitkit
