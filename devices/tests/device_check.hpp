#pragma once
// Test support for the shipped devices: a design is compiled with `drom -j` for a device
// of the library, the JEDEC file is decoded by jedutil (mame-tools) with its own
// knowledge of the device, and berkeley-abc compares the decoded equations with a
// network written by hand from the design (pin levels, jedutil's names: see
// tests/support/jedutil_view.hpp), with the always-true products jedutil leaves out put
// back from the fuse map (tests/support/jedutil_true_rows.hpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/jedec_reader.hpp"
#include "tests/support/jedutil_true_rows.hpp"
#include "tests/support/jedutil_view.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::devices {

namespace fs = std::filesystem;

using test_support::JedecFile;
using test_support::jedutil_path;
using test_support::read_jedec;
inline bool have_jedutil() { return !jedutil_path().empty(); }

// jedutil's listing of a JEDEC file for one of its devices.
inline test_support::ProgramRun jedutil_view(const fs::path& jed, const std::string& device,
                                             const fs::path& scratch) {
  return test_support::run_captured(jedutil_path(), {"-view", jed.string(), device}, scratch);
}

// One design on one device.
struct DeviceDesign {
  const char* device;                // our device name
  const char* jedutil_device;        // jedutil's name: PAL16L8, GAL16V8, ...
  const char* source;                // under devices/tests/fixtures
  const char* jed;                   // the JEDEC file the design's NAME gives
  const char* reference;             // the hand-written network, under devices/tests/fixtures
  std::vector<std::string> inputs;   // the network's inputs (jedutil names)
  std::vector<std::string> outputs;  // the outputs compared
  std::vector<std::string> unused;   // outputs that must have no product term
  const char* letters = "j";         // drom's option letters
  const char* source_dir = "devices/tests/fixtures";  // where `source` lies, under the source tree
};

class DeviceDesignTest : public test_support::ScratchDirTest {
 protected:
  // Compiles, decodes and compares one design; false when an outside tool is missing.
  bool check(const DeviceDesign& d) {
    SCOPED_TRACE(std::string(d.device) + " " + d.source);
    const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "devices/tests/fixtures";
    const fs::path source = fs::path(DROM_SOURCE_DIR) / d.source_dir / d.source;
    const test_support::ProgramRun run = compile(d.letters, d.device, source);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const fs::path jed = dir_ / d.jed;
    if (!fs::exists(jed)) {
      ADD_FAILURE() << "no " << d.jed << "\n" << run.out;
      return true;
    }
    if (!have_jedutil()) return false;
    const test_support::ProgramRun view = jedutil_view(jed, d.jedutil_device, dir_ / "tools");
    EXPECT_EQ(view.status, 0) << view.out << view.err;
    test_support::JedutilEquations equations = test_support::read_jedutil_equations(view.out);
    EXPECT_EQ(equations.error, "") << view.out;
    EXPECT_EQ(test_support::add_always_true_products(equations, jed, d.jedutil_device), "");
    for (const std::string& name : d.unused) {
      EXPECT_TRUE(test_support::jedutil_output_empty(equations, name)) << name << " is not unused\n"
                                                                       << view.out;
    }
    std::string error;
    const std::string blif = test_support::jedutil_blif(equations, d.inputs, d.outputs, error);
    EXPECT_EQ(error, "") << view.out;
    if (!error.empty()) return true;
    const fs::path decoded = dir_ / "decoded.blif";
    std::ofstream(decoded) << blif;
    const int same = test_support::abc_equivalent(decoded, fixtures / d.reference, dir_ / "tools");
    if (same == 77) return false;
    EXPECT_EQ(same, 0) << view.out << blif;
    return true;
  }
};

}  // namespace drom::devices
