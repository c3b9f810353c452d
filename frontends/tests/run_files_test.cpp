// Whole compiles by the console compiler among the files a run may meet in its directory:
// files of other runs and of users that bear a work file's name, links at the names of
// outputs, sources that are no regular files, and what a failed run leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch_dir_test.hpp"

namespace drom::frontends {
namespace run_files_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;

const std::string kShared = DROM_SHARED_DIR;
const fs::path kExamples = fs::path(DROM_SOURCE_DIR) / "examples";

// A fuse file record (fuse 200, value 1): read as the run's fuse file, it would blow
// fuse 200 and print a warning.
const std::string kFuseRecord("\xc8\x00\x00\x00\x01", 5);

// A name the compiler gives a work file of a run ("DA000000") or a temporary output
// (".part").
bool is_work_file(const std::string& name) {
  const bool run_file = name.size() == 8 && name[0] == 'D' && name[1] >= 'A' && name[1] <= 'Z' &&
                        name.find_first_not_of("0123456789", 2) == std::string::npos;
  return run_file || name.ends_with(".part");
}

// The JEDEC file without its creation date and the checksum after ETX that covers it.
std::string without_date(std::string jed) {
  const std::size_t created = jed.find("Created");
  if (created != std::string::npos) jed.erase(created, jed.find('\n', created) + 1 - created);
  const std::size_t etx = jed.find('\x03');
  if (etx != std::string::npos) jed.erase(etx + 1);
  return jed;
}

class RunFilesTest : public test_support::ScratchDirTest {
 protected:
  // drom on a source in the scratch directory; its DEVICE statement names the device.
  ProgramRun drom(const std::string& letters, const std::string& source) {
    return test_support::run_captured(kShared + "/drom", {"-" + letters + "u", kShared + "/drom.dl", source},
                                      dir_ / "tools");
  }
  // The same under a time limit, for sources that could be read without end.
  ProgramRun drom_limited(const std::string& letters, const std::string& source) {
    return test_support::run_captured(
        "/usr/bin/timeout", {"60", kShared + "/drom", "-" + letters + "u", kShared + "/drom.dl", source},
        dir_ / "tools");
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  void copy_example(const std::string& name) {
    fs::copy_file(kExamples / name, dir_ / name, fs::copy_options::overwrite_existing);
  }
  // The names in the scratch directory (its tools directory aside).
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != "tools") found.insert(name);
    }
    return found;
  }
  // Empties the scratch directory but for its tools directory.
  void clear() {
    for (const std::string& name : names()) fs::remove_all(dir_ / name);
  }
  // The JEDEC file of a lone compile of an example in an empty directory.
  std::string reference_jedec(const std::string& example, const std::string& letters) {
    clear();
    copy_example(example + ".pld");
    const ProgramRun run = drom(letters, example + ".pld");
    EXPECT_EQ(run.status, 0) << run.out;
    const std::string jed = without_date(read_text(dir_ / (example + ".jed")));
    clear();
    return jed;
  }
};

// A file of any name a run might give its work files (today's or those of earlier
// versions) is neither read nor replaced nor removed: the run takes another number.
TEST_F(RunFilesTest, FilesBearingAWorkFileNameAreNeitherReadNorTouched) {
  const std::string reference = reference_jedec("counter", "jl");
  const std::vector<std::string> planted = {
      "DA000000", "DB000000", "DM000000", "DC000000",   "DF000000",    "DP000000",
      "DR000000", "DK000000", "fuse.tmp", "runfit.$$$", "counter.oed", "counter.jed.part",
  };
  for (const std::string& name : planted) {
    SCOPED_TRACE(name);
    clear();
    copy_example("counter.pld");
    write(name, kFuseRecord);
    const ProgramRun run = drom("jl", "counter.pld");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("WARNING: Fuse"), std::string::npos) << run.out;
    EXPECT_EQ(read_text(dir_ / name), kFuseRecord);
    EXPECT_EQ(without_date(read_text(dir_ / "counter.jed")), reference);
    EXPECT_EQ(names(), (std::set<std::string>{"counter.pld", "counter.jed", "counter.lst", name}));
  }
}

// The FUSE statements of a run that failed after the preprocessor, or that had no fuse
// map to apply them to, never reach the next design compiled in the directory.
TEST_F(RunFilesTest, AStaleFuseFileIsNeverApplied) {
  const std::string reference = reference_jedec("decoder", "j");
  struct Case {
    const char* name;
    const char* source;
    int status;
  } cases[] = {
      {"fails in the parser", "NAME f;\nDEVICE p16l8;\nPIN 2 = a;\nPIN 12 = y;\ny = a &;\nFUSE(200, 1);\n",
       1},
      {"fails in the mapping", "NAME f;\nDEVICE p16l8;\nPIN 2 = a;\nPIN 3 = y;\ny = !a;\nFUSE(200, 1);\n", 1},
      {"no fuse map on virtual", "NAME f;\nDEVICE virtual;\nPIN = a;\nPIN = y;\ny = !a;\nFUSE(200, 1);\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    write("f.pld", c.source);
    EXPECT_EQ(drom("j", "f.pld").status, c.status);
    copy_example("decoder.pld");
    const ProgramRun next = drom("j", "decoder.pld");
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_EQ(next.out.find("WARNING: Fuse"), std::string::npos) << next.out;
    EXPECT_EQ(without_date(read_text(dir_ / "decoder.jed")), reference);
    for (const std::string& name : names()) EXPECT_FALSE(is_work_file(name)) << name;
  }
}

// A run that fails in any phase leaves no JEDEC, absolute or signal file of the design,
// neither its own nor an earlier run's, which would pass for its result; and none of its
// work files. The listing stays: it holds the messages.
TEST_F(RunFilesTest, AFailedRunLeavesNothingThatPassesForItsResult) {
  const std::string good = "NAME d;\nDEVICE p16l8;\nPIN 2 = a;\nPIN 12 = y;\n";
  struct Case {
    const char* name;
    std::string tail;  // what spoils the good design
    const char* letters;
    const char* message;
  } cases[] = {
      {"a FUSE number past the map", "y = !a;\nFUSE(99999, 1);\n", "jal", "[0026dc]"},
      {"too many product terms", "PIN 3 = b;\nPIN 4 = c;\nPIN 5 = e;\ny = a $ b $ c $ e;\n", "jal",
       "[0006dc]"},
      {"a syntax error, results named after the source", "y = a &;\nFUSE(200, 1);\n", "janl", "[0007da]"},
      {"a mapping error after a property", "PIN 3 = z;\nPROPERTY XILINX { fast ; };\ny = !a;\nz = a;\n",
       "janl", "[0010db]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    write("d.pld", good + "y = !a;\n");
    ASSERT_EQ(drom(c.letters, "d.pld").status, 0);
    ASSERT_TRUE(fs::exists(dir_ / "d.jed") && fs::exists(dir_ / "d.abs") && fs::exists(dir_ / "d.sim"));
    write("d.pld", good + c.tail);
    const ProgramRun run = drom(c.letters, "d.pld");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_EQ(names(), (std::set<std::string>{"d.pld", "d.lst"}));
  }
}

// A JEDEC file is named after the design, not the source: a run that fails after the
// parser removes the one an earlier run left under the design's name too.
TEST_F(RunFilesTest, AFailedRunRemovesTheJedecFileNamedAfterTheDesign) {
  const std::string head = "NAME chip;\nDEVICE p16l8;\nPIN 2 = a;\nPIN 12 = y;\n";
  write("src.pld", head + "y = !a;\n");
  ASSERT_EQ(drom("jl", "src.pld").status, 0);
  ASSERT_TRUE(fs::exists(dir_ / "chip.jed"));
  write("src.pld", head + "y.d = !a;\n");  // no register on this device: a mapping error
  const ProgramRun run = drom("jl", "src.pld");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("db]"), std::string::npos) << run.out;
  EXPECT_EQ(names(), (std::set<std::string>{"src.pld", "src.lst"}));
}

// Every output goes to a new file that replaces a link at its name; the link's target
// stays as it was.
TEST_F(RunFilesTest, OutputsReplaceLinksInsteadOfWritingThroughThem) {
  const std::string reference = reference_jedec("counter", "jalxbcpte");
  copy_example("counter.pld");
  const std::vector<std::string> outputs = {"counter.lst", "counter.jed", "counter.abs", "counter.sim",
                                            "counter.doc", "counter.pla", "counter.pds", "counter.edf",
                                            "counter.pdf", "counter.mx"};
  fs::create_directory(dir_ / "elsewhere");
  for (const std::string& name : outputs) {
    write("elsewhere/" + name, "not to be written\n");
    fs::create_symlink(dir_ / "elsewhere" / name, dir_ / name);
  }
  const ProgramRun run = drom("jalxbcpte", "counter.pld");
  EXPECT_EQ(run.status, 0) << run.out;
  for (const std::string& name : outputs) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read_text(dir_ / "elsewhere" / name), "not to be written\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / name)));
  }
  EXPECT_NE(read_text(dir_ / "counter.lst").find("LISTING FOR LOGIC DESCRIPTION FILE: counter.pld"),
            std::string::npos);
  EXPECT_EQ(without_date(read_text(dir_ / "counter.jed")), reference);
}

// A source or an included file must be a regular file (a link to one is fine): a device
// would be read without end, a directory or a pipe has no text.
TEST_F(RunFilesTest, SourcesThatAreNoRegularFilesAreRefused) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& dir);
    const char* message;  // empty: the run succeeds
  } cases[] = {
      {"a link to a device", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "d.pld"); },
       "[0001dx] could not open:  d.pld\n"},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "d.pld"); },
       "[0001dx] could not open:  d.pld\n"},
      {"a named pipe", [](const fs::path& d) { ::mkfifo((d / "d.pld").c_str(), 0644); },
       "[0001dx] could not open:  d.pld\n"},
      {"an included link to a device",
       [](const fs::path& d) {
         std::ofstream(d / "d.pld")
             << "NAME d;\nDEVICE p16l8;\n$INCLUDE z.inc\nPIN 2 = a;\nPIN 12 = y;\ny = !a;\n";
         fs::create_symlink("/dev/zero", d / "z.inc");
       },
       "[0001dx] line(3) could not open:  z.inc\n"},
      {"a link to a regular file",
       [](const fs::path& d) {
         std::ofstream(d / "real.txt") << "NAME d;\nDEVICE p16l8;\nPIN 2 = a;\nPIN 12 = y;\ny = !a;\n";
         fs::create_symlink(d / "real.txt", d / "d.pld");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    c.make(dir_);
    const ProgramRun run = drom_limited("j", "d.pld");
    if (*c.message == '\0') {
      EXPECT_EQ(run.status, 0) << run.out;
      EXPECT_TRUE(fs::exists(dir_ / "d.jed"));
    } else {
      EXPECT_EQ(run.status, 1) << run.out;
      EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
    for (const std::string& name : names()) EXPECT_FALSE(is_work_file(name)) << name;
  }
}

// Runs that end by a termination request. The run is started and left to go on; the
// request is sent once a file shows that the run is inside the phase, and what the run leaves
// is looked at after it has ended. A run that does not end within a bound far above what a
// stop takes (it is then killed) fails the test.
class RunEndsTest : public RunFilesTest {
 protected:
  static constexpr auto kGenerousBound = std::chrono::seconds(120);

  // drom started on `source` with its standard output and error in tools/stdout.txt.
  pid_t start_drom(const std::string& letters, const std::string& source) {
    const std::string program = kShared + "/drom";
    const std::string lib = kShared + "/drom.dl";
    const std::string flags = "-" + letters + "u";
    const std::string out = (dir_ / "tools" / "stdout.txt").string();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Whatever this process was started with, the compiler gets the signals' defaults.
      for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal_number, SIG_DFL);
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      const char* argv[] = {"drom", flags.c_str(), lib.c_str(), source.c_str(), nullptr};
      ::execv(program.c_str(), const_cast<char* const*>(argv));
      ::_exit(127);
    }
    return pid;
  }
  std::string run_output() const { return read_text(dir_ / "tools" / "stdout.txt"); }

  // Waits until a name of the directory satisfies `seen`; false when `pid` ended first.
  template <typename Seen>
  bool wait_for_name(pid_t pid, Seen seen) {
    for (;;) {
      for (const std::string& name : names())
        if (seen(name)) return true;
      if (::waitpid(pid, nullptr, WNOHANG) != 0) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  // The wait status of `pid` once it has ended; none (and the process killed) when it
  // goes on past the generous bound.
  static std::optional<int> wait_bounded(pid_t pid) {
    const auto limit = std::chrono::steady_clock::now() + kGenerousBound;
    int status = 0;
    while (std::chrono::steady_clock::now() < limit) {
      const pid_t r = ::waitpid(pid, &status, WNOHANG);
      if (r == pid) return status;
      if (r < 0) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
  }
};

// A work file of the run: "DA000123", or the unfinished one "DA000123.<pid>-<k>.part".
bool work_file_of(const std::string& name, char letter, bool unfinished) {
  if (name.size() < 8 || name[0] != 'D' || name[1] != letter ||
      name.find_first_not_of("0123456789", 2) < 8)
    return false;
  return unfinished ? name.ends_with(".part") : name.size() == 8;
}

// A design that keeps every phase busy for a long while: thousands of equations of
// several product terms each on the device-independent target.
std::string large_design(int equations) {
  std::string text = "NAME big;\nDEVICE virtual;\n";
  constexpr int kInputs = 24;
  for (int k = 0; k < kInputs; ++k) text += "PIN = i" + std::to_string(k) + ";\n";
  for (int e = 0; e < equations; ++e) text += "PIN = y" + std::to_string(e) + ";\n";
  for (int e = 0; e < equations; ++e) {
    text += "y" + std::to_string(e) + " = ";
    for (int t = 0; t < 4; ++t) {
      if (t > 0) text += " # ";
      for (int v = 0; v < 4; ++v) {
        const int input = (e * 7 + t * 5 + v * 3) % kInputs;
        text += std::string(v > 0 ? " & " : "") + (((e >> (t + v)) & 1) != 0 ? "!" : "") + "i" +
                std::to_string(input);
      }
    }
    text += ";\n";
  }
  return text;
}

// Ctrl-C, SIGTERM or SIGHUP inside any phase of the compiler: the run stops there (no later
// phase starts), removes its work files, unfinished outputs and what would pass for its
// result, and ends by the signal, as a shell expects of an interrupted program.
TEST_F(RunEndsTest, ATerminationRequestInAnyPhaseEndsTheRunAndLeavesNoWorkFiles) {
  struct Case {
    const char* phase;
    char letter;      // the work file whose appearance shows the run inside the phase
    bool unfinished;  // its unfinished form
    int signal_number;
    const char* later;  // the next phase's name, which never shows (none after the last)
  } cases[] = {
      {"preprocessor", 'K', false, SIGINT, "droma"},  // the run's mark: the phases begin
      {"parser", 'A', false, SIGTERM, "dromb"},
      {"mapping, writing its hand-over file", 'M', true, SIGHUP, "dromm"},
      {"output", 'C', false, SIGTERM, nullptr},
  };
  write("big.pld", large_design(8000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    for (const std::string& name : names())
      if (name != "big.pld") fs::remove_all(dir_ / name);
    const pid_t pid = start_drom("jl", "big.pld");
    ASSERT_TRUE(wait_for_name(pid, [&](const std::string& n) { return work_file_of(n, c.letter, c.unfinished); }))
        << run_output();
    ASSERT_EQ(::kill(pid, c.signal_number), 0);
    const std::optional<int> status = wait_bounded(pid);
    ASSERT_TRUE(status.has_value()) << "still running: " << run_output();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal_number) << *status << run_output();
    const std::string out = run_output();
    EXPECT_NE(out.find("the compile was stopped by signal " + std::to_string(c.signal_number)), std::string::npos)
        << out;
    if (c.later != nullptr) EXPECT_EQ(out.find(std::string(c.later) + "\n"), std::string::npos) << out;
    std::set<std::string> left = names();
    left.erase("big.lst");  // the listing stays, as after any failure
    EXPECT_EQ(left, (std::set<std::string>{"big.pld"}));
  }
}

// A fitter for the test: it shows that it runs (its process id in "fitter.started"), then
// waits; asked to end, it ends at once as a fitter does (exit 4, no results); left alone,
// it goes on to write the results of its run.
const char* const kWaitingFitter =
    "#!/bin/sh\n"
    "trap 'kill $sleeper 2>/dev/null; echo TERM > fitter.ended; exit 4' TERM\n"
    "echo $$ > fitter.tmp && mv fitter.tmp fitter.started\n"
    "sleep 150 & sleeper=$!\n"
    "wait $sleeper\n"
    "for x in jed pin io tt3; do echo fitted > f.$x; done\n"
    "echo done > fitter.ended\n";

// A compiler killed outright (SIGKILL) can clean nothing up, but the fitter it started does
// not outlive it: the fitter is asked to end as the compiler goes, and ends in its own way,
// without writing the results of the killed run. The killed run's mark stays behind (only
// the run itself removes it); later runs take other numbers.
TEST_F(RunEndsTest, AFitterDoesNotOutliveAKilledCompiler) {
  write("zorn7180", kWaitingFitter);
  fs::permissions(dir_ / "zorn7180", fs::perms::owner_all);
  write("f.pld", "NAME f;\nDEVICE qzv7180c84;\nPIN = a;\nPIN = b;\nPIN = y;\ny = a & !b;\n");
  // The fitter, once orphaned, becomes this process's child, so that its end can be seen.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const pid_t pid = start_drom("j", "f.pld");
  const bool started = wait_for_name(pid, [](const std::string& n) { return n == "fitter.started"; });
  if (started) ::kill(pid, SIGKILL);
  int drom_status = 0;
  ::waitpid(pid, &drom_status, 0);
  const pid_t fitter = started ? std::stoi(read_text(dir_ / "fitter.started")) : 0;
  const std::optional<int> status = started ? wait_bounded(fitter) : std::nullopt;
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(started) << run_output();
  EXPECT_TRUE(WIFSIGNALED(drom_status) && WTERMSIG(drom_status) == SIGKILL);
  ASSERT_TRUE(status.has_value()) << "the fitter outlived its compiler";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 4) << *status;
  EXPECT_EQ(read_text(dir_ / "fitter.ended"), "TERM\n");
  for (const char* result : {"f.jed", "f.pin", "f.io", "f.tt3"}) EXPECT_FALSE(fs::exists(dir_ / result)) << result;
  for (const std::string& name : names())
    if (is_work_file(name)) EXPECT_TRUE(work_file_of(name, 'K', false)) << name;
}

}  // namespace run_files_test
}  // namespace drom::frontends
