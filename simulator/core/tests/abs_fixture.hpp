#pragma once
// Test support for the absolute-file reader and the device model: absolute files written
// by whole compiler runs (drom -jau) of small designs, compiled once per test binary, and
// a fatal sink that records the message it is given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "compiler/common/message_reporter.hpp"
#include "simulator/core/sim_fatal.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::sim::testing {

struct Raised {
  int code = 0;
  std::string item;
};

// Records the fatal message and throws as the engine's fatal path does.
class RecordingSink : public FatalSink {
 public:
  void fatal(int code, std::string_view item) override {
    raised = Raised{code, std::string(item)};
    throw common::FatalError(code);
  }
  std::optional<Raised> raised;
};

// Runs `body` with a fresh sink; the message it raised, or none.
template <typename Body>
std::optional<Raised> fatal_of(Body body) {
  RecordingSink sink;
  try {
    body(sink);
  } catch (const common::FatalError&) {
    EXPECT_TRUE(sink.raised.has_value()) << "FatalError without a message";
  }
  return sink.raised;
}

inline std::filesystem::path shared_dir() { return DROM_SHARED_DIR; }
inline std::filesystem::path library_path() { return shared_dir() / "drom.dl"; }

// The absolute file of `source` (a path below the source tree) compiled for `device` with
// the installation's library; compiled once per binary.
inline const std::string& compiled_abs(const std::string& device, const std::string& source) {
  static std::map<std::pair<std::string, std::string>, std::string> cache;
  const auto key = std::make_pair(device, source);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("drom_sim_abs_" + std::to_string(::getpid()) + "_" + std::to_string(cache.size()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "tools");
  const std::filesystem::path from = std::filesystem::path(DROM_SOURCE_DIR) / source;
  std::filesystem::copy_file(from, dir / from.filename());
  const test_support::ProgramRun run = test_support::run_captured_in(
      dir, (shared_dir() / "drom").string(),
      {"-jau", library_path().string(), device, from.filename().string()}, dir / "tools");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string bytes = test_support::read_text(dir / from.filename().replace_extension(".abs"));
  std::filesystem::remove_all(dir);
  return cache.emplace(key, std::move(bytes)).first->second;
}

}  // namespace drom::sim::testing
