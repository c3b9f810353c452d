#include <gtest/gtest.h>

#include <fstream>

#include "compiler/kernel/tests/kernel_test_support.hpp"

namespace drom::kernel {
namespace options_test {

using testing_support::chain;
using testing_support::run_command_line;
using testing_support::ScopedWorkDir;

// na slots as the first phase saw them: "name|na1|na2|na3|na4|na5|na6|na8".
std::vector<std::string> first_call_slots() {
  // The function returns a value, so a fatal ASSERT cannot be used here; the explicit return keeps
  // front() off an empty vector, and callers notice through their size check.
  EXPECT_FALSE(chain().calls.empty());
  if (chain().calls.empty()) return {};
  std::vector<std::string> slots;
  std::string s = chain().calls.front();
  for (std::size_t start = 0;;) {
    std::size_t bar = s.find('|', start);
    // On the last slot bar is npos, and substr clamps the huge length to the end of the string, so
    // the slot is stored before the loop breaks. Empty slots are kept: "a||b" gives "a", "", "b".
    slots.push_back(s.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return slots;
}

// Letters are folded to lower case, except what follows m: -mQa stays mQa. Several option words
// are joined (-a -l gives al), u is consumed (-un gives n), and no letters at all arrive as "&".
TEST(KernelOptions, LettersReachThePhasesAsCollected) {
  struct Case {
    std::vector<std::string> words;
    std::string letters;
  } cases[] = {
      {{"x.pld"}, "&"},
      {{"-jxf", "x.pld"}, "jxf"},
      {{"-JXF", "x.pld"}, "jxf"},
      {{"-m", "x.pld"}, "m"},
      {{"-m7", "x.pld"}, "m7"},
      {{"-mQa", "x.pld"}, "mQa"},
      {{"-KBkdKSkx", "x.pld"}, "kbkdkskx"},
      {{"-zqZX", "x.pld"}, "zqzx"},
      {{"-abcdefghilopqrtxy", "x.pld"}, "abcdefghilopqrtxy"},
      {{"-a", "-l", "x.pld"}, "al"},
      {{"-un", "lib.dl", "x.pld"}, "n"},
      {{"-v", "x.pld"}, "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front());
    ScopedWorkDir dir;
    // j, zq and zx switch the fitter on: give it a command file that starts nothing.
    chain() = {};
    chain().fitter_command = "0 dev prog ~\n\n";
    auto run = run_command_line(c.words);
    ASSERT_EQ(run.result, 0) << run.out;
    auto slots = first_call_slots();
    ASSERT_EQ(slots.size(), 8u);
    EXPECT_EQ(slots[6], c.letters);
    // The fitter row reads and deletes the file; without it the run's end removes it.
    EXPECT_FALSE(std::filesystem::exists("DR000000"));
  }
}

// With u the first positional is the library; the last one used is the source and one between them
// is the device. The device is lower-cased, while the source keeps its case.
TEST(KernelOptions, PositionalArgumentsFillLibraryDeviceAndSource) {
  struct Case {
    std::vector<std::string> words;
    std::string library, device, source;
  } cases[] = {
      {{"x.pld"}, "drom.dl", "&", "x.pld"},
      {{"G22V10", "X.PLD"}, "drom.dl", "g22v10", "X.PLD"},
      {{"-u", "lib.dl", "x.pld"}, "lib.dl", "&", "x.pld"},
      {{"-u", "lib.dl", "P16L8", "x.pld"}, "lib.dl", "p16l8", "x.pld"},
      // The second option word clears u: the positionals are [device] source.
      {{"-u", "-x", "lib.dl", "x.pld"}, "drom.dl", "lib.dl", "x.pld"},
      // A fifth positional is ignored.
      {{"-u", "lib.dl", "dev", "x.pld", "extra", "more"}, "lib.dl", "dev", "x.pld"},
  };
  ScopedWorkDir dir;  // the caller's run number is free there
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    chain() = {};
    auto run = run_command_line(c.words, "/shared/");
    ASSERT_EQ(run.result, 0) << run.out;
    auto slots = first_call_slots();
    ASSERT_EQ(slots.size(), 8u);
    EXPECT_EQ(slots[0], "dromx");
    EXPECT_EQ(slots[1], "/shared/");
    EXPECT_EQ(slots[2], c.library);
    // All cases share one directory, so this also needs each earlier run to have given its number
    // back.
    EXPECT_EQ(slots[3], "000000");
    EXPECT_EQ(slots[4], c.device);
    EXPECT_EQ(slots[5], c.source);
    // Index 7 holds na8, because the record leaves out na7.
    EXPECT_EQ(slots[7], "&");
  }
}

// k and z need a valid second letter, and the message names the pair in lower case: -xKQ passes x,
// then reports kq.
TEST(KernelOptions, RefusedLettersEndTheRunBeforeAnyPhase) {
  struct Case {
    std::string word;
    std::string item;
  } cases[] = {
      {"-k", "k"}, {"-kq", "kq"}, {"-xKQ", "kq"}, {"-z", "z"},       {"-za", "za"},
      {"-1", "1"}, {"-x-", "-"},  {"-a b", " "},  {"-\xe9", "\xe9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    chain() = {};
    auto run = run_command_line({c.word, "x.pld"});
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(chain().calls.empty());
    EXPECT_NE(run.out.find("[0007dk] invalid flag:  " + c.item + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Total time: "), std::string::npos);
    EXPECT_NE(run.out.find("\nFatal DROM errors encountered ... program aborted!\n"), std::string::npos);
  }
}

TEST(KernelOptions, TooFewArgumentsPrintTheUsageAndFail) {
  // The typed first element fixes the list's element type; the bare braces could not be deduced
  // alone. With u, lib.dl is taken as the library and no source remains.
  for (auto words : {std::vector<std::string>{}, {"-a"}, {"-u", "lib.dl"}}) {
    chain() = {};
    auto run = run_command_line(words);
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(chain().calls.empty());
    // Two columns of 37 characters; the odd last entry ends its line, and an empty line
    // ends the text.
    const std::string first = "usage: drom [-flags] [library] [device] source\nflags:\n  -j   JEDEC output" +
                              std::string(20, ' ') + "-h   ASCII-hex output" + std::string(16, ' ') + "\n";
    // The -j entry has 17 characters and gets 20 spaces, the -h entry 21 and gets 16, making 37
    // each.
    EXPECT_NE(run.out.find(first), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n  -m4  Espresso" + std::string(24, ' ') + "\n\n"), std::string::npos)
        << run.out;
  }
}

TEST(KernelOptions, BannerOpensEveryRun) {
  chain() = {};
  auto run = run_command_line({"x.pld"});
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(run.out.rfind("DROM(WM): DROM Logic Compiler\nVersion 5.0a\n", 0), 0u) << run.out;
}

}  // namespace options_test
}  // namespace drom::kernel
