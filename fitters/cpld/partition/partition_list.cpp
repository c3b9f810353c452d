// The work list of the partition: every equation that needs macrocells of its own, keyed by
// its input count, largest first, and the number of macrocells they need. Under logic
// doubling the small equations that may share a macrocell's foldback term are set aside on
// the deferred list, and as many of them as the design's buried single-term registers cannot
// take go back to the work list.
#include <algorithm>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

int ByKey(const SingleFct* a, const SingleFct* b) { return IntCompare(a->user, b->user); }

// The name is the alias of a signal other than itself: the pin that signal's register drives.
// A name with an alias entry of its own (a register's data input that copies another
// register's output) is no such pin: its equation needs a macrocell of its own.
bool IsAliasOfOther(const Fct& fct, const std::string& name) {
  if (!fct.Wiring || AliasFind(name, fct.Wiring.get()) != 0) return false;
  for (const AliasPair& pair : fct.Wiring->Aliases) {
    if (StrEqual(pair.alias.c_str(), name.c_str()) != 0 && StrEqual(pair.signal.c_str(), name.c_str()) == 0)
      return true;
  }
  return false;
}

// Sets the equation's key to its input count; the macrocells it needs.
int KeyAndMcs(CpldRun& run, const Fct& fct, SingleFct& eq) {
  List<int> inputs;
  const int terms = EquationPtCount(run, fct, eq, eq.Id, inputs);
  eq.user = inputs.count();
  return McsForTerms(terms);
}

// The pin name of the equation's variable is pre-assigned to a macrocell that the
// pre-assignment list names twice (a pin and a node on the same macrocell).
bool MacrocellAssignedTwice(CpldRun& run, const Fct& fct, const SingleFct& eq) {
  const UserPin* assignment = PreassignmentOf(run, FctPinName(run.kit, fct, FctVarName(&fct, eq.Id)));
  if (assignment == nullptr) return false;
  const int macrocell = McOfNumber(run, assignment->pin);
  if (macrocell == 0) return false;
  int uses = 0;
  for (const UserPin& entry : run.kit.UserPinList) uses += McOfNumber(run, entry.pin) == macrocell ? 1 : 0;
  return uses >= 2;
}

// Moves deferred equations to the remaining list while the deferred list holds at least
// `keep` of them; entries on a doubly assigned macrocell stay. The macrocells added.
int DeferredTrim(CpldRun& run, const Fct& fct, int keep) {
  List<SingleFct*>& deferred = run.place.deferred;
  for (SingleFct* eq : deferred) KeyAndMcs(run, fct, *eq);
  ListSort(deferred, 0, ByKey);
  int added = 0;
  int pos = 1;
  while (deferred.count() >= keep && pos <= deferred.count()) {
    SingleFct* eq = deferred.at(pos);
    if (MacrocellAssignedTwice(run, fct, *eq)) {
      ++pos;
      continue;
    }
    ListDelShift(run.kit, deferred, pos);
    added += KeyAndMcs(run, fct, *eq);
    run.part.remaining.add(eq);
  }
  return added;
}

}  // namespace

int PartitionListBuild(CpldRun& run, const Fct& fct, const List<int>& excluded) {
  const bool doubling = run.RunSettings().logic_doubling;
  run.part.remaining = List<SingleFct*>();
  if (doubling) run.place.deferred = List<SingleFct*>();
  List<int>& foldback = run.prep.foldback;
  foldback.items().erase(
      std::remove_if(foldback.begin(), foldback.end(), [&](int id) { return HasId(excluded, id); }),
      foldback.end());
  // One more than the buried single-term registers that cannot share a foldback: the trim
  // leaves one deferred equation for each of them.
  int doubling_flag = doubling ? 1 : 0;
  int cells = 0;
  for (const VarPtr& var : fct.Out) {
    SingleFct* eq = SingleFctOfVar(fct, var->id);
    if (eq == nullptr || IsAliasOfOther(fct, var->name) || IsSingleTermControl(fct, *var) ||
        HasId(excluded, var->id))
      continue;
    if (doubling) {
      const bool may_take = MayTakeFoldback(run, fct, var->id);
      const int sums = EquationSumTerms(*eq);
      if (may_take && sums < 5) {
        run.place.deferred.add(eq);
        continue;
      }
      if (!may_take && sums == 1 && FctVarIsBuried(run.kit, fct, *var)) ++doubling_flag;
    }
    cells += KeyAndMcs(run, fct, *eq);
    run.part.remaining.add(eq);
  }
  for (const VarPtr& var : fct.Local) {
    SingleFct* eq = SingleFctOfVar(fct, var->id);
    if (eq == nullptr || HasId(foldback, var->id) || HasId(excluded, var->id)) continue;
    cells += KeyAndMcs(run, fct, *eq);
    run.part.remaining.add(eq);
  }
  ListSort(run.part.remaining, 0, ByKey);
  if (doubling) cells += DeferredTrim(run, fct, doubling_flag);
  run.part.logic_cells = cells;
  return cells;
}

}  // namespace drom::cpld
