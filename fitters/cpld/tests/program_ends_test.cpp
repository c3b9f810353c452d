// How zorn7180 runs end, as a user starts it (the compiler, by hand, a launcher), in a
// scratch directory with an earlier fit's files beside it: a design path with blanks is one
// file name; a fit stopped by SIGTERM or SIGHUP, or a compile stopped during its fit, leaves
// no result, no earlier one and no temporary file; a command line the fitter refuses touches
// no file; a launcher reads a relative design path from the caller's directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/frame/fit_main.hpp"
#include "fitters/cpld/tests/saved_signals.hpp"
#include "fitters/cpld/tests/started_program.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace program_ends_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;
using testing::FilesIn;
using testing::kBanner;
using testing::kCounterPla;
using testing::kDashes;
using testing::kFirstPass;
using testing::LongDesign;
using testing::Started;

const fs::path kShared = DROM_SHARED_DIR;
const std::string kInterrupted = "\nUser Interruption\n";

// A counter on pins of the QZV7180's PQFP100, its clock on global clock 1.
const char* const kCounterSource =
    "NAME ctr; PARTNO C1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom;\n"
    "ASSEMBLY Board; LOCATION U1;\n"
    "PIN 23 = clk; PIN 3 = rst; PIN 5 = q0; PIN 6 = q1; PIN 8 = y;\n"
    "q0.d = !q0 & !rst;\nq1.d = (q1 $ q0) & !rst;\n[q0, q1].ck = clk;\ny = q0 & q1 # rst;\n";

// The files a fit of `base` leaves, as an earlier fit left them: the report says it fitted.
const std::vector<std::string> kOutputs = {".jed", ".tt3", ".pin", ".io", ".fit"};
void WriteEarlierFit(const fs::path& base) {
  for (const std::string& extension : kOutputs)
    std::ofstream(base.string() + extension) << (extension == ".fit" ? " Design FITS\n" : "earlier fit\n");
}

// The regular files of a directory as they stand: each name with its identity, time and bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot SnapshotOf(const fs::path& dir) {
  Snapshot snapshot;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    struct stat info {};
    ::stat(entry.path().c_str(), &info);
    snapshot[entry.path().filename().string()] = std::to_string(info.st_ino) + " " +
                                                       std::to_string(info.st_mtim.tv_nsec) + " " +
                                                       read_text(entry.path());
  }
  return snapshot;
}

class ProgramEndsTest : public testing::ProgramDirTest {};

// `drom -j` of "my designs/x y.pld" from the directory above: the compiler hands the fitter
// "my designs/x y.tt2" as one argument, and the fitter reads that file and writes its outputs
// beside it under "x y" (the report's head shows the command with the path quoted). The
// outputs of the design "y" in the same directory stay as they were. Then locate7180 fits
// the same ".tt2" by its path relative to the caller's directory: the outputs come back
// beside the design, and nothing is written beside the programs.
TEST_F(ProgramEndsTest, ADesignPathWithBlanksIsOneFileNameForTheCompilerAndTheLauncher) {
  const fs::path project = dir_ / "my designs";
  fs::create_directories(project);
  std::ofstream(project / "x y.pld") << kCounterSource;
  WriteEarlierFit(project / "y");
  const auto others = [&] {
    Snapshot files = SnapshotOf(project);
    std::erase_if(files, [](const auto& file) { return file.first.starts_with("x y"); });
    return files;
  };
  const Snapshot before = others();
  const ProgramRun run = test_support::drom_run(dir_, "j", "qzv7180q100", "my designs/x y.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(" Design fits successfully\n"), std::string::npos) << run.out;
  for (const std::string& extension : kOutputs)
    EXPECT_TRUE(fs::exists(project / ("x y" + extension))) << extension;
  EXPECT_NE(read_text(project / "x y.fit").find("\nzorn7180 \"my designs/x y.tt2\" -dev P7180Q100\n"),
            std::string::npos)
      << read_text(project / "x y.fit");
  EXPECT_EQ(others(), before);

  for (const std::string& extension : kOutputs) fs::remove(project / ("x y" + extension));
  const std::set<std::string> programs = FilesIn(kShared);
  const ProgramRun located = test_support::run_captured((kShared / "locate7180").string(),
                                                        {"zorn7180", "my designs/x y.tt2"}, dir_ / "tools");
  EXPECT_EQ(located.status, 0) << located.out << located.err;
  EXPECT_NE(located.out.find(" Design fits successfully\n"), std::string::npos) << located.out;
  for (const std::string& extension : kOutputs)
    EXPECT_TRUE(fs::exists(project / ("x y" + extension))) << extension;
  EXPECT_EQ(FilesIn(kShared), programs);
  EXPECT_EQ(others(), before);
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// Runs stopped while they work leave nothing that passes for their result: neither a file
// of this run nor the outputs an earlier fit of the same name left (its report said it
// fitted), and no temporary file. Each run is in a directory of its own with such an earlier
// fit, all at once; each is stopped once the fitter has worked a twentieth of a second after
// its banner, when it is in the middle of reading and preparing the design, and ends there,
// before its first pass.
// - zorn7180 stopped by SIGTERM or SIGHUP (with -silent) as by Ctrl-C: "User Interruption" on
//   the screen and in the report, exit 4, and only the design and the run's report left.
// - A compile (drom -j) whose fitter is killed: the fitter removes nothing itself; the
//   compiler fails the run and removes the JEDEC and pin files.
// - A compile asked to end (SIGTERM to drom): the compiler passes the request on to the
//   fitter, waits for it to settle its files and remove its temporary files, removes what
//   passes for a result and then ends by the signal.
TEST_F(ProgramEndsTest, RunsStoppedDuringAFitLeaveNoResult) {
  enum class Stop { Fitter, FitterKilled, Compiler };
  struct Case {
    const char* dir;
    bool compile;  // drom -j of slow.pld, else zorn7180 on slow.tt2
    std::vector<std::string> options;
    Stop stop;
    int signal_number;
    std::string out_tail;  // from the banner on
    std::set<std::string> left;
  } cases[] = {
      {"term", false, {}, Stop::Fitter, SIGTERM, kBanner + kInterrupted,
       {"slow.fit", "slow.tt2", "tmp"}},
      {"hup_silent", false, {"-silent"}, Stop::Fitter, SIGHUP, kBanner + kInterrupted + "DESIGN FAIL TO FIT\n",
       {"slow.fit", "slow.tt2", "tmp"}},
      {"killed", true, {}, Stop::FitterKilled, SIGKILL, "", {}},
      {"compile_term", true, {}, Stop::Compiler, SIGTERM, "", {"slow.fit", "slow.pla", "slow.pld", "slow.tt2", "tmp"}},
  };
  const std::string library = (kShared / "drom.dl").string();
  std::vector<std::unique_ptr<Started>> runs;
  for (const Case& c : cases) {
    const fs::path dir = dir_ / c.dir;
    fs::create_directories(dir / "tmp");
    std::vector<std::string> words;
    if (c.compile) {
      std::ofstream(dir / "slow.pld") << testing::SlowSource();
      words = {"-ju", library, "qzv7180q100", "slow.pld"};
    } else {
      std::ofstream(dir / "slow.tt2") << testing::SlowDesign();
      words = {"slow.tt2"};
    }
    words.insert(words.end(), c.options.begin(), c.options.end());
    WriteEarlierFit(dir / "slow");
    fs::current_path(dir);
    runs.push_back(std::make_unique<Started>((kShared / (c.compile ? "drom" : "zorn7180")).string(), words,
                                             (dir / "tmp").string()));
    fs::current_path(dir_);
    ASSERT_TRUE(runs.back()->started());
  }
  const long twentieth_of_a_second = ::sysconf(_SC_CLK_TCK) / 20;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const Case& c = cases[k];
    Started& run = *runs[k];
    ASSERT_TRUE(run.ReadUntil(kBanner)) << run.out();
    const pid_t fitter = c.compile ? run.Child() : run.pid();
    ASSERT_NE(fitter, 0);
    ASSERT_TRUE(run.WorkFor(twentieth_of_a_second, fitter));
    if (c.stop == Stop::Compiler) {
      run.Signal(c.signal_number);
    } else {
      ::kill(fitter, c.signal_number);
    }
  }
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.dir);
    Started& run = *runs[k];
    const fs::path dir = dir_ / c.dir;
    const int status = run.Wait();
    for (const char* result : {"slow.jed", "slow.pin", "slow.io", "slow.tt3"})
      EXPECT_FALSE(fs::exists(dir / result)) << result;
    if (c.stop == Stop::FitterKilled) {
      EXPECT_EQ(status, 1) << run.out();
      EXPECT_NE(run.out().find("Fitter could not fit design"), std::string::npos) << run.out();
      continue;  // a killed fitter leaves its temporary files
    }
    if (c.stop == Stop::Compiler) {
      EXPECT_EQ(status, -1) << run.out();
      EXPECT_EQ(run.ended_by(), SIGTERM);
      EXPECT_NE(run.out().find(kInterrupted), std::string::npos) << run.out();
      EXPECT_NE(run.out().find("Fitter could not fit design"), std::string::npos) << run.out();
    } else {
      EXPECT_EQ(status, fit_error::kInterrupted) << run.out();
      EXPECT_EQ(run.out(), c.out_tail);
    }
    const std::string report = read_text(dir / "slow.fit");
    EXPECT_NE(report.find(kInterrupted), std::string::npos) << report;
    EXPECT_EQ(report.find("Design FITS"), std::string::npos) << report;
    EXPECT_EQ(FilesIn(dir), c.left);
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  }
}

// A design of more pins than the package has: every output on a pin of its own.
std::string WiderThanThePackage() {
  std::string text = "NAME wide; PARTNO W1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom;\n"
                     "ASSEMBLY Board; LOCATION U1;\nPIN 1 = a; PIN 2 = b;\n";
  for (int k = 0; k < 120; ++k) text += "PIN " + std::to_string(k + 3) + " = y" + std::to_string(k) + ";\n";
  for (int k = 0; k < 120; ++k) text += "y" + std::to_string(k) + " = " + (k % 2 == 0 ? "a & b" : "a # b") + ";\n";
  return text;
}

// A compile that fails leaves nothing that passes for its result, whichever name it
// carries: the fitter's results named after the source ("c", its design named "d") and the
// run's absolute and signal files. The design, its listing and what blocks a name stay.
// - A design wider than the package, with option a: the fitter fails after the output phase
//   wrote the absolute and signal files.
// - After a compile that fitted, the same source fails before the fitter: the output
//   phase cannot write the fitter's PLA (a directory at its name, as a full disk would).
TEST_F(ProgramEndsTest, ACompileThatFailsLeavesNoResultOfAnyName) {
  const std::string library = (kShared / "drom.dl").string();
  std::string named_d = kCounterSource;
  named_d.replace(named_d.find("NAME ctr"), 8, "NAME d");
  struct Case {
    const char* what;
    std::string source;
    const char* letters;
    const char* blocked;  // a directory made after the first compile, or none
    std::vector<std::string> results;
  } cases[] = {
      {"wider than the package", WiderThanThePackage(), "ja", nullptr,
       {"c.jed", "c.pin", "c.io", "c.tt3", "c.abs", "c.sim", "wide.jed", "wide.pin", "wide.io", "wide.tt3"}},
      {"the fitter's PLA blocked", named_d, "j", "c.tt2",
       {"c.jed", "c.pin", "c.io", "c.tt3", "d.jed", "d.pin", "d.io", "d.tt3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = dir_ / (c.blocked != nullptr ? "blocked" : "wide");
    fs::create_directories(dir);
    std::ofstream(dir / "c.pld") << c.source;
    if (c.blocked != nullptr) {
      const ProgramRun earlier = test_support::drom_run(dir, c.letters, "qzv7180q100", "c.pld");
      ASSERT_EQ(earlier.status, 0) << earlier.out << earlier.err;
      for (const char* result : {"c.jed", "c.pin", "c.io", "c.tt3"}) ASSERT_TRUE(fs::exists(dir / result)) << result;
      fs::remove(dir / c.blocked);
      fs::create_directories(dir / c.blocked);
    }
    for (const std::string& result : c.results)
      if (!fs::exists(dir / result)) std::ofstream(dir / result) << "earlier\n";
    const ProgramRun run = test_support::drom_run(dir, c.letters, "qzv7180q100", "c.pld");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    for (const std::string& result : c.results) EXPECT_FALSE(fs::exists(dir / result)) << result;
    EXPECT_EQ(read_text(dir / "c.pld"), c.source);
    if (c.blocked != nullptr) {
      EXPECT_TRUE(fs::is_directory(dir / c.blocked));
    }
  }
}

// zorn7180 stopped inside the first placement pass of a design whose fit works for minutes
// (its next pass boundary far away): each of Ctrl-C, SIGTERM and SIGHUP ends it at once, not
// at the next pass. The verdict is counted in the fitter's processor time after the signal
// (at most 10 s, a bound far below the minutes the whole fit works, whatever the machine's
// speed): exit 4, "User Interruption", and no output of the run or of an earlier one, no
// ".part" file and no temporary file left.
TEST_F(ProgramEndsTest, AnInterruptionInsideALongPassEndsTheFitAtOnce) {
  const long bound = 10 * ::sysconf(_SC_CLK_TCK);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const fs::path dir = dir_ / ("long" + std::to_string(signal_number));
    fs::create_directories(dir / "tmp");
    std::ofstream(dir / "long.tt2") << LongDesign();
    WriteEarlierFit(dir / "long");
    fs::current_path(dir);
    Started run((kShared / "zorn7180").string(), {"long.tt2"}, (dir / "tmp").string());
    fs::current_path(dir_);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.ReadUntil(kFirstPass)) << run.out();
    ASSERT_TRUE(run.WorkFor(::sysconf(_SC_CLK_TCK) / 10));  // inside the pass's placement
    long after_signal = 0;
    const int status = run.SignalAndWait(signal_number, after_signal);
    ASSERT_GE(after_signal, 0) << "the fit ended before the signal: " << run.out();
    EXPECT_LT(after_signal, bound) << "processor ticks after the signal";
    EXPECT_EQ(status, fit_error::kInterrupted) << run.out();
    EXPECT_NE(run.out().find(kInterrupted), std::string::npos) << run.out();
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"long.fit", "long.tt2", "tmp"}));
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  }
}

// Every command line the fitter refuses, whether it finds the fault while it builds the
// command (a malformed strategy item, a third bare word), while it parses it, while it
// checks the options or when the design is in another format than the one given (a netlist
// or an equation file read as a PLA), or cannot open a command file, ends without a fit and touches no
// file: the earlier fit's outputs and report stay exactly as they were, and no temporary
// file is left. (The program's main in process: a start of the built program per row would
// cost more than the rows.)
TEST_F(ProgramEndsTest, ARefusedCommandLineTouchesNoFile) {
  std::ofstream(dir_ / "ctr.tt2") << kCounterPla;
  WriteEarlierFit(dir_ / "ctr");
  std::ofstream(dir_ / "bad.cmd") << "ctr.tt2 -strategy security\n";
  // Files of another format under the design's base name, given without their format.
  std::ofstream(dir_ / "ctr.edn") << "(edif ctr (edifVersion 2 0 0) (edifLevel 0))\n";
  std::ofstream(dir_ / "ctr.eqn") << "INORDER = a;\nOUTORDER = y;\ny = a;\n";
  const Snapshot before = SnapshotOf(dir_);
  struct Case {
    std::vector<std::string> words;
    int code;
  } cases[] = {
      {{"ctr.tt2", "-strategy"}, fit_error::kUsage},
      {{"ctr.tt2", "-strategy", "security"}, fit_error::kUsage},
      {{"ctr.tt2", "-strategy", "security", "=", "-dev", "x"}, fit_error::kUsage},
      {{"ctr.tt2", "-strategy", "abcdefghijkl=on"}, fit_error::kUsage},
      {{"ctr.tt2", "out", "more"}, fit_error::kUsage},
      {{"ctr.tt2", "-c"}, fit_error::kUsage},
      {{"-c", "bad.cmd"}, fit_error::kUsage},
      {{"-c", "missing.cmd"}, fit_error::kFileOpen},
      {{"-dev", "P7180Q100"}, fit_error::kUsage},
      {{"ctr.tt2", "-crit", "bogus"}, fit_error::kUsage},
      {{"ctr.tt2", "-ifmt", "palasm"}, fit_error::kUsage},
      {{"ctr.tt2", "-tt", "maybe"}, fit_error::kUsage},
      {{"-i", "ctr.tt2", "-debug", "x"}, fit_error::kUsage},
      {{"ctr.tt2", "-silent", "-strategy", "-x"}, fit_error::kUsage},
      {{"ctr.tt2", "-silent", "-crit", "bogus"}, fit_error::kUsage},
      {{"ctr.edn"}, fit_error::kUsage},
      {{"ctr.eqn", "-strategy", "ifmt", "tt"}, fit_error::kUsage},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += " " + word;
    SCOPED_TRACE(line);
    std::vector<std::string> argv{"zorn7180"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    std::ostringstream console;
    CpldRun run(Qzv7180Device(), console);
    SavedSignals signals;
    EXPECT_EQ(FitMain(run, argv), c.code) << console.str();
    EXPECT_EQ(SnapshotOf(dir_), before);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  }
}

}  // namespace program_ends_test
}  // namespace drom::cpld
