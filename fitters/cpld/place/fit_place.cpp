// One placement pass: the site and UIM tables, the user's pin checks, the global resources,
// logic-cell reduction, the partition into blocks, the equations, the deferred equations,
// the inputs and the routing. Its result is the pass state the driver escalates on.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/driver/driver_state.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/placement.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/cpld/reduce/logic_reduce.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/cpld/uim/uim_route.hpp"

namespace drom::cpld {

namespace {

// The pass state of a failure, with its error number.
int Failed(CpldRun& run, int state, int error) {
  run.error_number() = error;
  return state;
}

// A new pass starts from empty block lists, global-pin and global-line lists and fast
// input-latch pairs.
void PassStateReset(CpldRun& run) {
  const auto blocks = static_cast<std::size_t>(run.device.params.block_count);
  PlaceState& place = run.place;
  place.block_inputs.assign(blocks, {});
  place.block_placed.assign(blocks, {});
  place.global_pins = {};
  place.global_lines = {};
  place.fast_inlatch = {};
  place.placed_inputs = {};
}

}  // namespace

int FitPlace(CpldRun& run, fitkit::Fct& fct) {
  PassStateReset(run);
  const std::string& package = run.RunSettings().device_name;
  McTableCreate(run, package.empty() ? "PLCC44" : package);
  UimLineTableCreate(run);
  UimOeTableCreate(run);

  if (!PinPreassignCheck(run, fct)) return Failed(run, pass_state::kBadUserPins, fit_error::kReadFailed);

  GlobalFoldPrepare(run, fct);
  const fitkit::SignalOption& fast_inlatch = run.RunSettings().fast_inlatch;
  if (fast_inlatch.on) {
    if (!fast_inlatch.signals.empty())
      FastInlatchFromList(run, fct);
    else
      FastInlatchAuto(run, fct);
  }
  if (!GlobalPinsAssign(run, fct)) return Failed(run, pass_state::kPlacementFailed, fit_error::kPlacement);

  int cells = LogicReduce(run, fct);
  // A product wider than a block's inputs fits no block: part of it moves into nodes (to
  // half a block's inputs once wide products have kept their blocks from fitting).
  if (WideProductSplit(fct, run.driver.product_input_limit)) {
    run.prep.xor_operands = XorOperandList(run, fct);
    cells = PartitionListBuild(run, fct, run.prep.xor_operands);
  }
  if (cells > run.device.params.macrocell_count) {
    if (run.RunSettings().logic_doubling)
      FitReport(run, "# Aborting : Design is large, it contains " + std::to_string(cells) + " Logic Cell\n");
    return Failed(run, pass_state::kTooLarge, fit_error::kLogicCells);
  }

  const int limit = run.driver.block_input_limit;
  if (!PartitionDesign(run, fct, cells)) {
    run.driver.block_input_limit = limit;
    if (!PartitionWithClusters(run, fct, cells)) {
      run.driver.placement_failed = true;
      return Failed(run, pass_state::kPartitionFailed, fit_error::kPartition);
    }
  }
  if (!BlockPlace(run, fct) || !DeferredPlace(run, fct))
    return Failed(run, pass_state::kPlacementFailed, fit_error::kPlacement);

  fitkit::List<fitkit::List<int>> by_block_count = InputsByBlockCount(run);
  InputPlaceAndRoute(run, fct, by_block_count);
  int state = pass_state::kFits;
  if (run.driver.routing_failed) state = Failed(run, pass_state::kRoutingFailed, fit_error::kRouting);
  UimLinesPrune(run);
  // An input without a pin fails the pass too, with a state of its own: it is no fit, and
  // the driver escalates on it as on any other failure, not by cascade splitting.
  if (state == pass_state::kFits && run.driver.placement_failed)
    state = Failed(run, pass_state::kFailedWithoutState, fit_error::kPlacement);
  return state;
}

}  // namespace drom::cpld
