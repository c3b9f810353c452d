// The kit's numbered messages and its command runner: a fatal condition (KitAbort, memory
// full, a file that must open, a message outside the table) ends its own command with the
// stored error number, and the next command runs as usual.
#include "fitters/kit/core/messages.hpp"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <string>

#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/run_start.hpp"
#include "fitters/kit/core/timers.hpp"
#include "fitters/kit/fct/entity_table.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::fitkit {
namespace messages_test {

// What a command printed, what it returned and the error number it left.
struct Outcome {
  std::string printed;
  // What KitRunCommand returned: the body's own 7 if it ran to its end, 0 if it was cut short.
  int result;
  int error_number;
};

// Runs the body as a single command on a fresh run, so no error number or output carries over
// between calls. The 7 is returned after the body, which makes it proof that control came back
// from it.
Outcome RunOne(const std::function<void(KitRun&)>& body) {
  std::ostringstream console;
  KitRun run(console);
  const int result = KitRunCommand(run, [&] {
    body(run);
    return 7;
  });
  return {console.str(), result, run.error_number};
}

TEST(KitMessages, TheTablePrintsItsTextsAndAnyOtherCodeEndsTheCommand) {
  struct Case {
    int code;
    const char* printed;
    int result;
    // Stays 0 for the messages that merely print; the codes outside the table leave 99.
    int error_number;
  } cases[] = {
      {0, "Error -  arg\n", 7, 0},
      {4, "Error - File not found : arg\n", 7, 0},
      {5, "Error - Too many entities defined \n", 7, 0},
      {9, "Error - Memory Full (arg)\nError - Please abort session - Results will be incorrect", 7, 0},
      {26, "\nCan not Open File : arg !\n", 7, 0},
      {28, "Error in format specification of message : arg\n", 7, 0},
      {30, "Error - Not a PLA file : arg\n", 7, 0},
      {2, "Fatal Error -  arg\n", 0, 99},
      {17, "Fatal Error -  arg\n", 0, 99},
      {29, "Fatal Error -  arg\n", 0, 99},
      {-1, "Fatal Error -  arg\n", 0, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Result 7 shows that printing came back to the caller. This holds for code 9 too: its text
    // speaks of aborting, yet the command goes on.
    const Outcome outcome = RunOne([&](KitRun& run) { MsgPrintCode(run, c.code, "arg"); });
    EXPECT_EQ(outcome.printed, c.printed);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.error_number, c.error_number);
    // MsgError must print the same text as MsgPrintCode for each code, the fatal ones included.
    EXPECT_EQ(RunOne([&](KitRun& run) { MsgError(run, c.code, "arg"); }).printed, c.printed);
  }
}

TEST(KitMessages, EachWayOfEndingACommandStoresItsNumberAndTheNextCommandRuns) {
  test_support::ScratchDir dir;
  // This file is not created, so opening it for reading has to fail, and its path appears in the
  // expected message.
  const std::string missing = (dir / "missing.tt2").string();
  struct Case {
    const char* what;
    std::function<void(KitRun&)> body;
    std::string printed;
    // KitAbort stores the number it is given, but 0 is stored as 6, so the aborted command still
    // leaves a non-zero number.
    int error_number;
  } cases[] = {
      {"KitAbort(0)", [](KitRun& run) { KitAbort(run, 0); }, "", 6},
      {"KitAbort(301)", [](KitRun& run) { KitAbort(run, 301); }, "", 301},
      {"memory full", [](KitRun& run) { KitMemoryFull(run); }, "\nMemory Full\n", 3},
      {"bad_alloc", [](KitRun&) { throw std::bad_alloc(); }, "\nMemory Full\n", 3},
      {"FileOpen", [&](KitRun& run) { FileOpen(run, missing, "r"); },
       "\nCan not Open File : " + missing + " !\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream console;
    // Both commands below share this one run, since the point is that a run stays usable after a
    // command was ended.
    KitRun run(console);
    bool went_on = false;
    EXPECT_EQ(KitRunCommand(run,
                            [&] {
                              c.body(run);
                              went_on = true;
                              return 7;
                            }),
              0);
    EXPECT_FALSE(went_on);  // nothing after the failing call runs
    EXPECT_EQ(run.error_number, c.error_number);
    EXPECT_EQ(console.str(), c.printed);
    // The next command runs as usual, its files included.
    EXPECT_EQ(KitRunCommand(run,
                            [&] {
                              MsgPrint(run, "next");
                              // Closing has to return 0 for the sum to be 8, so the result covers
                              // the open and the close together.
                              return FileClose(run, FileOpen(run, (dir / "next.out").string(), "w")) + 8;
                            }),
              8);
    // The console collects the output of both commands, hence the first one's text in front.
    EXPECT_EQ(console.str(), c.printed + "next");
    EXPECT_TRUE(run.open_files.empty());
  }
}

TEST(KitMessages, TheStartOfARunClearsItsStateAndReadsTheTemporaryDirectory) {
  test_support::ScopedEnv fitterdir("FITTERDIR", "/work/fit");
  std::ostringstream console;
  KitRun run(console);
  // Each field gets a value other than its cleared one, as otherwise the checks after KitRunStart
  // would pass without any clearing.
  run.error_number = 5;
  run.FitVerbose = true;
  run.KitMessageWord = 1;
  EntitySet(run, 4, "design", "design.tt2", kEntityFct, std::make_unique<Fct>());
  // The clock is replaced before the start because KitRunStart takes its starting time from it.
  // Moving it to 1003 afterwards makes the elapsed total 1003 - 1000 = 3.
  run.clock = [] { return std::time_t{1000}; };
  KitRunStart(run);
  EXPECT_EQ(run.error_number, 0);
  EXPECT_FALSE(run.FitVerbose);
  EXPECT_EQ(run.KitMessageWord, 0);
  EXPECT_EQ(run.entities[4].type, kEntityEmpty);
  // The directory comes from FITTERDIR with a slash added at the end.
  EXPECT_EQ(run.temp_directory, "/work/fit/");
  run.clock = [] { return std::time_t{1003}; };
  TimerUpdate(run);
  EXPECT_EQ(run.timers[kTotalElapsed], 3.0);
  // Clearing the state must leave the console attached, or later messages would have nowhere to
  // go.
  EXPECT_EQ(run.console, &console);
}

}  // namespace messages_test
}  // namespace drom::fitkit
