// Where a routed source sits among its line's candidates: the block UIM lines (by the
// entry's line number) and the global OE lines (by the OE line index); the fuse map turns
// the position into the line's row character.
#include <algorithm>
#include <ostream>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/uim/uim_model.hpp"

namespace drom::cpld {

namespace {

// The candidates of a line that count in this build.
template <typename Line>
int CandidateCount(CpldRun& run) {
  return std::clamp(run.device.params.uim_candidate_count, 0, static_cast<int>(Line{}.size()));
}

// The line of a table, or none for a number outside it.
template <typename Line>
const Line* TableLine(std::span<const Line> table, int number) {
  if (number < 0 || number >= static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<std::size_t>(number)];
}

template <typename Line>
int PositionOf(CpldRun& run, const Line* line, std::string_view name) {
  if (line == nullptr) return -1;
  const int count = CandidateCount<Line>(run);
  for (int k = 0; k < count; ++k)
    if (UimCandidateMatches(run, (*line)[static_cast<std::size_t>(k)], name)) return k;
  return -1;
}

}  // namespace

bool UimLineHasSource(CpldRun& run, const UimEntry& entry, std::string_view name, int k) {
  const UimSourceLine* line = TableLine(run.device.uim_sources, entry.line);
  if (line == nullptr || k < 0 || k >= CandidateCount<UimSourceLine>(run)) return false;
  return UimCandidateMatches(run, (*line)[static_cast<std::size_t>(k)], name);
}

int UimSourceIndex(CpldRun& run, const UimEntry& entry) {
  return PositionOf(run, TableLine(run.device.uim_sources, entry.line), entry.source);
}

int UimFind(CpldRun& run, const UimEntry& entry) {
  const int position = UimSourceIndex(run, entry);
  if (position < 0) FitReport(run, "ERROR : UIM not FOUND\n");
  return position;
}

int OeUimSourceIndex(CpldRun& run, const UimEntry& oe_line) {
  return PositionOf(run, TableLine(run.device.oe_sources, oe_line.line), oe_line.source);
}

int FuseFindOeUim(CpldRun& run, const UimEntry& oe_line) {
  const int position = OeUimSourceIndex(run, oe_line);
  if (position < 0) FitReport(run, "ERROR : OE UIM not FOUND\n");
  return position;
}

}  // namespace drom::cpld
