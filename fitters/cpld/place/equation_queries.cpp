// The questions placement and partitioning ask about one signal: which equation drives it
// at its pin, whether it may share a macrocell under logic doubling, and which equations
// hang together through foldback nodes.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

const SingleFct* DataEquation(const Fct& fct, const Gate* gate) {
  if (gate == nullptr || gate->data.empty()) return nullptr;
  return SingleFctOfVar(fct, FctVarIdByName(fct, gate->data.c_str()));
}

}  // namespace

const SingleFct* EquationOfSignal(CpldRun& /*run*/, const Fct& fct, int var_id) {
  const std::string name = FctVarName(&fct, var_id);
  int kind = 0;
  if (const Gate* gate = WiringFindRegByAlias(fct, name, kind); gate != nullptr) {
    if (const SingleFct* eq = DataEquation(fct, gate)) return eq;
  }
  if (HasAliasEntry(fct, name)) {
    if (const SingleFct* eq = DataEquation(fct, WiringFindRegByPin(fct, name, kind))) return eq;
  }
  return SingleFctOfVar(fct, var_id);
}

bool DoublingCandidate(CpldRun& run, const Fct& fct, const SingleFct& eq, int var_id, int mode) {
  if (mode != 5 || EquationSumTerms(eq) != 1) return false;
  const std::string name = FctVarName(&fct, var_id);
  if (!HasAliasEntry(fct, name)) return false;
  const WiringEntry* entry = WiringFindGateEntryByInput(run.kit, fct, name);
  if (entry == nullptr || entry->kind == T_GATE) return false;
  const Gate* gate = entry->gate();
  return gate != nullptr && gate->oe.empty();
}

List<List<SingleFct*>> FoldbackClusters(CpldRun& run, const Fct& fct) {
  // The foldbacks each remaining equation uses; the count is its sort key.
  List<List<int>> uses;
  for (SingleFct* eq : run.part.remaining) {
    uses.add(EquationFoldbacks(run, fct, *eq));
    eq->user = uses.at(uses.count()).count();
  }
  List<List<SingleFct*>> groups;
  for (const int foldback : run.prep.foldback) {
    List<SingleFct*> group;
    for (int pos = 1; pos <= run.part.remaining.count(); ++pos)
      if (ListSearch(&uses.at(pos), foldback, PtrEqual) != 0) group.add(run.part.remaining.at(pos));
    if (!group.empty()) groups.add(std::move(group));
  }
  // Merge overlapping groups into the earlier one until no two share an equation. Each
  // merge removes a group, so this ends within the number of groups.
  for (int i = 1; i <= groups.count(); ++i) {
    bool merged = true;
    while (merged) {
      merged = false;
      for (int j = i + 1; j <= groups.count() && !merged; ++j) {
        if (!ListIntersect(&groups.at(i), &groups.at(j), PtrEqual)) continue;
        for (SingleFct* eq : groups.at(j)) ListAddUnique(groups.at(i), eq, PtrEqual);
        ListDelShift(run.kit, groups, j);
        merged = true;
      }
    }
  }
  for (List<SingleFct*>& group : groups)
    ListSort(group, 0, [](const SingleFct* a, const SingleFct* b) { return IntCompare(a->user, b->user); });
  return groups;
}

}  // namespace drom::cpld
