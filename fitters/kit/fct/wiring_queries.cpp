/*
 * Answers lookups by scanning the gate, alias and equation lists from the front, so the first
 * match wins. FctPinName combines them: it goes from a signal to a gate, from the gate to its
 * output, and from there to the alias. Gate pointers point into the wiring's own entries and allow
 * changes even through a const Fct; they last until the entry is removed or given another object.
 */
#include "fitters/kit/fct/wiring_queries.hpp"

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_services.hpp"

namespace drom::fitkit {
namespace {

// An unset field matches no name, not even an empty one.
bool Same(const std::string& a, std::string_view b) {
  const std::string key(b);
  return !a.empty() && StrEqual(a.c_str(), key.c_str()) != 0;
}

// The gate's driven output: outZ, else out, else outBar.
const std::string& DrivenOutput(const Gate& gate) {
  return !gate.outZ.empty() ? gate.outZ : !gate.out.empty() ? gate.out : gate.outBar;
}

}  // namespace

int AliasFind(std::string_view name, const ExtraWiring* wiring) {
  if (wiring == nullptr) return 0;
  for (int pos = 1; pos <= wiring->Aliases.count(); ++pos) {
    const std::string key(name);
    if (StrEqual(wiring->Aliases.at(pos).signal.c_str(), key.c_str())) return pos;
  }
  return 0;
}

std::string FctPinName(KitRun& run, const Fct& fct, std::string_view name) {
  const ExtraWiring* wiring = fct.Wiring.get();
  if (AliasFind(name, wiring) == 0) return std::string(name);
  // The gate fed by the signal takes precedence over the one driving it. If d feeds a gate whose
  // out is q, and q has alias P1, the result is P1; were P1 itself a signal in the alias table, it
  // would be q.
  const Gate* gate = WiringFindGateByInput(run, fct, name);
  int kind = 0;
  if (gate == nullptr) gate = WiringFindRegByPin(fct, name, kind);
  if (gate == nullptr) return std::string(name);
  const std::string& output = DrivenOutput(*gate);
  if (const int pos = AliasFind(output, wiring); pos > 0) {
    const std::string& alias = wiring->Aliases.at(pos).alias;
    if (!alias.empty() && AliasFind(alias, wiring) == 0) return alias;
  }
  return output;
}

Gate* WiringFindRegByPin(const Fct& fct, std::string_view name, int& kind) {
  // Cleared first, so a failed search leaves no stale kind with the caller.
  kind = 0;
  if (!fct.Wiring) return nullptr;
  for (auto& entry : fct.Wiring->Gates) {
    const int k = entry->kind;
    // Wires and tri-state gates are not skipped, so the result need not be a register.
    if (k == 1 || k == DMUX_GATE || k == LMUX_GATE || k == UNKNOWN_GATE || k == BUF_GATE) continue;
    Gate* gate = entry->gate();
    if (gate == nullptr) continue;
    if (Same(gate->out, name) || Same(gate->outBar, name) || Same(gate->outZ, name)) {
      kind = k;
      return gate;
    }
  }
  return nullptr;
}

Gate* WiringFindRegByAlias(const Fct& fct, std::string_view name, int& kind) {
  kind = 0;
  if (!fct.Wiring) return nullptr;
  for (const AliasPair& pair : fct.Wiring->Aliases) {
    // The first pair with this alias settles the answer, even when its signal has no gate.
    if (Same(pair.alias, name)) return WiringFindRegByPin(fct, pair.signal, kind);
  }
  return nullptr;
}

Gate* WiringFindGateByOutZ(const Fct& fct, std::string_view name) {
  if (!fct.Wiring) return nullptr;
  for (auto& entry : fct.Wiring->Gates) {
    Gate* gate = entry->gate();
    if (gate != nullptr && entry->kind != UNKNOWN_GATE && entry->kind != BUF_GATE && Same(gate->outZ, name))
      return gate;
  }
  return nullptr;
}

int WiringGateKindOf(const Fct& fct, const char* name) {
  if (!fct.Wiring || name == nullptr) return -1;
  for (auto& entry : fct.Wiring->Gates) {
    const Gate* gate = entry->gate();
    if (gate != nullptr && entry->kind != UNKNOWN_GATE && entry->kind != BUF_GATE &&
        StrEqual(gate->data.c_str(), name))
      return entry->kind;
  }
  // Not 0, since that is kNoGate, a kind an entry may have.
  return -1;
}

int FctFindCopyOf(const Fct& fct, int id) {
  for (const auto& sf : fct.Eqs) {
    // Just a bare leaf counts as a copy; a NOT of the variable does not.
    if (sf->On && sf->On->selector == kVarLeaf && sf->On->value == id) return sf->Id;
  }
  return 0;
}

}  // namespace drom::fitkit
