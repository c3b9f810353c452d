#include "compiler/kernel/fitter_start.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "compiler/kernel/tests/kernel_test_support.hpp"

namespace drom::kernel {
namespace fitter_start_test {

using testing_support::chain;
using testing_support::run_command_line;
using testing_support::ScopedWorkDir;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PATH for the duration of a test.
class ScopedPath {
 public:
  explicit ScopedPath(const char* value) {
    if (const char* old = std::getenv("PATH")) old_ = old, had_ = true;
    if (value != nullptr)
      setenv("PATH", value, 1);
    else
      unsetenv("PATH");
  }
  ~ScopedPath() {
    if (had_)
      setenv("PATH", old_.c_str(), 1);
    else
      unsetenv("PATH");
  }

 private:
  std::string old_;
  bool had_ = false;
};

// A fitter program that writes its arguments, one to a line, into "args.txt", and then the
// files `writes` (blank-separated) before it ends with `exit_status`.
void write_fake_program(const std::filesystem::path& path, int exit_status, const std::string& writes = "x.jed") {
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
                      << "for f in " << writes << "; do echo fitted > \"$f\"; done\nexit " << exit_status << "\n";
  ::chmod(path.c_str(), 0755);
}

TEST(FitterStart, ProgramOnPathReceivesExactlyTheArgumentWords) {
  ScopedWorkDir dir;
  std::filesystem::create_directory("bin");
  write_fake_program(dir.path() / "bin" / "zorn7180", 0);
  ScopedPath path(("/nonexistent:" + (dir.path() / "bin").string()).c_str());
  chain() = {};
  // A path the output phase quoted because it holds a blank arrives as one word.
  chain().fitter_command =
      "5 q7180 zorn7180 ~\n   -i design.tt2  -dev q7180 *.x $HOME \"my designs/x\".tt2 \"a b\"\n";
  auto run = run_command_line({"-j", "x.pld"});
  EXPECT_EQ(run.result, 0) << run.out;
  EXPECT_EQ(read_file("args.txt"), "-i\ndesign.tt2\n-dev\nq7180\n*.x\n$HOME\nmy designs/x.tt2\na b\n");
  EXPECT_FALSE(std::filesystem::exists("DR000000"));
  EXPECT_NE(run.out.find("zorn7180\ntime: "), std::string::npos) << run.out;
}

// A fitter program reports a design that does not fit through its exit status: the run
// fails as it does for a fitter library that answers 1.
TEST(FitterStart, NonZeroExitStatusIsShownAndTheRunFails) {
  for (int status : {1, 2, 3}) {
    SCOPED_TRACE(status);
    ScopedWorkDir dir;
    write_fake_program(dir.path() / "zorn7100", status);
    chain() = {};
    chain().fitter_command = "4 q7100 zorn7100 ~\nx.tt2\n";
    auto run = run_command_line({"-j", "x.pld"});
    EXPECT_EQ(run.result, 1) << run.out;
    const std::string shown = "zorn7100 ended with exit status " + std::to_string(status) + "\n";
    EXPECT_NE(run.out.find(shown), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[0010dk] Fitter could not fit design\n"), std::string::npos) << run.out;
    EXPECT_EQ(read_file("args.txt"), "x.tt2\n");
    EXPECT_FALSE(std::filesystem::exists("DR000000"));
  }
}

// What a failed fitter leaves never passes for the compile's result: the JEDEC, pin and
// placement files, fitted PLA and timing models named after the design go, this run's and
// an earlier compile's alike (a fitter that was killed removes nothing itself), and with
// option a the run's absolute and signal files, while the design's other files and another
// design's stay. A fitter that ends with status 0 fitted only when it wrote its JEDEC file:
// an earlier compile's does not count.
TEST(FitterStart, AFailedFitLeavesNoResultAndAFitHasItsJedecFile) {
  const std::vector<std::string> results = {"x.jed", "x.pin", "x.io", "x.plc", "x.vo",
                                            "x.vt",  "x.tt3", "x.tt4", "x.abs", "x.sim"};
  const std::vector<std::string> kept = {"x.pld", "x.tt2", "x.fit", "y.jed", "y.pin"};
  struct Case {
    const char* name;
    int status;
    const char* writes;  // what the fitter writes
    int result;
    const char* shown;
  } cases[] = {
      {"does not fit", 2, "x.pin", 1, "zorn7180 ended with exit status 2\n"},
      {"killed", 128 + 9, "x.jed x.pin x.io", 1, "zorn7180 ended with exit status 137\n"},
      {"status 0 without a JEDEC file", 0, "x.pin", 1, "zorn7180 ended without writing x.jed\n"},
      {"fits", 0, "x.jed x.pin", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    write_fake_program(dir.path() / "zorn7180", c.status, c.writes);
    for (const std::string& file : results) std::ofstream(file) << "earlier\n";
    for (const std::string& file : kept) std::ofstream(file) << "kept\n";
    chain() = {};
    chain().fitter_command = "2 P7180Q100 zorn7180 ~\nx.tt2 -dev P7180Q100\n";
    auto run = run_command_line({"-ja", "x.pld"});
    EXPECT_EQ(run.result, c.result) << run.out;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
    for (const std::string& file : kept) EXPECT_EQ(read_file(file), "kept\n") << file;
    if (c.result == 0) {
      EXPECT_EQ(read_file("x.jed"), "fitted\n");
      continue;
    }
    EXPECT_NE(run.out.find("[0010dk] Fitter could not fit design\n"), std::string::npos) << run.out;
    for (const std::string& file : results) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  }
}

// Every fitter writes beside the design: for a design in another directory, a JEDEC file of
// its name in the directory the compile runs in (another design's) is no fit, and it stays.
TEST(FitterStart, OnlyTheJedecFileBesideTheDesignIsTheFit) {
  struct Case {
    const char* writes;
    int result;
  } cases[] = {{"x.jed", 1}, {"sub/x.jed", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writes);
    ScopedWorkDir dir;
    std::filesystem::create_directory("sub");
    std::ofstream("sub/x.pld") << "kept\n";
    write_fake_program(dir.path() / "zorn7100", 0, c.writes);
    chain() = {};
    chain().fitter_command = "3 P7100 zorn7100 ~\nsub/x.tt2 -drom\n";
    auto run = run_command_line({"-j", "sub/x.pld"});
    EXPECT_EQ(run.result, c.result) << run.out;
    if (c.result != 0) {
      EXPECT_NE(run.out.find("zorn7100 ended without writing sub/x.jed\n"), std::string::npos) << run.out;
      EXPECT_EQ(read_file("x.jed"), "fitted\n");
    } else {
      EXPECT_EQ(read_file("sub/x.jed"), "fitted\n");
    }
  }
}

TEST(FitterStart, CommandFileProblemsAndMissingProgramsEndTheRun) {
  struct Case {
    const char* name;
    const char* file;  // null: no command file
    const char* path;  // PATH, null: unset
    std::string expected;
  } cases[] = {
      {"no command file", nullptr, "/usr/bin", "[0001dk] could not open:  DR000000\n"},
      {"missing program", "2 dev nofitter ~\n-i x\n", "/nonexistent",
       "[0005dk] could not find program:  nofitter\n"},
      {"missing library", "2 dev nofitlib Entry\n\n", "", "[0005dk] could not find program:  nofitlib\n"},
      {"no PATH", "2 dev nofitter ~\n\n", nullptr, "[0003dk] could not find PATH in ENVIRONMENT\n"},
      {"short first line", "2 dev\n\n", "/usr/bin",
       "[0009dk] file read error, unexpected end of file: DR000000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    ScopedPath path(c.path);
    chain() = {};
    if (c.file != nullptr) chain().fitter_command = c.file;
    auto run = run_command_line({"-j", "x.pld"});
    EXPECT_EQ(run.result, 1);
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Fatal DROM errors encountered"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("DR000000"));
  }
}

TEST(FitterStart, FitterNumbersOutsideTheFitterRangeStartNothing) {
  for (int number : {0, 1, 16}) {
    SCOPED_TRACE(number);
    ScopedWorkDir dir;
    chain() = {};
    chain().fitter_command = std::to_string(number) + " dev nofitter ~\n-i x\n";
    auto run = run_command_line({"-zq", "x.pld"});
    EXPECT_EQ(run.result, 0) << run.out;
    EXPECT_FALSE(std::filesystem::exists("DR000000"));
  }
}

TEST(FitterStart, FitterLibraryEntryIsCalledLikeAPhase) {
  struct Case {
    const char* line2;
    const char* entry;
    int result;
    std::string expected;
  } cases[] = {
      {"a b", "FitEntry", 0, ""},
      {"nofit b", "FitEntry", 1, "[0010dk] Fitter could not fit design\n"},
      {"a", "NoSuchEntry", 1, "[0019dk] could not find entry:  NoSuchEntry in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ScopedWorkDir dir;
    std::filesystem::copy_file(DROM_FAKE_FITTER, dir.path() / "fakefitter.so");
    chain() = {};
    chain().fitter_command = std::string("3 dev fakefitter ") + c.entry + "\n" + c.line2 + "\n";
    auto run = run_command_line({"-j", "x.pld"});
    EXPECT_EQ(run.result, c.result) << run.out;
    if (!c.expected.empty()) {
      EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    }
    if (c.result == 0 || c.expected.find("0010") != std::string::npos) {
      std::string log = read_file("fitter.log");
      std::string words = c.line2;  // the log parts its fields with "|"
      words[words.find(' ')] = '|';
      EXPECT_EQ(log, "3|" + words);
    }
  }
}

TEST(FitterStart, ParsesTheCommandFileLines) {
  FitterCommand command;
  ASSERT_TRUE(parse_fitter_command("7 q7180 zorn7180 ~", "\t -i  x.tt2 ", command));
  EXPECT_EQ(command.fitter, 7);
  EXPECT_EQ(command.device, "q7180");
  EXPECT_EQ(command.program, "zorn7180");
  EXPECT_EQ(command.entry, "~");
  EXPECT_EQ(command.arguments, "-i  x.tt2 ");
  EXPECT_EQ(command.words, (std::vector<std::string>{"-i", "x.tt2"}));
  ASSERT_TRUE(parse_fitter_command("2 P7100 zorn7100 ~", " \"/my designs/x\".tt2 -drom", command));
  EXPECT_EQ(command.words, (std::vector<std::string>{"/my designs/x.tt2", "-drom"}));
  EXPECT_TRUE(parse_fitter_command("2 d p ~", "", command));
  EXPECT_TRUE(command.words.empty());
  EXPECT_FALSE(parse_fitter_command("x d p ~", "", command));
}

}  // namespace fitter_start_test
}  // namespace drom::kernel
