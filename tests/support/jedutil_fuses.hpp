#pragma once
// Test support: the fuse image jedutil makes of a JEDEC text. `jedutil -convert` checks the
// file on the way (the fuse checksum among others) and writes the binary image that
// read_fuse_image reads. Fuses the file leaves out hold the file's F default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/checkers.hpp"
#include "tests/support/fuse_image.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::test_support {

// jedutil's path, or empty when it is not installed (a failure under CI).
inline std::string jedutil_program() { return checker_path("jedutil"); }

// The fuses of the JEDEC text as `jedutil -convert` gives them; none (with the test
// failed) when jedutil refuses the file. Call only when jedutil_program() is not empty.
inline std::optional<std::vector<bool>> jedutil_fuses(const std::string& jedec,
                                                      const std::filesystem::path& dir) {
  const std::filesystem::path jed = dir / "x.jed";
  const std::filesystem::path bin = dir / "x.bin";
  std::ofstream(jed, std::ios::binary) << jedec;
  const ProgramRun run = run_captured(jedutil_program(), {"-convert", jed.string(), bin.string()}, dir);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  auto fuses = run.status == 0 ? read_fuse_image(bin) : std::nullopt;
  std::filesystem::remove(jed);
  std::filesystem::remove(bin);
  return fuses;
}

}  // namespace drom::test_support
