// The UIM line table of a pass: its creation, the freeing of every route between recovery
// cycles, and the pruning to the lines that carry a signal once the pass is over.
#include <algorithm>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/uim/uim_route.hpp"

namespace drom::cpld {

namespace {

UimEntryPtr FreeEntry(int block, int line) {
  auto entry = std::make_unique<UimEntry>();
  entry->block = block;
  entry->line = line;
  return entry;
}

bool IsFree(const UimEntryPtr& entry) { return entry->signal == "--"; }

}  // namespace

void UimLineTableCreate(CpldRun& run) {
  run.uim.lines.clear();
  for (int block = 0; block < run.device.params.block_count; ++block) {
    std::vector<UimEntryPtr> lines;
    lines.reserve(kUimLinesPerBlock);
    for (int line = 0; line < kUimLinesPerBlock; ++line) lines.push_back(FreeEntry(block, line));
    run.uim.lines.push_back(std::move(lines));
  }
}

void UimOeTableCreate(CpldRun& run) {
  run.uim.oe_lines.clear();
  for (int k = 0; k < kGlobalOeLines; ++k) run.uim.oe_lines.push_back(FreeEntry(0, 0));
}

void UimRoutesReset(CpldRun& run) {
  for (auto& block : run.uim.lines)
    for (auto& entry : block)
      if (!IsFree(entry)) {
        entry->signal = "--";
        entry->source = "--";
      }
}

void UimLinesPrune(CpldRun& run) {
  for (auto& block : run.uim.lines) std::erase_if(block, IsFree);
  std::erase_if(run.uim.lines, [](const std::vector<UimEntryPtr>& block) { return block.empty(); });
}

}  // namespace drom::cpld
