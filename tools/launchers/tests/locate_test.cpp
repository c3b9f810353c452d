// The fitter launchers as built programs against a fake fitter. Each test installs
// copies of the launchers (with the platform library they load) in a directory of its
// own, so "the launcher's own directory" is one the test controls.
#include "tools/launchers/locate.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::launchers {
namespace locate_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;
using test_support::ScopedEnv;
using test_support::ScratchDir;
using Words = std::vector<std::string>;

const fs::path kShared = DROM_SHARED_DIR;
const fs::path kFake = DROM_FAKE_FITTER;

// ENOENT gives message 4 and ENOMEM gives 5; the other errors listed share 3, the general "could
// not execute".
TEST(Locate, StartFailureMessages) {
  struct Case {
    int error;
    int message;
  };
  for (const Case& c : {Case{ENOENT, 4}, Case{ENOMEM, 5}, Case{EACCES, 3}, Case{ENOEXEC, 3}, Case{E2BIG, 3},
                        Case{EINVAL, 3}, Case{ETXTBSY, 3}, Case{ELOOP, 3}}) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(start_failure_message(c.error), c.message);
  }
}

// GoogleTest builds a new fixture for each test, so every test starts with its own scratch tree.
// Launchers go in inst/, the caller stands in work/, and bin/ and empty/ serve as PATH entries.
class LocateProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"inst", "work", "bin", "empty", "out"}) fs::create_directory(dir_ / dir);
    for (const char* file : {"locate7120", "locate7180", "locate7100", "libdrom_platform.so"})
      fs::copy_file(kShared / file, dir_ / "inst" / file);
  }
  // Runs an installed launcher in work/ with PATH set to `path` (none: unset).
  ProgramRun run(const std::string& launcher, const Words& words, const char* path) {
    // Must stay in scope until the launcher has ended, since the child takes its PATH from this
    // process.
    ScopedEnv env("PATH", path);
    return test_support::run_captured_in(dir_ / "work", (dir_ / "inst" / launcher).string(), words,
                                         dir_ / "out");
  }
  // copy_file keeps the execute permission and throws if the target exists, so a loop that places
  // the same fitter twice must remove it in between.
  void place_fake(const fs::path& at) { fs::copy_file(kFake, at); }
  // The fake writes its log in its current directory, so finding the log in dir already shows
  // where the fitter ran.
  std::string log_of(const fs::path& dir) { return read_text(dir / "fake_fitter.log"); }
  std::string in(const char* dir) { return (dir_ / dir).string(); }

  ScratchDir dir_;
};

TEST_F(LocateProgram, BannerWithoutArguments) {
  for (const char* name : {"locate7120", "locate7180", "locate7100"}) {
    SCOPED_TRACE(name);
    const ProgramRun r = run(name, {}, "/usr/bin:/bin");
    EXPECT_EQ(r.status, 255);
    std::string title = name;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& ch : title) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Searching backwards from position 0 can match only at the start, so 0 means the output
    // begins with, for example, "LOCATE7120 ".
    EXPECT_EQ(r.out.rfind(title + " ", 0), 0u) << r.out;
    // Stops the test on shorter output, where size() - 2 would wrap around and make substr throw.
    ASSERT_GE(r.out.size(), 2u);
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "\n\n");
  }
}

// The fitter found runs in the caller's directory (work/), wherever it was found.
TEST_F(LocateProgram, SearchedFitterRunsInTheCallersDirectory) {
  // The fitter's own status is not passed on: 0 stays 0, while 2 and 6 both come back as 1.
  struct Case {
    const char* name;
    const char* launcher;
    const char* fitter;
    const char* place;  // directory under the scratch directory
    const char* status;
    int exit_code;
  };
  const std::vector<Case> cases = {
      {"current directory", "locate7120", "zorn7120", "work", "0", 0},
      {"status 2 gives 1", "locate7120", "zorn7120", "work", "2", 1},
      {"launcher's own directory", "locate7120", "zorn7120", "inst", "0", 0},
      {"PATH", "locate7120", "zorn7120", "bin", "6", 1},
      {"locate7180 in PATH", "locate7180", "zorn7180", "bin", "0", 0},
  };
  // The directory without a fitter comes first, so the PATH cases pass only if the search goes on
  // to the second entry.
  const std::string path = in("empty") + ":" + in("bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path fitter = dir_ / c.place / c.fitter;
    place_fake(fitter);
    ScopedEnv status("FAKE_STATUS", c.status);
    // The first word is both the name to search for and the fitter's argv[0]; the log must show
    // "zorn7120", not the path where it was found.
    const ProgramRun r = run(c.launcher, {c.fitter, "design.tt2", "-silent"}, path.c_str());
    EXPECT_EQ(r.status, c.exit_code);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(log_of(dir_ / "work"), "cwd " + in("work") + "\n" + c.fitter + "\ndesign.tt2\n-silent\n");
    // A fitter left in work/ or inst/ would be found before the one the next case places, and the
    // fake appends to its log, so both must go.
    fs::remove(fitter);
    fs::remove(dir_ / "work" / "fake_fitter.log");
  }
}

TEST_F(LocateProgram, MessagesAndTheirExitCodes) {
  // A file of the fitter's name that is not a program: found, but it cannot run.
  const fs::path text_file = dir_ / "work" / "zorn7120";
  struct Case {
    const char* name;
    bool text_fitter;
    bool path_set;
    int exit_code;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"not found", false, true, 4, "[0004xl] could not find program:  zorn7120\n"},
      {"no PATH", false, false, 6, "[0006xl] could not find PATH in ENVIRONMENT\n"},
      {"not executable", true, true, 3, "[0003xl] could not execute program:  zorn7120\n"},
  };
  const std::string path = in("empty");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text_fitter) {
      std::FILE* f = std::fopen(text_file.c_str(), "w");
      std::fputs("not a program\n", f);
      std::fclose(f);
      // With no execute bit set the start fails with EACCES even for root, which gives message 3.
      // The file still counts as found, so message 4 does not appear.
      fs::permissions(text_file, fs::perms::owner_read | fs::perms::owner_write);
    }
    const ProgramRun r = run("locate7120", {"zorn7120", "design.tt2"}, c.path_set ? path.c_str() : nullptr);
    EXPECT_EQ(r.status, c.exit_code);
    EXPECT_EQ(r.out, c.out);
    // Does nothing in the cases that wrote no file, since fs::remove only returns false for a
    // missing path.
    fs::remove(text_file);
  }
}

// The fake closes its log before raising the signal, so all 41 words can be checked although it
// dies by SIGTERM. The launcher reports that death as 1, where Exitcap would give 143.
TEST_F(LocateProgram, ManyArgumentsAndASignal) {
  place_fake(dir_ / "bin" / "zorn7180");
  Words words = {"zorn7180"};
  std::string expected = "cwd " + in("work") + "\nzorn7180\n";
  for (int i = 0; i < 40; ++i) {
    words.push_back("-a" + std::to_string(i));
    expected += "-a" + std::to_string(i) + "\n";
  }
  ScopedEnv signal("FAKE_SIGNAL", "15");
  // The temporary string behind c_str() lives until the end of this full statement, so the pointer
  // holds for the whole run.
  const ProgramRun r = run("locate7180", words, in("bin").c_str());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(log_of(dir_ / "work"), expected);
}

// Here the first word is a design path, not a fitter name. It is split at the last slash:
// "proj/ctr.tt2" runs the fitter in work/proj with "ctr.tt2" as its first argument. The design
// files need not exist, as the fake never opens them.
TEST_F(LocateProgram, Locate7100RunsTheFitterBesideItInTheDesignDirectory) {
  fs::create_directories(dir_ / "work" / "proj");
  place_fake(dir_ / "inst" / "zorn7100");
  struct Case {
    const char* name;
    std::string design;
    const char* status;
    int exit_code;
    std::string run_dir;   // where the fitter ran
    std::string log_args;  // its arguments
  };
  const std::vector<Case> cases = {
      {"relative design path", "proj/ctr.tt2", "0", 0, in("work") + "/proj", "zorn7100\nctr.tt2\n-x\n"},
      {"absolute design path", in("work") + "/proj/ctr.tt2", "3", 1, in("work") + "/proj",
       "zorn7100\nctr.tt2\n-x\n"},
      {"design in the current directory", "ctr.tt2", "0", 0, in("work"), "zorn7100\nctr.tt2\n-x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv status("FAKE_STATUS", c.status);
    const ProgramRun r = run("locate7100", {c.design, "-x"}, "/usr/bin:/bin");
    EXPECT_EQ(r.status, c.exit_code);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(log_of(c.run_dir), "cwd " + c.run_dir + "\n" + c.log_args);
    fs::remove(fs::path(c.run_dir) / "fake_fitter.log");
  }
}

// A design directory that cannot be entered is reported and nothing is fitted: the fitter
// must not fit a file of the caller's directory that only shares the design's name.
TEST_F(LocateProgram, Locate7100RefusesADesignDirectoryItCannotEnter) {
  // With the fitter in place, status 7 can come only from the directory and not from a missing
  // fitter, which would give 4.
  place_fake(dir_ / "inst" / "zorn7100");
  std::FILE* f = std::fopen((dir_ / "work" / "ctr.tt2").c_str(), "w");
  std::fputs("the caller's own design\n", f);
  std::fclose(f);
  // Gives a name that exists but cannot be entered, a different failure from a missing directory
  // with the same message expected.
  fs::copy_file(dir_ / "work" / "ctr.tt2", dir_ / "work" / "plain_file");
  struct Case {
    const char* name;
    const char* design;
    // As the message prints it: the design path up to and including its last slash.
    const char* directory;
  } cases[] = {
      {"missing directory", "nowhere/ctr.tt2", "nowhere/"},
      {"a file, not a directory", "plain_file/ctr.tt2", "plain_file/"},
      {"missing absolute directory", "/no/such/dir/ctr.tt2", "/no/such/dir/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run("locate7100", {c.design, "-x"}, "/usr/bin:/bin");
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, std::string("[0007xl] could not change to directory:  ") + c.directory + "\n");
    // A log here would mean the fitter had been started in the caller's directory after all.
    EXPECT_FALSE(fs::exists(dir_ / "work" / "fake_fitter.log"));
  }
}

// Directories and design paths with blanks: each reaches the fitter, or decides where it
// runs (locate7100), whole; locate7120 and locate7180 run the fitter in the caller's
// directory.
TEST_F(LocateProgram, PathsWithBlanksPassWhole) {
  // The fixture's directories have no blanks, so this test installs its own set and calls
  // run_captured_in directly; run() is tied to inst/ and work/.
  const fs::path inst = dir_ / "drom suite" / "Shared";
  const fs::path work = dir_ / "my work";
  const fs::path bin = dir_ / "my bin";
  for (const fs::path& d : {inst, work / "my designs", bin}) fs::create_directories(d);
  for (const char* file : {"locate7120", "locate7180", "locate7100", "libdrom_platform.so"})
    fs::copy_file(kShared / file, inst / file);
  struct Case {
    const char* name;
    const char* launcher;
    const char* fitter;
    fs::path place;  // where the fitter is installed
    Words words;
    fs::path run_dir;
    std::string log_args;
  };
  const std::vector<Case> cases = {
      {"locate7120 on PATH",
       "locate7120",
       "zorn7120",
       bin,
       {"zorn7120", "my designs/d.tt2", "-x"},
       work,
       "zorn7120\nmy designs/d.tt2\n-x\n"},
      {"locate7180 in the current directory",
       "locate7180",
       "zorn7180",
       work,
       {"zorn7180", "a b.tt2"},
       work,
       "zorn7180\na b.tt2\n"},
      {"locate7100, relative design path",
       "locate7100",
       "zorn7100",
       inst,
       {"my designs/d e.tt2", "-x"},
       work / "my designs",
       "zorn7100\nd e.tt2\n-x\n"},
      {"locate7100, absolute design path",
       "locate7100",
       "zorn7100",
       inst,
       {(work / "my designs" / "d.tt2").string()},
       work / "my designs",
       "zorn7100\nd.tt2\n"},
  };
  // PATH is split at ':' alone, so "my bin" has to survive as one entry.
  const std::string path = in("empty") + ":" + bin.string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place_fake(c.place / c.fitter);
    ScopedEnv env("PATH", path.c_str());
    const ProgramRun r =
        test_support::run_captured_in(work, (inst / c.launcher).string(), c.words, dir_ / "out");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    // One argument a line in the log shows a split at once: "a b.tt2" broken at its blank would
    // take two lines.
    EXPECT_EQ(log_of(c.run_dir), "cwd " + c.run_dir.string() + "\n" + c.log_args);
    fs::remove(c.place / c.fitter);
    fs::remove(c.run_dir / "fake_fitter.log");
  }
}

// Directories far longer than 128 characters: the launchers installed in one, run in
// one, finding the fitter in the current directory, beside themselves or on PATH (and
// running it in the caller's directory); for
// locate7100 a design path of more than 128 characters, relative and absolute.
TEST_F(LocateProgram, PathsLongerThan128CharactersPassWhole) {
  // Each component has 61 characters with its digit, within the usual limit for one file name;
  // only the whole path grows long. Three of them with their slashes add 186 characters to the
  // scratch path.
  const std::string segment(60, 'd');
  const fs::path deep = dir_ / (segment + "1") / (segment + "2") / (segment + "3");
  for (const char* sub : {"inst", "work", "bin"}) fs::create_directories(deep / sub);
  const fs::path project = deep / "work" / (segment + "4");
  fs::create_directories(project);
  for (const char* file : {"locate7120", "locate7180", "locate7100", "libdrom_platform.so"})
    fs::copy_file(kShared / file, deep / "inst" / file);
  // 61 + 1 + 80 + 4 = 146 characters, so the relative path alone passes 128, and the file name
  // left after the split is still 84 long.
  const std::string relative_design = segment + "4/" + std::string(80, 'c') + ".tt2";
  ASSERT_GT(relative_design.size(), 128u);
  // Leaves the scratch directory's own length out of the count, so the test stays meaningful
  // wherever that directory lies.
  ASSERT_GT(deep.string().size(), 128u + dir_.path().string().size());

  struct Case {
    const char* name;
    const char* launcher;
    const char* fitter;  // placed at deep/<place>/<fitter>
    const char* place;
    Words words;
    fs::path run_dir;
    std::string log_args;
  };
  const std::vector<Case> cases = {
      {"current directory", "locate7120", "zorn7120", "work", {"zorn7120", "d.tt2"}, deep / "work",
       "zorn7120\nd.tt2\n"},
      {"launcher's own directory", "locate7120", "zorn7120", "inst", {"zorn7120", "d.tt2"}, deep / "work",
       "zorn7120\nd.tt2\n"},
      {"PATH", "locate7180", "zorn7180", "bin", {"zorn7180", "d.tt2"}, deep / "work", "zorn7180\nd.tt2\n"},
      {"relative design path", "locate7100", "zorn7100", "inst", {relative_design, "-x"}, project,
       "zorn7100\n" + std::string(80, 'c') + ".tt2\n-x\n"},
      {"absolute design path", "locate7100", "zorn7100", "inst", {(deep / "work" / relative_design).string()},
       project, "zorn7100\n" + std::string(80, 'c') + ".tt2\n"},
  };
  const std::string path = in("empty") + ":" + (deep / "bin").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path fitter = deep / c.place / c.fitter;
    place_fake(fitter);
    ScopedEnv env("PATH", path.c_str());
    const ProgramRun r = test_support::run_captured_in(deep / "work", (deep / "inst" / c.launcher).string(),
                                                       c.words, dir_ / "out");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(log_of(c.run_dir), "cwd " + c.run_dir.string() + "\n" + c.log_args);
    fs::remove(fitter);
    fs::remove(c.run_dir / "fake_fitter.log");
  }
}

// The only fitter lies in the design directory, and PATH names that directory too. Message 4
// therefore shows that locate7100 takes a fitter from neither place.
TEST_F(LocateProgram, Locate7100NeverRunsAFitterOfTheDesignDirectory) {
  fs::create_directories(dir_ / "work" / "proj");
  place_fake(dir_ / "work" / "proj" / "zorn7100");
  const ProgramRun r = run("locate7100", {"proj/ctr.tt2"}, in("work/proj").c_str());
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out, "[0004xl] could not find program:  zorn7100\n");
  EXPECT_FALSE(fs::exists(dir_ / "work" / "proj" / "fake_fitter.log"));
}

}  // namespace locate_test
}  // namespace drom::launchers
