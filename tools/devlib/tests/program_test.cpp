// dromlib as a built program: started as a process with a controlled environment, its
// standard streams and exit status captured.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/process.hpp"
#include "tests/support/program_runner.hpp"
#include "tools/devlib/tests/devlib_test_support.hpp"

namespace drom::devlib {
namespace program_test {

using namespace testing;
using Words = std::vector<std::string>;

// Directory of the built programs, fixed when the test is compiled; dromlib and the shared library
// it loads are taken from here.
const std::string kShared = DROM_SHARED_DIR;

using test_support::ProgramRun;
using test_support::ScopedEnv;

// Runs dromlib as a separate process on files in the test's own directory, either the built
// program itself or a copy that can have libraries placed beside it.
class ProgramTest : public WorkDirTest {
 protected:
  // Starts `program` with `words`, its standard streams captured.
  ProgramRun run(const std::string& program, const Words& words) {
    return test_support::run_captured(program, words, dir_);
  }
  ProgramRun run(const Words& words) { return run(kShared + "/dromlib", words); }

  // A copy of the program in a directory of its own, with what it needs to start.
  fs::path installed_copy() {
    // With a copy, a test can add and remove default libraries beside the program without touching
    // the build's directory. Call it once per test: copy_file throws when the target already
    // exists.
    const fs::path root = dir_ / "inst";
    fs::create_directories(root);
    fs::copy_file(kShared + "/dromlib", root / "dromlib");
    fs::copy_file(kShared + "/libdrom_platform.so", root / "libdrom_platform.so");
    return root;
  }
};

TEST_F(ProgramTest, UsageAndExitStatus) {
  // A null value unsets the variable, so a LIBDROM in the developer's environment cannot change
  // the result.
  ScopedEnv env("LIBDROM", nullptr);
  struct Case {
    Words args;
    int status;
  };
  // No arguments at all is a plain request for the usage text and ends with 0; a flag that lacks
  // the file name it needs prints the same text but ends with 1.
  for (const Case& c : {Case{{}, 0}, Case{{"-b"}, 1}, Case{{"-u"}, 1}}) {
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0]);
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the list of flags after it open.
    EXPECT_EQ(r.out.rfind(kBanner + "\nusage: dromlib [-flags] [ build | library ] [ devices ]\nflags:\n", 0),
              0u)
        << r.out;
    EXPECT_EQ(r.err, "");
  }
}

// The order of choice is LIBDROM, then drom.dl beside the program, then DROM.DL. Each library
// holds a device named after its file, so the row shows which one was opened as well as the title.
TEST_F(ProgramTest, DefaultLibraryBesideTheProgramUnlessLibdromIsSet) {
  const fs::path root = installed_copy();
  const std::string program = (root / "dromlib").string();
  write_bytes("env.dl", library_bytes(numbered_devices(1, "env")));
  struct Case {
    const char* name;
    const char* libdrom;
    Words files;  // libraries beside the program, each holding one device named after it
    std::string title;
    std::string row;
  };
  const std::string r = root.string() + "/";
  const Case cases[] = {
      {"drom.dl", nullptr, {"drom.dl", "DROM.DL"}, r + "drom.dl", "drom0         \n"},
      {"DROM.DL", nullptr, {"DROM.DL"}, r + "DROM.DL", "DROM0         \n"},
      {"LIBDROM", "env.dl", {"drom.dl"}, "env.dl", "env0          \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both names go before each case, or a drom.dl from an earlier case would win over the DROM.DL
    // under test.
    fs::remove(root / "drom.dl");
    fs::remove(root / "DROM.DL");
    for (const std::string& file : c.files) {
      // The first four letters of the file name plus "0": DROM.DL holds the device DROM0.
      TestDevice device = make_device(file.substr(0, 4) + "0");
      write_bytes(root / file, library_bytes({device}));
    }
    ScopedEnv env("LIBDROM", c.libdrom);
    const ProgramRun p = run(program, {"-t"});
    EXPECT_EQ(p.out, kBanner + c.title + "  rev:rev-test\n\n" + c.row);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.err, "");
  }
  ScopedEnv env("LIBDROM", nullptr);
  // The last case left only drom.dl, so now neither default exists, and the message names the
  // lower-case one.
  fs::remove(root / "drom.dl");
  const ProgramRun p = run(program, {"-t"});
  EXPECT_EQ(p.out, kBanner + "[0002ba] could not open: " + r + "drom.dl\n");
  EXPECT_EQ(p.status, 1);
}

TEST_F(ProgramTest, DamagedLibraryEndsWithItsMessageAndNoCrash) {
  Bytes bytes = library_bytes(numbered_devices(2));
  // Slot 1 starts at 199 + 26 = 225 and holds its record's offset 22 bytes further on, at byte
  // 247.
  put_u32(bytes, 199 + 26 + 22, 0xFFFFFF00);  // the second record lies far past the end
  write_bytes("lib.dl", bytes);
  const ProgramRun p = run({"-ul", "lib.dl"});
  EXPECT_EQ(p.status, 1);
  // The message is searched for rather than compared whole, since the first, sound device may be
  // listed before it.
  EXPECT_NE(p.out.find("[0006ba] bad library file:   lib.dl\n"), std::string::npos) << p.out;
  EXPECT_EQ(p.err, "");
}

TEST_F(ProgramTest, BuildingALibraryFromItselfLeavesItIntact) {
  write_bytes("drom.dl", library_bytes(numbered_devices(4)));
  // Kept to show that the refusal comes before anything is written: opening the target for writing
  // first would already have emptied the source.
  const Bytes before = read_bytes("drom.dl");
  write_text("build.txt", "target drom source drom *\n");
  const ProgramRun p = run({"-b", "build.txt"});
  EXPECT_EQ(p.out, kBanner + "[0003ba] line(1), library is both source and target: drom.dl\n");
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(read_bytes("drom.dl"), before);

  // A device missing from the source does not stop the build: the warning is expected twice for
  // this one line, the status is 0, and copy.dl is still made with d3 alone.
  write_text("build.txt", "target copy source drom d3 nope\n");
  const ProgramRun q = run({"-b", "build.txt"});
  const std::string absent = "[0011ba] line(1), device not in library:  nope\n";
  EXPECT_EQ(q.out, kBanner + absent + absent);
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.err, "");
  // Lists the new library to check its contents; its title carries the same revision text as the
  // source.
  const ProgramRun l = run({"-tu", "copy.dl"});
  EXPECT_EQ(l.out, kBanner + "copy.dl  rev:rev-test\n\nd3            \n");
}

}  // namespace program_test
}  // namespace drom::devlib
