// padsync as a built program on the authored fixtures and the test device library:
// plain, -p, -f, -l, LIBDROM, a pin list of fitter number 4 and a "mach" device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "tools/padsync/padsync_options.hpp"

namespace drom::padsync {
namespace padsync_program_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;
using test_support::ScopedEnv;
using test_support::ScratchDir;
using Words = std::vector<std::string>;

const fs::path kFixtures = DROM_PADSYNC_FIXTURES;
const std::string kLibrary = DROM_PADSYNC_LIBRARY;

class PadsyncProgram : public ::testing::Test {
 protected:
  void copy_in(const std::string& name) { fs::copy_file(kFixtures / name, dir_ / name); }
  ProgramRun run(const Words& words) {
    return test_support::run_captured_in(dir_.path(), DROM_PADSYNC, words, out_.path());
  }
  std::string in_dir(const std::string& name) { return read_text(dir_ / name); }
  std::string fixture(const std::string& name) { return read_text(kFixtures / name); }

  ScratchDir dir_;
  ScratchDir out_;
};

// The text without its blanks.
std::string squeeze(const std::string& text) {
  std::string result;
  for (char c : text)
    if (c != ' ') result += c;
  return result;
}

const std::string kPlacing = "\nPlacing pin numbers in file: ctr.pld\n\n";
const std::string kReading = "\nReading pin placement file: ctr.plc\n";
const std::string kChanged = "[0010ps] Warning: existing pin number has been changed: buried\n";

TEST_F(PadsyncProgram, UsageWithFewerThanThreeWords) {
  for (const Words& words : {Words{}, Words{"pad44"}}) {
    const ProgramRun r = run(words);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, usage_text());
  }
}

TEST_F(PadsyncProgram, RewritesTheSource) {
  struct Case {
    const char* name;
    Words words;
    const char* library_env;
    std::string expected;  // fixture with the rewritten source
    std::string out;
  };
  const std::vector<Case> cases = {
      {"placed",
       {"-u", kLibrary, "pad44", "ctr.pld"},
       nullptr,
       "ctr.placed.pld",
       banner_text() + kReading + kPlacing + kChanged},
      {"three words, LIBDROM, device in capitals",
       {"PAD44", "ctr"},
       kLibrary.c_str(),
       "ctr.placed.pld",
       banner_text() + kReading + kPlacing + kChanged},
      {"pins only keeps the last pin",
       {"-p", "-u", kLibrary, "pad44", "ctr.pld"},
       nullptr,
       "ctr.pins.pld",
       banner_text() + kReading + kPlacing},
      {"float reads no library",
       {"-f", "virtual", "ctr.pld"},
       nullptr,
       "ctr.float.pld",
       banner_text() + kPlacing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv env("LIBDROM", c.library_env);
    copy_in("ctr.pld");
    copy_in("ctr.plc");
    const ProgramRun r = run(c.words);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(in_dir("ctr.pld"), fixture(c.expected));
    EXPECT_EQ(in_dir("ctr.bak"), fixture("ctr.pld"));
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "ctr.pld" || name == "ctr.bak" || name == "ctr.plc") << name;
    }
    fs::remove(dir_ / "ctr.pld");
    fs::remove(dir_ / "ctr.bak");
    fs::remove(dir_ / "ctr.plc");
  }
}

// A placement number above 999 is out of bounds: warning 11 names its signal, whose
// statement keeps its text, and the other numbers are written as usual.
TEST_F(PadsyncProgram, APlacementAbove999IsWarnedAndLeftOut) {
  copy_in("ctr.pld");
  std::string plc = fixture("ctr.plc");
  const std::string clock_line = "Pin   2  clock  Comb ;";
  ASSERT_NE(plc.find(clock_line), std::string::npos);
  plc.replace(plc.find(clock_line), clock_line.size(), "Pin   1000  clock  Comb ;");
  std::ofstream(dir_ / "ctr.plc") << plc;
  std::string expected = fixture("ctr.placed.pld");
  expected.replace(expected.find("PIN 2 = clock;"), 14, "PIN   = clock;");

  const ProgramRun r = run({"-u", kLibrary, "pad44", "ctr.pld"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, banner_text() + kReading + "[0011ps] Warning: pin number out of bounds for: clock\n" +
                       kPlacing + kChanged);
  EXPECT_EQ(in_dir("ctr.pld"), expected);
  EXPECT_EQ(in_dir("ctr.bak"), fixture("ctr.pld"));
}

TEST_F(PadsyncProgram, FloatThenPlaceAgain) {
  copy_in("ctr.pld");
  copy_in("ctr.plc");
  ASSERT_EQ(run({"-u", kLibrary, "pad44", "ctr.pld"}).status, 0);
  ASSERT_EQ(run({"-f", "pad44", "ctr.pld"}).status, 0);
  EXPECT_EQ(in_dir("ctr.bak"), fixture("ctr.placed.pld"));
  // Placing the floated source again gives the placed source once more, with no warning.
  const ProgramRun again = run({"-u", kLibrary, "pad44", "ctr.pld"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, banner_text() + kReading + kPlacing);
  // Floating and placing again move blanks around the numbers; the numbers come back.
  EXPECT_EQ(squeeze(in_dir("ctr.pld")), squeeze(fixture("ctr.placed.pld")));
}

TEST_F(PadsyncProgram, LogFileTakesAllScreenOutput) {
  copy_in("ctr.pld");
  copy_in("ctr.plc");
  const ProgramRun r = run({"-l", "run.log", "-u", kLibrary, "pad44", "ctr.pld"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(in_dir("run.log"), banner_text() + kReading + kPlacing + kChanged);
}

// A log named by a pipe or a device is written through, as opening it for writing does, and
// stays what it was (as root, "-l /dev/null" would otherwise lose the machine's device); a
// directory at the log's name cannot be opened (message 1, exit 1, the source unchanged).
TEST_F(PadsyncProgram, ALogThatIsNoRegularFileIsWrittenThroughNeverReplaced) {
  copy_in("ctr.pld");
  copy_in("ctr.plc");
  ASSERT_EQ(::mkfifo((dir_ / "run.log").c_str(), 0666), 0);
  const int reader = ::open((dir_ / "run.log").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const ProgramRun r = run({"-l", "run.log", "-u", kLibrary, "pad44", "ctr.pld"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  std::string logged(4096, '\0');
  const ssize_t n = ::read(reader, logged.data(), logged.size());
  ::close(reader);
  ASSERT_GT(n, 0);
  logged.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(logged, banner_text() + kReading + kPlacing + kChanged);
  EXPECT_TRUE(fs::is_fifo(dir_ / "run.log"));

  const ProgramRun null = run({"-l", "/dev/null", "-u", kLibrary, "pad44", "ctr.pld"});
  EXPECT_EQ(null.status, 0) << null.out;
  EXPECT_EQ(null.out, "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  const std::string source = in_dir("ctr.pld");
  fs::create_directory(dir_ / "log.dir");
  const ProgramRun directory = run({"-l", "log.dir", "-u", kLibrary, "pad44", "ctr.pld"});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.out, "[0001ps] could not open:  log.dir\n");
  EXPECT_TRUE(fs::is_directory(dir_ / "log.dir"));
  EXPECT_TRUE(fs::is_empty(dir_ / "log.dir"));
  EXPECT_EQ(in_dir("ctr.pld"), source);
}

TEST_F(PadsyncProgram, PinListAndMachDevices) {
  struct Case {
    const char* design;
    const char* placements;
    const char* device;
  };
  for (const Case& c : {Case{"bus", "bus.ppn", "pad84"}, Case{"mach", "mach.plc", "mach44"}}) {
    SCOPED_TRACE(c.design);
    const std::string design = std::string(c.design) + ".pld";
    copy_in(design);
    copy_in(c.placements);
    const ProgramRun r = run({"-u", kLibrary, c.device, design});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner_text() + "\nReading pin placement file: " + c.placements +
                         "\n\nPlacing pin numbers in file: " + design + "\n\n");
    EXPECT_EQ(in_dir(design), fixture(std::string(c.design) + ".placed.pld"));
  }
}

TEST_F(PadsyncProgram, SourceInAnotherDirectory) {
  fs::create_directory(dir_ / "work");
  fs::copy_file(kFixtures / "ctr.pld", dir_ / "work" / "ctr.pld");
  fs::copy_file(kFixtures / "ctr.plc", dir_ / "work" / "ctr.plc");
  const ProgramRun r = run({"-u", kLibrary, "pad44", "work/ctr.PLD"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, banner_text() +
                       "\nReading pin placement file: work/ctr.plc\n"
                       "\nPlacing pin numbers in file: work/ctr.pld\n\n" +
                       kChanged);
  EXPECT_EQ(read_text(dir_ / "work" / "ctr.pld"), fixture("ctr.placed.pld"));
  EXPECT_EQ(read_text(dir_ / "work" / "ctr.bak"), fixture("ctr.pld"));
}

// The rewritten source is a new file that keeps the permissions the source had.
TEST_F(PadsyncProgram, RewrittenSourceKeepsItsPermissions) {
  using fs::perms;
  copy_in("ctr.plc");
  for (const perms mode :
       {perms::owner_read | perms::owner_write, perms::owner_read | perms::owner_write | perms::group_read,
        perms::owner_all | perms::group_read | perms::group_write | perms::others_read}) {
    SCOPED_TRACE(static_cast<int>(mode));
    fs::copy_file(kFixtures / "ctr.pld", dir_ / "ctr.pld", fs::copy_options::overwrite_existing);
    fs::permissions(dir_ / "ctr.pld", mode);
    for (const char* option : {"-u", "-f"}) {
      const ProgramRun r = run({option, kLibrary, "pad44", "ctr.pld"});
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(fs::status(dir_ / "ctr.pld").permissions(), mode) << option;
    }
  }
}

// A source reached through a symbolic link (relative or absolute, or a link to a link) is
// rewritten where the link leads: the file there is replaced whole and keeps its
// permissions, the link stays the same link, and the backup beside the link is a copy.
TEST_F(PadsyncProgram, ASourceThroughALinkIsRewrittenWhereTheLinkLeads) {
  const fs::path store = dir_ / "store";
  fs::create_directory(store);
  copy_in("ctr.plc");
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  struct Case {
    const char* name;
    fs::path link_target;  // what "ctr.pld" holds
    bool through_second_link;
  } cases[] = {
      {"relative link", "store/real.pld", false},
      {"absolute link", store / "real.pld", false},
      {"link to a link", "second.pld", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::copy_file(kFixtures / "ctr.pld", store / "real.pld");
    fs::permissions(store / "real.pld", mode);
    if (c.through_second_link) fs::create_symlink("store/real.pld", dir_ / "second.pld");
    fs::create_symlink(c.link_target, dir_ / "ctr.pld");
    const ProgramRun r = run({"-u", kLibrary, "pad44", "ctr.pld"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, banner_text() + kReading + kPlacing + kChanged);
    ASSERT_TRUE(fs::is_symlink(dir_ / "ctr.pld"));
    EXPECT_EQ(fs::read_symlink(dir_ / "ctr.pld"), c.link_target);
    EXPECT_EQ(read_text(store / "real.pld"), fixture("ctr.placed.pld"));
    EXPECT_EQ(fs::status(store / "real.pld").permissions(), mode);
    EXPECT_FALSE(fs::is_symlink(dir_ / "ctr.bak"));
    EXPECT_EQ(in_dir("ctr.bak"), fixture("ctr.pld"));
    std::vector<std::string> stored;
    for (const auto& entry : fs::directory_iterator(store))
      stored.push_back(entry.path().filename().string());
    EXPECT_EQ(stored, std::vector<std::string>{"real.pld"});
    for (const char* name : {"ctr.pld", "ctr.bak", "second.pld"}) fs::remove(dir_ / name);
    fs::remove(store / "real.pld");
  }
}

}  // namespace padsync_program_test
}  // namespace drom::padsync
