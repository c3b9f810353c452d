#pragma once
// Where the tests find the benchmark PLAs: DROM_BENCH_PLA_DIR when set, else the shared
// benchmark folder beside the project. Tests skip with a message when it is absent.
#include <cstdlib>
#include <filesystem>

namespace drom::espresso::testing {

inline std::filesystem::path bench_pla_dir() {
  if (const char* dir = std::getenv("DROM_BENCH_PLA_DIR")) return dir;
  return std::filesystem::path(DROM_SOURCE_DIR) / ".." / "shared" / "bench" / "pla";
}

}  // namespace drom::espresso::testing
