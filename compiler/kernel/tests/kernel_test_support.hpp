#pragma once
// Fake phases and helpers for the kernel tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "compiler/common/printer.hpp"
#include "compiler/common/work_files.hpp"
#include "compiler/kernel/kernel_run.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::kernel::testing_support {

// What the fake phases saw and what they answer.
struct FakeChain {
  std::vector<std::string> calls;      // "name|na[1]|na[2]|na[3]|na[4]|na[5]|na[6]|na[8]"
  std::map<std::string, int> results;  // phase name -> result (0 when absent)
  std::map<std::string, std::vector<std::uint32_t>> notify;  // messages a phase sends to its notify window
  std::string fitter_command;  // what "dromc" writes into the run's fitter command file (none when empty)
  std::map<std::string, std::vector<common::WorkFile>> writes;  // work files a phase leaves (named by na[3])
};

FakeChain& chain();
const PhaseEntries& fake_entries();

// Runs the command-line form on the fakes with console output; returns the result and
// the captured standard output.
struct RunOutput {
  int result;
  std::string out;
};
RunOutput run_command_line(std::vector<std::string> words, const std::string& shared_dir = "");

// A fresh temporary directory made the current directory for the test's lifetime.
using ScopedWorkDir = test_support::ScopedWorkDir;

}  // namespace drom::kernel::testing_support
