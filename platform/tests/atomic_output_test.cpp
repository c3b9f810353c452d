// Outputs appear whole or not at all, never through a link, and a failed write leaves the
// earlier file of the target's name as it was and no temporary behind. A user's file is
// saved through its link, but only over a regular file or where no file is.
#include "platform/atomic_output.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/non_regular_files.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "tests/support/without_file_rights.hpp"

namespace drom::platform {
namespace atomic_output_test {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicOutput, ReplacesTheTargetWholeAndLeavesNoTemporary) {
  test_support::ScratchDir dir;
  const fs::path target = dir / "a.jed";
  std::ofstream(target) << "old";
  EXPECT_TRUE(write_file_atomically(target.string(), "new\r\n"));
  EXPECT_EQ(contents(target), "new\r\n");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"a.jed"});
}

TEST(AtomicOutput, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  test_support::ScratchDir dir;
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, dir / "a.lst");
  fs::create_symlink(dir / "nowhere", dir / "b.lst");  // a dangling link
  EXPECT_TRUE(write_file_atomically((dir / "a.lst").string(), "listing"));
  EXPECT_TRUE(write_file_atomically((dir / "b.lst").string(), "other"));
  EXPECT_EQ(contents(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(dir / "a.lst"));
  EXPECT_EQ(contents(dir / "a.lst"), "listing");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(contents(dir / "b.lst"), "other");
}

TEST(AtomicOutput, AFailedWriteLeavesTheEarlierFileAndNoTemporary) {
  test_support::ScratchDir dir;
  // A target that cannot be replaced: a directory that holds a file.
  fs::create_directories(dir / "a.so" / "inside");
  EXPECT_FALSE(write_file_atomically((dir / "a.so").string(), "text"));
  EXPECT_TRUE(fs::is_directory(dir / "a.so" / "inside"));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"a.so"});
  // A directory that does not exist gives no file at all.
  EXPECT_FALSE(write_file_atomically((dir / "missing" / "a.so").string(), "text"));
}

TEST(AtomicOutput, DiscardedOrAbandonedOutputLeavesTheTargetAlone) {
  test_support::ScratchDir dir;
  const fs::path target = dir / "a.wo";
  std::ofstream(target) << "old";
  {
    AtomicOutput out(target.string());
    ASSERT_TRUE(out.open());
    out.append("half of it");
    ASSERT_TRUE(out.flush());
  }
  AtomicOutput out(target.string());
  ASSERT_TRUE(out.open());
  EXPECT_TRUE(out.write("something"));
  out.discard();
  EXPECT_FALSE(out.commit());
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"a.wo"});
}

TEST(AtomicOutput, ExclusiveFilesNeverTakeAnExistingNameAndHaveTheUsualPermissions) {
  test_support::ScratchDir dir;
  const std::string base = (dir / "DA").string();
  std::vector<std::string> made;
  for (int i = 0; i < 3; ++i) {
    std::optional<ExclusiveFile> file = create_exclusive(base);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(std::find(made.begin(), made.end(), file->path), made.end());
    made.push_back(file->path);
  }
  struct stat info {};
  ASSERT_EQ(::stat(made.front().c_str(), &info), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// A name a caller numbers itself is made only where no name is: never over a file, a link
// (dangling or not), a directory or a pipe, which all stay as they were.
TEST(AtomicOutput, ANewFileIsMadeOnlyWhereNoNameIs) {
  test_support::ScratchDir dir;
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, dir / "link.tmp");
  fs::create_symlink(dir / "nowhere", dir / "dangling.tmp");
  fs::create_directory(dir / "dir.tmp");
  ::mkfifo((dir / "pipe.tmp").c_str(), 0644);
  for (const char* name : {"victim.txt", "link.tmp", "dangling.tmp", "dir.tmp", "pipe.tmp"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(create_new_file((dir / name).string()), EEXIST);
  }
  EXPECT_EQ(contents(victim), "keep me");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));

  EXPECT_EQ(create_new_file((dir / "a0001000.tmp").string()), 0);
  EXPECT_TRUE(fs::is_regular_file(dir / "a0001000.tmp"));
  EXPECT_EQ(fs::file_size(dir / "a0001000.tmp"), 0u);
  EXPECT_EQ(create_new_file((dir / "a0001000.tmp").string()), EEXIST);
  EXPECT_EQ(create_new_file((dir / "missing" / "a.tmp").string()), ENOENT);
}

// A file that grows during a run (a listing) is the run's own from its first byte: it
// replaces a link at its name, and what is written shows at once.
TEST(AtomicOutput, AGrowingFileReplacesALinkAndShowsEveryWrite) {
  test_support::ScratchDir dir;
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, dir / "a.lst");
  FilePtr file = create_replacing((dir / "a.lst").string());
  ASSERT_NE(file, nullptr);
  std::fputs("line 1\n", file.get());
  std::fflush(file.get());
  EXPECT_FALSE(fs::is_symlink(dir / "a.lst"));
  EXPECT_EQ(contents(dir / "a.lst"), "line 1\n");
  EXPECT_EQ(contents(victim), "keep me");
  file.reset();
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.lst", "victim.txt"}));
  EXPECT_EQ(create_replacing((dir / "missing" / "a.lst").string()), nullptr);
}

// Appending goes only to a regular file of its own at the name, made there when none is.
TEST(AtomicOutput, AppendingNeverGoesThroughALinkOrToAnotherFile) {
  test_support::ScratchDir dir;
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, dir / "link.lst");
  fs::create_symlink(dir / "nowhere", dir / "dangling.lst");
  fs::create_hard_link(victim, dir / "hard.lst");
  fs::create_directory(dir / "dir.lst");
  ::mkfifo((dir / "pipe.lst").c_str(), 0644);
  for (const char* name : {"link.lst", "dangling.lst", "hard.lst", "dir.lst", "pipe.lst"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(open_for_append((dir / name).string()), nullptr);
  }
  EXPECT_EQ(contents(victim), "keep me");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));

  std::ofstream(dir / "a.lst") << "parser\n";
  for (const char* name : {"a.lst", "new.lst"}) {
    FilePtr file = open_for_append((dir / name).string());
    ASSERT_NE(file, nullptr) << name;
    std::fputs("mapping\n", file.get());
  }
  EXPECT_EQ(contents(dir / "a.lst"), "parser\nmapping\n");
  EXPECT_EQ(contents(dir / "new.lst"), "mapping\n");
}

// A user's file that is, or links to, anything but a regular file is refused and left as it
// was: a device node (a pipe where mknod is not allowed), a pipe, a directory, a socket.
// An output's name holding a device node, a pipe, a socket or a directory (or a link to
// one) is never replaced nor removed, whatever the run's rights: the save fails, the node
// stays and no temporary is left. A link that leads to a regular file or to nothing is
// replaced itself, as for every output.
TEST(AtomicOutput, NeverReplacesAnythingButARegularFileOrALinkToOne) {
  using test_support::NonRegularKind;
  for (const NonRegularKind wanted : test_support::all_non_regular_kinds()) {
    for (const bool through_link : {false, true}) {
      SCOPED_TRACE(std::string(test_support::non_regular_kind_name(wanted)) +
                   (through_link ? " behind a link" : ""));
      test_support::ScratchDir dir;
      bool made = false;
      const NonRegularKind kind = test_support::make_non_regular_file(dir / "node", wanted, made);
      ASSERT_TRUE(made);
      const fs::path target = through_link ? dir / "out.jed" : dir / "node";
      if (through_link) fs::create_symlink("node", target);
      const int expected = kind == NonRegularKind::Directory ? EISDIR : EACCES;
      EXPECT_FALSE(replaceable(target.string()));
      EXPECT_EQ(replace_error(target.string()), expected);
      EXPECT_FALSE(write_file_atomically(target.string(), "bytes\n"));
      EXPECT_EQ(create_replacing(target.string()), nullptr);
      // An earlier output's removal takes a link away, never the node itself.
      EXPECT_EQ(remove_output((dir / "node").string()), false);
      EXPECT_TRUE(test_support::is_non_regular_file(dir / "node", kind));
      if (through_link) {
        EXPECT_TRUE(remove_output(target.string()));
        EXPECT_FALSE(fs::is_symlink(target));
        fs::create_symlink("node", target);
      }
      // The name changes after the temporary was made: the commit refuses it as well.
      const fs::path later = dir / "later.fit";
      AtomicOutput output(later.string());
      ASSERT_TRUE(output.open());
      EXPECT_TRUE(output.write("report\n"));
      fs::rename(through_link ? target : dir / "node", later);
      EXPECT_FALSE(output.commit());
      EXPECT_TRUE(test_support::is_non_regular_file(through_link ? dir / "node" : later, kind));
      EXPECT_EQ(fs::is_symlink(later), through_link);
      EXPECT_EQ(names_in(dir.path()).size(), through_link ? 2u : 1u);  // no temporary left
    }
  }
  struct Case {
    const char* name;
    const char* link;  // empty: a regular file at the name, null: nothing
  };
  for (const Case& c : {Case{"no file", nullptr}, Case{"a regular file", ""}, Case{"a link to a file", "file"},
                        Case{"a dangling link", "missing"}}) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir dir;
    std::ofstream(dir / "file") << "kept\n";
    const fs::path target = dir / "out.jed";
    if (c.link != nullptr && *c.link == 0) std::ofstream(target) << "earlier\n";
    if (c.link != nullptr && *c.link != 0) fs::create_symlink(c.link, target);
    EXPECT_TRUE(replaceable(target.string()));
    EXPECT_TRUE(write_file_atomically(target.string(), "new\n"));
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(contents(target), "new\n");
    EXPECT_EQ(contents(dir / "file"), "kept\n");
  }
}

// A status or log file named by a pipe (or a character device) is written through, as
// opening it for writing does; a pipe nobody reads is refused without waiting, and every
// other kind of file gets no stream.
TEST(AtomicOutput, APipeOrDeviceIsWrittenThroughForALog) {
  test_support::ScratchDir dir;
  const fs::path pipe = dir / "log";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  EXPECT_EQ(open_written_through(pipe.string()), nullptr);  // no reader
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fs::create_symlink("log", dir / "link");
  for (const fs::path& name : {pipe, dir / "link"}) {
    SCOPED_TRACE(name.filename().string());
    FilePtr file = open_written_through(name.string());
    ASSERT_NE(file, nullptr);
    EXPECT_GE(std::fputs("line\n", file.get()), 0);
    file.reset();
    char buffer[16] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "line\n");
  }
  ::close(reader);
  EXPECT_TRUE(test_support::is_non_regular_file(pipe, test_support::NonRegularKind::Fifo));
  EXPECT_NE(open_written_through("/dev/null"), nullptr);
  std::ofstream(dir / "file") << "x";
  fs::create_directory(dir / "dir");
  for (const char* other : {"file", "dir", "missing"})
    EXPECT_EQ(open_written_through((dir / other).string()), nullptr) << other;
}

TEST(SaveFile, RefusesEveryOtherKindOfFileAndLeavesItAlone) {
  using test_support::NonRegularKind;
  for (const NonRegularKind wanted : test_support::all_non_regular_kinds()) {
    for (const bool through_link : {true, false}) {
      SCOPED_TRACE(std::string(test_support::non_regular_kind_name(wanted)) +
                   (through_link ? " behind a link" : ""));
      test_support::ScratchDir dir;
      bool made = false;
      const NonRegularKind kind = test_support::make_non_regular_file(dir / "node", wanted, made);
      ASSERT_TRUE(made);
      const fs::path saved = through_link ? dir / "5.0.ini" : dir / "node";
      if (through_link) fs::create_symlink("node", saved);
      const int error = save_file(saved.string(), "[Settings]\n");
      EXPECT_EQ(error, kind == NonRegularKind::Directory ? EISDIR : EACCES);
      EXPECT_TRUE(test_support::is_non_regular_file(dir / "node", kind));
      EXPECT_EQ(fs::is_symlink(saved), through_link);
      EXPECT_EQ(names_in(dir.path()).size(), through_link ? 2u : 1u);  // no temporary left
    }
  }
}

// Through a link (relative, absolute, a chain, or one whose file is not there yet) the file
// the link leads to is replaced whole with its permissions, and the link stays a link.
TEST(SaveFile, WritesTheFileALinkLeadsToAndKeepsTheLink) {
  test_support::ScratchDir dir;
  fs::create_directory(dir / "keep");
  std::ofstream(dir / "keep" / "a.pld") << "old";
  fs::permissions(dir / "keep" / "a.pld", fs::perms(0640));
  fs::create_symlink("keep/a.pld", dir / "relative.pld");
  fs::create_symlink(dir / "relative.pld", dir / "chain.pld");
  fs::create_symlink(dir / "keep" / "new.pld", dir / "dangling.pld");
  struct Case {
    const char* link;
    const char* target;
  } cases[] = {{"relative.pld", "keep/a.pld"}, {"chain.pld", "keep/a.pld"}, {"dangling.pld", "keep/new.pld"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_EQ(save_file((dir / c.link).string(), std::string("saved through ") + c.link), 0);
    EXPECT_TRUE(fs::is_symlink(dir / c.link));
    EXPECT_EQ(contents(dir / c.target), std::string("saved through ") + c.link);
  }
  EXPECT_EQ(fs::status(dir / "keep" / "a.pld").permissions(), fs::perms(0640));
  EXPECT_EQ(names_in(dir / "keep"), (std::vector<std::string>{"a.pld", "new.pld"}));
  EXPECT_EQ(names_in(dir.path()),
            (std::vector<std::string>{"chain.pld", "dangling.pld", "keep", "relative.pld"}));
}

// A loop of links, a read-only file and a missing folder are refused with their error
// numbers, and nothing is left behind.
TEST(SaveFile, RefusesALoopAReadOnlyFileAndAMissingFolder) {
  test_support::ScratchDir dir;
  fs::create_symlink("b.ini", dir / "a.ini");
  fs::create_symlink("a.ini", dir / "b.ini");
  EXPECT_EQ(save_file((dir / "a.ini").string(), "x"), ELOOP);
  std::ofstream(dir / "locked.ini") << "old";
  fs::permissions(dir / "locked.ini", fs::perms(0444));
  {
    test_support::WithoutFileRights without;
    EXPECT_EQ(save_file((dir / "locked.ini").string(), "new"), EACCES);
  }
  EXPECT_EQ(contents(dir / "locked.ini"), "old");
  EXPECT_EQ(save_file((dir / "missing" / "a.ini").string(), "x"), ENOENT);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.ini", "b.ini", "locked.ini"}));
}

}  // namespace atomic_output_test
}  // namespace drom::platform
