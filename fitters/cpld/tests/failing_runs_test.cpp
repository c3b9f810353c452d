// Failing runs of the whole fitter, in process (FitMain with the real fit command on a
// CpldRun, in a scratch directory that is also the temporary directory): each ends with a
// non-zero exit code and its message and leaves no temporary file. A run that read its
// design leaves no ".jed", ".tt3", ".pin" or ".io" of its base name, also none
// that an earlier run wrote, except a file it read (the pin file of -strategy pinfile). A run
// that never read its design (a usage error, a mistyped input name) touches no file: every
// file of an earlier run stays as it was, its report included.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/driver/driver_state.hpp"
#include "fitters/cpld/driver/fit_stages.hpp"
#include "fitters/cpld/frame/fit_main.hpp"
#include "fitters/cpld/tests/saved_signals.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace failing_runs_test {

namespace fs = std::filesystem;

// A PLA of `registers` D flip-flops on one clock, each loading x.
std::string Registers(int registers) {
  std::string pla = "#$ PINS 2 x clk\n#$ NODES " + std::to_string(registers);
  for (int r = 0; r < registers; ++r) pla += " R" + std::to_string(r);
  pla += "\n.i 2\n.o " + std::to_string(2 * registers) + "\n.ilb x clk\n.ob";
  for (int r = 0; r < registers; ++r) pla += " R" + std::to_string(r) + ".D R" + std::to_string(r) + ".C";
  std::string data_row = "1- ", clock_row = "-1 ";
  for (int r = 0; r < registers; ++r) {
    const char* gap = r % 50 == 49 ? " " : "";  // the reader's words are at most 255 characters
    data_row += std::string("10") + gap;
    clock_row += std::string("01") + gap;
  }
  return pla + "\n.p 2\n" + data_row + "\n" + clock_row + "\n.e\n";
}

// A combinational PLA of `outputs` outputs, each an input's copy: 2 x outputs I/O.
std::string Copies(int outputs) {
  std::string pla = "#$ PINS " + std::to_string(2 * outputs);
  for (int k = 0; k < outputs; ++k) pla += " i" + std::to_string(k) + " o" + std::to_string(k);
  pla += "\n.i " + std::to_string(outputs) + "\n.o " + std::to_string(outputs) + "\n.ilb";
  for (int k = 0; k < outputs; ++k) pla += " i" + std::to_string(k);
  pla += "\n.ob";
  for (int k = 0; k < outputs; ++k) pla += " o" + std::to_string(k);
  pla += "\n.p " + std::to_string(outputs) + "\n";
  for (int k = 0; k < outputs; ++k) {
    pla += std::string(k, '-') + "1" + std::string(outputs - k - 1, '-') + " " + std::string(k, '0') + "1" +
           std::string(outputs - k - 1, '0') + "\n";
  }
  return pla + ".e\n";
}

// "At least 8 of 14 inputs are 1" as its 3003 products of eight literals (its complement,
// at least 7 of them 0, is 3432): past the bound on one equation's products in both phases,
// and no chain of small nodes computes it (a comparator a > b of as many products is one).
std::string Threshold8Of14() {
  constexpr int kInputs = 14, kOnes = 8;
  std::string names, rows;
  int count = 0;
  for (int k = 0; k < kInputs; ++k) names += " i" + std::to_string(k);
  for (unsigned mask = 0; mask < (1u << kInputs); ++mask) {
    if (__builtin_popcount(mask) != kOnes) continue;
    for (int k = 0; k < kInputs; ++k) rows += (mask >> k & 1u) != 0 ? '1' : '-';
    rows += " 1\n";
    ++count;
  }
  return "#$ PINS " + std::to_string(kInputs + 1) + names + " maj\n.i " + std::to_string(kInputs) +
         "\n.o 1\n.ilb" + names + "\n.ob maj\n.p " + std::to_string(count) + "\n" + rows + ".e\n";
}

const char* const kConflict =
    "#$ PINS 7 x s e f clk g A\n#$ NODES 1 B\n.i 6\n.o 7\n.ilb x s e f clk g\n"
    ".ob A.D A.C A.AP A.OE B.D B.C B.CE\n.p 5\n1----- 1000100\n----1- 0100000\n"
    "-1---- 0010000\n--11-- 0001000\n---111 0000011\n.e\n";
const char* const kCounter =
    "#$ PINS 3 clk q0 q1\n.i 3\n.o 4\n.ilb clk q0 q1\n.ob q0.D q0.C q1.D q1.C\n.p 4\n"
    "-0- 1000\n1-- 0101\n-10 0010\n-01 0010\n.e\n";

struct Case {
  const char* name;
  std::vector<std::string> words;  // after the program's path
  const char* design;              // written as d.tt2 when not null
  int code;
  const char* message;
  bool reads_design = true;     // false: the run never reads its design
  bool interrupt = false;       // SIGINT raised during the first placement pass
  const char* input = nullptr;  // an earlier output that the run reads, so keeps
};

// A placement pass that takes a Ctrl-C while it runs (and fails, as the unbuilt one does).
class InterruptedPlacement final : public PlacementStage {
 public:
  int FitPlace(CpldRun& /*run*/, fitkit::Fct& /*fct*/) override {
    std::raise(SIGINT);
    return pass_state::kPlacementFailed;
  }
  void CascadeSplit(CpldRun& /*run*/, fitkit::Fct& /*fct*/, int /*input_limit*/) override {}
  void NodeAssignDrop(CpldRun& /*run*/, const fitkit::Fct& /*fct*/) override {}
  void GlobalOeNodes(CpldRun& /*run*/, fitkit::Fct& /*fct*/) override {}
  void RaiseUimBlockIndices(CpldRun& /*run*/) override {}
};

class FailingRuns : public ::testing::TestWithParam<Case> {};

TEST_P(FailingRuns, EndNonZeroWithTheirMessageAndLeaveNoOutputs) {
  const Case& c = GetParam();
  test_support::ScopedWorkDir dir;
  const char* old_tmp = std::getenv("TMPDIR");
  const std::string saved_tmp = old_tmp != nullptr ? old_tmp : "";
  fs::create_directory(dir.path() / "tmp");
  setenv("TMPDIR", (dir.path() / "tmp").c_str(), 1);
  unsetenv("FITTERDIR");
  if (c.design != nullptr) std::ofstream(dir.path() / "d.tt2") << c.design;
  // Outputs of an earlier run of the same base, and of another base.
  for (const char* ext : {".jed", ".tt3", ".pin", ".io", ".fit"}) {
    std::ofstream(dir.path() / (std::string("d") + ext)) << "earlier\n";
    std::ofstream(dir.path() / (std::string("other") + ext)) << "other\n";
  }
  std::optional<SavedSignals> signals(std::in_place);

  std::ostringstream console;
  CpldRun run(Qzv7180Device(), console);
  run.program_dir = std::string(DROM_SHARED_DIR) + "/";
  std::vector<std::string> argv{"zorn7180"};
  argv.insert(argv.end(), c.words.begin(), c.words.end());
  InterruptedPlacement interrupted;
  if (c.interrupt) run.placement = &interrupted;
  const int code = FitMain(run, argv);

  signals.reset();
  if (old_tmp != nullptr)
    setenv("TMPDIR", saved_tmp.c_str(), 1);
  else
    unsetenv("TMPDIR");

  EXPECT_EQ(code, c.code) << console.str();
  EXPECT_NE(code % 256, 0);
  EXPECT_NE(console.str().find(c.message), std::string::npos) << console.str();
  EXPECT_TRUE(fs::is_empty(dir.path() / "tmp"));
  for (const char* ext : {".jed", ".tt3", ".pin", ".io"}) {
    const std::string name = std::string("d") + ext;
    const bool stays = !c.reads_design || (c.input != nullptr && name == c.input);
    EXPECT_EQ(fs::exists(dir.path() / name), stays) << name;
    if (stays) {
      EXPECT_EQ(test_support::read_text(dir.path() / name), "earlier\n") << name;
    }
    EXPECT_EQ(test_support::read_text(dir.path() / ("other" + std::string(ext))), "other\n") << ext;
  }
  // A run that never read its design leaves the earlier report as it was.
  if (!c.reads_design) {
    EXPECT_EQ(test_support::read_text(dir.path() / "d.fit"), "earlier\n");
  }
  if (c.design != nullptr) {
    EXPECT_EQ(test_support::read_text(dir.path() / "d.tt2"), c.design);
  }
}

const std::string k129 = Registers(129);
const std::string kTooManyPins = Copies(45);  // 90 I/O on a package of 84
const std::string kThreshold = Threshold8Of14();

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingRuns,
    ::testing::Values(
        Case{"NoArgument", {}, nullptr, fit_error::kUsage, " Usage: ", false},
        Case{"BadCrit",
             {"d.tt2", "-crit", "fast"},
             kCounter,
             fit_error::kUsage,
             "allowed values for -crit are AREA/SPEED/SPEED_AREA/AREA_SPEED",
             false},
        // The design's name mistyped: its base is that of the earlier fit, whose files stay.
        Case{"MistypedInput",
             {"-i", "d.tt", "-dev", "P7180Q100"},
             kCounter,
             fit_error::kInputNotFound,
             "Error - File not found : d.tt\n",
             false},
        // A netlist under a PLA's name: named for what it is, with the item that reads it.
        Case{"NetlistReadAsPla",
             {"d.tt2"},
             "(edif d\n  (edifVersion 2 0 0))\n",
             fit_error::kUsage,
             "Error - Not a PLA file : d.tt2 is an EDIF netlist: give its format with -strategy ifmt edif\n",
             false},
        Case{"UnreadableInput",
             {"d.tt2"},
             ".i 2\n.o 1\n.p 1\n1 1\n.e\n",
             fit_error::kInputNotRead,
             "Reading input file failed"},
        Case{"UnopenableCommandFile",
             {"-c", "missing.cmd"},
             kCounter,
             fit_error::kFileOpen,
             "Can not open missing.cmd File",
             false},
        Case{"ControlConflict", {"d.tt2"}, kConflict, fit_error::kNoFit, "# ERROR : Conflict between "},
        Case{"IoBudget", {"d.tt2"}, kTooManyPins.c_str(), fit_error::kNoFit, "# ERROR : Design has 90 IOs."},
        // Past the bound on one equation's product terms, also in its complement, and no
        // chain: refused before its minimisation, the equation named.
        Case{"EquationTermBound",
             {"d.tt2"},
             kThreshold.c_str(),
             fit_error::kLogicCells,
             "# ERROR : Equation maj has 3003 product terms, more than the fitter takes in one equation (2048).\n"},
        Case{"Registers",
             {"d.tt2"},
             k129.c_str(),
             fit_error::kRegisters,
             "# ERROR : Design has 129 flip flop, latch or tristate."},
        Case{"NoPlacement", {"d.tt2"}, kCounter, fit_error::kPlacement, " Design does not fit \n"},
        // The pin file of the earlier fit is an input of this run.
        Case{"NoPlacementWithThePinFile",
             {"d.tt2", "-strategy", "pinfile", "d.pin", "-preassign", "keep"},
             kCounter,
             fit_error::kPlacement,
             " Design does not fit \n",
             true,
             false,
             "d.pin"},
        Case{"Interrupted",
             {"d.tt2"},
             kCounter,
             fit_error::kInterrupted,
             "\nUser Interruption\n",
             true,
             true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace failing_runs_test
}  // namespace drom::cpld
