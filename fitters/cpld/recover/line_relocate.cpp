// Line relocation: a source whose single matched line went to an earlier source of the pass
// takes a line whose occupant can move to a free line (directly, or by relocating the
// occupant in turn). Every relocation, recursions included, spends one attempt of the run's
// budget, which bounds the recursion.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/recover/route_recover.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// The name of the signal a source carries, as a line shows it.
std::string SignalOfSource(CpldRun& run, const Fct& fct, std::string_view source) {
  std::string name;
  if (UimSourceSite(run, source, name) == nullptr || IsNone(name)) return std::string(kNone);
  return FctPinName(run.kit, fct, name);
}

void LineGive(CpldRun& run, const Fct& fct, UimEntry& line, std::string_view source) {
  line.source = std::string(source);
  line.signal = SignalOfSource(run, fct, source);
}

// `avoid`: the line the source must leave (its own, when it is an occupant being moved).
bool Relocate(CpldRun& run, const Fct& fct, std::string_view source, int block, const UimEntry* avoid) {
  if (run.uim.relocation_attempts >= kRelocationBudget) return false;
  ++run.uim.relocation_attempts;
  const CandidateList lines = UimLinesFor(run, source, block);
  // A free line's source "--" is no candidate of any line, so only occupied lines qualify.
  for (UimEntry* line : lines) {
    if (line == avoid || IsNone(line->source)) continue;
    const CandidateList free = UimFreeLinesFor(run, line->source, block);
    if (free.empty()) continue;
    UimEntry& target = *free.at(1);
    target.source = line->source;
    target.signal = line->signal;
    LineGive(run, fct, *line, source);
    return true;
  }
  for (UimEntry* line : lines) {
    if (line == avoid || IsNone(line->source)) continue;
    const std::string occupant = line->source;
    if (!Relocate(run, fct, occupant, block, line)) continue;
    LineGive(run, fct, *line, source);
    return true;
  }
  return false;
}

}  // namespace

bool LineRelocate(CpldRun& run, const Fct& fct, std::string_view source, int block) {
  return Relocate(run, fct, source, block, nullptr);
}

void LinesRelocate(CpldRun& run, const Fct& fct, Routing& routing) {
  bool failed = routing.sources.size() != routing.candidates.size();
  for (std::size_t b = 0; b < routing.sources.size() && b < routing.candidates.size(); ++b) {
    const SourceList& sources = routing.sources[b];
    const List<CandidateList>& candidates = routing.candidates[b];
    if (sources.count() != candidates.count()) {
      failed = true;
      continue;
    }
    const int block = static_cast<int>(b) + 1;
    for (int j = 1; j <= sources.count(); ++j) {
      const CandidateList& lines = candidates.at(j);
      if (lines.count() != 1) {
        failed = true;  // no single line: not a matter of a taken line
        continue;
      }
      const std::string& source = sources.at(j);
      if (StrEqual(lines.at(1)->source.c_str(), source.c_str())) continue;  // routed
      if (!LineRelocate(run, fct, source, block)) {
        failed = true;
        continue;
      }
      std::string name;
      UimSourceSite(run, source, name);
      const int routed = FctVarIdByName(fct, name.c_str());
      if (b < routing.failures.size())
        std::erase_if(routing.failures[b].items(), [&](int failed_id) { return failed_id == routed; });
    }
  }
  run.driver.routing_failed = failed;
}

}  // namespace drom::cpld
