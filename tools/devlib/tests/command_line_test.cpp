/*
 * Checks the command line at three levels: the options parsed from the words, the choice of the
 * default library, and whole runs of dromlib with their output and exit status. The first two call
 * parse_args and default_library directly; the runs go through dromlib_main in this process.
 * Output is compared in full, so an extra message fails a case as surely as a missing one.
 */
#include "tools/devlib/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/devlib/messages.hpp"
#include "tools/devlib/tests/devlib_test_support.hpp"

namespace drom::devlib {
namespace command_line_test {

using testing::Capture;
using testing::kBanner;
using testing::WorkDirTest;
using Words = std::vector<std::string>;

// Starts with a line end because it follows the banner, whose last line is already closed; one
// blank line separates the two.
const std::string kUsage =
    "\nusage: dromlib [-flags] [ build | library ] [ devices ]\n"
    "flags:\n"
    "          -b   generate library using build file\n"
    "          -e   list valid extensions\n"
    "          -l   list long contents of library\n"
    "          -t   list contents of library\n"
    "          -u   use specified library for listings\n";

TEST(CommandLine, ReadsFlagsFileAndDeviceNames) {
  struct Case {
    const char* name;
    Words args;
    unsigned flags;
    std::string file;
    Words devices;
    bool file_missing;
    std::string printed;
  };
  // Fourteen names after the flag word: a to m are kept, n is the one dropped.
  const Words fourteen = {"-t", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"};
  // Parsing hinges on the last word that holds flags. In "-u lib.dl -t" the library stands before
  // that word and is ignored, so the file counts as missing. The file keeps its case while device
  // names are lowered. All six letters together give 63, one bit each.
  const Case cases[] = {
      {"letters in one word, any case", {"-Tl"}, kFlagNames | kFlagLong, "", {}, false, ""},
      {"letters in several words", {"-t", "-l", "-t"}, kFlagNames | kFlagLong, "", {}, false, ""},
      {"unknown letters are ignored", {"-xyzm"}, kFlagCheck, "", {}, false, ""},
      {"every letter", {"-bteulm"}, 63, "", {}, true, ""},
      {"names after the flags, lower-cased",
       {"-e", "P22V10", "Gal16V8"},
       kFlagExtensions,
       "",
       {"p22v10", "gal16v8"},
       false,
       ""},
      {"names without flags start at the first word", {"A", "b"}, 0, "", {"a", "b"}, false, ""},
      {"words before the last flag word are ignored",
       {"x", "-t", "y", "-l", "z"},
       kFlagNames | kFlagLong,
       "",
       {"z"},
       false,
       ""},
      {"u takes the word after the last flag word",
       {"-ut", "My.DL", "Dev"},
       kFlagUse | kFlagNames,
       "My.DL",
       {"dev"},
       false,
       ""},
      {"b takes its file and no names", {"-b", "Build.txt", "dev"}, kFlagBuild, "Build.txt", {}, false, ""},
      {"b with nothing after it", {"-b"}, kFlagBuild, "", {}, true, ""},
      {"u with nothing after the last flag word",
       {"-u", "lib.dl", "-t"},
       kFlagUse | kFlagNames,
       "",
       {},
       true,
       ""},
      {"a fourteenth name is dropped with a warning",
       fourteen,
       kFlagNames,
       "",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"},
       false,
       "[0013ba] Please note: too many devices on command line \n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Capture out;
    // The reporter and parse_args share one stream, so the text holds all that parsing prints.
    common::MessageReporter reporter = make_reporter(out.file());
    const Options options = parse_args(c.args, reporter, out.file());
    EXPECT_EQ(options.flags, c.flags);
    EXPECT_EQ(options.file, c.file);
    EXPECT_EQ(options.devices, c.devices);
    EXPECT_EQ(options.file_missing, c.file_missing);
    // Each case passes at least one word; the empty command line is covered by the usage case of
    // DromlibRunTest.
    EXPECT_FALSE(options.no_arguments);
    EXPECT_EQ(out.text(), c.printed);
  }
}

class DefaultLibraryTest : public WorkDirTest {};

TEST_F(DefaultLibraryTest, LibdromWinsThenLowerCaseThenUpperCaseBesideTheProgram) {
  struct Case {
    const char* name;
    const char* libdrom;
    Words present;  // files in the program directory
    std::string chosen;
  };
  // The third case needs a file system that tells upper and lower case apart.
  const Case cases[] = {
      {"LIBDROM, even when a library lies beside the program", "/x/env.dl", {"drom.dl"}, "/x/env.dl"},
      {"drom.dl beside the program", nullptr, {"drom.dl", "DROM.DL"}, "prog/drom.dl"},
      {"DROM.DL when there is no drom.dl", nullptr, {"DROM.DL"}, "prog/DROM.DL"},
      {"neither: drom.dl is named", nullptr, {}, "prog/drom.dl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A drom.dl left by an earlier case would win over DROM.DL in the third one.
    std::filesystem::remove_all("prog");
    std::filesystem::create_directory("prog");
    for (const std::string& file : c.present) testing::write_text("prog/" + file, "x");
    EXPECT_EQ(default_library(c.libdrom, "prog/"), c.chosen);
  }
}

class DromlibRunTest : public WorkDirTest {};

TEST_F(DromlibRunTest, UsageBannerAndTheDefaultLibraryCheck) {
  // A library without devices still has its header and directory, which is enough to pass the
  // check for a readable library.
  testing::write_bytes("lib.dl", testing::library_bytes({}));
  struct Case {
    const char* name;
    Words args;
    const char* libdrom;
    std::string out;
    int status;
  };
  // Status 1 marks a missing operand or an unreadable library; no arguments at all is a plain
  // request for usage and gives 0. With "-tu" a valid LIBDROM does not stand in for the library
  // that u requires. Without LIBDROM the program directory is "/nonexistent/", which is where the
  // path in the "-t" message comes from.
  const Case cases[] = {
      {"no arguments: usage", {}, nullptr, kBanner + kUsage, 0},
      {"b without a build file: usage and failure", {"-b"}, nullptr, kBanner + kUsage, 1},
      {"u without a library: usage and failure", {"-tu"}, "lib.dl", kBanner + kUsage, 1},
      {"m alone checks the library and does nothing else", {"-m"}, "lib.dl", kBanner, 0},
      {"m with an unreadable library", {"-m"}, "none.dl", kBanner + "[0002ba] could not open: none.dl\n", 1},
      {"the default library must be readable",
       {"-t"},
       nullptr,
       kBanner + "[0002ba] could not open: /nonexistent/drom.dl\n",
       1},
      {"u and no action letter opens nothing", {"-u", "none.dl"}, nullptr, kBanner, 0},
      {"names and no flag do nothing", {"p22v10"}, nullptr, kBanner, 0},
      {"a directory is no library", {"-m"}, ".", kBanner + "[0002ba] could not open: .\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::DromlibRun run = dromlib(c.args, c.libdrom);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, c.status);
  }
}

}  // namespace command_line_test
}  // namespace drom::devlib
