#include <gtest/gtest.h>

#include <fstream>

#include "compiler/kernel/tests/kernel_test_support.hpp"

namespace drom::kernel {
namespace {

using testing_support::chain;
using testing_support::run_command_line;
using testing_support::ScopedWorkDir;

std::vector<std::string> phase_names() {
  std::vector<std::string> names;
  for (const std::string& call : chain().calls) names.push_back(call.substr(0, call.find('|')));
  return names;
}

TEST(PhaseRunner, RunsTheCompilerPhasesInOrderAndReportsSuccess) {
  chain() = {};
  auto run = run_command_line({"x.pld"});
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(phase_names(), (std::vector<std::string>{"dromx", "droma", "dromb", "dromm", "dromc"}));
  // Each phase's name and time, then the run's total.
  EXPECT_NE(run.out.find("dromx\ntime: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" secs\n\n"), std::string::npos) << run.out;
}

TEST(PhaseRunner, PhaseResultsDecideTheClosingText) {
  struct Case {
    std::string phase;
    int result;
    std::vector<std::string> words;
    std::string expected;    // in the output
    std::string not_expected;
    std::vector<std::string> phases_run;
  } cases[] = {
      {"dromc", 1, {"x.pld"}, " secs\n\nDROM errors encountered!\n", "[00",
       {"dromx", "droma", "dromb", "dromm", "dromc"}},
      {"droma", 1, {"x.pld"}, "\nFatal DROM errors encountered ... program aborted!\n", "[00", {"dromx", "droma"}},
      {"dromx", 5, {"x.pld"}, "[0011dk] Fatal fitter error during processing\n", "DROM errors encountered!",
       {"dromx"}},
      {"dromb", -1, {"x.pld"}, "[0011dk] Fatal fitter error during processing\n", "", {"dromx", "droma", "dromb"}},
      {"tvaxa", 1, {"-s", "dev", "x.pld"}, "\nTVAX errors encountered!\n", "[00",
       {"dromx", "droma", "dromb", "dromm", "dromc", "tvaxa"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase + " " + std::to_string(c.result));
    ScopedWorkDir dir;  // no device library here: a given device falls back to engine A
    chain() = {};
    chain().results[c.phase] = c.result;
    auto run = run_command_line(c.words);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(phase_names(), c.phases_run);
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    if (!c.not_expected.empty()) {
      EXPECT_EQ(run.out.find(c.not_expected), std::string::npos) << run.out;
    }
  }
}

TEST(PhaseRunner, SimulatorSeesOnlyDownloadLettersAndItsOwn) {
  ScopedWorkDir dir;
  std::ofstream("runfit.$$$") << "0 dev prog ~\n\n";
  chain() = {};
  auto run = run_command_line({"-xjans", "dev", "x.pld"});
  ASSERT_EQ(run.result, 0) << run.out;
  ASSERT_EQ(chain().calls.size(), 6u);
  EXPECT_EQ(chain().calls[0], "dromx||drom.dl|000000|dev|x.pld|xjans|&");
  EXPECT_EQ(chain().calls[5], "tvaxa||drom.dl|000000|dev|x.pld|jnzl|&");
}

TEST(PhaseRunner, OnlyTheLastOptionWordSwitchesTheSimulator) {
  chain() = {};
  auto run = run_command_line({"-s", "-a", "x.pld"});
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(phase_names().size(), 5u);
}

TEST(PhaseRunner, SimulatorWithoutDeviceNeedsTheAbsoluteFile) {
  ScopedWorkDir dir;
  std::filesystem::create_directory("sub.d");
  chain() = {};
  auto run = run_command_line({"-s", "sub.d/my.design.pld"});
  EXPECT_EQ(run.result, 1);
  // The name the output generator gives the absolute file: directory and base name kept.
  EXPECT_NE(run.out.find("[0001dk] could not open:  sub.d/my.design.abs\n"), std::string::npos) << run.out;
  EXPECT_EQ(phase_names().size(), 5u);
}

TEST(PhaseRunner, ShortAbsoluteFileIsAReadError) {
  ScopedWorkDir dir;
  std::ofstream("x.abs") << "short";
  chain() = {};
  auto run = run_command_line({"-s", "x.pld"});
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("[0009dk] file read error, unexpected end of file: x.abs\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace drom::kernel
