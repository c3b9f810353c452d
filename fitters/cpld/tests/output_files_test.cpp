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
  bool reads_design = true;  // false: the run ends before it reads its design
};

void PrintTo(const FailCase& c, std::ostream* out) { *out << c.name; }

// The outputs of base "d" that an earlier run left (the report among them).
const std::vector<std::string> kEarlier = {"d.jed", "d.tt3", "d.pin", "d.io", "d.vo", "d.sdo", "d.fit"};

const FailCase kFailCases[] = {
    {"JedecIsADirectory", false, "d.jed", false, fit_error::kJedec, " Design does not fit \n"},
    {"FittedPlaIsADirectory", false, "d.tt3", false, fit_error::kFileOpen, "Can not Open File : "},
    {"VerilogModelIsADirectory", false, "d.vo", false, fit_error::kFileOpen, "Can not Open File : "},
    {"DelayFileIsADirectory", false, "d.sdo", false, fit_error::kFileOpen, "Can not Open File : "},
    {"ReportIsADirectory", false, "d.fit", false, fit_error::kFileOpen, "Cannot open  file ", false},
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
  // A run that never read its design touches no file: the earlier outputs stay.
  if (!c.reads_design) {
    for (const std::string& name : kEarlier)
      if (name != c.taken) {
        EXPECT_EQ(test_support::read_text(out / name), "earlier\n") << name;
      }
    return;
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
  if (std::string(c.taken) != "d.fit") {
    EXPECT_NE(test_support::read_text(out / "d.fit"), "earlier\n");
  }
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

// Failing runs among the files of an earlier fit of their base. A run that never read its
// design (a mistyped input name, an option refused) touches no file: every earlier file
// stays as it was, the report included. A run that read its design and, with -strategy
// pinfile, the earlier fit's pin file removes the earlier outputs but that pin file, an
// input of the run, and writes its own report.
struct KeepCase {
  const char* name;
  std::vector<std::string> words;  // after the program's name; "<dir>/" stands for the run's directory
  const char* design;              // d.tt2
  int code;
  std::vector<std::string> kept;  // the earlier files that stay as they were
};

void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }

// Two outputs that depend on each other's enable: the fitter refuses the design in preparation.
const char* const kConflict =
    "#$ PINS 7 x s e f clk g A\n#$ NODES 1 B\n.i 6\n.o 7\n.ilb x s e f clk g\n"
    ".ob A.D A.C A.AP A.OE B.D B.C B.CE\n.p 5\n1----- 1000100\n----1- 0100000\n"
    "-1---- 0010000\n--11-- 0001000\n---111 0000011\n.e\n";

const KeepCase kKeepCases[] = {
    {"MistypedInput",
     {"-i", "<dir>/d.tt", "-dev", "P7180Q100"},
     kCounter,
     fit_error::kInputNotFound,
     kEarlier},
    {"RefusedOption", {"-i", "<dir>/d.tt2", "-crit", "fast"}, kCounter, fit_error::kUsage, kEarlier},
    {"PinFileRead",
     {"-i", "<dir>/d.tt2", "-strategy", "pinfile", "<dir>/d.pin", "-preassign", "keep"},
     kConflict,
     fit_error::kNoFit,
     {"d.pin"}},
};

class KeptFiles : public test_support::ScratchDirTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeptFiles, FailedRunsRemoveNoInputAndNothingOfARunThatReadNoDesign) {
  const KeepCase& c = GetParam();
  std::ofstream(dir_ / "d.tt2") << c.design;
  const std::string pins = "CHIP \"" + (dir_ / "d").string() + "\" ASSIGNED TO AN PQFP100\nA\t\t\t\t\t: 95\n";
  for (const std::string& name : kEarlier)
    std::ofstream(dir_ / name) << (name == "d.pin" ? pins : "earlier\n");
  std::vector<std::string> argv = {"zorn7180"};
  for (std::string word : c.words) {
    if (word.starts_with("<dir>/")) word = (dir_ / word.substr(6)).string();
    argv.push_back(word);
  }
  const ProgramCall call(Qzv7180Device(), dir_ / "scratch", argv);
  EXPECT_EQ(call.code, c.code) << call.console.str();
  EXPECT_TRUE(fs::is_empty(dir_ / "scratch" / "tmp"));
  for (const std::string& name : kEarlier) {
    SCOPED_TRACE(name);
    const bool kept = std::find(c.kept.begin(), c.kept.end(), name) != c.kept.end();
    if (kept) {
      EXPECT_EQ(test_support::read_text(dir_ / name), name == "d.pin" ? pins : "earlier\n");
    } else if (name == "d.fit") {
      EXPECT_NE(test_support::read_text(dir_ / name).find("zorn7180"), std::string::npos);
    } else {
      EXPECT_FALSE(fs::exists(dir_ / name));
    }
  }
  EXPECT_EQ(test_support::read_text(dir_ / "d.tt2"), c.design);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptFiles, ::testing::ValuesIn(kKeepCases),
                         [](const ::testing::TestParamInfo<KeepCase>& info) {
                           return std::string(info.param.name);
                         });

// The report, ".pin" and ".io" of three designs with their clock on a global clock pin, one
// per build, against golden files (fixtures/golden; DROM_UPDATE_GOLDEN rewrites them): the
// run's directory reads as "<dir>", and the report's lines that hold the date or the run
// time are left out.
struct GoldenCase {
  const char* design;
  const DeviceModel& (*model)();
  const char* device;
};

std::string Normalized(std::string text, const std::string& dir, bool report) {
  for (std::size_t at = text.find(dir); at != std::string::npos; at = text.find(dir, at))
    text.replace(at, dir.size(), "<dir>");
  if (!report) return text;
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (line.find(",running ") == std::string::npos && line.find(" completed in ") == std::string::npos)
      kept += line + "\n";
  return kept;
}

class GoldenOutputs : public test_support::ScratchDirTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenOutputs, ReportAndPinFilesAsWritten) {
  const GoldenCase& c = GetParam();
  const fs::path golden = fs::path(DROM_SOURCE_DIR) / "fitters/cpld/tests/fixtures/golden";
  const std::string design = c.design;
  fs::copy_file(golden / (design + ".tt2"), dir_ / (design + ".tt2"));
  const ProgramCall call(c.model(), dir_ / "scratch",
                         {"zorn", "-i", (dir_ / (design + ".tt2")).string(), "-dev", c.device});
  ASSERT_EQ(call.code, 0) << call.console.str();
  for (const char* extension : {".fit", ".pin", ".io"}) {
    SCOPED_TRACE(extension);
    const std::string text =
        Normalized(test_support::read_text(dir_ / (design + extension)), dir_.string(), std::string(extension) == ".fit");
    const fs::path file = golden / (design + extension);
    if (std::getenv("DROM_UPDATE_GOLDEN") != nullptr) std::ofstream(file, std::ios::binary) << text;
    EXPECT_EQ(text, test_support::read_text(file));
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, GoldenOutputs,
                         ::testing::Values(GoldenCase{"counter7180", &Qzv7180Device, "P7180Q100"},
                                           GoldenCase{"toggle7140", &Qzv7140Device, "P7140C84"},
                                           GoldenCase{"enable7120", &Qzv7120Device, "P7120C44"}),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           return std::string(info.param.design);
                         });

}  // namespace output_files_test
}  // namespace drom::cpld
