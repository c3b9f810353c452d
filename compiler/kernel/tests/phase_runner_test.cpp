#include <gtest/gtest.h>

#include <fstream>

#include "compiler/common/tests/library_builder.hpp"
#include "compiler/kernel/tests/kernel_test_support.hpp"

namespace drom::kernel {
namespace phase_runner_test {

using testing_support::chain;
using testing_support::run_command_line;
using testing_support::ScopedWorkDir;

// Reduces each recorded call to the text before its first bar, which is enough to compare the
// order of phases.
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

// A result of 1 from dromc lets the run finish with the plain error text, but from droma it stops
// the run as fatal. Results 5 and -1 stop it with message 0011 instead. The simulator's 1 has a
// closing text of its own.
TEST(PhaseRunner, PhaseResultsDecideTheClosingText) {
  struct Case {
    std::string phase;
    int result;
    std::vector<std::string> words;
    std::string expected;  // in the output
    std::string not_expected;
    std::vector<std::string> phases_run;
  } cases[] = {
      {"dromc",
       1,
       {"x.pld"},
       " secs\n\nDROM errors encountered!\n",
       "[00",
       {"dromx", "droma", "dromb", "dromm", "dromc"}},
      {"droma",
       1,
       {"x.pld"},
       "\nFatal DROM errors encountered ... program aborted!\n",
       "[00",
       {"dromx", "droma"}},
      {"dromx",
       5,
       {"x.pld"},
       "[0011dk] Fatal fitter error during processing\n",
       "DROM errors encountered!",
       {"dromx"}},
      {"dromb",
       -1,
       {"x.pld"},
       "[0011dk] Fatal fitter error during processing\n",
       "",
       {"dromx", "droma", "dromb"}},
      {"tvaxa",
       1,
       {"-s", "dev", "x.pld"},
       "\nTVAX errors encountered!\n",
       "[00",
       {"dromx", "droma", "dromb", "dromm", "dromc", "tvaxa"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase + " " + std::to_string(c.result));
    ScopedWorkDir dir;  // no device library here: a given device falls back to engine A
    chain() = {};
    // Must follow the reset above, which would wipe it.
    chain().results[c.phase] = c.result;
    auto run = run_command_line(c.words);
    // The run returns 1 whatever the phase returned; 5 and -1 are not passed through.
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(phase_names(), c.phases_run);
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    // find() reports an empty string at position 0, so an unset expectation would fail if it were
    // checked.
    if (!c.not_expected.empty()) {
      EXPECT_EQ(run.out.find(c.not_expected), std::string::npos) << run.out;
    }
  }
}

// From xjans the simulator receives jnzl: j and n stay, x, a and s are gone, and z and l appear
// though the user gave neither. The compiler phases still see xjans.
TEST(PhaseRunner, SimulatorSeesOnlyDownloadLettersAndItsOwn) {
  ScopedWorkDir dir;
  chain() = {};
  // The letter j brings in the fitter, so it needs a command file that starts nothing.
  chain().fitter_command = "0 dev prog ~\n\n";
  auto run = run_command_line({"-xjans", "dev", "x.pld"});
  ASSERT_EQ(run.result, 0) << run.out;
  ASSERT_EQ(chain().calls.size(), 6u);
  EXPECT_EQ(chain().calls[0], "dromx||drom.dl|000000|dev|x.pld|xjans|&");
  EXPECT_EQ(chain().calls[5], "tvaxa||drom.dl|000000|dev|x.pld|jnzl|&");
}

// Letters for the phases are collected over all option words, but the simulator switch is not: -a
// after -s leaves just the five compiler phases.
TEST(PhaseRunner, OnlyTheLastOptionWordSwitchesTheSimulator) {
  chain() = {};
  auto run = run_command_line({"-s", "-a", "x.pld"});
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(phase_names().size(), 5u);
}

TEST(PhaseRunner, SimulatorWithoutDeviceNeedsTheAbsoluteFile) {
  ScopedWorkDir dir;
  // Dots in both the directory and the base name show that only the last extension is replaced.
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
  // The temporary stream closes at the end of this statement, so the five bytes are on disk before
  // the run reads them.
  std::ofstream("x.abs") << "short";
  chain() = {};
  auto run = run_command_line({"-s", "x.pld"});
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("[0009dk] file read error, unexpected end of file: x.abs\n"), std::string::npos)
      << run.out;
}

// An absolute file header naming its device at byte 101.
void write_abs_header(const std::string& path, const std::string& device) {
  // The replacement keeps the length at 131 for names of up to 30 characters, and a shorter name
  // is followed by zero bytes: vdev fills bytes 101 to 104.
  std::string header(131, '\0');
  header.replace(101, device.size(), device);
  std::ofstream(path, std::ios::binary) << header;
}

// The device built with 9 selects kvaxa and the one built with 2 selects tvaxa, whether it is
// named on the command line or in x.abs. The name unknown counts as no device given, not as one
// absent from the library. The letter w starts the simulator as s does.
TEST(PhaseRunner, EngineFollowsTheDevicesArchitectureKind) {
  struct Case {
    std::vector<std::string> words;
    const char* abs_device;  // null: no absolute file
    std::string engine;      // empty: the run ends with `expected`
    std::string expected;
  } cases[] = {
      {{"-su", "lib.dl", "vdev", "x.pld"}, nullptr, "kvaxa", ""},
      {{"-su", "lib.dl", "G22V10", "x.pld"}, nullptr, "tvaxa", ""},
      {{"-su", "lib.dl", "x.pld"}, "vdev", "kvaxa", ""},
      {{"-wu", "lib.dl", "x.pld"}, "g22v10", "tvaxa", ""},
      {{"-su", "lib.dl", "nodev", "x.pld"}, nullptr, "", "[0015dk] device not in library:  nodev\n"},
      {{"-su", "lib.dl", "unknown", "x.pld"}, nullptr, "", "[0016dk] target device not specified\n"},
      {{"-su", "lib.dl", "x.pld"}, "unknown", "", "[0016dk] target device not specified\n"},
      {{"-su", "lib.dl", "x.pld"}, "nodev", "", "[0015dk] device not in library:  nodev\n"},
      {{"-su", "bad.dl", "vdev", "x.pld"}, nullptr, "", "[0014dk] bad library file:  bad.dl\n"},
      {{"-su", "bad.dl", "x.pld"}, "vdev", "", "[0014dk] bad library file:  bad.dl\n"},
      {{"-su", "missing.dl", "x.pld"}, "vdev", "", "[0001dk] could not open:  missing.dl\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[1] + " " + c.words[2] + (c.abs_device ? std::string(" abs ") + c.abs_device : ""));
    // A new directory for each case keeps an x.abs from an earlier case out of the cases that
    // expect none.
    ScopedWorkDir dir;
    auto lib = common::testing::build_library(
        {common::testing::make_device("g22v10", 2), common::testing::make_device("vdev", 9)});
    std::ofstream("lib.dl", std::ios::binary)
        .write(reinterpret_cast<const char*>(lib.bytes.data()),
               static_cast<std::streamsize>(lib.bytes.size()));
    // Changed only after lib.dl has been written, so the two libraries differ in this one byte.
    lib.bytes[0] ^= 0xFF;  // wrong magic
    std::ofstream("bad.dl", std::ios::binary)
        .write(reinterpret_cast<const char*>(lib.bytes.data()),
               static_cast<std::streamsize>(lib.bytes.size()));
    if (c.abs_device != nullptr) write_abs_header("x.abs", c.abs_device);
    chain() = {};
    auto run = run_command_line(c.words);
    auto names = phase_names();
    if (c.engine.empty()) {
      EXPECT_EQ(run.result, 1);
      // Device and library errors surface only when the engine is chosen, after the five compiler
      // phases.
      EXPECT_EQ(names.size(), 5u);
      EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.result, 0) << run.out;
      // The engine must come as an addition to the five phases; stopping here on a wrong count
      // also keeps back() off an empty list.
      ASSERT_EQ(names.size(), 6u);
      EXPECT_EQ(names.back(), c.engine);
    }
  }
}

}  // namespace phase_runner_test
}  // namespace drom::kernel
