// The files of a run as the program writes them: every output that cannot be written (a
// directory in its place, a read-only directory) ends the run with its documented exit code
// and leaves no temporary and no file of this run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/frame/fit_main.hpp"
#include "fitters/cpld/output/cpld_outputs.hpp"
#include "fitters/cpld/place/placement_stage.hpp"
#include "fitters/cpld/tests/saved_signals.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "tests/support/without_file_rights.hpp"

namespace drom::cpld {
namespace output_files_test {

namespace fs = std::filesystem;

// A two-bit counter in the fitter's PLA form.
const char* const kCounter =
    "#$ TOOL DROM\n#$ PINS 3 clk q0 q1\n.i 3\n.o 4\n.ilb clk q0 q1\n.ob q0.D q0.C q1.D q1.C\n.p 4\n"
    "-0- 1000\n1-- 0101\n-10 0010\n-01 0010\n.e\n";

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename() != "tools") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One run of a fitter build's main in process, with its temporary files in `dir`/tmp.
struct ProgramCall {
  std::ostringstream console;
  int code = -1;

  ProgramCall(const DeviceModel& model, const fs::path& dir, std::vector<std::string> argv) {
    fs::create_directories(dir / "tmp");
    test_support::ScopedEnv tmpdir("TMPDIR", (dir / "tmp").c_str());
    test_support::ScopedEnv fitterdir("FITTERDIR", nullptr);
    SavedSignals signals;
    CpldRun run(model, console);
    run.program_dir = std::string(DROM_SHARED_DIR) + "/";
    run.placement = &CpldPlacement();
    run.outputs = &CpldOutputs();
    code = FitMain(run, argv);
  }
};

// An output that cannot be written: `taken` (relative to the run's directory) is a directory
// (in place of the output, or, when read_only, one the run may not write in).
struct FailCase {
  const char* name;
  bool qzv7140;
  const char* taken;
  bool read_only;
  int code;
  const char* message;
};

void PrintTo(const FailCase& c, std::ostream* out) { *out << c.name; }

// The outputs of base "d" that an earlier run left (the report among them).
const std::vector<std::string> kEarlier = {"d.jed", "d.tt3", "d.pin", "d.io", "d.vo", "d.sdo", "d.fit"};

const FailCase kFailCases[] = {
    {"JedecIsADirectory", false, "d.jed", false, fit_error::kJedec, " Design does not fit \n"},
    {"FittedPlaIsADirectory", false, "d.tt3", false, fit_error::kFileOpen, "Can not Open File : "},
    {"VerilogModelIsADirectory", false, "d.vo", false, fit_error::kFileOpen, "Can not Open File : "},
    {"DelayFileIsADirectory", false, "d.sdo", false, fit_error::kFileOpen, "Can not Open File : "},
    {"ReportIsADirectory", false, "d.fit", false, fit_error::kFileOpen, "Cannot open  file "},
    {"NamedJedecIsADirectory", true, "named.jed", false, fit_error::kJedec, " Design does not fit \n"},
    {"NamedJedecInAReadOnlyDirectory", true, "locked", true, fit_error::kJedec, " Design does not fit \n"},
    {"ReadOnlyOutputDirectory", false, "out", true, fit_error::kFileOpen, "Cannot open  file "},
};

class OutputFailure : public test_support::ScratchDirTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(OutputFailure, EndsWithItsCodeAndLeavesNoFileOfTheRun) {
  const FailCase& c = GetParam();
  // The outputs go to out/ when that is the directory taken, else beside the design.
  const fs::path out = std::string(c.taken) == "out" ? dir_ / "out" : dir_;
  fs::create_directories(out);
  std::ofstream(dir_ / "d.tt2") << kCounter;
  for (const std::string& name : kEarlier) std::ofstream(out / name) << "earlier\n";
  std::ofstream(out / "other.jed") << "other\n";
  const fs::path taken = dir_ / c.taken;
  if (c.read_only) {
    fs::create_directories(taken);
    std::ofstream(taken / "named.jed") << "earlier\n";
  } else {
    fs::remove(taken);
    fs::create_directory(taken);
  }
  std::vector<std::string> argv = {c.qzv7140 ? "zorn7140" : "zorn7180", "-i", (dir_ / "d.tt2").string(), "-o",
                                   (out / "d").string()};
  for (const char* word : {"-strategy", "Verilog_sim", "sdf"}) argv.emplace_back(word);
  if (c.qzv7140) {
    const std::string named = std::string(c.read_only ? "locked/" : "") + "named.jed";
    for (const std::string& word :
         {std::string("-strategy"), std::string("jedec_file"), (dir_ / named).string()})
      argv.push_back(word);
  }
  const std::vector<std::string> before = Names(c.read_only ? taken : out);
  std::optional<ProgramCall> call;
  if (c.read_only) {
    ::chmod(taken.c_str(), 0555);
    test_support::WithoutFileRights no_rights;
    call.emplace(c.qzv7140 ? Qzv7140Device() : Qzv7180Device(), dir_ / "scratch", argv);
    ::chmod(taken.c_str(), 0755);
  } else {
    call.emplace(c.qzv7140 ? Qzv7140Device() : Qzv7180Device(), dir_ / "scratch", argv);
  }
  const std::string console = call->console.str();
  EXPECT_EQ(call->code, c.code) << console;
  EXPECT_NE(console.find(c.message), std::string::npos) << console;
  EXPECT_EQ(console.find(" Design fits successfully"), std::string::npos) << console;
  EXPECT_TRUE(fs::is_empty(dir_ / "scratch" / "tmp"));
  EXPECT_EQ(test_support::read_text(out / "other.jed"), "other\n");
  if (c.read_only) {
    // Nothing can change in a directory the run may not write in: the earlier files stay.
    EXPECT_EQ(Names(taken), before);
    for (const std::string& name : before)
      EXPECT_EQ(test_support::read_text(taken / name), name == "other.jed" ? "other\n" : "earlier\n") << name;
    if (taken == out) return;
  }
  // The run's own outputs are gone with those of the earlier run, the report excepted (it
  // says the design does not fit); no temporary is left beside them.
  std::vector<std::string> left = {"d.tt2", "other.jed", "scratch"};
  if (out != dir_) left = {"other.jed"};
  if (!c.read_only) left.push_back(c.taken);
  if (std::string(c.taken) != "d.fit") left.push_back("d.fit");
  if (c.read_only && taken != out) left.push_back(c.taken);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Names(out), left);
  if (std::string(c.taken) != "d.fit") EXPECT_NE(test_support::read_text(out / "d.fit"), "earlier\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFailure, ::testing::ValuesIn(kFailCases),
                         [](const ::testing::TestParamInfo<FailCase>& info) {
                           return std::string(info.param.name);
                         });

// A pin file that cannot be written is reported and skipped: the fit stands (exit 0) with
// every other output in place, the other pin file included, and no temporary is left.
class PinFileFailure : public test_support::ScratchDirTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PinFileFailure, IsReportedAndTheFitStands) {
  const std::string taken = GetParam();
  std::ofstream(dir_ / "d.tt2") << kCounter;
  fs::create_directory(dir_ / taken);
  const ProgramCall call(Qzv7180Device(), dir_ / "scratch",
                         {"zorn7180", "-i", (dir_ / "d.tt2").string(), "-o", (dir_ / "d").string()});
  const std::string console = call.console.str();
  EXPECT_EQ(call.code, 0) << console;
  EXPECT_NE(console.find("Can not open " + (dir_ / taken).string() + " file\n"), std::string::npos) << console;
  EXPECT_NE(console.find(" Design fits successfully"), std::string::npos) << console;
  EXPECT_TRUE(fs::is_empty(dir_ / "scratch" / "tmp"));
  EXPECT_TRUE(fs::is_directory(dir_ / taken));
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"d.fit", "d.io", "d.jed", "d.pin", "d.tt2", "d.tt3", "scratch"}));
  const std::string other = taken == "d.pin" ? "d.io" : "d.pin";
  EXPECT_NE(test_support::read_text(dir_ / other).find("CHIP"), std::string::npos);
  EXPECT_NE(test_support::read_text(dir_ / "d.fit").find("Design FITS"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, PinFileFailure, ::testing::Values("d.pin", "d.io"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "d.pin" ? "PinFile" : "BlockPinFile";
                         });

}  // namespace output_files_test
}  // namespace drom::cpld
