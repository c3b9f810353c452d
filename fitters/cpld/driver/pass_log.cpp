/*
 * Words the log of the fitting passes from a state number and the driver's counters and settings.
 * FitPasses calls FitPassWarning before Escalation::Next and FitPassHeader after it, so a warning
 * describes the settings the failed pass ran with, and a header those of the pass about to start.
 */
#include "fitters/cpld/driver/pass_log.hpp"

#include <ostream>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/kit/core/messages.hpp"

namespace drom::cpld {
namespace {

std::string StrategyText(CpldRun& run, int state) {
  const bool doubling = run.RunSettings().logic_doubling;
  switch (state) {
    // Both states label a pass numbered 1, the first one or the restart without user pins, so the
    // doubling setting in force is shown.
    case pass_state::kFits:
    case pass_state::kUserPinsDropped:
      return doubling ? " LOGIC_DOUBLING : ON \n" : " LOGIC_DOUBLING : OFF \n";
    case pass_state::kDoublingForced:
      return " LOGIC_DOUBLING : ON \n";
    case pass_state::kPartitionFailed:
    case pass_state::kPlacementFailed:
      // Next has already counted the split: the first one prints TRY, the second OFF.
      if (run.driver.cascade_attempts == 1) return " CASCADE_LOGIC : (TRY) \n";
      if (run.driver.cascade_attempts >= 2) return " CASCADE_LOGIC : (OFF) \n";
      return "";
    case pass_state::kNodesDropped:
      return " NODE ASSIGN : OFF \n";
    case pass_state::kProductsNarrowed:
      return " PRODUCT_SPLIT : " + std::to_string(run.driver.product_input_limit) + " \n";
    // Turning doubling on restarts from the prepared design and clears optimization_done, so that
    // pass gets the doubling label.
    case pass_state::kTooLarge:
      return run.driver.optimization_done ? " OPTIMIZE : ON \n" : " LOGIC_DOUBLING : ON \n";
    default:
      return "";
  }
}

}  // namespace

void FitPassHeader(CpldRun& run, int pass, int state) {
  // A retry keeps its pass number; raising the limit from 25 to 40 would otherwise repeat one
  // header up to 15 times.
  if (state == pass_state::kRoutingFailed) return;
  std::string text = "---------------------------------------------------------\n";
  text += " Fitter_Pass " + std::to_string(pass) +
          ", Preassign = " + (run.driver.preassign_in_force ? "KEEP" : "IGNORE") + ",";
  text += StrategyText(run, state);
  text += " ... \n";
  FitLogBoth(run, text);
  // The pass's head shows as the pass begins, whatever the console is (a pipe too).
  run.kit.console->flush();
}

void FitPassWarning(CpldRun& run, int state) {
  std::string text;
  switch (state) {
    case pass_state::kPartitionFailed:
      text = " ## Warning : Grouping fail \n";
      break;
    case pass_state::kPlacementFailed:
      text = " ## Warning : Placement fail \n";
      break;
    case pass_state::kRoutingFailed:
      // Below the top, Next simply raises the limit by one and retries; at 40 routing has used up
      // its retries.
      if (run.driver.block_input_limit >= kBlockInputTop) text = " ## Warning : Routing fail \n";
      break;
    case pass_state::kBadUserPins:
      text = " ## ERROR : Bad user pin assignement \n";
      break;
    case pass_state::kTooLarge:
      // Read before Next turns doubling on, so a first failure without doubling gets the milder
      // text.
      text = run.RunSettings().logic_doubling ? " ## Warning : Even with doubling, design is still large \n"
                                              : " ## Warning : Design is large \n";
      break;
    default:
      break;
  }
  FitLogBoth(run, text);
}

}  // namespace drom::cpld
