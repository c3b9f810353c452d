#pragma once
// Test support: one call of a phase library's entry, as the compiler kernel makes it,
// with the phase's standard output captured. Each library is loaded once per test
// program from the installation's shared directory (DROM_SHARED_DIR).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compiler/common/entries.h"
#include "platform/dynamic_library.hpp"

namespace drom::test_support {

struct PhaseRun {
  int result = -1;
  std::string out;  // what the phase printed
};

// na as the kernel builds it for a phase: program, shared directory, library, run number,
// device ("&" when none was given), source, option letters, (unused), na[8].
inline std::vector<std::string> phase_args(const std::string& program, const std::string& run_number,
                                           const std::string& device, const std::string& source,
                                           const std::string& letters) {
  return {program, "", std::string(DROM_SHARED_DIR) + "/drom.dl", run_number, device, source, letters, "", "&"};
}

inline PhaseRun call_phase(const std::string& library, const char* entry, std::vector<std::string> na) {
  static std::map<std::string, std::unique_ptr<platform::DynamicLibrary>> loaded;
  auto& lib = loaded[library];
  std::string error;
  if (lib == nullptr) lib = platform::DynamicLibrary::open(std::string(DROM_SHARED_DIR) + "/" + library, error);
  EXPECT_NE(lib, nullptr) << error;
  if (lib == nullptr) return {-1, error};
  auto proc = lib->entry<drom_phase_proc>(entry);
  EXPECT_NE(proc, nullptr) << entry;
  if (proc == nullptr) return {-1, entry};
  std::vector<char*> argv;
  for (std::string& s : na) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  const int result = proc(0, 0, static_cast<int>(na.size()), argv.data());
  std::fflush(stdout);
  return {result, ::testing::internal::GetCapturedStdout()};
}

}  // namespace drom::test_support
