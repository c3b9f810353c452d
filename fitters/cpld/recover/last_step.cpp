// The last step of the recovery: outputs whose pin source a block cannot select switch to
// their feedback source, then a routing pass reports every signal still unroutable.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/recover/recover_queries.hpp"
#include "fitters/cpld/recover/route_recover.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// An option that is on with an empty list covers every signal; otherwise only the listed names are
// covered.
bool OpenCollectorCovers(CpldRun& run, const std::string& name) {
  const SignalOption& option = run.RunSettings().open_collector;
  if (!option.on) return false;
  if (option.signals.empty()) return true;
  for (const std::string& listed : option.signals)
    if (StrEqual(listed.c_str(), name.c_str())) return true;
  return false;
}

}  // namespace

// Changes one entry of the block's source list and leaves the placement alone, so only this block
// sees the signal through its feedback.
bool FeedbackSwitch(CpldRun& run, const Fct& fct, Routing& routing, int id, int block) {
  const auto index = static_cast<std::size_t>(block - 1);
  if (block < 1 || index >= routing.sources.size()) return false;
  const std::string name = FctVarName(&fct, id);
  if (OpenCollectorCovers(run, name)) return false;
  const SignalPlace place = PlaceOf(run, name);
  // If the macrocell held a node, its feedback source would stand for that node and not for the
  // output.
  if (place.site == nullptr || place.buried() || !DrivesPin(*place.site) || HoldsNode(*place.site))
    return false;
  int kind = 0;
  const Gate* reg = WiringFindRegByAlias(fct, place.site->pin_signal, kind);
  // With an output enable the pin can differ from the macrocell's own value, so feedback cannot
  // replace it.
  if (reg != nullptr && !reg->oe.empty()) return false;
  // The switch is worth making only when the pin source has no free line left in a block that uses
  // the signal.
  if (!BlockUses(run, fct, block, id) || FreeLineFor(run, place.source, block)) return false;
  const std::string feedback = UimSourceName(*place.site, "fb");
  if (!FreeLineFor(run, feedback, block)) return false;
  for (std::string& source : routing.sources[index]) {
    if (!StrEqual(source.c_str(), place.source.c_str())) continue;
    source = feedback;
    return true;
  }
  return false;
}

void LastRoutingStep(CpldRun& run, const Fct& fct, Routing& routing) {
  run.uim.failure_reporting = true;
  for (std::size_t b = 0; b < routing.failures.size() && b < routing.sources.size(); ++b) {
    if (routing.failures[b].empty()) continue;
    const int block = static_cast<int>(b) + 1;
    // Each switch changes the source list, so the conflict groups are computed again before the
    // next one, for at most 11 switches per block.
    for (int cycle = 0; cycle < kLastStepCycles; ++cycle) {
      List<int> ids;
      UimConflictGroups(run, fct, routing.sources[b], block, ids);
      bool switched = false;
      for (const int id : ids) {
        switched = FeedbackSwitch(run, fct, routing, id, block);
        if (switched) break;
      }
      if (!switched) break;  // no group left, or none of its signals can switch
    }
  }
  // Only the lines are released here. RoutingRebuild would derive the source lists from the
  // placement again and lose the switches made above.
  UimRoutesReset(run);
  RoutingMatchAndRoute(run, fct, routing);
  run.uim.failure_reporting = false;
}

}  // namespace drom::cpld
