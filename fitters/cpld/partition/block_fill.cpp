// The plain greedy filler of one block: the first remaining equation (the hardest, after the
// fan-in sort) opens the block, then the equations sharing most inputs with it join while
// every limit of the block holds.
#include "fitters/cpld/partition/block_fill.hpp"

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "platform/interruption.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

constexpr int kMcsPerBlock = 16;

// The open block: what its equations take so far.
struct OpenBlock {
  List<int> inputs;
  int used = 0;
  int capacity = 0;
  int pins = 0;
  std::vector<int> chains;  // macrocells of each multi-macrocell equation (their count
                            // is the block's multi-macrocell count)
};

// Takes e into the block when every limit holds; false leaves everything as it was.
bool TryTake(CpldRun& run, const Fct& fct, int block, OpenBlock& open, SingleFct* eq) {
  platform::poll_interruption();
  PartitionState& part = run.part;
  List<int> inputs = open.inputs;
  const EquationMeasure m = EquationMeasureOf(run, fct, *eq, inputs);
  List<int> foldbacks = EquationFoldbacks(run, fct, *eq);
  BlockFoldbackAdd(run, foldbacks, block, false);
  const int need_pin = EquationNeedsPin(run, fct, *eq) ? 1 : 0;
  const bool multi = m.mcs > 1;
  if (inputs.count() > run.driver.block_input_limit || open.used + m.mcs > kMcsPerBlock ||
      static_cast<int>(open.chains.size()) + (multi ? 1 : 0) > part.multi_limit ||
      open.capacity + m.spare - m.mcs - foldbacks.count() < 0 || open.pins + need_pin > part.pins_available) {
    return false;
  }
  std::vector<int> chains = open.chains;
  if (multi) chains.push_back(m.mcs);
  if (!ChainsFitGroups(chains)) return false;
  BlockFoldbackAdd(run, foldbacks, block, true);
  open.inputs = std::move(inputs);
  open.used += m.mcs;
  open.capacity += m.spare - m.mcs - foldbacks.count();
  open.pins += need_pin;
  open.chains = std::move(chains);
  List<SingleFct*>& eqs = part.block_eqs[static_cast<std::size_t>(block - 1)];
  if (multi) {
    ListInsertInList(run.kit, eqs, eq, 1);
  } else {
    eqs.add(eq);
  }
  return true;
}

}  // namespace

void BlockFill(CpldRun& run, const Fct& fct, int block) {
  PartitionState& part = run.part;
  part.pins_available = BlockPinCount(run, block);
  if (part.remaining.empty()) return;

  SingleFct* first = part.remaining.at(1);
  OpenBlock open;
  const EquationMeasure m = EquationMeasureOf(run, fct, *first, open.inputs);
  if (open.inputs.count() > run.driver.block_input_limit) run.driver.block_input_limit = open.inputs.count();
  List<int> foldbacks = EquationFoldbacks(run, fct, *first);
  BlockFoldbackAdd(run, foldbacks, block, true);
  open.used = m.mcs;
  open.capacity = kMcsPerBlock - m.mcs + m.spare - foldbacks.count();
  if (open.capacity < 0) return;
  open.pins = EquationNeedsPin(run, fct, *first) ? 1 : 0;
  if (m.mcs > 1) open.chains.push_back(m.mcs);
  part.block_eqs[static_cast<std::size_t>(block - 1)].add(first);
  ListDelShift(run.kit, part.remaining, 1);

  if (!part.cluster_stage) PartitionKeyShared(run, fct, open.inputs);
  int pos = 1;
  while (pos <= part.remaining.count() && open.used != kMcsPerBlock) {
    if (TryTake(run, fct, block, open, part.remaining.at(pos))) {
      ListDelShift(run.kit, part.remaining, pos);
    } else {
      ++pos;
    }
  }
  PartitionPlcc44Rule(run, block, static_cast<int>(open.chains.size()));
}

}  // namespace drom::cpld
