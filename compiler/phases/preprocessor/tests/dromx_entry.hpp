#pragma once
// Calls the preprocessor library's entry the way the kernel does, and the small file
// helpers the run tests share.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/common/entries.h"
#include "platform/dynamic_library.hpp"

namespace drom::preprocessor::testing {

struct EntryRun {
  int result;
  std::string out;  // what the phase printed
};

// na as the kernel builds it: run number, source path and option letters given.
inline EntryRun call_dromx(const std::string& source, const std::string& letters,
                           const std::string& run_number = "000042") {
  std::string error;
  static auto library = platform::DynamicLibrary::open(std::string(DROM_SHARED_DIR) + "/libdromx.so", error);
  EXPECT_NE(library, nullptr) << error;
  if (library == nullptr) return {-1, error};
  auto proc = library->entry<drom_phase_proc>("DromxProc");
  std::vector<std::string> na = {"dromx", "", "lib.dl", run_number, "syn16a", source, letters, "", "&"};
  std::vector<char*> argv;
  for (std::string& s : na) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  int result = proc(0, 0, 9, argv.data());
  std::fflush(stdout);
  return {result, ::testing::internal::GetCapturedStdout()};
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace drom::preprocessor::testing
