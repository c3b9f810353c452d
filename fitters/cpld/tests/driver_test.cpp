// The fitting driver: the escalation of strategies over scripted placement passes (headers,
// warnings and stop texts on the console and in the report), the order of the outputs, the
// outputs of a run written as one set, earlier outputs removed when a run fails, and the
// bound on the number of passes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/driver/fit_design.hpp"
#include "fitters/cpld/driver/fit_stages.hpp"
#include "fitters/cpld/driver/fitter_lists.hpp"
#include "fitters/cpld/driver/output_set.hpp"
#include "fitters/cpld/driver/pass_loop.hpp"
#include "fitters/cpld/frame/fit_signals.hpp"
#include "fitters/cpld/tests/saved_signals.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace driver_test {

namespace fs = std::filesystem;
using namespace drom::cpld;
using drom::fitkit::kPreassignIgnore;
using drom::fitkit::kPreassignKeep;
using drom::fitkit::kPreassignTry;
using drom::test_support::ScratchDir;

namespace ps = pass_state;

// The error number a placement pass sets with each failing state.
int ErrorOfState(int state) {
  switch (state) {
    case ps::kBadUserPins:
      return fit_error::kReadFailed;
    case ps::kTooLarge:
      return fit_error::kLogicCells;
    case ps::kPartitionFailed:
      return fit_error::kPartition;
    case ps::kRoutingFailed:
      return fit_error::kRouting;
    default:
      return fit_error::kPlacement;
  }
}

// A placement pass returning scripted states, one per pass (the last one repeats), and
// recording what each pass saw.
class ScriptedPlacement final : public PlacementStage {
 public:
  explicit ScriptedPlacement(std::vector<int> states) : states_(std::move(states)) {}

  int FitPlace(CpldRun& run, drom::fitkit::Fct& fct) override {
    const int state = states_[std::min(passes, static_cast<int>(states_.size()) - 1)];
    ++passes;
    limits.push_back(run.driver.block_input_limit);
    designs.push_back(fct.name.value_or(""));
    fct.name = "changed by pass " + std::to_string(passes);  // a restart must undo this
    if (on_pass) on_pass(run);
    if (state != ps::kFits) run.error_number() = ErrorOfState(state);
    return state;
  }
  void CascadeSplit(CpldRun& /*run*/, drom::fitkit::Fct& /*fct*/, int input_limit) override {
    cascade_limits.push_back(input_limit);
  }
  void NodeAssignDrop(CpldRun& /*run*/, const drom::fitkit::Fct& /*fct*/) override { ++node_drops; }
  void GlobalOeNodes(CpldRun& /*run*/, drom::fitkit::Fct& /*fct*/) override {}
  void RaiseUimBlockIndices(CpldRun& /*run*/) override { ++raises; }

  int passes = 0, node_drops = 0, raises = 0;
  std::vector<int> limits, cascade_limits;
  std::vector<std::string> designs;
  std::function<void(CpldRun&)> on_pass;

 private:
  std::vector<int> states_;
};

// Outputs whose fuse map and JEDEC text succeed or fail on demand; the report is a marker
// line in the report stream.
class FakeOutputs final : public OutputStage {
 public:
  bool ReportOpen(CpldRun& /*run*/, const std::string& /*base*/) override { return true; }
  void ReportStrategy(CpldRun& /*run*/, const std::string& /*stem*/) override {}
  void ReportWrite(CpldRun& run, const drom::fitkit::Fct& /*fct*/) override {
    *run.host.Report().stream << (run.driver.fits ? "[report: fits]\n" : "[report: does not fit]\n");
    order += "report ";
  }
  bool FuseMap(CpldRun& /*run*/, const drom::fitkit::Fct& /*fct*/) override {
    order += "fuses ";
    return fuse_map_ok;
  }
  std::optional<std::string> JedecText(CpldRun& /*run*/, const std::string& /*base*/) override {
    order += "jedec ";
    if (!jedec_ok) return std::nullopt;
    return "jedec of this run\n";
  }
  std::string PinChipText(CpldRun& /*run*/, const std::string& /*base*/) override {
    order += "pin ";
    return "CHIP top ASSIGNED TO AN PQFP100\n";
  }
  std::string PinBlockText(CpldRun& /*run*/, const std::string& /*base*/) override {
    order += "io ";
    return "CHIP top\nBEGIN\nEND\n";
  }

  bool fuse_map_ok = true, jedec_ok = true;
  std::string order;
};

// The console and report texts of the log.
const char* const kDashes = "---------------------------------------------------------\n";

std::string Header(int pass, bool keep, const std::string& strategy) {
  return kDashes + std::string(" Fitter_Pass ") + std::to_string(pass) +
         ", Preassign = " + (keep ? "KEEP" : "IGNORE") + "," + strategy + " ... \n";
}
const std::string kDoublingOff = " LOGIC_DOUBLING : OFF \n";
const std::string kDoublingOn = " LOGIC_DOUBLING : ON \n";
const std::string kTry = " CASCADE_LOGIC : (TRY) \n";
const std::string kOff = " CASCADE_LOGIC : (OFF) \n";
const std::string kNodes = " NODE ASSIGN : OFF \n";
const std::string kGrouping = " ## Warning : Grouping fail \n";
const std::string kPlacing = " ## Warning : Placement fail \n";
const std::string kRouting = " ## Warning : Routing fail \n";
const std::string kBadPins = " ## ERROR : Bad user pin assignement \n";
const std::string kLarge = " ## Warning : Design is large \n";
const std::string kStillLarge = " ## Warning : Even with doubling, design is still large \n";
const std::string kFits = " Design fits successfully\n";
const std::string kNoFit = " Design does not fit \n";

// One line group of the expected log: the headers and warnings go to the console and the
// report, the stop texts and the verdict to the console only.
struct LogText {
  std::string text;
  bool in_report = true;
};
LogText Console(std::string text) { return {std::move(text), false}; }

// A tiny design; preparation does not change it here.
drom::fitkit::FctPtr Design() {
  drom::fitkit::FctPtr fct = fct_build::FromEqn("INORDER = a b; OUTORDER = x; x = a * b;");
  fct->name = "prepared";
  return fct;
}

// One fit of the tiny design with the base path `base`.
struct Fit {
  explicit Fit(std::vector<int> states) : placement(std::move(states)), run(Qzv7180Device(), console) {
    run.placement = &placement;
    run.outputs = &outputs;
    run.RunSettings().logic_doubling = false;
    run.RunSettings().optimize = true;
  }
  bool Run(const std::string& base, int mode = kPreassignKeep) {
    drom::fitkit::FctPtr fct = Design();
    return FitDesign(run, fct, base, mode, false);
  }
  std::string Report() const { return run.host.ReportText(); }

  std::ostringstream console;
  ScriptedPlacement placement;
  FakeOutputs outputs;
  CpldRun run;
};

// ---- The escalation ----

struct EscalationCase {
  const char* name;
  std::vector<int> states;
  int mode;
  std::function<void(CpldRun&)> setup;  // switches of the case
  std::vector<LogText> log;
  bool fitted;
  int error;
  std::vector<int> limits;           // the block-input limit of each pass (empty: not checked)
  std::vector<std::string> designs;  // the design each pass started from (empty: not checked)
};

std::vector<int> Repeat(int state, int times, std::vector<int> then) {
  std::vector<int> states(static_cast<std::size_t>(times), state);
  states.insert(states.end(), then.begin(), then.end());
  return states;
}

std::vector<int> RoutingLimits() {
  std::vector<int> limits;
  for (int limit = 25; limit <= 40; ++limit) limits.push_back(limit);
  limits.push_back(25);
  return limits;
}

const std::vector<EscalationCase>& EscalationCases() {
  static const auto* const cases = new std::vector<EscalationCase>{
      {"FirstPassFits",
       {ps::kFits},
       kPreassignKeep,
       nullptr,
       {{Header(1, true, kDoublingOff)}, Console(kFits)},
       true,
       0,
       {25},
       {"prepared"}},
      // Routing retries with the limit 26 to 40 without headers; the warning only at 40,
      // then the node assignments go and the limit starts again at 25.
      {"RoutingRetriesRaiseTheLimitWithoutHeaders",
       Repeat(ps::kRoutingFailed, 16, {ps::kFits}),
       kPreassignKeep,
       nullptr,
       {{Header(1, true, kDoublingOff)}, {kRouting}, {Header(2, true, kNodes)}, Console(kFits)},
       true,
       0,
       RoutingLimits(),
       {}},
      // Two cascade attempts (limit 40 for the split, 25 for the pass), then node assignments.
      {"CascadeAttemptsThenNodeAssignmentsDropped",
       {ps::kPartitionFailed, ps::kPlacementFailed, ps::kPartitionFailed, ps::kFits},
       kPreassignKeep,
       nullptr,
       {{Header(1, true, kDoublingOff)},
        {kGrouping},
        {Header(2, true, kTry)},
        {kPlacing},
        {Header(3, true, kOff)},
        {kGrouping},
        {Header(4, true, kNodes)},
        Console(kFits)},
       true,
       0,
       {25, 25, 25, 25},
       {}},
      // Too large: doubling restarts from the prepared design; still too large in keep mode
      // with optimize off: the advice and the end.
      {"TooLargeDoublingThenOptimizeAdviceInKeepMode",
       {ps::kTooLarge},
       kPreassignKeep,
       [](CpldRun& run) { run.RunSettings().optimize = false; },
       {{Header(1, true, kDoublingOff)},
        {kLarge},
        {Header(2, true, kDoublingOn)},
        {kStillLarge},
        Console("Please try with optimize : ON ...\n"),
        Console(kNoFit)},
       false,
       fit_error::kLogicCells,
       {},
       {"prepared", "prepared"}},
      // Not in keep mode the driver turns optimize on itself, on the current design.
      {"TooLargeTurnsOptimizeOnOutsideKeepMode",
       {ps::kTooLarge},
       kPreassignIgnore,
       [](CpldRun& run) {
         run.RunSettings().optimize = false;
         run.driver.preassign_in_force = false;
       },
       {{Header(1, false, kDoublingOff)},
        {kLarge},
        {Header(2, false, kDoublingOn)},
        {kStillLarge},
        {Header(3, false, kDoublingOn)},
        {kStillLarge},
        Console(kNoFit)},
       false,
       fit_error::kLogicCells,
       {},
       {"prepared", "prepared", "changed by pass 2"}},
      // Try mode: node assignments first, then every user pin goes and the passes restart
      // at pass 1 from the prepared design with "IGNORE".
      {"TryModeRestartsAtPassOneWithIgnore",
       {ps::kBadUserPins, ps::kBadUserPins, ps::kFits},
       kPreassignTry,
       [](CpldRun& run) {
         run.kit.UserPinList.add({"a", 12, 0});
       },
       {{Header(1, true, kDoublingOff)},
        {kBadPins},
        {Header(2, true, kNodes)},
        {kBadPins},
        {" ## Warning : Pin assignments given up (preassign try), refitting without them: a (12)\n"},
        {Header(1, false, kDoublingOff)},
        Console(kFits)},
       true,
       0,
       {25, 25, 25},
       {"prepared", "changed by pass 1", "prepared"}},
      // With the cascade flag on: no cascade attempt; doubling forced, then the advice.
      {"ForcedDoublingThenCascadeAdvice",
       {ps::kPlacementFailed},
       kPreassignKeep,
       [](CpldRun& run) { run.RunSettings().cascade_logic.on = true; },
       {{Header(1, true, kDoublingOff)},
        {kPlacing},
        {Header(2, true, kNodes)},
        {kPlacing},
        {Header(3, true, kDoublingOn)},
        {kPlacing},
        Console(" Please try with cascade_logic : OFF ...\n"),
        Console(kNoFit)},
       false,
       fit_error::kPlacement,
       {},
       {"prepared", "changed by pass 1", "changed by pass 2"}},
      {"ForcedDoublingOnWithOptimizeOffAdvisesOptimize",
       {ps::kPartitionFailed},
       kPreassignIgnore,
       [](CpldRun& run) {
         run.RunSettings().cascade_logic.on = true;
         run.RunSettings().logic_doubling = true;
         run.RunSettings().optimize = false;
         run.driver.preassign_in_force = false;
       },
       {{Header(1, false, kDoublingOn)},
        {kGrouping},
        Console(" Please try with optimize : ON ...\n"),
        Console(kNoFit)},
       false,
       fit_error::kPartition,
       {},
       {}},
      // A pass failed only by the placement-failed flag: no warning, no cascade attempt, the
      // other strategies in turn, and never a fit (the placement's error number stands).
      {"FailedWithoutStateEscalatesAsOtherFailure",
       {ps::kFailedWithoutState},
       kPreassignKeep,
       nullptr,
       {{Header(1, true, kDoublingOff)},
        {Header(2, true, kNodes)},
        {Header(3, true, kDoublingOn)},
        Console(kNoFit)},
       false,
       fit_error::kPlacement,
       {25, 25, 25},
       {}},
      {"FailedWithoutStateThenAFit",
       {ps::kFailedWithoutState, ps::kFits},
       kPreassignKeep,
       nullptr,
       {{Header(1, true, kDoublingOff)}, {Header(2, true, kNodes)}, Console(kFits)},
       true,
       0,
       {},
       {}},
      // A state no pass returns counts as any other failure.
      {"UnknownStateEscalatesAsOtherFailure",
       {ps::kDoublingForced, ps::kFits},
       kPreassignKeep,
       nullptr,
       {{Header(1, true, kDoublingOff)}, {Header(2, true, kNodes)}, Console(kFits)},
       true,
       0,
       {},
       {}},
  };
  return *cases;
}

void PrintTo(const EscalationCase& c, std::ostream* out) { *out << c.name; }

class DriverEscalation : public ::testing::TestWithParam<EscalationCase> {};

TEST_P(DriverEscalation, LogsEachPassAndEndsAsScripted) {
  const EscalationCase& c = GetParam();
  ScratchDir dir;
  Fit fit(c.states);
  if (c.setup) c.setup(fit.run);
  const bool fitted = fit.Run((dir / "top").string(), c.mode);

  std::string console, report;
  for (const LogText& entry : c.log) {
    console += entry.text;
    if (entry.in_report) report += entry.text;
  }
  report += c.fitted ? "[report: fits]\n" : "[report: does not fit]\n";
  EXPECT_EQ(fitted, c.fitted);
  EXPECT_EQ(fit.run.error_number(), c.error);
  EXPECT_EQ(fit.console.str(), console);
  EXPECT_EQ(fit.Report(), report);
  if (!c.limits.empty()) {
    EXPECT_EQ(fit.placement.limits, c.limits);
  }
  if (!c.designs.empty()) {
    EXPECT_EQ(fit.placement.designs, c.designs);
  }
  EXPECT_EQ(fit.placement.raises, 1);  // the UIM block indices, once after the passes
  EXPECT_EQ(fit.outputs.order.find("fuses") != std::string::npos, c.fitted);  // only a fit is mapped
  EXPECT_EQ(fs::exists(dir / "top.jed"), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverEscalation, ::testing::ValuesIn(EscalationCases()),
                         [](const ::testing::TestParamInfo<EscalationCase>& info) {
                           return info.param.name;
                         });

TEST(DriverEscalationSteps, CascadeSplitsWithLimitFortyAndTryModeEmptiesUserPins) {
  ScratchDir dir;
  Fit fit({ps::kPartitionFailed, ps::kPartitionFailed, ps::kBadUserPins, ps::kBadUserPins, ps::kFits});
  fit.run.kit.UserPinList.add({"a", 12, 0});
  fit.run.prep.foldback.add(7);
  fit.run.RunSettings().fast_inlatch.signals.add("f");  // preparation keeps a copy
  fit.placement.on_pass = [](CpldRun& run) {
    if (run.prep.saved_xor_ids.empty()) run.prep.saved_xor_ids.add(5);  // as preparation would copy it
    run.RunSettings().fast_inlatch.signals.add("changed");
    run.prep.xor_ids.add(77);
  };
  EXPECT_TRUE(fit.Run((dir / "top").string(), kPreassignTry));
  EXPECT_EQ(fit.placement.cascade_limits, (std::vector<int>{40, 40}));
  EXPECT_EQ(fit.placement.node_drops, 1);
  EXPECT_TRUE(fit.run.kit.UserPinList.empty());
  EXPECT_TRUE(fit.run.prep.foldback.empty());
  EXPECT_FALSE(fit.run.driver.preassign_in_force);
  // The fast input-latch list comes back from its copy before every further pass, the XOR
  // list at the restart from the prepared design.
  EXPECT_EQ(fit.run.RunSettings().fast_inlatch.signals.items(), (std::vector<std::string>{"f", "changed"}));
  EXPECT_EQ(fit.run.prep.xor_ids.items(), (std::vector<int>{5, 77}));
}

// ---- The bound and the interruption poll ----

TEST(DriverBound, APlacementThatKeepsTheDriverRetryingMeetsThePassBound) {
  ScratchDir dir;
  Fit fit({ps::kRoutingFailed});
  // Routing that lowers the limit again each pass would have the driver retry forever.
  fit.placement.on_pass = [](CpldRun& run) { run.driver.block_input_limit = kBlockInputStart; };
  EXPECT_FALSE(fit.Run((dir / "top").string()));
  EXPECT_EQ(fit.placement.passes, kMaxPlacementPasses);
  EXPECT_EQ(fit.run.error_number(), fit_error::kFault);
  EXPECT_NE(fit.console.str().find("Internal error, the fitting passes do not end"), std::string::npos);
}

// Ctrl-C during a pass: the poll before the next pass ends the command, and the run leaves
// no output (an earlier run's included).
TEST(DriverBound, PollsForInterruptionBeforeEveryPassAndLeavesNoOutputWhenInterrupted) {
  ScratchDir dir;
  const std::string base = (dir / "top").string();
  std::ofstream(base + ".jed") << "earlier run\n";
  Fit fit(Repeat(ps::kRoutingFailed, 5, {ps::kFits}));
  fit.placement.on_pass = [](CpldRun& run) {
    if (run.driver.block_input_limit == 27) std::raise(SIGINT);  // during the third pass
  };
  {
    SavedSignals signals;
    FitResetInterrupts();
    FitInstallSignals(1);
    EXPECT_THROW(fit.Run(base), drom::fitkit::KitAbortSignal);
  }
  EXPECT_EQ(fit.placement.passes, 3);
  EXPECT_EQ(fit.run.error_number(), fit_error::kInterrupted);
  EXPECT_NE(fit.console.str().find("\nUser Interruption\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(base + ".jed"));
}

// ---- The outputs of a run ----

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DriverOutputs, AFittedRunWritesItsOutputsInOrder) {
  ScratchDir dir;
  Fit fit({ps::kFits});
  fit.run.host.OutputSettings().verilog_mode = 2;
  ASSERT_TRUE(fit.Run((dir / "top").string())) << fit.console.str();
  // The outputs are in place before the report's final part, which then says the design fits.
  EXPECT_EQ(fit.outputs.order, "fuses jedec pin io report ");
  EXPECT_NE(fit.Report().find("[report: fits]"), std::string::npos);
  EXPECT_EQ(Names(dir.path()),
            (std::vector<std::string>{"top.io", "top.jed", "top.pin", "top.tt3", "top.vo"}));
  EXPECT_EQ(Text(dir / "top.jed"), "jedec of this run\n");
  EXPECT_NE(Text(dir / "top.tt3").find(".ob x"), std::string::npos);
  EXPECT_NE(Text(dir / "top.vo").find("module"), std::string::npos);
}

// Every way a run fails: its outputs are none, earlier outputs of its base are removed,
// other bases' files, the report and the design file stay.
struct FailureCase {
  const char* name;
  int state;  // of every pass
  bool fuse_map_ok, jedec_ok;
  const char* directory_at;  // an output name taken by a directory (nullptr: none)
  int error;
  std::string console_has;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class DriverFailedRun : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DriverFailedRun, LeavesNoOutputOfThisOrAnEarlierRun) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  const std::vector<std::string> earlier = {"top.jed", "top.tt3", "top.pin", "top.io", "top.vo", "top.edn"};
  const std::vector<std::string> kept = {"top.tt2",   "top.fit",   "other.jed",
                                         "other.tt3", "other.pin", "other.io"};
  for (const std::string& name : earlier) std::ofstream(dir / name) << "earlier run\n";
  for (const std::string& name : kept) std::ofstream(dir / name) << "kept\n";
  if (c.directory_at != nullptr) {
    fs::remove(dir / c.directory_at);
    fs::create_directory(dir / c.directory_at);
  }
  Fit fit({c.state});
  fit.run.RunSettings().cascade_logic.on = true;
  fit.run.settings.input_path = (dir / "top.tt2").string();
  fit.outputs.fuse_map_ok = c.fuse_map_ok;
  fit.outputs.jedec_ok = c.jedec_ok;

  EXPECT_FALSE(fit.Run((dir / "top").string()));
  EXPECT_EQ(fit.run.error_number(), c.error);
  const std::string console = fit.console.str();
  EXPECT_NE(console.find(c.console_has), std::string::npos) << console;
  std::vector<std::string> left = kept;
  if (c.directory_at != nullptr) left.push_back(c.directory_at);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Names(dir.path()), left);  // no output, no temporary
  for (const std::string& name : kept) EXPECT_EQ(Text(dir / name), "kept\n") << name;
  // The report is written and never says a failed run fits (a run whose outputs could not be
  // written included).
  EXPECT_NE(fit.Report().find("[report: does not fit]"), std::string::npos);
  EXPECT_EQ(fit.Report().find("[report: fits]"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverFailedRun,
    ::testing::Values(FailureCase{"NoPassFits", ps::kPlacementFailed, true, true, nullptr,
                                  fit_error::kPlacement, kNoFit},
                      FailureCase{"FuseMapFails", ps::kFits, false, true, nullptr, fit_error::kFuseMap,
                                  " Fuse mapping fail \n Design does not fit \n"},
                      FailureCase{"JedecFails", ps::kFits, true, false, nullptr, fit_error::kJedec, kNoFit},
                      // The fitted PLA cannot be put in place after the JEDEC file was made.
                      FailureCase{"FittedPlaCannotBeReplaced", ps::kFits, true, true, "top.tt3",
                                  fit_error::kFileOpen, "top.tt3 !\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(DriverOutputs, NeverReplacesTheDesignFileWhateverItsName) {
  ScratchDir dir;
  std::ofstream(dir / "top.tt3") << "the design\n";
  Fit fit({ps::kFits});
  fit.run.settings.input_path = (dir / "top.tt3").string();
  EXPECT_FALSE(fit.Run((dir / "top").string()));
  EXPECT_EQ(fit.run.error_number(), fit_error::kFileOpen);
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"top.tt3"}));
  EXPECT_EQ(Text(dir / "top.tt3"), "the design\n");
}

TEST(DriverOutputs, ASetThatCannotPutOneFileInPlaceTakesBackThoseItPut) {
  ScratchDir dir;
  fs::create_directory(dir / "top.pin");
  OutputSet set("");
  ASSERT_TRUE(set.Add((dir / "top.jed").string(), "jedec\n"));
  ASSERT_TRUE(set.Add((dir / "top.pin").string(), "pins\n"));
  ASSERT_TRUE(set.Add((dir / "top.io").string(), "io\n"));
  EXPECT_FALSE(set.Commit());
  EXPECT_EQ(set.failed_path(), (dir / "top.pin").string());
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"top.pin"}));
}

// After a fit the kit's writers read the fitter's lists: the equations of the xor list that
// the system still holds, the foldbacks a macrocell feeds back (inverted), and the signals on
// the dedicated inputs (the sites after the macrocells, which have none).
TEST(DriverFitterLists, NameTheXorEquationsTheFedBackFoldbacksAndTheGlobalInputs) {
  std::ostringstream console;
  CpldRun run(Qzv7180Device(), console);
  const drom::fitkit::FctPtr fct = fct_build::FromEqn(
      "INORDER = A B C CLK;\nOUTORDER = Y Z;\nF = A * B;\nG = B * C;\nY = !F * C + !C * F;\nZ = !G + A;\n");
  ASSERT_TRUE(fct);
  const auto id = [&](const char* name) { return drom::fitkit::FctVarIdByName(*fct, name); };
  run.prep.xor_ids.add(id("Y"));
  run.prep.xor_ids.add(999);  // an equation the system no longer holds
  run.prep.foldback.add(id("F"));
  run.prep.foldback.add(id("G"));  // no macrocell feeds it back
  std::vector<drom::fitkit::McSite>& sites = run.host.McSites();
  sites.resize(3);
  sites[0].pin_signal = "Y";
  sites[0].macrocell = 1;
  sites[0].foldback = "F";
  sites[1].pin_signal = "A";  // an input on a macrocell's pin
  sites[1].macrocell = 2;
  sites[2].pin_signal = "CLK";  // a dedicated input
  FitterListsFill(run, *fct);
  const drom::fitkit::FitterLists& lists = run.host.Lists();
  EXPECT_EQ(lists.xor_list.items(), std::vector<int>{id("Y")});
  EXPECT_EQ(lists.complemented_locals.items(), std::vector<int>{id("F")});
  EXPECT_EQ(lists.global_inputs.items(), std::vector<std::string>{"CLK"});
}

}  // namespace driver_test
