// Exitcap, as a unit (trace text, status bytes) and as the built program run against a
// fake program that ends as it is told.
#include "tools/launchers/exit_recorder.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "tests/support/without_file_rights.hpp"

namespace drom::launchers {
namespace exit_recorder_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;
using test_support::ScopedEnv;
using test_support::ScratchDir;

const std::string kExitcap = std::string(DROM_SHARED_DIR) + "/exitcap";
const std::string kFake = DROM_FAKE_FITTER;

TEST(ExitRecorder, StatusBytesAreLittleEndian) {
  struct Case {
    std::int32_t status;
    std::string bytes;
  };
  for (const Case& c : {Case{0, std::string("\0\0\0\0", 4)}, Case{2, std::string("\x02\0\0\0", 4)},
                        Case{-1, "\xFF\xFF\xFF\xFF"}, Case{143, std::string("\x8F\0\0\0", 4)},
                        Case{0x01020304, "\x04\x03\x02\x01"}}) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(status_bytes(c.status), c.bytes);
  }
}

TEST(ExitRecorder, TraceListsBothCommandLines) {
  EXPECT_EQ(exitcap_trace({"exitcap", "st.bin", "zorn7100", "design.tt2"}, {"zorn7100", "design.tt2"}),
            "argv\n0 'exitcap'\n1 'st.bin'\n2 'zorn7100'\n3 'design.tt2'\n"
            "params\n0 'zorn7100'\n1 'design.tt2'\n");
}

class ExitcapProgram : public ::testing::Test {
 protected:
  ProgramRun run(const std::vector<std::string>& words) {
    return test_support::run_captured_in(dir_.path(), kExitcap, words, out_.path());
  }
  ScratchDir dir_;
  ScratchDir out_;
};

TEST_F(ExitcapProgram, RecordsTheStatusOfTheProgramItRan) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* status_env;
    const char* signal_env;
    int exit_code;
    std::string bytes;  // empty: no status file
  };
  const std::vector<Case> cases = {
      {"too few words", {"st.bin"}, nullptr, nullptr, 1, ""},
      {"exit code 2", {"st.bin", kFake, "design.tt2"}, "2", nullptr, 2, std::string("\x02\0\0\0", 4)},
      {"exit code 0", {"st.bin", kFake}, "0", nullptr, 0, std::string("\0\0\0\0", 4)},
      {"missing program",
       {"st.bin", "/no/such/zorn7100", "x.tt2"},
       nullptr,
       nullptr,
       255,
       "\xFF\xFF\xFF\xFF"},
      {"ended by SIGTERM", {"st.bin", kFake}, nullptr, "15", 143, std::string("\x8F\0\0\0", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv status("FAKE_STATUS", c.status_env);
    ScopedEnv signal("FAKE_SIGNAL", c.signal_env);
    const ProgramRun r = run(c.words);
    EXPECT_EQ(r.status, c.exit_code);
    EXPECT_EQ(r.out, "");
    if (c.bytes.empty()) {
      EXPECT_FALSE(fs::exists(dir_ / "st.bin"));
      EXPECT_FALSE(fs::exists(dir_ / "trace.log"));
    } else {
      EXPECT_EQ(read_text(dir_ / "st.bin"), c.bytes);
      EXPECT_TRUE(fs::exists(dir_ / "trace.log"));
    }
    fs::remove(dir_ / "st.bin");
    fs::remove(dir_ / "trace.log");
    fs::remove(dir_ / "fake_fitter.log");
  }
}

TEST_F(ExitcapProgram, TraceAndChildArguments) {
  const ProgramRun r = run({"st.bin", kFake, "design.tt2", "-silent"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_text(dir_ / "trace.log"), "argv\n0 'exitcap'\n1 'st.bin'\n2 '" + kFake +
                                               "'\n3 'design.tt2'\n4 '-silent'\nparams\n0 '" + kFake +
                                               "'\n1 'design.tt2'\n2 '-silent'\n");
  EXPECT_EQ(read_text(dir_ / "fake_fitter.log"),
            "cwd " + dir_.path().string() + "\n" + kFake + "\ndesign.tt2\n-silent\n");
}

TEST_F(ExitcapProgram, AnUnwritableTraceLosesOnlyTheTrace) {
  // A directory in the way of "trace.log" cannot be replaced, even by root.
  fs::create_directory(dir_ / "trace.log");
  ScopedEnv status("FAKE_STATUS", "7");
  const ProgramRun r = run({"st.bin", kFake});
  EXPECT_EQ(r.status, 7);
  EXPECT_TRUE(fs::is_directory(dir_ / "trace.log"));
  EXPECT_EQ(read_text(dir_ / "st.bin"), std::string("\x07\0\0\0", 4));
}

// A status file or trace named by a pipe or a device is written through, as opening it for
// writing does, and never replaced nor removed (as root a rename over "/dev/null" would take
// the machine's device away); a pipe nobody reads and a directory are left alone. The run
// goes on and ends with the program's status either way.
TEST_F(ExitcapProgram, AStatusFileThatIsNoRegularFileIsWrittenThroughNeverReplaced) {
  ASSERT_EQ(::mkfifo((dir_ / "st.fifo").c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo((dir_ / "trace.log").c_str(), 0666), 0);
  fs::create_symlink("st.fifo", dir_ / "st.link");
  ScopedEnv status("FAKE_STATUS", "5");
  const std::string five("\x05\0\0\0", 4);
  for (const char* name : {"st.fifo", "st.link"}) {
    SCOPED_TRACE(name);
    const int reader = ::open((dir_ / "st.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    const int trace_reader = ::open((dir_ / "trace.log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_GE(trace_reader, 0);
    const ProgramRun r = run({name, kFake});
    EXPECT_EQ(r.status, 5) << r.err;
    char buffer[512] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), five);
    const ssize_t traced = ::read(trace_reader, buffer, sizeof buffer);
    ASSERT_GT(traced, 0);
    EXPECT_TRUE(std::string(buffer, static_cast<std::size_t>(traced)).starts_with("argv\n0 '"));
    ::close(reader);
    ::close(trace_reader);
    EXPECT_TRUE(fs::is_fifo(dir_ / "st.fifo"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "trace.log"));
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "st.link"));
  // Nobody reads the pipe: nothing waits, nothing is replaced.
  const ProgramRun unread = run({"st.fifo", kFake});
  EXPECT_EQ(unread.status, 5);
  EXPECT_TRUE(fs::is_fifo(dir_ / "st.fifo"));
  fs::create_directory(dir_ / "st.dir");
  const ProgramRun directory = run({"st.dir", kFake});
  EXPECT_EQ(directory.status, 5);
  EXPECT_TRUE(fs::is_directory(dir_ / "st.dir"));
  EXPECT_TRUE(fs::is_empty(dir_ / "st.dir"));
  // The machine's own null device, written by anyone: it stays the device it was.
  const ProgramRun null = run({"/dev/null", kFake});
  EXPECT_EQ(null.status, 5);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_.path())) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"fake_fitter.log", "st.dir", "st.fifo", "st.link", "trace.log"}));
}

TEST_F(ExitcapProgram, LongPathsAndManyArgumentsPassWhole) {
  // A program path far beyond 128 characters and 300 arguments.
  const fs::path deep = dir_ / std::string(150, 'd') / std::string(100, 'e');
  fs::create_directories(deep);
  fs::copy_file(kFake, deep / "fitter");
  std::vector<std::string> words = {"st.bin", (deep / "fitter").string()};
  std::string expected = "cwd " + dir_.path().string() + "\n" + (deep / "fitter").string() + "\n";
  for (int i = 0; i < 300; ++i) {
    words.push_back("arg" + std::to_string(i));
    expected += "arg" + std::to_string(i) + "\n";
  }
  ScopedEnv status("FAKE_STATUS", "4");
  const ProgramRun r = run(words);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(read_text(dir_ / "fake_fitter.log"), expected);
  EXPECT_EQ(read_text(dir_ / "st.bin"), std::string("\x04\0\0\0", 4));
}

// An earlier run's status in "st.bin" never passes for this run's: it is gone, or emptied
// where it cannot be removed, while the program runs (the program fails if it still sees
// it), and afterwards the file holds
// this run's status, also in a directory where Exitcap cannot make a new file but may
// write the files already there (a directory made read-only; root runs Exitcap without its
// rights over files there).
TEST_F(ExitcapProgram, TheStatusFileNeverHoldsAnEarlierStatus) {
  const fs::path work = dir_ / "work";
  const std::vector<std::string> program = {"/bin/sh", "-c", "test -s st.bin && exit 9; exit 3"};
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "writable directory" : "directory without write access");
    fs::create_directory(work);
    for (const char* file : {"st.bin", "trace.log"}) {
      std::ofstream(work / file, std::ios::binary) << std::string("\0\0\0\0", 4);
      fs::permissions(work / file, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                      fs::perms::others_exec));
    }
    std::vector<std::string> words = {"st.bin"};
    words.insert(words.end(), program.begin(), program.end());
    if (!writable) fs::permissions(work, fs::perms::owner_write, fs::perm_options::remove);
    ProgramRun r;
    {
      const test_support::WithoutFileRights unprivileged;
      r = test_support::run_captured_in(work, std::string(DROM_SHARED_DIR) + "/exitcap", words, out_.path());
    }
    fs::permissions(work, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_EQ(read_text(work / "st.bin"), std::string("\x03\0\0\0", 4));
    EXPECT_NE(read_text(work / "trace.log").find("params\n0 '/bin/sh'\n1 '-c'\n"), std::string::npos);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(work)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"st.bin", "trace.log"}));
    fs::remove_all(work);
  }
}

}  // namespace exit_recorder_test
}  // namespace drom::launchers
