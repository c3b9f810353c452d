// The routing passes: every source of a block takes the one line its matched candidate list
// holds. BlockRoute goes through each block's sources in order, BlockRouteRetry from the
// last to the first, so that late sources win the lines they contest.
#include <cstdio>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

std::string Format(const char* format, const std::string& name, int block) {
  const int size = std::snprintf(nullptr, 0, format, name.c_str(), block);
  std::string text(static_cast<std::size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, format, name.c_str(), block);
  return text;
}

// Routes one source of the block (1-based); false when it failed. A source without exactly
// one candidate line, or one whose name denotes no site, is reported on the console and
// kept off the failure list; a source whose line an earlier source took goes on it.
bool RouteSource(CpldRun& run, const Fct& fct, const std::string& source, const CandidateList& lines,
                 int block, bool report, List<int>& failures) {
  std::string name;
  const bool known = UimSourceSite(run, source, name) != nullptr;
  if (lines.count() != 1 || !known) {
    MsgPrint(run.kit, Format("Routage Fail for Pin : %s in Block %d\n", source, block));
    run.driver.routing_failed = true;
    return false;
  }
  UimEntry& entry = *lines.at(1);
  const std::string pin_name = FctPinName(run.kit, fct, name);
  if (entry.signal != "--") {
    std::ostream* stream = run.host.Report().stream;
    if (report && run.uim.failure_reporting && stream != nullptr)
      *stream << Format("Fail to route variable %s in Block %d\n", pin_name, block);
    run.driver.routing_failed = true;
    const int id = FctVarIdByName(fct, name.c_str());
    if (id != 0) failures.add(id);
    return false;
  }
  entry.source = source;
  entry.signal = pin_name;
  return true;
}

int RouteBlocks(CpldRun& run, const Fct& fct, Routing& routing, bool backwards) {
  routing.failures.clear();
  const int blocks = static_cast<int>(routing.sources.size());
  for (int b = 0; b < blocks; ++b) {
    static const List<CandidateList> kNoLists;
    const SourceList& sources = routing.sources[static_cast<std::size_t>(b)];
    const auto& lists = static_cast<std::size_t>(b) < routing.candidates.size()
                            ? routing.candidates[static_cast<std::size_t>(b)]
                            : kNoLists;
    if (sources.count() != lists.count()) {
      MsgPrint(run.kit, "Routing Failed ...\n");
      return 0;
    }
    List<int> failures;
    for (int k = 1; k <= sources.count(); ++k) {
      const int pos = backwards ? sources.count() + 1 - k : k;
      RouteSource(run, fct, sources.at(pos), lists.at(pos), b + 1, !backwards, failures);
    }
    routing.failures.push_back(std::move(failures));
  }
  return blocks;
}

}  // namespace

int BlockRoute(CpldRun& run, const Fct& fct, Routing& routing) {
  return RouteBlocks(run, fct, routing, false);
}

int BlockRouteRetry(CpldRun& run, const Fct& fct, Routing& routing) {
  return RouteBlocks(run, fct, routing, true);
}

}  // namespace drom::cpld
