// The plain partition: every block filled in turn by the greedy filler; with equations left
// over, the block-input limit rises by one and the blocks are filled again, up to the 40
// lines of the UIM. Also the report's note on designs that use over 90 % of the macrocells.
#include <cstdio>
#include <ostream>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/partition/block_fill.hpp"
#include "fitters/cpld/partition/partition.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

void ReportHighUse(CpldRun& run, int logic_cells) {
  const int macrocells = run.device.params.macrocell_count;
  if (macrocells <= 0 || static_cast<double>(logic_cells) / macrocells * 100.0 <= 90.0) return;
  std::ostream* report = run.host.Report().stream;
  if (report == nullptr) return;
  if (run.driver.cascade_attempts == 0) {
    *report << "Info: " << run.settings.output_base << " uses 90% of the logic resources in device "
            << run.RunSettings().device_name << "\n";
  }
  *report << "  If you wish to have more pins available for future logic change\n"
          << "  Quarn recommends using a larger device.\n";
}

}  // namespace

bool PartitionDesign(CpldRun& run, const Fct& fct, int logic_cells) {
  ReportHighUse(run, logic_cells);
  if (run.driver.preassign_in_force) return false;
  PartitionState& part = run.part;
  part.multi_limit = PartitionMultiLimit(run);
  PartitionBlocksClear(run);
  const List<SingleFct*> saved = part.remaining;
  for (int tries = 1;; ++tries) {
    part.multi_limit = PartitionMultiLimit(run);
    for (int block = 1; block <= run.device.params.block_count; ++block) {
      PartitionKeyFanIn(run, fct);
      BlockFill(run, fct, block);
    }
    if (part.remaining.empty()) return true;
    part.remaining = saved;
    PartitionBlocksClear(run);
    if (run.driver.block_input_limit >= kBlockInputTop) return false;
    if (tries >= kPartitionMaxTries) {
      PartitionLoopError(run, "partition");
      return false;
    }
    ++run.driver.block_input_limit;
  }
}

}  // namespace drom::cpld
