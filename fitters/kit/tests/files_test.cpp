// The kit's files: reading only regular files, outputs put in place whole at close, the
// temporary names of a run (created exclusively, never shared with another run, deleted
// only by the run that made them) and the console stream's log files.
#include "fitters/kit/core/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::fitkit {
namespace files_test {

namespace fs = std::filesystem;
using test_support::ScopedEnv;
using test_support::ScratchDir;

// A clock reading whose run number is 42.
constexpr std::time_t kRun42 = 415;

// Binary mode keeps the bytes as they are on disk, so a comparison sees exactly what was written.
// A missing file also reads as an empty string, so a test for an empty file needs NamesIn as well
// to show that the file is there.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list.
// Each entry counts, which lets a test notice a leftover temporary file as well as a missing
// result.
std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A run with its console captured, a fixed clock and its temporary files in `dir`.
struct TestRun {
  // The clock returns the same second at each call, so the run number and the names built from it
  // are predictable. The directory must end in a slash because the file name is appended to it
  // directly.
  explicit TestRun(const ScratchDir& dir, std::time_t now = kRun42) {
    run.clock = [now] { return now; };
    run.temp_directory = dir.path().string() + "/";
  }
  // Declared before the run, which holds a reference to it: members are destroyed in reverse
  // order, so the stream is still alive while the run cleans up at its end.
  std::ostringstream console;
  KitRun run{console};
};

std::string Base(const std::string& path) { return fs::path(path).filename().string(); }

// Each row pairs a path with a mode. The refusals come either from the path, which is a folder, a
// pipe, a link to a device or missing, or from the mode, as with "r+" on a good file. A refusal
// gives null and prints nothing.
TEST(KitFiles, InputsAreOpenedOnlyAsRegularFilesInAKnownMode) {
  ScratchDir dir;
  std::ofstream(dir / "in.tt2") << "text";
  fs::create_directory(dir / "folder");
  // Opening a pipe for reading normally waits for a writer, and there is none here, so the file
  // type has to be settled without a blocking open or the test would hang.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero");
  struct Case {
    const char* name;
    const char* mode;
    bool opens;
  } cases[] = {{"in.tt2", "r", true},  {"in.tt2", "rb", true},  {"folder", "r", false},
               {"pipe", "r", false},   {"zero", "r", false},    {"missing", "r", false},
               {"in.tt2", "", false},  {"in.tt2", "r+", false}, {"in.tt2", "x", false},
               {"new.log", "a", true}, {"new.out", "wb", true}};
  TestRun t(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.mode);
    KitFile* file = FileOpenTry(t.run, (dir / c.name).string(), c.mode);
    EXPECT_EQ(file != nullptr, c.opens);
    if (file != nullptr) {
      EXPECT_EQ(FileClose(t.run, file), 0);
    }
  }
  // FileOpenTry puts the file on the run's list and FileClose takes it off, so after the loop
  // nothing may remain.
  EXPECT_TRUE(t.run.open_files.empty());
  EXPECT_EQ(t.console.str(), "");
  // These two functions take no run and give null for a null path or a folder.
  EXPECT_EQ(FileOpenRead(nullptr), nullptr);
  EXPECT_EQ(FileOpenWrite(nullptr), nullptr);
  EXPECT_EQ(FileOpenRead((dir / "folder").c_str()), nullptr);
}

TEST(KitFiles, AnOutputReplacesItsFileWholeOnlyWhenClosed) {
  ScratchDir dir;
  const fs::path target = dir / "design.tt3";
  std::ofstream(target) << "old";
  TestRun t(dir);
  KitFile* out = FileOpen(t.run, target.string(), "w");
  std::fputs("new\n", out->stream());
  // The flush pushes the text out of the stdio buffer. Without it, the old contents seen next
  // could be explained by buffering alone, not by the output being kept apart until close.
  std::fflush(out->stream());
  EXPECT_EQ(Contents(target), "old");
  EXPECT_EQ(FileClose(t.run, out), 0);
  EXPECT_EQ(Contents(target), "new\n");

  // An output not on the open-file list, and one abandoned without a close.
  std::unique_ptr<KitFile> unlisted = FileOpenWrite((dir / "a.fit").c_str());
  // FileOpenWrite gives the caller ownership and leaves the run's list alone, so the file is
  // closed by moving the pointer into FileClose.
  ASSERT_NE(unlisted, nullptr);
  std::fputs("report\n", unlisted->stream());
  EXPECT_TRUE(t.run.open_files.empty());
  EXPECT_EQ(FileClose(t.run, std::move(unlisted)), 0);
  {
    // Leaving the block destroys the file without FileClose. The half-written text is dropped, the
    // target keeps its last closed contents, and the directory listing below shows that no working
    // file stays behind.
    std::unique_ptr<KitFile> abandoned = FileOpenWrite(target.c_str());
    std::fputs("half", abandoned->stream());
  }
  EXPECT_EQ(Contents(target), "new\n");
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"a.fit", "design.tt3"}));
  EXPECT_EQ(Contents(dir / "a.fit"), "report\n");
  EXPECT_EQ(t.console.str(), "");
}

// The failure appears only at close, when the finished output has to take its final name: opening
// and writing succeed. The close then returns non-zero, prints its message and leaves no partial
// file beside the folder.
TEST(KitFiles, AnOutputThatCannotBePutInPlacePrintsTheCloseMessage) {
  ScratchDir dir;
  fs::create_directories(dir / "out.tt3" / "inside");  // a folder that a rename cannot replace
  TestRun t(dir);
  KitFile* out = FileOpen(t.run, (dir / "out.tt3").string(), "w");
  std::fputs("half", out->stream());
  EXPECT_NE(FileClose(t.run, out), 0);
  const std::string printed = t.console.str();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // number after the slash is left unchecked, and only the closing characters are compared next.
  EXPECT_EQ(printed.rfind("\nCan not Close File [-1/", 0), 0u) << printed;
  EXPECT_EQ(printed.substr(printed.size() - 3), "]!\n");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"out.tt3"});
  EXPECT_EQ(FileClose(t.run, out), -1);  // no longer on the list
}

// The answer depends on the mode as well as the file: "r" and "w" in either case are accepted, and
// other modes give 0 even for a file that is there. A folder gives 0 in both modes tried.
TEST(KitFiles, ExistsAnswersWithoutEmptyingAFileAndOnlyForItsFourModes) {
  ScratchDir dir;
  std::ofstream(dir / "kept.tt3") << "contents";
  fs::create_directory(dir / "folder");
  // With "w" a missing file is created, but a link to a missing target must give 0 and must not
  // create that target through the link.
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  struct Case {
    const char* name;
    const char* mode;
    int exists;
  } cases[] = {{"kept.tt3", "r", 1}, {"kept.tt3", "R", 1},  {"kept.tt3", "w", 1}, {"kept.tt3", "W", 1},
               {"kept.tt3", "a", 0}, {"kept.tt3", "rb", 0}, {"kept.tt3", "", 0},  {"missing", "r", 0},
               {"folder", "r", 0},   {"folder", "w", 0},    {"dangling", "w", 0}, {"made.tt3", "w", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.mode);
    EXPECT_EQ(FileExists((dir / c.name).c_str(), c.mode), c.exists);
  }
  EXPECT_EQ(Contents(dir / "kept.tt3"), "contents");
  EXPECT_EQ(Contents(dir / "made.tt3"), "");  // "w" makes a missing file, empty
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(FileExists(nullptr, "r"), 0);
  EXPECT_EQ(FileExists((dir / "kept.tt3").c_str(), nullptr), 0);

  // Deleting removes the regular file, leaves the folder in place and passes over the missing name
  // without failing.
  FileDelete((dir / "folder").c_str());
  FileDelete((dir / "kept.tt3").c_str());
  FileDelete((dir / "missing").c_str());
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"dangling", "folder", "made.tt3"}));
}

TEST(KitFiles, EnvironmentAndTemporaryDirectory) {
  ScopedEnv set("DROM_KIT_TEST_VALUE", "on");
  ScopedEnv unset("DROM_KIT_TEST_UNSET", nullptr);
  EXPECT_EQ(FileGetEnv("DROM_KIT_TEST_VALUE"), "on");
  EXPECT_EQ(FileGetEnv("DROM_KIT_TEST_UNSET"), std::nullopt);
  EXPECT_EQ(FileGetEnv(nullptr), std::nullopt);
  struct Case {
    const char* fitterdir;
    const char* tmpdir;
    const char* directory;
  } cases[] = {{"/work/fit", "/scratch", "/work/fit/"},
               {"/work/fit/", nullptr, "/work/fit/"},
               {"", "/scratch", "/scratch/"},
               {nullptr, "/scratch/", "/scratch/"},
               {nullptr, nullptr, "/tmp/"},
               {"", "", "/tmp/"}};
  // FITTERDIR wins over TMPDIR, an empty value counts as unset, and /tmp is the last resort. A
  // slash is added only where it is lacking: "/work/fit" and "/work/fit/" both give "/work/fit/".
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fitterdir ? c.fitterdir : "unset") + " " + (c.tmpdir ? c.tmpdir : "unset"));
    ScopedEnv fitterdir("FITTERDIR", c.fitterdir);
    ScopedEnv tmpdir("TMPDIR", c.tmpdir);
    EXPECT_EQ(TempDirectoryFromEnvironment(), c.directory);
    // A new run for each row, so that no directory from an earlier row can carry over.
    KitRun run;
    EXPECT_EQ(FileTempDirectory(run), c.directory);
  }
}

TEST(KitTempNames, RunNumberFromTheClock) {
  // The number is the count of whole ten-second steps, modulo 1000, plus 1. For 1234567 that is
  // 123456, then 456, then 457; 9999 gives 1000, and 10000 starts again at 1.
  const std::pair<std::time_t, int> cases[] = {{0, 1},       {9, 1},     {10, 2},     {415, 42},
                                               {9999, 1000}, {10000, 1}, {100005, 1}, {1234567, 457}};
  for (const auto& [seconds, number] : cases) {
    SCOPED_TRACE(seconds);
    KitRun run;
    // The value is copied through an initialised capture because C++17 does not allow a lambda to
    // capture a structured binding by name.
    run.clock = [seconds = seconds] { return seconds; };
    EXPECT_EQ(RunNumber(run), number);
    run.clock = [] { return std::time_t{5000}; };
    EXPECT_EQ(RunNumber(run), number);  // kept for the run
  }
}

// The plain form joins the run number in four digits and a counter in three, so run 42 starts at
// 0042 and 000. The extension form pads the run number too, while the rename form does not and
// returns the same name when asked again.
TEST(KitTempNames, NamesKeepTheirFormsAndAreMadeEmpty) {
  ScratchDir dir;
  TestRun t(dir);
  EXPECT_EQ(Base(FileTempName(t.run)), "a0042000.tmp");
  EXPECT_EQ(Base(FileTempName(t.run)), "a0042001.tmp");
  EXPECT_EQ(Base(FileTempNameExt(t.run, "tt3")), "velk0042.tt3");
  EXPECT_EQ(Base(FileRenameName(t.run)), "velk42.ren");
  EXPECT_EQ(Base(FileRenameName(t.run)), "velk42.ren");
  // The counter goes on at 002: the extension and rename names made in between did not use it up.
  EXPECT_EQ(FileTempName(t.run), dir.path().string() + "/a0042002.tmp");
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"a0042000.tmp", "a0042001.tmp", "a0042002.tmp",
                                                           "velk0042.tt3", "velk42.ren"}));
  EXPECT_EQ(Contents(dir / "a0042000.tmp"), "");
}

// The counter wraps at 1000; a name still taken is skipped, and when all are taken the
// command ends as for a file that cannot be opened.
TEST(KitTempNames, TheCounterWrapsAndATakenNameIsSkipped) {
  ScratchDir dir;
  TestRun t(dir);
  const std::string first = FileTempName(t.run);
  // Together with the first call this takes all thousand numbers, 000 to 999, and each name exists
  // as a file on disk.
  for (int i = 1; i < 1000; ++i) FileTempName(t.run);
  EXPECT_EQ(Base(first), "a0042000.tmp");
  FileDelete(first.c_str());
  EXPECT_EQ(FileTempName(t.run), first);  // the 1001st call wraps to 000
  // Now 000 is taken again and no number is free. The lambda would return a non-zero length, so
  // the result 0 shows that the command was ended before it returned. The message names 001, the
  // number after the last one handed out.
  EXPECT_EQ(KitRunCommand(t.run, [&] { return static_cast<int>(FileTempName(t.run).size()); }), 0);
  EXPECT_EQ(t.run.error_number, kit_error::kFileOpen);
  EXPECT_EQ(t.console.str(), "\nCan not Open File : " + dir.path().string() + "/a0042001.tmp !\n");
  EXPECT_EQ(NamesIn(dir.path()).size(), 1000u);
  FileCleanTemp(t.run);
  EXPECT_TRUE(NamesIn(dir.path()).empty());
}

TEST(KitTempNames, AMissingDirectoryEndsTheCommand) {
  ScratchDir dir;
  TestRun t(dir);
  t.run.temp_directory = (dir / "missing").string() + "/";
  for (const auto& make : std::vector<std::function<std::string()>>{
           [&] { return FileTempName(t.run); }, [&] { return FileTempNameExt(t.run, "tt3"); },
           [&] { return FileRenameName(t.run); }}) {
    // Reset before each of the three name makers, so that an error left by the one before cannot
    // pass for its own.
    t.run.error_number = 0;
    EXPECT_EQ(KitRunCommand(t.run, [&] { return static_cast<int>(make().size()); }), 0);
    EXPECT_EQ(t.run.error_number, kit_error::kFileOpen);
  }
  // Three messages have been printed one after another, so only the start of the text is compared.
  EXPECT_EQ(
      t.console.str().find("\nCan not Open File : " + dir.path().string() + "/missing/a0042000.tmp !\n"), 0u);
}

// Two runs in one process, started in the same ten seconds with the same temporary
// directory: each takes names of its own, and neither's clean-up touches the other's files
// or a file of that form that neither made.
TEST(KitTempNames, TwoRunsWithOneRunNumberNeverShareOrDeleteEachOthersFiles) {
  ScratchDir dir;
  std::ofstream(dir / "velk42.ren") << "someone else's";
  // Held by pointer so that this run can be ended in the middle of the test while the second one
  // lives on.
  auto first = std::make_unique<TestRun>(dir);
  TestRun second(dir);
  // The first run takes its names before the second asks. The second then finds 000 taken and
  // moves to 001, and for the extension form it steps the run part from 0042 to 0043. For the
  // rename form 42 belongs to the stranger's file, so the runs get 43 and 44.
  const std::string a = FileTempName(first->run), a_ext = FileTempNameExt(first->run, "tt3");
  const std::string a_ren = FileRenameName(first->run);
  const std::string b = FileTempName(second.run), b_ext = FileTempNameExt(second.run, "tt3");
  const std::string b_ren = FileRenameName(second.run);
  EXPECT_EQ(Base(a), "a0042000.tmp");
  EXPECT_EQ(Base(b), "a0042001.tmp");
  EXPECT_EQ(Base(a_ext), "velk0042.tt3");
  EXPECT_EQ(Base(b_ext), "velk0043.tt3");
  EXPECT_EQ(Base(a_ren), "velk43.ren");
  EXPECT_EQ(Base(b_ren), "velk44.ren");
  // Text is put into the first run's files so that the later check would also notice one being
  // emptied or made anew, not just deleted.
  for (const std::string& name : {a, a_ext, a_ren}) std::ofstream(name) << "first run";

  FileCleanTemp(second.run);
  EXPECT_EQ(NamesIn(dir.path()),
            (std::vector<std::string>{"a0042000.tmp", "velk0042.tt3", "velk42.ren", "velk43.ren"}));
  for (const std::string& name : {a, a_ext, a_ren}) EXPECT_EQ(Contents(name), "first run");
  first.reset();  // the end of a run deletes what it made, as FileCleanTemp does
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"velk42.ren"});
  EXPECT_EQ(Contents(dir / "velk42.ren"), "someone else's");
}

// Clean-up closes every open file in whatever order they were opened; an output still open
// belonged to a command that did not finish and is discarded, and a pushed log file gives
// the console back.
TEST(KitTempNames, CleanUpClosesEveryFileAndDiscardsUnfinishedOutputs) {
  ScratchDir dir;
  std::ofstream(dir / "in.tt2") << "input";
  std::ofstream(dir / "out.tt3") << "earlier result";
  TestRun t(dir);
  FileOpen(t.run, (dir / "out.tt3").string(), "w");
  FileOpen(t.run, (dir / "in.tt2").string(), "r");
  MsgPushLogFile(t.run, (dir / "run.log").string());
  // The front of the list stands for the output, which was opened first.
  std::fputs("half a result", t.run.open_files.front()->stream());
  MsgPrint(t.run, "logged\n");
  FileCleanTemp(t.run);
  EXPECT_TRUE(t.run.open_files.empty());
  EXPECT_TRUE(t.run.console_stack.empty());
  EXPECT_EQ(t.run.console, &t.console);
  EXPECT_EQ(Contents(dir / "out.tt3"), "earlier result");
  // Unlike the unfinished output, the log keeps what was printed to it before the clean-up.
  EXPECT_EQ(Contents(dir / "run.log"), "logged\n");
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"in.tt2", "out.tt3", "run.log"}));
  MsgPrint(t.run, "after");
  EXPECT_EQ(t.console.str(), "after");
}

TEST(KitConsole, PushesAppendToTheirFilesAndPopsRestoreTheStreamsInTurn) {
  ScratchDir dir;
  std::ofstream(dir / "one.log") << "before\n";
  TestRun t(dir);
  MsgPopLogFile(t.run);  // nothing saved: nothing happens
  EXPECT_EQ(t.run.console, &t.console);
  MsgPushLogFile(t.run, (dir / "one.log").string());
  // Remembered so that the pop of the second log can be checked to restore this very stream, not a
  // newly opened one on the same file.
  std::ostream* one = t.run.console;
  MsgPrint(t.run, "one\n");
  MsgPushLogFile(t.run, (dir / "two.log").string());
  MsgPrintCode(t.run, 4, "x.tt2");
  MsgPopLogFile(t.run);
  EXPECT_EQ(t.run.console, one);
  MsgPrint(t.run, "one again\n");
  MsgPopLogFile(t.run);
  EXPECT_EQ(t.run.console, &t.console);
  EXPECT_TRUE(t.run.console_stack.empty());
  EXPECT_TRUE(t.run.open_files.empty());
  EXPECT_EQ(Contents(dir / "one.log"), "before\none\none again\n");
  EXPECT_EQ(Contents(dir / "two.log"), "Error - File not found : x.tt2\n");
  EXPECT_EQ(t.console.str(), "");

  // A log file that cannot be opened ends the command; the console stays.
  EXPECT_EQ(KitRunCommand(t.run, [&] { return MsgPushLogFile(t.run, dir.path().string()), 1; }), 0);
  EXPECT_EQ(t.run.error_number, kit_error::kFileOpen);
  EXPECT_EQ(t.run.console, &t.console);
  EXPECT_EQ(t.console.str(), "\nCan not Open File : " + dir.path().string() + " !\n");
}

}  // namespace files_test
}  // namespace drom::fitkit
