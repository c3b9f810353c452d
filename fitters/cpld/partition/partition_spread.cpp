// Spreading the remaining equations over blocks that already hold some (pre-assigned or
// earlier ones) with the pin-aware filler, raising the block-input limit while some are left.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/partition/block_fill.hpp"

namespace drom::cpld {

using namespace fitkit;

bool PartitionSpreadAssigned(CpldRun& run, const Fct& fct) {
  PartitionState& part = run.part;
  const auto saved_eqs = part.block_eqs;
  const auto saved_foldbacks = part.block_foldbacks;
  const List<SingleFct*> saved_remaining = part.remaining;
  for (int tries = 1;; ++tries) {
    for (int block = 1; block <= run.device.params.block_count; ++block) {
      PartitionKeyFanIn(run, fct);
      BlockFillAssigned(run, fct, block);
    }
    if (part.remaining.empty()) return true;
    if (run.driver.block_input_limit >= kBlockInputTop) return false;
    if (tries >= kPartitionMaxTries) {
      PartitionLoopError(run, "partition");
      return false;
    }
    ++run.driver.block_input_limit;
    part.remaining = saved_remaining;
    part.block_eqs = saved_eqs;
    part.block_foldbacks = saved_foldbacks;
  }
}

}  // namespace drom::cpld
