/*
 * Starts real shell children and checks what comes back: exit status, collected output, single
 * lines, or the error of a program that could not start. The other tests look up programs, split
 * path lists and change the current directory. Nothing is faked, so the tests need /bin/sh and
 * /etc/passwd, and they undo the changes they make to the environment and the directory.
 */
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir_test.hpp"

namespace drom::platform {
namespace process_test {

TEST(Process, RunsProgramWithExactArgumentsAndReportsExitStatus) {
  const test_support::ScratchDir dir;
  const std::string out = (dir / "args.txt").string();
  // The shell takes the first argument after the script as $0, here the output file, and the rest
  // as "$@". printf repeats its format for each of them, so the empty last argument still leaves a
  // bar of its own.
  ProgramResult r =
      run_program("/bin/sh", {"sh", "-c", "printf '%s|' \"$@\" > \"$0\"; exit 3", out, "a b", "*", ""});
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exit_status, 3);
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "a b|*||");  // no shell splitting or globbing of the arguments
}

TEST(Process, SetsTheChildsEnvironmentAndCollectsItsOutput) {
  ::setenv("DROM_PROCESS_KEPT", "kept", 1);
  ::setenv("DROM_PROCESS_SET", "old", 1);
  ProgramStart start;
  // One name replaces a variable of this process and one is new, while DROM_PROCESS_KEPT is left
  // out of the list to show that unlisted variables are passed on.
  start.environment = {{"DROM_PROCESS_SET", "new value"}, {"DROM_PROCESS_ADDED", "added"}};
  start.collect_output = true;
  const ProgramResult r = run_program(
      "/bin/sh",
      {"sh", "-c",
       "echo \"$DROM_PROCESS_KEPT $DROM_PROCESS_SET $DROM_PROCESS_ADDED\"; echo oops >&2; exit 1"},
      start);
  ::unsetenv("DROM_PROCESS_KEPT");
  ::unsetenv("DROM_PROCESS_SET");
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exit_status, 1);
  // Both streams land in the one string, in the order in which the shell wrote them.
  EXPECT_EQ(r.output, "kept new value added\noops\n");
  EXPECT_EQ(std::getenv("DROM_PROCESS_ADDED"), nullptr);  // this process's own stays as it was
  // A program that cannot start collects nothing.
  const ProgramResult missing = run_program("/nonexistent/program", {"program"}, start);
  EXPECT_FALSE(missing.started);
  EXPECT_TRUE(missing.output.empty());
}

// Standard output and error come line by line, without their ends, a last unended line too.
TEST(Process, ProgramLinesAreHandedOverOneByOne) {
  // The first script ends a line with \r\n and both characters must go; the last one prints two
  // bare line ends, which count as two empty lines and not as none.
  struct Case {
    const char* script;
    std::vector<std::string> lines;
    int status;
  } cases[] = {
      {"printf 'one\\ntwo\\r\\n'; printf 'err\\n' >&2; printf 'last'; exit 2",
       {"one", "two", "err", "last"},
       2},
      {"exit 0", {}, 0},
      {"printf '\\n\\n'", {"", ""}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<std::string> lines;
    const ProgramResult r = run_program_lines("/bin/sh", {"sh", "-c", c.script},
                                              [&lines](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_EQ(lines, c.lines);
  }
  const ProgramResult missing =
      run_program_lines("/nonexistent/program", {"program"}, [](const std::string&) {});
  EXPECT_FALSE(missing.started);
}

TEST(Process, MissingProgramIsNotStarted) {
  ProgramResult r = run_program("/nonexistent/program", {"program"});
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.error, ENOENT);
  EXPECT_FALSE(error_text(r.error).empty());
}

TEST(Process, SplitsSearchPathKeepingEmptyItems) {
  // The number of items is one more than the number of colons: "/a::/b:" has three colons and
  // gives four items, and an empty list gives one empty item.
  struct Case {
    const char* list;
    std::vector<std::string> items;
  } cases[] = {
      {"", {""}},
      {"/a", {"/a"}},
      {"/a:/b", {"/a", "/b"}},
      {"/a::/b:", {"/a", "", "/b", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(split_search_path(c.list), c.items);
  }
}

TEST(Process, SearchPathFindsExecutablesOnly) {
  auto sh = search_path("sh");
  ASSERT_TRUE(sh.has_value());
  EXPECT_TRUE(is_executable_file(*sh));
  EXPECT_FALSE(search_path("no-such-program-drom").has_value());
  // The file exists but has no execute permission, which separates this check from file_exists
  // below.
  EXPECT_FALSE(is_executable_file("/etc/passwd"));
  EXPECT_TRUE(file_exists("/etc/passwd"));
  EXPECT_FALSE(file_exists(""));
}

TEST(Process, KnowsItsOwnExecutable) {
  std::string dir = executable_dir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // rfind with position 0 can match only at the start, so this tests that the directory is a
  // prefix of the path.
  EXPECT_EQ(executable_path().rfind(dir, 0), 0u);
}

// A saved directory comes back however the code in between changed it; a directory that
// cannot be entered leaves the current one as it was.
TEST(Process, SavedDirectoryComesBackAfterAChange) {
  const std::string before = current_directory();
  const test_support::ScratchDir scratch;
  {
    // The destructor brings the directory back at the end of the block, before scratch, declared
    // outside it, is destroyed.
    SavedDirectory saved;
    EXPECT_TRUE(change_directory(scratch.path().string()));
    // The scratch path may run through symbolic links, so the expected path is resolved before it
    // is compared.
    EXPECT_EQ(current_directory(), std::filesystem::canonical(scratch.path()).string());
    EXPECT_FALSE(change_directory((scratch.path() / "missing").string()));
    EXPECT_FALSE(change_directory(""));
    EXPECT_EQ(current_directory(), std::filesystem::canonical(scratch.path()).string());
  }
  EXPECT_EQ(current_directory(), before);
}

}  // namespace process_test
}  // namespace drom::platform
