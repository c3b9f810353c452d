#pragma once
// Whole runs of the built programs in a scratch directory: `drom -jau` compiles the design
// "x" with its test program beside it, `tvax` simulates it (or an engine runs it in the
// test's own process); the numbered message lines of their output.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "simulator/engine/engine_run.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::sim::whole_run {

namespace fs = std::filesystem;

inline const std::string kShared = DROM_SHARED_DIR;
inline const std::string kLibrary = kShared + "/drom.dl";
inline const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "simulator/engine/tests/fixtures";

using Scratch = test_support::ScratchDir;
using test_support::ProgramRun;

// Runs a program in the scratch directory (the programs name their files from there).
inline ProgramRun run_in(const Scratch& dir, const std::string& program,
                         const std::vector<std::string>& words) {
  const std::string path = program[0] == '/' ? program : kShared + "/" + program;
  return test_support::run_captured_in(dir.path(), path, words, dir.path());
}

// The design "x" compiled for a device from a .pld, with its test program beside it.
inline void compile(const Scratch& dir, const fs::path& pld, const fs::path& si, const std::string& device) {
  fs::copy_file(pld, dir / "x.pld");
  fs::copy_file(si, dir / "x.si");
  const ProgramRun drom = run_in(dir, "drom", {"-jau", kLibrary, device, "x.pld"});
  ASSERT_EQ(drom.status, 0) << drom.out << drom.err;
}

inline ProgramRun simulate(const Scratch& dir, const std::string& flags = "-jlu") {
  return run_in(dir, "tvax", {flags, kLibrary, "x"});
}

// What an in-process run of an engine wrote: the listing, the waveform file, the JEDEC
// file and the console.
struct EngineFiles {
  std::string so, wo, jed, console;
};

// One run of an engine ("tvaxa": engine A, "kvaxa": engine V) in the test's own process
// on x.abs with x.si, writing the listing, the waveform file and the JEDEC vectors ("jl")
// with the creation time fixed. `set_up` sets the run's switches before it starts and
// `done` reads its counters after it ends. A run that fails (expected values not met,
// invalid letters) has still written its files.
template <class SetUp, class Done>
EngineFiles run_engine_in_process(const Scratch& dir, const std::string& engine, SetUp&& set_up,
                                  Done&& done) {
  const std::string source = (dir / "x.pld").string();
  std::vector<std::string> words = {engine, "&", kLibrary, "000000", "&", source, "jl", "&", "&"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  EngineFiles out;
  ::testing::internal::CaptureStdout();
  {
    EngineRun run(argv.data());
    run.clock = [] { return std::time_t{86400}; };
    set_up(run);
    try {
      simulate_main(run);
    } catch (const common::FatalError&) {
      // the files are written all the same
    }
    done(run);
  }
  out.console = ::testing::internal::GetCapturedStdout();
  out.so = test_support::read_text(dir / "x.so");
  out.wo = test_support::read_text(dir / "x.wo");
  out.jed = test_support::read_text(dir / "x.jed");
  return out;
}

// Two runs of one test program wrote the same: listing, waveform file, JEDEC vectors and
// console.
inline void expect_same_files(const EngineFiles& a, const EngineFiles& b) {
  EXPECT_EQ(a.so, b.so);
  EXPECT_EQ(a.wo, b.wo);
  EXPECT_EQ(a.jed, b.jed);
  EXPECT_EQ(a.console, b.console);
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The numbered message lines of a program's output.
inline std::vector<std::string> message_lines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : lines_of(text))
    if (!line.empty() && line[0] == '[') out.push_back(line);
  return out;
}

}  // namespace drom::sim::whole_run
