#pragma once
// Whole runs of the built programs in a scratch directory: `drom -jau` compiles the design
// "x" with its test program beside it, `tvax` simulates it; the numbered message lines
// of their output.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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
