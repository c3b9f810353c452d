// The pin-aware filler: a block that may already hold equations (pre-assigned ones, or those
// of an earlier stage) takes more while its limits hold, counting the pins its buried nodes
// take and the macrocells logic doubling lets a buried node share with a pinned output.
// While the block checks fill the pre-assigned equations, each refusal records its reason.
#include <algorithm>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/partition/block_fill.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "platform/interruption.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

constexpr int kMcsPerBlock = 16;
// Refusal reasons of the block checks (an input count over 40 is its own reason).
// A refusal for an input count within the UIM's 40 lines is not recorded.
constexpr int kReasonUnrecorded = -1;
constexpr int kReasonMcs = 2, kReasonCapacity = 3, kReasonMulti = 4, kReasonPins = 5;
// The mode of DoublingCandidate for a variable without a pin of its own.
constexpr int kNoPinMode = 5;

bool IsBuried(CpldRun& run, const Fct& fct, int id) {
  const Var* var = FctVarById(fct, id);
  return var != nullptr && FctVarIsBuried(run.kit, fct, *var);
}

bool IsDoublingCandidate(CpldRun& run, const Fct& fct, const SingleFct& eq) {
  return run.RunSettings().logic_doubling && DoublingCandidate(run, fct, eq, eq.Id, kNoPinMode);
}

// The filler's running state beyond the scan: the doubling macrocells the block may still
// use, and the pins the equations it holds take.
struct FillState {
  BlockState block;
  int doubling_left = 0;  // d: doubling macrocells of the block's pre-assignments
  int pins = 0;
};

// Why e is refused (0: taken; an input count over 40 is its own reason). `need` and `cost` are the pin and
// macrocells e takes.
// `chains` are the block's chains with e's.
int Refusal(CpldRun& run, const FillState& fill, int inputs, int cost, int capacity_need, int need,
            const std::vector<int>& chains) {
  const PartitionState& part = run.part;
  if (inputs > run.driver.block_input_limit) return inputs > kBlockInputTop ? inputs : kReasonUnrecorded;
  if (fill.block.used + cost > kMcsPerBlock) return kReasonMcs;
  if (fill.block.capacity - capacity_need < 0) return kReasonCapacity;
  if (fill.block.multi + (cost > 1 ? 1 : 0) > part.multi_limit) return kReasonMulti;
  if (fill.pins + need > part.pins_available) return kReasonPins;
  // Chains the groups of eight cannot hold would fail the placement: refused, with no line of
  // its own in the block checks.
  if (!ChainsFitGroups(chains)) return kReasonUnrecorded;
  return 0;
}

void RecordReason(CpldRun& run, int reason) {
  PartitionState& part = run.part;
  if (part.failure_reason == 0 || !run.driver.preassign_in_force || reason == kReasonUnrecorded) return;
  part.failure_reason = reason;
}

// Tries one equation; true when the block took it.
bool TryTake(CpldRun& run, const Fct& fct, int block, FillState& fill, SingleFct* eq) {
  platform::poll_interruption();
  PartitionState& part = run.part;
  List<int> inputs = fill.block.inputs;
  const EquationMeasure m = EquationMeasureOf(run, fct, *eq, inputs);
  List<int> foldbacks = EquationFoldbacks(run, fct, *eq);
  BlockFoldbackAdd(run, foldbacks, block, false);
  int need = 1;
  int cost = m.mcs;
  bool shares = false;
  if (IsBuried(run, fct, eq->Id)) {
    need = AssignedNodeUsesPin(run, EquationPinName(run, fct, *eq)) ? 1 : 0;
    if (need == 0 && FastInlatchIndex(run, eq->Id) != 0) need = 1;
    if (IsDoublingCandidate(run, fct, *eq) && fill.block.doubling < fill.doubling_left) {
      shares = true;
      cost = m.mcs - 1;
    }
  }
  const int capacity_need = foldbacks.count() + m.mcs - m.spare;
  std::vector<int> chains = fill.block.chains;
  if (m.mcs > 1) chains.push_back(m.mcs);
  const int reason = Refusal(run, fill, inputs.count(), cost, capacity_need, need, chains);
  if (reason != 0) {
    RecordReason(run, reason);
    return false;
  }
  if (shares) ++fill.block.doubling;
  BlockFoldbackAdd(run, foldbacks, block, true);
  fill.block.inputs = std::move(inputs);
  fill.block.used += cost;
  fill.block.capacity -= capacity_need;
  fill.pins += need;
  fill.block.chains = std::move(chains);
  List<SingleFct*>& eqs = part.block_eqs[static_cast<std::size_t>(block - 1)];
  if (cost < 2) {
    eqs.add(eq);
  } else {
    ListInsertInList(run.kit, eqs, eq, std::min(fill.block.pinned + 1, eqs.count() + 1));
    ++fill.block.multi;
  }
  return true;
}

}  // namespace

BlockState BlockStateScan(CpldRun& run, const Fct& fct, int block) {
  BlockState state;
  int taken = 0;
  const auto index = static_cast<std::size_t>(block - 1);
  for (const SingleFct* eq : run.part.block_eqs[index]) {
    const EquationMeasure m = EquationMeasureOf(run, fct, *eq, state.inputs);
    state.used += m.mcs;
    if (m.mcs > 1) {
      ++state.multi;
      state.chains.push_back(m.mcs);
    }
    taken += m.mcs - m.spare;
    const bool buried = IsBuried(run, fct, eq->Id);
    if (buried && IsDoublingCandidate(run, fct, *eq)) {
      --state.used;
      ++state.doubling;
    }
    if (!buried) ++state.pinned;
  }
  state.capacity = kMcsPerBlock - run.part.block_foldbacks[index].count() - taken;
  return state;
}

void BlockFillAssigned(CpldRun& run, const Fct& fct, int block) {
  PartitionState& part = run.part;
  if (part.remaining.empty()) return;
  FillState fill;
  fill.block = BlockStateScan(run, fct, block);
  fill.pins = fill.block.pinned;
  part.pins_available = BlockFreePins(run, fct, block);
  fill.doubling_left = BlockAssignedDoublingMcs(run, fct, block);
  fill.block.used += std::max(fill.block.doubling, fill.doubling_left);

  if (!part.cluster_stage) PartitionKeyShared(run, fct, fill.block.inputs);
  const bool doubling = run.RunSettings().logic_doubling;
  int pos = 1;
  while (pos <= part.remaining.count() && (fill.block.used != kMcsPerBlock || doubling)) {
    if (TryTake(run, fct, block, fill, part.remaining.at(pos))) {
      ListDelShift(run.kit, part.remaining, pos);
    } else {
      ++pos;
    }
  }
  if (!part.remaining.empty() && fill.block.used == kMcsPerBlock && !doubling) RecordReason(run, kReasonMcs);
  PartitionPlcc44Rule(run, block, fill.block.multi);
}

}  // namespace drom::cpld
