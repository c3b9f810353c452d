// The block checks of a pre-assigned design: every pre-assigned equation goes to the block of
// its site first, each block must hold its own with the limits of the device (its input
// count then up to the UIM's 40 lines), and only then are the other equations spread.
#include <ostream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/partition/block_fill.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "platform/interruption.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

bool AssignedAnywhere(const std::vector<List<SingleFct*>>& assigned, const SingleFct* eq) {
  for (const List<SingleFct*>& list : assigned) {
    if (ListHasElt(&list, eq) != 0) return true;
  }
  return false;
}

// The line for the reason a block refused its pre-assigned equations; none for the pin and
// multi-macrocell limits.
std::string RefusalLine(int reason, int block) {
  if (reason > kBlockInputTop)
    return "Unable to Keep Fanin of " + std::to_string(reason) + " on Block " + BlockLetter(block) + "\n";
  if (reason == 2) return "More than 16 MCs on Block " + BlockLetter(block) + "\n";
  if (reason == 3) return "Unable to place all foldbacks on Block " + BlockLetter(block) + "\n";
  return {};
}

}  // namespace

bool BlockCheck(CpldRun& run, const Fct& fct) {
  platform::poll_interruption();
  PartitionState& part = run.part;
  // The blocks are empty when the checks run; the pre-assigned equations are gathered apart.
  std::vector<List<SingleFct*>> assigned(static_cast<std::size_t>(run.device.params.block_count));
  for (const UserPin& entry : run.kit.UserPinList) {
    if (FctVarFromName(fct, entry.name) == nullptr) continue;
    SingleFct* eq = AssignedEquation(run, fct, entry.name);
    if (eq == nullptr) continue;
    const int block = BlockOfNumber(run, entry.pin);
    if (block < 1 || block > static_cast<int>(assigned.size())) {
      FitReport(run, "Bad assignment for output : " + entry.name + "\n");
      return false;
    }
    // An equation named by two pre-assignments (a register's pin and its data node) is
    // placed once, in the block of the first.
    const bool deferred = run.RunSettings().logic_doubling && ListHasElt(&run.place.deferred, eq) != 0;
    if (!deferred && !AssignedAnywhere(assigned, eq)) assigned[static_cast<std::size_t>(block - 1)].add(eq);
    if (const int pos = ListSearch(&part.remaining, eq, PtrEqual); pos != 0) {
      ListDelShift(run.kit, part.remaining, pos);
    }
  }

  const List<SingleFct*> aside = part.remaining;
  const int saved_limit = run.driver.block_input_limit;
  run.driver.block_input_limit = kBlockInputTop;
  part.failure_reason = 1;
  for (int block = 1; block <= static_cast<int>(assigned.size()); ++block) {
    part.remaining = assigned[static_cast<std::size_t>(block - 1)];
    BlockFillAssigned(run, fct, block);
    if (!part.remaining.empty()) {
      FitReport(run, RefusalLine(part.failure_reason, block));
      part.failure_reason = 0;
      run.driver.block_input_limit = saved_limit;
      part.remaining = aside;
      return false;
    }
  }
  part.failure_reason = 0;
  run.driver.block_input_limit = saved_limit;
  part.remaining = aside;
  if (part.remaining.empty()) return true;
  return PartitionSpreadAssigned(run, fct);
}

}  // namespace drom::cpld
