// The cluster partition, run when the plain one fails or pre-assignments are in force: the
// equations that read foldback nodes and the pinned ones are partitioned first (by the block
// checks when pre-assignments are in force), at the last limit grouped by the foldbacks they
// share, one group a block; the buried equations without assignment follow.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/partition/block_fill.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// The first partition stage's limit: the cluster stage restarts at 25.
constexpr int kClusterStageStart = kBlockInputStart - 1;

int SameVariable(const SingleFct* a, const SingleFct* b) { return a->Id == b->Id ? 1 : 0; }

// Splits the remaining list into the cluster list, the pinned list and the set-aside list;
// the remaining list becomes the pinned list united with the cluster list.
void SplitRemaining(CpldRun& run, const Fct& fct, List<SingleFct*>& clustered) {
  PartitionState& part = run.part;
  part.pinned = {};
  part.set_aside = {};
  for (SingleFct* eq : part.remaining) {
    if (!EquationFoldbacks(run, fct, *eq).empty()) {
      clustered.add(eq);
      continue;
    }
    const Var* var = FctVarById(fct, eq->Id);
    const bool buried = var != nullptr && FctVarIsBuried(run.kit, fct, *var);
    const bool user_assigned =
        ListSearch(&run.kit.UserPinList, EquationPinName(run, fct, *eq), AssignmentByName) != 0;
    (!buried || user_assigned ? part.pinned : part.set_aside).add(eq);
  }
  part.remaining = ListUnion(&part.pinned, &clustered, SameVariable).value_or(List<SingleFct*>());
}

bool InSomeBlock(CpldRun& run, const SingleFct* eq) {
  for (const List<SingleFct*>& eqs : run.part.block_eqs) {
    if (ListHasElt(&eqs, eq) != 0) return true;
  }
  return false;
}

// One fill of the cluster stage: block j from group j alone, then every block again from
// the leftovers, the groups no block took and the pinned list. An equation of the first
// stage that no group holds joins them too, so none is lost.
void FillFromGroups(CpldRun& run, const Fct& fct, const List<SingleFct*>& first) {
  PartitionState& part = run.part;
  const int blocks = run.device.params.block_count;
  List<SingleFct*> rest;
  for (int j = 1; j <= part.clusters.count(); ++j) {
    if (j > blocks) {
      ListAppend(rest, &part.clusters.at(j));
      continue;
    }
    part.remaining = part.clusters.at(j);
    BlockFill(run, fct, j);
    ListAppend(rest, &part.remaining);
  }
  ListAppend(rest, &part.pinned);
  for (SingleFct* eq : first) {
    if (ListHasElt(&rest, eq) == 0 && !InSomeBlock(run, eq)) rest.add(eq);
  }
  part.remaining = std::move(rest);
  for (int block = 1; block <= blocks; ++block) {
    PartitionKeyFanIn(run, fct);
    BlockFillAssigned(run, fct, block);
  }
}

bool GiveUp(CpldRun& run, const List<SingleFct*>& entry) {
  run.part.remaining = entry;
  run.part.clusters = {};
  PartitionBlocksClear(run);
  return false;
}

}  // namespace

bool PartitionWithClusters(CpldRun& run, const Fct& fct, int /*logic_cells*/) {
  PartitionState& part = run.part;
  part.multi_limit = PartitionMultiLimit(run);
  PartitionBlocksClear(run);
  const List<SingleFct*> entry = part.remaining;
  List<SingleFct*> clustered;
  SplitRemaining(run, fct, clustered);
  const List<SingleFct*> first = part.remaining;
  part.cluster_stage = false;
  part.clusters = {};

  if (run.driver.preassign_in_force) {
    if (!BlockCheck(run, fct)) return false;
  } else {
    for (int tries = 1;; ++tries) {
      if (!part.cluster_stage) {
        for (int block = 1; block <= run.device.params.block_count; ++block) {
          PartitionKeyFanIn(run, fct);
          BlockFill(run, fct, block);
        }
      } else {
        FillFromGroups(run, fct, first);
      }
      if (part.remaining.empty()) break;
      int& limit = run.driver.block_input_limit;
      if (limit > kBlockInputTop || (limit == kBlockInputTop && part.cluster_stage))
        return GiveUp(run, entry);
      if (tries >= kPartitionMaxTries) {
        PartitionLoopError(run, "cluster partition");
        return GiveUp(run, entry);
      }
      // The groups are built over the whole first-stage list, so every equation that reads
      // a foldback is in one of them.
      part.remaining = first;
      if (limit == kBlockInputTop) {
        part.clusters = FoldbackClusters(run, fct);
        part.cluster_stage = true;
        limit = kClusterStageStart;
      }
      ++limit;
      PartitionBlocksClear(run);
    }
  }

  part.remaining = part.set_aside;
  if (part.remaining.empty()) return true;
  return PartitionSpreadAssigned(run, fct);
}

}  // namespace drom::cpld
