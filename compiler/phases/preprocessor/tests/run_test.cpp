// The preprocessor run as the kernel calls it: files in, hand-over file out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "compiler/common/entries.h"
#include "compiler/common/printer.hpp"
#include "compiler/phases/preprocessor/preprocessor_context.hpp"
#include "compiler/phases/preprocessor/preprocessor_run.hpp"
#include "compiler/phases/preprocessor/source_files.hpp"
#include "compiler/phases/preprocessor/tests/dromx_entry.hpp"
#include "platform/dynamic_library.hpp"

namespace drom::preprocessor {
namespace run_test {

namespace fs = std::filesystem;

using testing::call_dromx;
using testing::EntryRun;
using testing::read_file;

// A fresh current directory for one test.
class WorkDir {
 public:
  // The old directory is saved before the move. Process id and counter keep the name apart from
  // those of other test processes and of earlier tests in this one, and remove_all clears what a
  // past process with the same id may have left.
  WorkDir() : old_(fs::current_path()) {
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("drom_pp_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  ~WorkDir() {
    // Leaves the directory before deleting it, so the process does not stay in a removed one.
    fs::current_path(old_);
    // With an error code remove_all does not throw on a failed removal, which in a destructor
    // would end the process.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path old_, dir_;
};

// Some letters take up the one after them: in ke and ze the e is not counted, but in kbe a letter
// stands between and e counts again.
TEST(PreprocessorRun, OptionLetters) {
  struct Case {
    const char* letters;
    bool keep, console;
  } cases[] = {
      {"", false, false},
      {"e", true, false},
      {"v", false, true},
      {"ev", true, true},
      // v selects the console and nothing else: the letter after it still counts.
      {"ve", true, true},
      {"ke", false, false},
      {"ze", false, false},
      {"kbe", true, false},
      {"xjfe", true, false},
      {"k", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    PreprocessorOptions o = parse_preprocessor_options(c.letters);
    EXPECT_EQ(o.keep_expansion, c.keep);
    EXPECT_EQ(o.console, c.console);
  }
}

TEST(PreprocessorRun, WritesTheHandOverFileAndKeepsTheExpansionOnlyWithE) {
  for (const char* letters : {"v", "ev"}) {
    SCOPED_TRACE(letters);
    WorkDir dir;
    fs::create_directory("src");
    std::ofstream("src/design.pld", std::ios::binary) << "NAME x;\r\nPIN 1 = a;\r\n";
    EntryRun run = call_dromx("src/design.pld", letters);
    EXPECT_EQ(run.result, 0) << run.out;
    ASSERT_TRUE(fs::exists("DA000042"));
    std::string handover = read_file("DA000042");
    EXPECT_EQ(handover.find('\r'), std::string::npos) << "CRLF line ends are read as LF";
    EXPECT_NE(handover.find("PIN 1 = a;"), std::string::npos);
    EXPECT_EQ(fs::exists("src/design.mx"), std::string(letters) == "ev");
    EXPECT_FALSE(fs::exists("DF000042")) << "no FUSE statement, no fuse file";
    // Looks for anything else left in the current directory; design.mx is not met here because it
    // is written beside the source in src.
    for (const auto& entry : fs::directory_iterator(".")) {
      std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "DA000042" || name == "src") << "left behind: " << name;
    }
  }
}

// The fuse file is handed on only with the hand-over file: a run with errors after its
// FUSE statements leaves neither.
TEST(PreprocessorRun, ARunWithErrorsHandsOnNoFuseFile) {
  // Both runs share this directory and have the same FUSE statement. The first fails on the
  // missing include and must leave the source alone; the second, without that line, must write
  // both files, which shows that the error and not the statement kept them away.
  WorkDir dir;
  std::ofstream("design.pld", std::ios::binary) << "NAME x;\nFUSE(200, 1);\n$include missing.h\nPIN 1 = a;\n";
  EntryRun run = call_dromx("design.pld", "v");
  EXPECT_EQ(run.result, 1) << run.out;
  for (const auto& entry : fs::directory_iterator("."))
    EXPECT_EQ(entry.path().filename().string(), "design.pld") << "left behind";
  std::ofstream("design.pld", std::ios::binary) << "NAME x;\nFUSE(200, 1);\nPIN 1 = a;\n";
  run = call_dromx("design.pld", "v");
  EXPECT_EQ(run.result, 0) << run.out;
  EXPECT_TRUE(fs::exists("DF000042") && fs::exists("DA000042"));
}

TEST(PreprocessorRun, SourceNameMayDifferInCaseFromTheFile) {
  for (const char* on_disk : {"DESIGN.PLD", "Design.pld", "design.PLD"}) {
    SCOPED_TRACE(on_disk);
    WorkDir dir;
    std::ofstream(on_disk) << "NAME x;\n";
    EntryRun run = call_dromx("design.pld", "v");
    EXPECT_EQ(run.result, 0) << run.out;
    EXPECT_TRUE(fs::exists("DA000042"));
  }
}

// No source line has been read yet, so the message has no line part, unlike the one for a missing
// $include.
TEST(PreprocessorRun, MissingSourceIsFatalWithoutLinePartOrFiles) {
  WorkDir dir;
  EntryRun run = call_dromx("nothere.pld", "v");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.out, "[0001dx] could not open:  nothere.pld\n");
  EXPECT_TRUE(fs::is_empty("."));
}

TEST(PreprocessorRun, TwoRunsInOneLoadedLibraryGiveTheSameResult) {
  WorkDir dir;
  std::ofstream("a.pld") << "NAME a;\nPIN 2 = b;\n";
  EntryRun first = call_dromx("a.pld", "v");
  std::string handover = read_file("DA000042");
  // Without this, the file of the first run could be read again and taken for the second's.
  fs::remove("DA000042");
  EntryRun second = call_dromx("a.pld", "v");
  EXPECT_EQ(first.result, second.result);
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(read_file("DA000042"), handover);
}

TEST(PreprocessorRun, FuseFileHoldsFiveByteRecords) {
  std::string bytes = fuse_file_bytes({{100, 1}, {-1, 0xFF}, {0x01020304, 2}});
  // Each record is a four-byte number, lowest byte first, and one byte of value: 100 gives 64 00
  // 00 00 and then 01. The length of 15 is given because the literal holds zero bytes, at the
  // first of which the string would otherwise end.
  const std::string expected(
      "\x64\x00\x00\x00\x01"
      "\xFF\xFF\xFF\xFF\xFF"
      "\x04\x03\x02\x01\x02",
      15);
  EXPECT_EQ(bytes, expected);
}

TEST(PreprocessorRun, IncludeNamesResolveBackslashesAndLetterCase) {
  WorkDir dir;
  fs::create_directories("Lib/Sub");
  std::ofstream("Lib/Sub/Common.inc", std::ios::binary) << "x\r\ny\n";
  DiskFiles files;
  std::string found;
  auto text = files.read("lib\\sub\\COMMON.INC", "", found);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "x\ny\n");
  EXPECT_EQ(found, "Lib/Sub/Common.inc");
  // The base directory is matched without regard to case as well: lib leads to Lib.
  EXPECT_TRUE(files.read("sub/common.inc", "lib", found).has_value());
  EXPECT_FALSE(files.read("missing.inc", "", found).has_value());
}

}  // namespace run_test
}  // namespace drom::preprocessor
