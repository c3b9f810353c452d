// Whole runs through the built programs: drom compiles a design and writes its absolute
// file, tvax simulates it through the simulator kernel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "simulator/kernel/tests/sim_kernel_test_support.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/text_pattern.hpp"

namespace drom::sim_kernel {
namespace sim_kernel_program_test {

namespace fs = std::filesystem;

// The built programs and the shipped library drom.dl are both taken from this directory.
const std::string kShared = DROM_SHARED_DIR;

// Each test works in its own directory. The tests write through dir_.path() but look files up by
// relative name, so they rely on dir_ being the current directory.
class SimProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_.path() / "tools"); }

  test_support::ProgramRun run(const std::string& program, const std::vector<std::string>& words) {
    return test_support::run_captured(kShared + "/" + program, words, dir_.path() / "tools");
  }

  // Compiles a copy of the gates fixture for syn16a as `name`.pld, with a `name`.si.
  void compile(const std::string& name) { testing_support::compile_gates(dir_.path(), name); }

  testing_support::ScopedWorkDir dir_;
  std::string library_ = kShared + "/drom.dl";
};

TEST_F(SimProgramTest, CompiledDesignRunsEngineA) {
  compile("x");
  // The library has to come from the u flag alone; the kernel reads LIBDROM only when u is absent.
  test_support::ScopedEnv env("LIBDROM", nullptr);
  // Both letters share one word because u counts only in the last option word: "-u" followed by
  // "-l" would switch it off again.
  test_support::ProgramRun r = run("tvax", {"-lu", library_, "x"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(test_support::TextPattern("TVAX\\(WM\\): DROM Simulation Program - Version 5\\.0a\n"
                                        "tvaxa\ntime: [0-9]+ secs\ntotal time: [0-9]+ secs\n")
                  .search(r.out)
                  .has_value())
      << r.out;
  // The engine received option l: its listing and waveform files are there.
  EXPECT_TRUE(fs::exists("x.so"));
  EXPECT_TRUE(fs::exists("x.wo"));
}

// Only ".pld" may be dropped, giving my.design.abs. A name cut at the first dot would lead to
// my.abs, which does not exist, and the run would fail.
TEST_F(SimProgramTest, DottedDesignNameFindsItsAbsoluteFile) {
  compile("my.design");
  test_support::ProgramRun r = run("tvax", {"-u", library_, "my.design.pld"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("tvaxa\n"), std::string::npos) << r.out;
}

TEST_F(SimProgramTest, FailuresGiveTheirMessagesAndExitStatus1) {
  // The damaged-library case needs a valid x.abs, so that only the library can stop it.
  compile("x");
  // These 9 bytes are far below the 131 of a full header. The temporary stream closes at the end
  // of the statement, so the file is complete before tvax runs.
  std::ofstream("short.abs") << "too short";
  std::string bad_library = (dir_.path() / "bad.dl").string();
  // The file exists and opens, so the run gets past the readability check and must fail on the
  // contents.
  std::ofstream(bad_library) << std::string(300, 'z');
  struct Case {
    const char* what;
    std::vector<std::string> words;
    std::string message;
  } cases[] = {
      {"no absolute file", {"-u", library_, "none"}, "[0001sk] could not open:  none.abs\n"},
      {"short absolute file",
       {"-u", library_, "short"},
       "[0009sk] file read error, unexpected end of file: short.abs\n"},
      {"damaged library", {"-u", bad_library, "x"}, "[0012sk] bad library file:  " + bad_library + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ProgramRun r = run("tvax", c.words);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // The kernel prints the engine's name before running it, so a missing name line shows that no
    // engine was started.
    EXPECT_EQ(r.out.find("tvaxa\n"), std::string::npos) << r.out;
  }
}

}  // namespace sim_kernel_program_test
}  // namespace drom::sim_kernel
