// The recovery's course: cycles of local repairs in two phases, then the part-group
// balancing, then the last step.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/recover/recover_queries.hpp"
#include "fitters/cpld/recover/route_recover.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

// Counts failures per block, not distinct signals: one signal that fails in blocks 1 and 3 adds 2.
int FailureTotal(const Routing& routing) {
  int total = 0;
  for (const List<int>& failures : routing.failures) total += failures.count();
  return total;
}

// Every block receives the union of its feedback and pin sources. The two vectors may differ in
// length: with 4 and 3 entries, block 4 takes its feedback sources and an empty pin list.
void RoutingSourcesRebuild(CpldRun& run, const Fct& fct, Routing& routing) {
  UimRoutesReset(run);
  const std::vector<SourceList> outputs = FeedbackSourcesAll(run, fct);
  const std::vector<SourceList> pins = PinSourcesAll(run, fct);
  const std::size_t blocks = std::max(outputs.size(), pins.size());
  routing.sources.assign(blocks, SourceList());
  for (std::size_t b = 0; b < blocks; ++b) {
    const SourceList none;
    routing.sources[b] =
        SourceUnion(b < outputs.size() ? outputs[b] : none, b < pins.size() ? pins[b] : none);
  }
}

// Expects the lines to be free already; RoutingRebuild and LastRoutingStep both reset them first.
// The candidates must be matched from the current sources, since the two lists are paired by
// position.
void RoutingMatchAndRoute(CpldRun& run, const Fct& fct, Routing& routing) {
  routing.candidates = UimMatchAll(run, routing.sources);
  BlockRoute(run, fct, routing);
}

void RoutingRebuild(CpldRun& run, const Fct& fct, Routing& routing) {
  RoutingSourcesRebuild(run, fct, routing);
  RoutingMatchAndRoute(run, fct, routing);
}

// Dispatches on what the signal is: a plain input gets the pin repairs, anything else the
// macrocell repairs. The first repair that succeeds ends the search.
bool SignalRepair(CpldRun& run, const Fct& fct, Routing& routing, int id, int block) {
  const std::string name = FctVarName(&fct, id);
  if (id == 0 || SignalFrozen(run, name)) return false;
  if (FctVarIsInput(fct, id) && !HasAliasEntry(fct, name)) {
    if (FastInlatchRegOfInput(run, id) != 0) return false;  // the latch sits at its pin
    // The move comes first because it disturbs no other signal.
    return InputMoveToFreePin(run, fct, routing, id) || InputSwapWithInput(run, fct, routing, id, block);
  }
  if (FastInlatchRegister(run, fct, id)) return false;
  if (run.RunSettings().logic_doubling) {
    const SignalPlace place = PlaceOf(run, name);
    // With logic doubling, an output and a node sharing one macrocell stay together.
    if (place.site != nullptr && DrivesPin(*place.site) && HoldsNode(*place.site)) return false;
  }
  return McMoveToFreeMc(run, fct, routing, id, block) || McSwapInBlock(run, fct, routing, id, block);
}

bool BlockRepair(CpldRun& run, const Fct& fct, Routing& routing, int block) {
  const auto index = static_cast<std::size_t>(block - 1);
  if (block < 1 || index >= routing.failures.size()) return false;
  // A copy: the repairs edit the failure lists.
  List<int> ids = routing.failures[index];
  // A nonzero count means the second phase is running, since RouteRecover sets it to 0 for the
  // first. The failure list is then replaced by the conflict group.
  if (run.driver.cascade_attempts != 0) {
    ids = List<int>();
    if (index < routing.sources.size()) UimConflictGroups(run, fct, routing.sources[index], block, ids);
  }
  // One repair ends the attempt, because the remaining failures describe a placement that no
  // longer holds.
  for (const int id : ids)
    if (SignalRepair(run, fct, routing, id, block)) return true;
  return false;
}

namespace {

bool AnyBlockRepaired(CpldRun& run, const Fct& fct, Routing& routing) {
  const int blocks = static_cast<int>(routing.failures.size());
  for (int block = 1; block <= blocks; ++block)
    if (BlockRepair(run, fct, routing, block)) return true;
  return false;
}

}  // namespace

// A false result has two meanings, told apart by routing_failed: clear when the reverse pass
// routed everything, set when no repair was found.
bool RouteRecoverCycle(CpldRun& run, const Fct& fct, Routing& routing) {
  if (!AnyBlockRepaired(run, fct, routing)) {
    // The reverse pass lets late sources win contested lines; its failures become the
    // current ones. When it routes everything the recovery is done.
    run.driver.routing_failed = false;
    // Without the reset, the lines taken by the earlier pass would still be occupied and the
    // reverse order could not change who wins them.
    UimRoutesReset(run);
    BlockRouteRetry(run, fct, routing);
    if (!run.driver.routing_failed || !AnyBlockRepaired(run, fct, routing)) return false;
  }
  // The flag is cleared first so that afterwards it reflects the rebuilt routing and not the one
  // before the repair.
  run.driver.routing_failed = false;
  RoutingRebuild(run, fct, routing);
  return true;
}

// Progress means a new lowest total, not merely a change. With a best of 4, a cycle ending at 4 or
// 5 spends one unit of patience, and one ending at 3 restores it to 10.
int RecoverPhase1(CpldRun& run, Routing& routing, const RecoverCycleFn& cycle) {
  int best = FailureTotal(routing);
  int patience = kRecoverPatience;
  int cycles = 0;
  bool progress = true;
  // Each cycle lowers the best total (at most its starting value times) or spends patience.
  while (run.driver.routing_failed && progress) {
    progress = cycle(routing);
    ++cycles;
    const int total = FailureTotal(routing);
    if (total < best) {
      best = total;
      patience = kRecoverPatience;
    } else if (--patience == 0) {
      break;
    }
  }
  return cycles;
}

// The counter starts at 1 because BlockRepair reads any nonzero value as this phase. After a full
// run of 10 cycles it stands at 11, and RouteRecover puts the saved value back.
int RecoverPhase2(CpldRun& run, Routing& routing, const RecoverCycleFn& cycle) {
  int cycles = 0;
  bool progress = true;
  for (run.driver.cascade_attempts = 1;
       run.driver.routing_failed && progress && run.driver.cascade_attempts <= kRecoverPhase2Cycles;
       ++run.driver.cascade_attempts) {
    progress = cycle(routing);
    ++cycles;
  }
  return cycles;
}

// Each stage runs only if the flag is still set: phase 2 makes no cycle when phase 1 routed
// everything, and the balancing and the last step are then skipped.
void RouteRecover(CpldRun& run, Fct& fct, Routing& routing) {
  const int saved_attempts = run.driver.cascade_attempts;
  run.driver.cascade_attempts = 0;
  const RecoverCycleFn cycle = [&](Routing& current) { return RouteRecoverCycle(run, fct, current); };
  RecoverPhase1(run, routing, cycle);
  RecoverPhase2(run, routing, cycle);
  // Restored before the balancing and the last step, so both see the caller's count.
  run.driver.cascade_attempts = saved_attempts;
  if (!run.driver.routing_failed) return;
  if (GroupBalance(run, fct, routing)) return;
  // Cleared so that the outcome is decided by the final routing pass alone.
  run.driver.routing_failed = false;
  LastRoutingStep(run, fct, routing);
}

}  // namespace drom::cpld
