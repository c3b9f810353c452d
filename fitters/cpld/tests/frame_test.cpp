// The zorn7180 program frame: the command string and its strategy items, command files,
// the limits of the command line, the exit codes of the frame's own failures, -silent,
// the recovery point (kit aborts, the minimizer's fatal end, an interruption), the fault
// signals and the file name helpers. Runs are in process (FitMain on a CpldRun with a
// captured console, a test double in place of the fit command where a run must fit or
// fail in a given way); one test runs the built program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/frame/fit_command_line.hpp"
#include "fitters/cpld/frame/fit_main.hpp"
#include "fitters/cpld/frame/fit_names.hpp"
#include "fitters/cpld/frame/fit_signals.hpp"
#include "fitters/cpld/tests/saved_signals.hpp"
#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/minimizer/cube/cube_policy.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace frame_test {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

const std::string kBanner = "Quarn QZV7180AS Fitter Version 1.8.7.8 (02-05-03)\n";
const std::string kUsageHead = " Usage: zorn7180 [-i] input_file[.tt2] {options}\n";

// An argument vector: the program's path, then the words.
Words Argv(const Words& words) {
  Words argv{"/opt/drom/Shared/zorn7180"};
  argv.insert(argv.end(), words.begin(), words.end());
  return argv;
}

struct MainRun {
  int code = -1;
  std::string out;
  std::string err;
  int fit_calls = 0;
  fitkit::ParamList params;  // what the fit command received
};

// A fit command that records its parameters, then does what `act` says (the fit's result).
using Act = std::function<int(CpldRun&)>;

int Fits(CpldRun& run) {
  run.settings.output_base = "a";
  fitkit::MsgPrint(run.kit, "fitting a\n");
  return 1;
}
int FailsPlainly(CpldRun& run) {
  fitkit::MsgPrint(run.kit, "no fit\n");
  return 0;
}

// A scratch directory as the current directory, its "tmp" the temporary directory
// (FITTERDIR unset), and the process's signal handlers kept.
class FrameTest : public ::testing::Test {
 protected:
  MainRun RunMain(const Words& words, const Act& act = FailsPlainly) {
    std::ostringstream console;
    std::ostringstream errors;
    CpldRun run(Qzv7180Device(), console);
    run.kit.standard_error = &errors;
    MainRun result;
    result.code = FitMain(run, Argv(words), [&](CpldRun& r, fitkit::ParamList& params) {
      ++result.fit_calls;
      result.params = params;
      return act(r);
    });
    result.out = console.str();
    result.err = errors.str();
    EXPECT_TRUE(TempFiles().empty()) << TempFiles().front();
    return result;
  }

  // What the runs left in the temporary directory.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp_))
      names.push_back(entry.path().string());
    return names;
  }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_.path() / name, std::ios::binary) << text;
  }

  static std::string MakeDir(const fs::path& path) {
    fs::create_directories(path);
    return path.string();
  }

  test_support::ScopedWorkDir dir_;
  std::string tmp_ = MakeDir(dir_.path() / "tmp");
  test_support::ScopedEnv fitterdir_{"FITTERDIR", nullptr};
  test_support::ScopedEnv tmpdir_{"TMPDIR", tmp_.c_str()};
  SavedSignals signals_;
};

std::string Param(const fitkit::ParamList& params, const char* key) {
  return fitkit::ParamGet(&params, key).value_or("<none>");
}

// The command built from the arguments, as the report shows it, with the parameters the fit
// command gets: every argument stays one word, a path with blanks included.
TEST_F(FrameTest, CommandStrings) {
  struct Case {
    Words words;
    std::string command;
  } cases[] = {
      {{"design.tt2", "out", "-dev", "P7180C84"}, "zorn7180 design.tt2 out -dev P7180C84"},
      {{"design.tt2"}, "zorn7180 design.tt2"},
      {{"-i", "design.tt2", "-o", "out"}, "zorn7180 -i design.tt2 -o out"},
      {{"a.tt2", "-strategy", "security=on"}, "zorn7180 a.tt2 -security on"},
      {{"a.tt2", "-strategy", "security", "=", "on"}, "zorn7180 a.tt2 -security on"},
      {{"a.tt2", "-STR", "security", "on"}, "zorn7180 a.tt2 -security on"},
      {{"a.tt2", "-strategy", "security="}, "zorn7180 a.tt2 -security \"\""},
      {{"a.tt2", "-strategy", "Global_OE", "=", "a", "b", "c", "-dev", "x"},
       "zorn7180 a.tt2 -Global_OE a,b,c -dev x"},
      {{"a.tt2", "-strategy", "Global_OE", "=a", "b"}, "zorn7180 a.tt2 -Global_OE a,b"},
      {{"a.tt2", "-strategy", "abcdefghijk=abcdefghijk"}, "zorn7180 a.tt2 -abcdefghijk abcdefghijk"},
      {{"a.tt2", "-strategy", "open_collector", "on"}, "zorn7180 a.tt2 -open_collector on"},
      {{"a.tt2", "-silent", "-dev", "P7180Q100"}, "zorn7180 a.tt2 -silent -dev P7180Q100"},
      {{"a.tt2", "-deb", "3"}, "zorn7180 a.tt2 -deb 3"},
      {{"a.tt2", std::string(255, 'w')}, "zorn7180 a.tt2 " + std::string(255, 'w')},
      {{"my designs/x y.tt2", "-o", "out \"1\""}, "zorn7180 \"my designs/x y.tt2\" -o \"out \\\"1\\\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::ostringstream console;
    CpldRun run(Qzv7180Device(), console);
    Words command;
    EXPECT_EQ(FitBuildCommand(run, Argv(c.words), command), 1);
    EXPECT_EQ(FitCommandText(command), c.command);
    EXPECT_EQ(console.str(), "");
  }
  const MainRun r = RunMain({"design.tt2", "out", "-dev", "P7180C84"});
  EXPECT_EQ(r.fit_calls, 1);
  EXPECT_EQ(Param(r.params, "i"), "design.tt2");
  EXPECT_EQ(Param(r.params, "o"), "out");
  EXPECT_EQ(Param(r.params, "dev"), "P7180C84");
  struct Blanks {
    Words words;
    const char* i;
    const char* o;
  } blanks[] = {
      {{"x y.tt2"}, "x y.tt2", "<none>"},
      {{"my designs/x.tt2", "my out"}, "my designs/x.tt2", "my out"},
      {{"-i", "x y.tt2", "-o", "my out"}, "x y.tt2", "my out"},
  };
  for (const Blanks& b : blanks) {
    SCOPED_TRACE(b.i);
    const MainRun blank = RunMain(b.words);
    EXPECT_EQ(blank.fit_calls, 1);
    EXPECT_EQ(Param(blank.params, "i"), b.i);
    EXPECT_EQ(Param(blank.params, "o"), b.o);
  }
}

// Every malformed command line ends with the usage and 101, before any fit.
TEST_F(FrameTest, UsageCases) {
  const std::string long_word(256, 'w');
  struct Case {
    const char* name;
    Words words;
  } cases[] = {
      {"no argument", {}},
      {"help", {"-help"}},
      {"an option alone", {"-x"}},
      {"a third bare word", {"design.tt2", "out", "more"}},
      {"a bare word after an option's value", {"-dev", "x", "a.tt2"}},
      {"a strategy key with a minus", {"a.tt2", "-strategy", "-dev", "x"}},
      {"-strategy last", {"a.tt2", "-strategy"}},
      {"a key without value", {"a.tt2", "-strategy", "security"}},
      {"a key before an option", {"a.tt2", "-strategy", "security", "-dev", "x"}},
      {"key = at the end", {"a.tt2", "-strategy", "security", "="}},
      {"key = before an option", {"a.tt2", "-strategy", "security", "=", "-dev", "x"}},
      {"a key of 12 characters", {"a.tt2", "-strategy", "abcdefghijkl=on"}},
      {"a value of 12 characters", {"a.tt2", "-strategy", "pd1=abcdefghijkl"}},
      {"an empty key", {"a.tt2", "-strategy", "=on"}},
      {"a word of 256 characters", {"a.tt2", "-o", long_word}},
      {"-c without a file", {"a.tt2", "-c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MainRun r = RunMain(c.words);
    EXPECT_EQ(r.code, fit_error::kUsage);
    EXPECT_EQ(r.fit_calls, 0);
    EXPECT_TRUE(r.out.starts_with(kBanner + kUsageHead)) << r.out;
  }
  // The options taken and checked whose choice changes no output say so.
  const MainRun help = RunMain({"-h"});
  for (const char* line : {"   -module module_name (accepted, no effect)\n",
                           "   -crit AREA|SPEED|SPEED_AREA|AREA_SPEED (accepted, no effect)\n",
                           "   -tt ON|OFF (accepted, no effect)\n"})
    EXPECT_NE(help.out.find(line), std::string::npos) << help.out;
  const MainRun advanced = RunMain({"-h2"});
  EXPECT_EQ(advanced.code, fit_error::kUsage);
  EXPECT_TRUE(advanced.out.starts_with(kBanner + "   -strategy c [command file name]\n")) << advanced.out;
  EXPECT_TRUE(advanced.out.ends_with("   -strategy pinfile \n")) << advanced.out;
}

// -deb is looked for at odd positions only; a bad value is reported and the run goes on.
TEST_F(FrameTest, DebugLevel) {
  const std::string message = "Argument expected for -deb is one out of 0, 1, 2\n";
  const MainRun bad = RunMain({"a.tt2", "out", "-deb", "3"}, Fits);
  EXPECT_EQ(bad.code, fit_error::kFits);
  EXPECT_EQ(bad.out, message + kBanner + "fitting a\n \n");
  EXPECT_EQ(Param(bad.params, "deb"), "3");
  std::ostringstream console;
  CpldRun run(Qzv7180Device(), console);
  EXPECT_EQ(FitDebugLevel(run, {"", "a.tt2", "-deb", "2"}), 0);  // position 2
  EXPECT_EQ(FitDebugLevel(run, {"", "-DEB", "2"}), 2);
  EXPECT_EQ(FitDebugLevel(run, {"", "-deb"}), 0);
  EXPECT_EQ(console.str(), message);
}

TEST_F(FrameTest, CommandFileWords) {
  struct Case {
    const char* text;
    Words words;
  } cases[] = {
      {"# options # -dev P7180Q100 -i a.tt2", {"-dev", "P7180Q100", "-i", "a.tt2"}},
      {"#note# -dev x", {"-dev", "x"}},
      {"#rest of the line -o y\n-dev x", {"-dev", "x"}},
      {"-i \"my design.tt2\" -o out", {"-i", "my design.tt2", "-o", "out"}},
      {"\"abc\" x \"y", {"abc", "x", "y"}},
      {"-dev \"P7180 C84", {"-dev", "P7180 C84"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CommandFileWords(c.text), c.words);
  }
}

// A command file's words come first, then the program's other arguments without "-c" and
// its file; a quoted name with a blank reaches the fit command whole.
TEST_F(FrameTest, CommandFiles) {
  Write("fit.cmd", "# options # -dev P7180Q100 -i \"my design.tt2\"\n");
  Words out;
  EXPECT_EQ(FitReadCommandFile("fit.cmd", {"", "-C", "fit.cmd", "-silent"}, out), 6);
  EXPECT_EQ(out, (Words{"", "-dev", "P7180Q100", "-i", "my design.tt2", "-silent"}));

  const MainRun r = RunMain({"-c", "fit.cmd"});
  EXPECT_EQ(r.fit_calls, 1);
  EXPECT_EQ(Param(r.params, "dev"), "P7180Q100");
  EXPECT_EQ(Param(r.params, "i"), "my design.tt2");

  // A quoted name is one word wherever it stands.
  Write("out.cmd", "a.tt2 -o \"my out\"");
  const MainRun named = RunMain({"-c", "out.cmd"});
  EXPECT_EQ(named.fit_calls, 1);
  EXPECT_EQ(Param(named.params, "i"), "a.tt2");
  EXPECT_EQ(Param(named.params, "o"), "my out");
}

// The limits of a command file: 500 words with the remaining arguments, 255 characters a
// word; past them the usage and 101, never a fit.
TEST_F(FrameTest, CommandFileLimits) {
  std::string words;
  for (int i = 0; i < 497; ++i) words += "-k" + std::to_string(i) + " ";
  Write("500.cmd", "a.tt2 " + words);
  Write("501.cmd", "a.tt2 x " + words);
  Write("long.cmd", "a.tt2 -o " + std::string(256, 'o'));
  Words out;
  EXPECT_EQ(FitReadCommandFile("500.cmd", {"", "-c", "500.cmd", "-silent", "-deb"}, out), 501);
  EXPECT_EQ(FitReadCommandFile("500.cmd", {"", "-c", "500.cmd", "-silent", "-deb", "1"}, out),
            kCommandFileTooManyWords);

  const MainRun fits = RunMain({"-c", "500.cmd", "-silent", "-deb"}, Fits);
  EXPECT_EQ(fits.code, fit_error::kFits);
  for (const char* file : {"501.cmd", "long.cmd"}) {
    SCOPED_TRACE(file);
    const MainRun r = RunMain({"-c", file, "-silent", "-deb"});
    EXPECT_EQ(r.code, fit_error::kUsage);
    EXPECT_EQ(r.fit_calls, 0);
    EXPECT_TRUE(r.out.starts_with(kBanner + kUsageHead)) << r.out;
  }
}

// A command file that cannot be opened fails the run: exit 5, nothing fitted.
TEST_F(FrameTest, UnopenableCommandFile) {
  fs::create_directory(dir_.path() / "a_directory");
  for (const char* file : {"missing.cmd", "a_directory"}) {
    SCOPED_TRACE(file);
    const MainRun r = RunMain({"a.tt2", "-c", file});
    EXPECT_EQ(r.code, fit_error::kFileOpen);
    EXPECT_EQ(r.fit_calls, 0);
    EXPECT_EQ(r.out, kBanner + "Can not open " + file + " File\n");
  }
}

// How the fit command ends gives the exit code; every abort reaches the recovery point, and
// clean-up deletes the run's temporary files (RunMain checks the directory).
TEST_F(FrameTest, ExitCodes) {
  struct Case {
    const char* name;
    Act act;
    int code;
    std::string out_tail;
    std::string err;
  } cases[] = {
      {"fits", Fits, fit_error::kFits, "fitting a\n \n", ""},
      {"no fit", FailsPlainly, fit_error::kNoFit, "no fit\n \n", ""},
      {"a code of its own",
       [](CpldRun& run) {
         run.error_number() = fit_error::kRegisters;
         return 0;
       },
       fit_error::kRegisters, " \n", ""},
      {"a file that must open",
       [](CpldRun& run) {
         fitkit::FileTempName(run.kit);
         fitkit::FileOpen(run.kit, "no/such/file", "r");
         return 1;
       },
       fit_error::kFileOpen, "\nCan not Open File : no/such/file !\n", ""},
      {"memory",
       [](CpldRun& run) -> int {
         fitkit::FileTempName(run.kit);
         throw std::bad_alloc();
       },
       fit_error::kMemoryFull, "\nMemory Full\n", ""},
      {"the minimizer's fatal end",
       [](CpldRun& run) -> int {
         fitkit::FileTempName(run.kit);
         throw cube::CubeFatal(cube::kFatalText, "cube size is silly");
       },
       fit_error::kMinimizerFatal, "", "espresso: cube size is silly\n"},
      {"an abort without a code", [](CpldRun& run) -> int { fitkit::KitAbort(run.kit, 0); },
       fit_error::kKitAbort, "", ""},
      {"a broken invariant",
       [](CpldRun& run) -> int {
         fitkit::FileTempName(run.kit);
         throw std::logic_error("broken");
       },
       fit_error::kFault, "\n\nINTERNAL ERROR - Please contact your Hot-Line\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MainRun r = RunMain({"a.tt2"}, c.act);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, kBanner + c.out_tail);
    EXPECT_EQ(r.err, c.err);
  }
}

// -silent: the screen shows the banner and the verdict only; the log goes with clean-up.
TEST_F(FrameTest, Silent) {
  const MainRun fits = RunMain({"a.tt2", "-silent"}, Fits);
  EXPECT_EQ(fits.code, fit_error::kFits);
  EXPECT_EQ(fits.out, kBanner + "DESIGN FITS\n Output files: a.tt3, a.fit, a.jed\n");
  const MainRun fails = RunMain({"a.tt2", "-silent"});
  EXPECT_EQ(fails.code, fit_error::kNoFit);
  EXPECT_EQ(fails.out, kBanner + "DESIGN FAIL TO FIT\n");
  const MainRun aborted =
      RunMain({"a.tt2", "-silent"}, [](CpldRun& run) -> int { fitkit::KitAbort(run.kit, 5); });
  EXPECT_EQ(aborted.code, fit_error::kFileOpen);
  EXPECT_EQ(aborted.out, kBanner + "DESIGN FAIL TO FIT\n");
}

// Ctrl-C during a fit: the next poll point prints "User Interruption" on the screen (also
// under -silent), the command ends, clean-up deletes the temporary files, exit 4.
TEST_F(FrameTest, Interruption) {
  bool went_on = false;
  const Act interrupted = [&](CpldRun& run) {
    fitkit::FileTempName(run.kit);
    fitkit::MsgPrint(run.kit, "pass 1\n");
    FitPollInterrupt(run);  // nothing pending
    std::raise(SIGINT);
    FitPollInterrupt(run);
    went_on = true;
    return 1;
  };
  const MainRun r = RunMain({"a.tt2"}, interrupted);
  EXPECT_EQ(r.code, fit_error::kInterrupted);
  EXPECT_EQ(r.out, kBanner + "pass 1\n\nUser Interruption\n");
  EXPECT_FALSE(went_on);

  const MainRun silent = RunMain({"a.tt2", "-silent"}, interrupted);
  EXPECT_EQ(silent.code, fit_error::kInterrupted);
  EXPECT_EQ(silent.out, kBanner + "\nUser Interruption\nDESIGN FAIL TO FIT\n");

  // An interruption at the end of a fit command that returned is still taken.
  const MainRun late = RunMain({"a.tt2"}, [](CpldRun& run) {
    std::raise(SIGINT);
    return Fits(run);
  });
  EXPECT_EQ(late.code, fit_error::kInterrupted);
  EXPECT_EQ(late.out, kBanner + "fitting a\n\nUser Interruption\n");
}

// The 50th interruption ends the process with 4; a fault signal with 7 at once. (The
// handler writes on standard output, sent to standard error here for the death tests.)
TEST_F(FrameTest, SignalsThatEndTheProcess) {
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        FitInstallSignals(1);
        for (int i = 0; i < kMaxInterruptions; ++i) std::raise(SIGINT);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(fit_error::kInterrupted),
      "^\nUser Interruption\n\nToo many internal errors or user interruptions. Exiting.\n$");
  for (const int signal_number : {SIGSEGV, SIGABRT, SIGILL}) {
    SCOPED_TRACE(signal_number);
    EXPECT_EXIT(
        {
          ::dup2(2, 1);
          FitInstallSignals(1);
          std::raise(signal_number);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(fit_error::kFault),
        "^\n\nINTERNAL ERROR - Please contact your Hot-Line\n$");
  }
}

// With FITTERDIR unset the temporary files go to TMPDIR, else /tmp; the cell libraries are
// looked for beside the program.
TEST_F(FrameTest, Directories) {
  std::ostringstream console;
  CpldRun run(Qzv7180Device(), console);
  run.program_dir = "/opt/drom/Shared/";
  FitInit(run);
  EXPECT_EQ(run.kit.temp_directory, tmp_ + "/");
  EXPECT_EQ(run.host.FitLibraryDirectory(), "/opt/drom/Shared/");
  {
    const test_support::ScopedEnv no_tmpdir("TMPDIR", nullptr);
    FitInitDirs(run);
    EXPECT_EQ(run.kit.temp_directory, "/tmp/");
  }
  const test_support::ScopedEnv fitterdir("FITTERDIR", "/work/fit");
  FitInitDirs(run);
  EXPECT_EQ(run.kit.temp_directory, "/work/fit/");
}

TEST(FrameNames, StripExtAndBaseName) {
  struct Case {
    const char* name;
    const char* stripped;
    const char* base;
  } cases[] = {
      {"design.tt2", "design", "design.tt2"},
      {"a.b/c", "a.b/c", "c"},
      {"dir.x\\f.tt2", "dir.x\\f", "f.tt2"},
      {"f.tt2.bak", "f.tt2", "f.tt2.bak"},
      {"dir/sub\\f", "dir/sub\\f", "f"},
      {"f.long", "f.long", "f.long"},
      {"f.", "f", "f."},
      {"/abs/path/d.jed", "/abs/path/d", "d.jed"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitStripExt(c.name), c.stripped);
    EXPECT_EQ(FitBaseName(c.name), c.base);
  }
}

// The built program: the banner and the usage for no argument (exit 101), and a command
// file it cannot open (exit 5).
TEST(FrameProgram, ExitStatus) {
  const test_support::ScratchDir scratch;
  const test_support::ProgramRun usage = test_support::run_captured(DROM_ZORN7180, {}, scratch.path());
  EXPECT_EQ(usage.status, fit_error::kUsage);
  EXPECT_TRUE(usage.out.starts_with(kBanner + kUsageHead)) << usage.out;
  const test_support::ProgramRun missing = test_support::run_captured(
      DROM_ZORN7180, {"-c", (scratch.path() / "none.cmd").string()}, scratch.path());
  EXPECT_EQ(missing.status, fit_error::kFileOpen);
  EXPECT_EQ(missing.out, kBanner + "Can not open " + (scratch.path() / "none.cmd").string() + " File\n");
}

}  // namespace frame_test
}  // namespace drom::cpld
