/*
 * Passes variables between the three lists of a function system as unique_ptrs, so each handover
 * moves ownership and leaves the record itself untouched. Lookups go by Id. The stored counts are
 * separate from the lists, so a removal or move must be followed by FctSyncCounts.
 */
#include "fitters/kit/fct/var_moves.hpp"

#include <string>
#include <utility>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::fitkit {

VarList& FctVarList(Fct& fct, VarRole role) {
  return role == VarRole::In ? fct.In : role == VarRole::Out ? fct.Out : fct.Local;
}

void FctSyncCounts(Fct& fct) {
  fct.nIn = fct.In.count();
  fct.nOut = fct.Out.count();
  fct.nLocal = fct.Local.count();
}

VarPtr FctTakeVar(Fct& fct, VarRole from, int id) {
  VarList& list = FctVarList(fct, from);
  const int pos = VarPosOfId(&list, id);
  if (pos == 0) return nullptr;
  VarPtr var = std::move(list.at(pos));
  // List positions start at 1 and the vector at 0, so position 3 erases begin() + 2.
  list.items().erase(list.items().begin() + (pos - 1));
  FctSyncCounts(fct);
  return var;
}

bool FctMoveVar(Fct& fct, int id, VarRole from, VarRole to) {
  const bool moved = VarListMove(id, FctVarList(fct, from), FctVarList(fct, to)) != 0;
  FctSyncCounts(fct);
  return moved;
}

// The returned pointer dies here, freeing the variable, so raw pointers to it must not be used
// afterwards.
bool FctDropVar(Fct& fct, VarRole from, int id) { return FctTakeVar(fct, from, id) != nullptr; }

void FctRedirectVar(Fct& fct, int from_id, int to_id) {
  if (from_id == to_id) return;
  for (auto& sf : fct.Eqs) {
    for (FctTree* tree : {sf->On.get(), sf->Off.get(), sf->Dc.get()}) {
      if (tree != nullptr) FctTreeReplaceVar(tree, from_id, to_id, kVarLeaf);
    }
  }
}

int AliasDelete(Fct& fct, std::string_view name) {
  if (!fct.Wiring) return 0;
  // The copy gives StrEqual a terminated text, which a view need not be.
  const std::string key(name);
  auto& pairs = fct.Wiring->Aliases.items();
  const auto before = pairs.size();
  std::erase_if(pairs,
                [&](const AliasPair& pair) { return StrEqual(pair.signal.c_str(), key.c_str()) != 0; });
  return static_cast<int>(before - pairs.size());
}

}  // namespace drom::fitkit
