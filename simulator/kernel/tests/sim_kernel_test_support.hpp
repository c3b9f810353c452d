#pragma once
// Fake engines, device libraries, absolute files and a scratch directory for the
// simulator kernel tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "simulator/kernel/sim_kernel_run.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::sim_kernel::testing_support {

// What the fake engines saw and what they answer.
struct FakeEngines {
  std::vector<std::string> calls;      // "name|na[1]|na[2]|na[3]|na[4]|na[5]|na[6]|na[8]|argc"
  std::map<std::string, int> results;  // engine name -> result (0 when absent)
  std::map<std::string, std::vector<std::uint32_t>> notify;  // messages an engine sends its notify window
};

FakeEngines& engines();
const EngineEntries& fake_entries();

struct RunOutput {
  int result;
  std::string out;
};
// Runs the command-line form on the fakes (no windows); returns the result and the
// captured standard output.
RunOutput run_command_line(std::vector<std::string> words, std::int32_t number = 0);

// A fresh temporary directory made the current directory for the test's lifetime.
using ScopedWorkDir = test_support::ScopedWorkDir;

// Writes "test.dl" holding the devices "g16" (architecture kind 2) and "vdev" (kind 9);
// returns its path.
std::string write_test_library(const std::filesystem::path& dir);
// Writes an absolute file whose header names `device`; `size` cuts the file short.
void write_absolute_file(const std::filesystem::path& path, const std::string& device,
                         std::size_t size = 131);

// Compiles the parser's gates design for syn16a as `name`.pld in `dir` with the shipped
// compiler and library (its absolute file `name`.abs) and writes a simulation input
// `name`.si of one vector that compares nothing.
void compile_gates(const std::filesystem::path& dir, const std::string& name);

}  // namespace drom::sim_kernel::testing_support
