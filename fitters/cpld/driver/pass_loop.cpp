#include "fitters/cpld/driver/pass_loop.hpp"

#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/driver/fit_stages.hpp"
#include "fitters/cpld/driver/pass_log.hpp"
#include "fitters/cpld/frame/fit_signals.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"

namespace drom::cpld {
namespace {

inline constexpr int kMaxCascadeAttempts = 2;

// "name (number), ..." of the entries of `before` that `after` no longer holds.
std::string EntriesMissingFrom(const fitkit::List<fitkit::UserPin>& before, const fitkit::List<fitkit::UserPin>& after) {
  std::string text;
  for (const fitkit::UserPin& entry : before) {
    bool kept = false;
    for (const fitkit::UserPin& other : after) kept = kept || (other.name == entry.name && other.pin == entry.pin);
    if (kept) continue;
    if (!text.empty()) text += ", ";
    text += entry.name + " (" + std::to_string(entry.pin) + ")";
  }
  return text;
}

bool IsGroupingState(int state) {
  return state == pass_state::kPartitionFailed || state == pass_state::kPlacementFailed;
}

// The escalation after a failed pass: one strategy applied per call.
class Escalation {
 public:
  Escalation(CpldRun& run, fitkit::FctPtr& fct, const fitkit::Fct& saved, int preassign_mode)
      : run_(run),
        driver_(run.driver),
        settings_(run.RunSettings()),
        fct_(fct),
        saved_(saved),
        preassign_mode_(preassign_mode),
        placement_(StagePlacement(run)) {}

  PlacementStage& placement() { return placement_; }

  // Applies the next strategy after a pass that failed with state; true with state the
  // label of the next pass, false when the strategies are used up (the stop text printed).
  bool Next(int& state) {
    if (IsGroupingState(state) && driver_.cascade_attempts < kMaxCascadeAttempts &&
        !settings_.cascade_logic.on) {
      placement_.CascadeSplit(run_, *fct_, kBlockInputTop);
      ++driver_.cascade_attempts;
      driver_.block_input_limit = kBlockInputStart;
      return true;
    }
    if (state == pass_state::kRoutingFailed && driver_.block_input_limit < kBlockInputTop) {
      ++driver_.block_input_limit;
      return true;
    }
    if (state == pass_state::kTooLarge) return TooLarge();
    if (NarrowProducts(state)) return true;
    return OtherFailure(state);
  }

 private:
  // Blocks that could not group or route while the design reads products wider than half a
  // block's inputs (a long counter's carries: every block reads all the lower bits): the
  // products read product-term nodes for all but half a block's inputs from then on.
  bool NarrowProducts(int& state) {
    const bool blocked = IsGroupingState(state) || state == pass_state::kRoutingFailed;
    const int narrow = kBlockInputTop / 2;
    if (!blocked || driver_.product_input_limit <= narrow || WidestProduct(*fct_) <= narrow) return false;
    driver_.product_input_limit = narrow;
    driver_.block_input_limit = kBlockInputStart;
    state = pass_state::kProductsNarrowed;
    return true;
  }

  bool TooLarge() {
    if (!settings_.logic_doubling) {
      settings_.logic_doubling = true;
      RestartFromPrepared();
      return true;
    }
    if (settings_.optimize) return false;
    if (preassign_mode_ == fitkit::kPreassignKeep && driver_.preassign_in_force) {
      fitkit::MsgPrint(run_.kit, "Please try with optimize : ON ...\n");
      return false;
    }
    settings_.optimize = true;
    return true;
  }

  // Any other failure: partitioning or placement after the cascade attempts, routing at the
  // top limit, bad user pins, and a pass that failed without a state of its own.
  bool OtherFailure(int& state) {
    if (driver_.preassign_in_force && !driver_.node_assignments_dropped) {
      const fitkit::List<fitkit::UserPin> before = run_.kit.UserPinList;
      placement_.NodeAssignDrop(run_, *fct_);
      const std::string dropped = EntriesMissingFrom(before, run_.kit.UserPinList);
      if (!dropped.empty()) FitLogBoth(run_, " ## Warning : Node assignments given up: " + dropped + "\n");
      driver_.node_assignments_dropped = true;
      driver_.block_input_limit = kBlockInputStart;
      state = pass_state::kNodesDropped;
      return true;
    }
    if (preassign_mode_ == fitkit::kPreassignTry && driver_.preassign_in_force) {
      // Never silent: the pins the user asked for are named as they are given up.
      const std::string given_up = EntriesMissingFrom(run_.kit.UserPinList, {});
      if (!given_up.empty())
        FitLogBoth(run_, " ## Warning : Pin assignments given up (preassign try), refitting without them: " +
                             given_up + "\n");
      run_.kit.UserPinList = {};
      driver_.pass_number = 0;
      driver_.cascade_attempts = 0;
      driver_.preassign_in_force = false;
      driver_.block_input_limit = kBlockInputStart;
      RestartFromPrepared();
      state = pass_state::kUserPinsDropped;
      return true;
    }
    state = pass_state::kDoublingForced;
    if (!settings_.logic_doubling) {
      settings_.logic_doubling = true;
      return true;
    }
    if (!settings_.optimize)
      fitkit::MsgPrint(run_.kit, " Please try with optimize : ON ...\n");
    else if (settings_.cascade_logic.on)
      fitkit::MsgPrint(run_.kit, " Please try with cascade_logic : OFF ...\n");
    return false;
  }

  // The design as preparation left it, with a new foldback list and the XOR list of then.
  void RestartFromPrepared() {
    fct_ = fitkit::FctCopy(run_.kit, &saved_);
    driver_.optimization_done = false;
    run_.prep.foldback = {};
    run_.prep.xor_ids = run_.prep.saved_xor_ids;
  }

  CpldRun& run_;
  DriverState& driver_;
  fitkit::FitRunSettings& settings_;
  fitkit::FctPtr& fct_;
  const fitkit::Fct& saved_;
  int preassign_mode_;
  PlacementStage& placement_;
};

}  // namespace

std::optional<int> FitPasses(CpldRun& run, fitkit::FctPtr& fct, const fitkit::Fct& saved,
                             int preassign_mode) {
  DriverState& driver = run.driver;
  Escalation escalation(run, fct, saved, preassign_mode);
  driver.pass_number = 1;
  FitPassHeader(run, driver.pass_number, pass_state::kFits);
  FitPollInterrupt(run);
  int state = escalation.placement().FitPlace(run, *fct);
  for (int passes = 1; state != pass_state::kFits; ++passes) {
    FitPassWarning(run, state);
    if (!escalation.Next(state)) break;
    if (passes >= kMaxPlacementPasses) {
      fitkit::MsgPrint(run.kit, "\n ## ERROR : Internal error, the fitting passes do not end (" +
                                    std::to_string(passes) + " passes) \n");
      run.error_number() = fit_error::kFault;
      return std::nullopt;
    }
    if (state != pass_state::kRoutingFailed) ++driver.pass_number;
    FitPassHeader(run, driver.pass_number, state);
    driver.placement_failed = false;
    driver.routing_failed = false;
    run.RunSettings().fast_inlatch.signals = run.prep.saved_fast_inlatch;
    run.error_number() = fit_error::kFits;
    FitPollInterrupt(run);
    state = escalation.placement().FitPlace(run, *fct);
  }
  driver.last_state = state;
  return state;
}

}  // namespace drom::cpld
