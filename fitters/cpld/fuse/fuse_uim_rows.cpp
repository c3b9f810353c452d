// The UIM rows of the blocks and the six global OE rows: each routed line selects its
// source's candidate. In the builds whose rows are rebuilt per assignment, a row holds
// exactly that one selection.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/cpld/uim/uim_route.hpp"

namespace drom::cpld {

namespace {

// With one-hot rows the earlier selection is wiped first: row "1011" with k = 3 becomes "1110",
// while without the flag it becomes "1010". An out-of-range k leaves the row as it was, and
// FuseProgram reports it.
bool FuseSelect(CpldRun& run, const FuseLayout& layout, std::string& row, int k, std::string_view what) {
  if (layout.uim_rows_one_hot && k >= 0 && k < static_cast<int>(row.size())) row.assign(row.size(), '1');
  return FuseProgram(run, row, k, what);
}

}  // namespace

bool FuseSetUimInputs(CpldRun& run, const FuseLayout& layout) {
  std::vector<std::string>& rows = run.fuse.fuses.uim_rows;
  for (const auto& lines : run.uim.lines)
    for (const auto& entry : lines) {
      if (entry == nullptr || IsNone(entry->signal)) continue;
      const int k = UimFind(run, *entry);
      // A failed lookup stops the whole step; rows programmed before it keep their selections.
      if (k < 0) return false;
      const int index = (entry->block - 1) * kUimLinesPerBlock + entry->line;
      if (entry->block < 1 || entry->line < 0 || entry->line >= kUimLinesPerBlock ||
          index >= static_cast<int>(rows.size())) {
        FitReport(run, "ERROR : internal error: UIM line " + std::to_string(entry->line) + " of block " +
                           std::to_string(entry->block) + " is outside the image\n");
        return false;
      }
      if (!FuseSelect(run, layout, rows[static_cast<std::size_t>(index)], k, "UIM")) return false;
    }
  return true;
}

bool FuseSetOeUims(CpldRun& run, const FuseLayout& layout) {
  std::array<std::string, 6>& rows = run.fuse.fuses.oe_rows;
  const int count = std::min(static_cast<int>(run.uim.oe_lines.size()), static_cast<int>(rows.size()));
  for (int index = 0; index < count; ++index) {
    const UimEntry* line = run.uim.oe_lines[static_cast<std::size_t>(index)].get();
    if (line == nullptr || line->signal.empty() || IsNone(line->signal)) continue;
    // The lookup runs on a copy whose line is the position in oe_lines, so the routed entry itself
    // stays unchanged.
    UimEntry probe = *line;
    probe.line = index;
    const int k = FuseFindOeUim(run, probe);
    if (k < 0) return false;
    if (!FuseSelect(run, layout, rows[static_cast<std::size_t>(index)], k, "global OE")) return false;
  }
  return true;
}

}  // namespace drom::cpld
