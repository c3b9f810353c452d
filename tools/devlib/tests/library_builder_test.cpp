/*
 * Runs dromlib on small build files and checks the libraries it writes byte by byte. A test writes
 * its source libraries with source(), passes the build text to build(), and reads the result back
 * with read_written(), which verifies the layout while it collects names, flags and records. The
 * build goes over its text twice and writes targets only in the second pass. Warnings therefore
 * appear twice, while an error that stops the first pass appears once and leaves all targets
 * untouched. The last test forces a failure during the second pass itself.
 */
#include "tools/devlib/library_builder.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tools/devlib/tests/devlib_test_support.hpp"

namespace drom::devlib {
namespace library_builder_test {

using namespace testing;
using Words = std::vector<std::string>;
using namespace std::string_literals;

// 199 header bytes and 1000 slots of 26 bytes: 199 + 26000. Written as a number so that a wrong
// constant in the library code cannot hide behind itself.
constexpr std::size_t kFirstRecord = 26199;

// Reads the low byte first. The top byte is widened to unsigned before the shift, since a value of
// 128 or more shifted by 24 does not fit an int.
std::uint32_t u32_at(const Bytes& b, std::size_t pos) {
  return b.at(pos) | (b.at(pos + 1) << 8) | (b.at(pos + 2) << 16) |
         (static_cast<std::uint32_t>(b.at(pos + 3)) << 24);
}

// A text field is 17 bytes wide, and the bound stops the loop there even when the NUL is missing.
std::string text_at(const Bytes& b, std::size_t pos) {
  std::string text;
  for (std::size_t i = pos; i < pos + 17 && b.at(i) != 0; ++i) text += static_cast<char>(b[i]);
  return text;
}

// A library as written: its header fields and its records by slot, read back from the
// bytes while checking the invariants of a built library.
struct Written {
  std::uint16_t libnum = 0;
  std::string lib, cgrev, libtext;
  Words names;
  std::vector<std::uint8_t> flags;
  // Entry i of names, flags and records belongs to slot i. If a record runs past the end of the
  // file, reading stops with one name and flag more than there are records.
  std::vector<Bytes> records;
};

// Checks with EXPECT and returns early by hand, because gtest's ASSERT macros cannot be used in a
// function that returns a value.
Written read_written(const Bytes& b) {
  Written w;
  EXPECT_GE(b.size(), kFirstRecord);
  // The fixed positions below are indexed without bounds checks, so a file shorter than header and
  // directory must not get further.
  if (b.size() < kFirstRecord) return w;
  EXPECT_EQ(b[0] | (b[1] << 8), 54321);
  w.libnum = static_cast<std::uint16_t>(b[2] | (b[3] << 8));
  w.lib = text_at(b, 4);
  w.cgrev = text_at(b, 21);
  w.libtext = text_at(b, 38);
  for (std::size_t field : {4, 21, 38}) {  // zero after the text
    for (std::size_t i = field + text_at(b, field).size(); i < field + 17; ++i) EXPECT_EQ(b[i], 0) << i;
  }
  // The third text field starts at 38 and ends at 55; the rest of the header up to the directory
  // at 199 is zero.
  for (std::size_t i = 55; i < 199; ++i) EXPECT_EQ(b[i], 0) << i;

  // Kept in 64 bits so that adding 32-bit sizes cannot wrap and make a wrong offset look right.
  std::uint64_t expected_offset = kFirstRecord;
  bool ended = false;
  for (std::size_t slot = 0; slot < 1000; ++slot) {
    // Within a slot the name is at 0, the flags at 17, the size at 18 and the record's offset at
    // 22. Slot 2, for example, starts at 199 + 52 = 251.
    const std::size_t pos = 199 + 26 * slot;
    const bool in_use = (b[pos + 17] & 1) != 0;
    // After the first free slot all others must be zero too, so a used slot behind a gap fails
    // here rather than being read as a device.
    if (!in_use || ended) {
      ended = true;  // in-use slots fill the directory from the front
      for (std::size_t i = pos; i < pos + 26; ++i) EXPECT_EQ(b[i], 0) << "slot " << slot;
      continue;
    }
    // The 1000th slot stays zero even in a full library.
    EXPECT_LT(slot, 999u);
    const std::uint32_t size = u32_at(b, pos + 18);
    // Records lie back to back: with a first record of 100 bytes at 26199, the second must be at
    // 26299.
    EXPECT_EQ(u32_at(b, pos + 22), expected_offset) << "slot " << slot;
    w.names.push_back(text_at(b, pos));
    w.flags.push_back(b[pos + 17]);
    // Must come before the copy, whose iterators would otherwise run past the buffer.
    if (expected_offset + size > b.size()) {
      ADD_FAILURE() << "record of slot " << slot << " past the end";
      return w;
    }
    w.records.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(expected_offset),
                           b.begin() + static_cast<std::ptrdiff_t>(expected_offset + size));
    expected_offset += size;
  }
  EXPECT_EQ(expected_offset, b.size()) << "the file ends with the last record";
  return w;
}

// The record of device `index` of a test library.
Bytes record_of(const common::testing::BuiltLibrary& lib, std::size_t index) {
  // The index counts devices in the source's own order, which need not be their order in the
  // target.
  const auto start = lib.bytes.begin() + static_cast<std::ptrdiff_t>(lib.record_pos[index]);
  return Bytes(start, start + static_cast<std::ptrdiff_t>(lib.record_size[index]));
}

class BuilderTest : public WorkDirTest {
 protected:
  // The text replaces any earlier build.txt, so one test can build several times.
  DromlibRun build(const std::string& text) {
    write_text("build.txt", text);
    return dromlib({"-b", "build.txt"});
  }
  // Writes a source library and returns what was written.
  common::testing::BuiltLibrary source(const std::string& file, const std::vector<TestDevice>& devices,
                                       const HeaderFields& header = {}) {
    // Both calls build from the same devices, and library_bytes then overwrites only header
    // fields. The record positions in lib therefore still hold for the replaced bytes.
    common::testing::BuiltLibrary lib = build_library(devices);
    lib.bytes = library_bytes(devices, header);
    write_bytes(file, lib.bytes);
    return lib;
  }
};

TEST_F(BuilderTest, CopiesRecordsByteForByteBehindANewHeaderAndDirectory) {
  std::vector<TestDevice> first = numbered_devices(3, "a");
  first[1].flags = 0x05;  // bits other than "in use" travel with the slot
  first[2].sections[4] = numbered_entries(4, 3);
  first[2].sections[9] = numbered_entries(9, 2);
  // Both sources carry the same revision, so no warning is due; the number and text differ to show
  // which source the header comes from.
  const auto src1 = source("src1.dl", first, {1, "rev-9", "first"});
  const auto src2 = source("src2.dl", numbered_devices(2, "x"), {12, "rev-9", "second"});

  const DromlibRun run = build(
      "/* a library of five */\nTARGET ../elsewhere.d/New.Lib.dl\nsource src1 A2 a1\n"
      "Source SRC2.DL *\n");
  EXPECT_EQ(run.out, kBanner);
  EXPECT_EQ(run.status, 0);
  // The target lands in the current directory under its reduced name: "../elsewhere.d/New.Lib.dl"
  // becomes new.dl. The full listing also shows that no temporary file is left.
  EXPECT_EQ(file_names(dir_), (Words{"build.txt", "new.dl", "src1.dl", "src2.dl"}));

  const Written w = read_written(read_bytes("new.dl"));
  // The library name comes from the target word, the other three header fields from the last
  // source.
  EXPECT_EQ(w.lib, "new");
  EXPECT_EQ(w.libnum, 12);
  EXPECT_EQ(w.cgrev, "rev-9");
  EXPECT_EQ(w.libtext, "second");
  // Named devices follow the order of the build file, a2 before a1; the star follows the order of
  // the source.
  EXPECT_EQ(w.names, (Words{"a2", "a1", "x0", "x1"}));
  EXPECT_EQ(w.flags, (std::vector<std::uint8_t>{1, 5, 1, 1}));
  ASSERT_EQ(w.records.size(), 4u);
  EXPECT_EQ(w.records[0], record_of(src1, 2));
  EXPECT_EQ(w.records[1], record_of(src1, 1));
  EXPECT_EQ(w.records[2], record_of(src2, 0));
  EXPECT_EQ(w.records[3], record_of(src2, 1));
}

TEST_F(BuilderTest, NamedTwiceAndStarAfterANamedDeviceCopyEachTime) {
  const auto src = source("s.dl", numbered_devices(3));
  ASSERT_EQ(build("target t source s d1 d1 *").status, 0);
  const Written w = read_written(read_bytes("t.dl"));
  // The two named copies come first, then the star adds d0, d1 and d2 without regard to what is
  // already there.
  EXPECT_EQ(w.names, (Words{"d1", "d1", "d0", "d1", "d2"}));
  ASSERT_EQ(w.records.size(), 5u);
  for (std::size_t i : {0, 1, 3}) EXPECT_EQ(w.records[i], record_of(src, 1));
  EXPECT_EQ(w.records[2], record_of(src, 0));
  EXPECT_EQ(w.records[4], record_of(src, 2));
}

TEST_F(BuilderTest, MessagesOfBothPassesAndTheirLines) {
  source("r1.dl", numbered_devices(2), {3, "r1", "one"});
  source("r2.dl", numbered_devices(2, "e"), {4, "r2", "two"});
  struct Case {
    const char* name;
    std::string text;
    std::string messages;  // printed once per pass
    Words target_names;    // empty: t.dl is an empty file
  };
  const Case cases[] = {
      {"different revisions warn, the last source's header stands",
       "target t\nsource r1 d0\nsource r2 e1",
       "[0009ba] line(3), Please note: inconsistent library rev  \n",
       {"d0", "e1"}},
      {"an absent device is an error and the build goes on",
       "target t source r1 d0\n\n  nope d1",
       "[0011ba] line(3), device not in library:  nope\n",
       {"d0", "d1"}},
      {"all devices absent: an empty target",
       "target t source r1 x y",
       "[0011ba] line(1), device not in library:  x\n[0011ba] line(1), device not in library:  y\n",
       {}},
      {"a target and the end of the file: an empty target", "target t\n", "", {}},
      {"a keyword at the end has no effect", "target t source r1 d1 target", "", {"d1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A t.dl from the previous case would otherwise satisfy the existence check below.
    std::filesystem::remove("t.dl");
    const DromlibRun run = build(c.text);
    EXPECT_EQ(run.status, 0);
    // Both passes go through the whole text, so each message is expected twice.
    EXPECT_EQ(run.out, kBanner + c.messages + c.messages);
    const Bytes bytes = read_bytes("t.dl");
    // A missing file also reads as no bytes; only this check tells it from an empty target.
    ASSERT_TRUE(std::filesystem::exists("t.dl"));
    // A target without devices is a file of zero bytes, with neither header nor directory, so
    // read_written cannot take it.
    if (c.target_names.empty()) {
      EXPECT_TRUE(bytes.empty());
      continue;
    }
    const Written w = read_written(bytes);
    EXPECT_EQ(w.names, c.target_names);
    if (c.text.find("r2") != std::string::npos) {
      EXPECT_EQ(w.cgrev, "r2");
      EXPECT_EQ(w.libtext, "two");
      EXPECT_EQ(w.libnum, 4);
    }
  }
}

TEST_F(BuilderTest, NothingToBuild) {
  // In the last text the open comment swallows the rest, so its target and source are not seen.
  for (const char* text : {"", "  \n\t", "/* only a comment */\n", "/* open comment target t source s *"}) {
    SCOPED_TRACE(text);
    const DromlibRun run = build(text);
    EXPECT_EQ(run.out, kBanner);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(file_names(dir_), Words{"build.txt"});
  }
}

TEST_F(BuilderTest, NineHundredNinetyNineDevicesAndNoMore) {
  source("s.dl", numbered_devices(999));
  ASSERT_EQ(build("target t source s *").status, 0);
  const Written w = read_written(read_bytes("t.dl"));
  ASSERT_EQ(w.names.size(), 999u);
  EXPECT_EQ(w.names.back(), "d998");

  write_text("t.dl", "the old t");
  const DromlibRun run = build("target t source s\n* d5");
  EXPECT_EQ(run.out, kBanner + "[0010ba] line(2), too many devices for target library:  t.dl\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(read_bytes("t.dl"), Bytes({'t', 'h', 'e', ' ', 'o', 'l', 'd', ' ', 't'}));
  EXPECT_EQ(file_names(dir_), (Words{"build.txt", "s.dl", "t.dl"}));
}

TEST_F(BuilderTest, FatalErrorsLeaveEveryTargetAsItWas) {
  source("s.dl", numbered_devices(3));
  // 300 zero bytes lack the magic number and are too short for a header and directory.
  write_bytes("bad.dl", Bytes(300, 0));
  std::filesystem::create_directory("dir.dl");
  const std::string long_dir = "/a/directory/name/that/is/longer/than/thirty-nine/characters/";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  // Many cases start with a complete target t, which must stay unwritten when a later statement
  // fails. In the closing comment mark case the star is accepted as a request for all devices, so
  // the message names the slash. The text with a NUL needs the s suffix, as a plain literal would
  // end at it.
  const Case cases[] = {
      {"source first", "source s", "[0001ba] line(1), invalid syntax:  source\n"},
      {"a name first", "hello", "[0001ba] line(1), invalid syntax:  hello\n"},
      {"star first", "*", "[0001ba] line(1), invalid syntax:  *\n"},
      {"target where source is due", "target t\ntarget u", "[0001ba] line(2), invalid syntax:  target\n"},
      {"a number", "target t source s d0\n 22 d1", "[0001ba] line(2), invalid syntax:  22\n"},
      {"a slash that opens no comment", "target t source s d0 / d1",
       "[0001ba] line(1), invalid syntax:  /\n"},
      {"a closing comment mark", "target t source s d0\n\n*/", "[0001ba] line(3), invalid syntax:  /\n"},
      {"another character", "target t source s d0,d1", "[0001ba] line(1), invalid syntax:  ,\n"},
      {"a control character in a word", "target t source s\0x d0"s,
       "[0001ba] line(1), invalid syntax:  s\\x00x\n"},
      {"a target that is a directory", "target t source s d0 target dir",
       "[0002ba] line(1), could not open: dir.dl\n"},
      {"a missing source", "target t source s d0 target u source missing d0",
       "[0002ba] line(1), could not open: missing.dl\n"},
      {"a damaged source", "target t source s d0\ntarget u source " + long_dir + "Bad.dl d0",
       "[0006ba] line(2), bad library file:   bad.dl\n"},
      {"a target name longer than 16 characters", "target t source s d0 target abcdefghijklmnopq",
       "[0004ba] line(1), name must have 1 to 16 characters: abcdefghijklmnopq\n"},
      {"an empty target name", "target " + long_dir + ".dl",
       "[0004ba] line(1), name must have 1 to 16 characters: " + long_dir + ".dl\n"},
      {"a device name longer than 16 characters", "target t source s d0 d1234567890123456",
       "[0004ba] line(1), name must have 1 to 16 characters: d1234567890123456\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same files, so the checks on t.dl and on the listing hold for it
    // alone.
    write_text("t.dl", "old t");
    std::filesystem::remove("u.dl");
    const DromlibRun run = build(c.text);
    // The message appears once because the second pass is not reached.
    EXPECT_EQ(run.out, kBanner + c.message);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_bytes("t.dl"), Bytes({'o', 'l', 'd', ' ', 't'}));
    EXPECT_EQ(file_names(dir_), (Words{"bad.dl", "build.txt", "dir.dl", "s.dl", "t.dl"}));
  }
}

// Both names are exactly 16 characters long, the most a field holds beside its NUL. The
// directories need not exist, since only the last part of each word is used.
TEST_F(BuilderTest, NamesOfSixteenCharactersAndLongWordsAreAccepted) {
  source("s.dl", {make_device("abcdefghijklmnop")});
  const DromlibRun run = build(
      "target ./some/directory/that/does/not/matter/Sixteen_chars_ok.dl\n"
      "source /any/directory/of/any/length/that/is/not/looked/at/s.dl ABCDEFGHIJKLMNOP");
  EXPECT_EQ(run.out, kBanner);
  EXPECT_EQ(run.status, 0);
  const Written w = read_written(read_bytes("sixteen_chars_ok.dl"));
  EXPECT_EQ(w.lib, "sixteen_chars_ok");
  EXPECT_EQ(w.names, Words{"abcdefghijklmnop"});
}

TEST_F(BuilderTest, ALibraryIsNeverBothSourceAndTarget) {
  source("drom.dl", numbered_devices(3));
  const Bytes drom = read_bytes("drom.dl");
  // The names differ but the file is the same, so comparing names alone would let the build
  // overwrite its own source.
  std::filesystem::create_symlink("drom.dl", "alias.dl");
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  // In the last case t.dl is not on disk when it is named as a source, yet it is refused because
  // an earlier statement made it a target.
  const Case cases[] = {
      {"the same word", "target drom source drom *",
       "[0003ba] line(1), library is both source and target: drom.dl\n"},
      {"the same file after reduction", "target DROM source ../x/Drom.lib d0",
       "[0003ba] line(1), library is both source and target: drom.dl\n"},
      {"the same file under another name", "target drom source alias *",
       "[0003ba] line(1), library is both source and target: alias.dl\n"},
      {"a target built earlier in the file", "target t source drom *\ntarget u source t *",
       "[0003ba] line(2), library is both source and target: t.dl\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DromlibRun run = build(c.text);
    EXPECT_EQ(run.out, kBanner + c.message);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_bytes("drom.dl"), drom);
    EXPECT_EQ(file_names(dir_), (Words{"alias.dl", "build.txt", "drom.dl"}));
  }
}

// The name comes from the command line, so the message has no line part and shows the name as
// given, without .dl added.
TEST_F(BuilderTest, AMissingBuildFileIsReportedWithoutALine) {
  const DromlibRun run = dromlib({"-b", "nothing.txt"});
  EXPECT_EQ(run.out, kBanner + "[0002ba] could not open: nothing.txt\n");
  EXPECT_EQ(run.status, 1);
}

// A write error in the second pass: the finished first target stays, the second keeps
// its old content and no temporary file is left. The file size limit of a child
// process makes the writes of the large target fail.
TEST_F(BuilderTest, AWriteErrorKeepsFinishedTargetsAndDropsThePendingOne) {
  source("small.dl", numbered_devices(1));
  std::vector<TestDevice> large = numbered_devices(3, "l");
  // Three records of over 30000 bytes each bring big.dl past 116000 bytes, well above the limit
  // set below.
  for (TestDevice& device : large) device.trailing_bytes = 30000;
  source("large.dl", large);
  write_text("big.dl", "old big");
  write_text("build.txt", "target first source small *\ntarget big source large *\n");

  // The limit applies to a whole process, so it is set in a child and the other tests keep theirs.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends the process; when it is ignored the write fails with an error
    // that dromlib can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t old = limit.rlim_cur;
    // Only the soft limit is lowered, which is why it can be raised again afterwards.
    limit.rlim_cur = 60000;  // room for the first target, not for the second
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Capture out;
    const int status = dromlib_main({"-b", "build.txt"}, Environment{}, out.file());
    limit.rlim_cur = old;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The captured text lives in the child's memory, so a file carries it to the parent. The child
    // then leaves with _exit, which skips the fixture's TearDown and so keeps the directory for
    // the parent.
    write_text("out.txt", out.text());
    ::_exit(status);
  }
  int wait_status = 0;
  ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
  // Tells a normal exit from death by a signal, for which the exit status would mean nothing.
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 1);
  std::ifstream in("out.txt");
  const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The message appears once, with the line of the second target, because the first pass finds
  // nothing wrong.
  EXPECT_EQ(out, kBanner + "[0014ba] line(2), write error:   big.dl\n");
  EXPECT_EQ(read_written(read_bytes("first.dl")).names, Words{"d0"});
  EXPECT_EQ(read_bytes("big.dl"), Bytes({'o', 'l', 'd', ' ', 'b', 'i', 'g'}));
  EXPECT_EQ(file_names(dir_), (Words{"big.dl", "build.txt", "first.dl", "large.dl", "out.txt", "small.dl"}));
}

}  // namespace library_builder_test
}  // namespace drom::devlib
