// The designs of examples/ compile for their devices: jedutil accepts each JEDEC file
// (both checksums) and decodes it; the decoder's equations are compared with a network
// written by hand (berkeley-abc).
#include <gtest/gtest.h>

#include <string>

#include "devices/tests/device_check.hpp"

namespace drom::devices {
namespace examples_device_test {

// The decoder gets the full comparison through check(). The two other designs need only compile,
// convert and give a listing that can be read.
TEST_F(DeviceDesignTest, ExamplesCompileForTheirDevices) {
  // A false result means a tool is missing. The skip leaves the whole test, so the loop below does
  // not run without jedutil either.
  if (!check({"p16l8",
              "PAL16L8",
              "decoder.pld",
              "decoder.jed",
              "example_decoder.blif",
              {"i2", "i3", "i4", "i5", "i6"},
              {"o12", "o12.oe", "o13", "o13.oe", "o14", "o14.oe", "o15", "o15.oe", "o16", "o16.oe", "o17",
               "o17.oe", "o18", "o18.oe", "o19", "o19.oe"},
              {},
              "j",
              "examples"}))
    GTEST_SKIP() << "jedutil or berkeley-abc is not installed";
  struct Example {
    const char* source;
    const char* device;
    // drom and jedutil name the same part differently, so each case carries both names.
    const char* jedutil_device;
    const char* jed;
  } examples[] = {
      {"counter.pld", "p22v10", "PAL22V10", "counter.jed"},
      {"traffic.pld", "g22v10", "GAL22V10", "traffic.jed"},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.source);
    // copy_file throws when the target already exists, so each source may be copied into the
    // directory only once.
    fs::copy_file(fs::path(DROM_SOURCE_DIR) / "examples" / e.source, dir_ / e.source);
    const std::string shared = DROM_SHARED_DIR;
    const test_support::ProgramRun run = test_support::run_captured(
        shared + "/drom", {"-ju", shared + "/drom.dl", e.device, e.source}, dir_ / "tools");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Only the exit status counts here; x.bin is not read, and the next turn can reuse the name.
    const test_support::ProgramRun bin = test_support::run_captured(
        jedutil_path(), {"-convert", (dir_ / e.jed).string(), (dir_ / "x.bin").string()}, dir_ / "tools");
    EXPECT_EQ(bin.status, 0) << bin.out << bin.err;
    const test_support::ProgramRun view = jedutil_view(dir_ / e.jed, e.jedutil_device, dir_ / "tools");
    EXPECT_EQ(view.status, 0);
    // A zero status does not prove the listing usable, so it must also parse without an error.
    EXPECT_EQ(test_support::read_jedutil_equations(view.out).error, "") << view.out;
  }
}

}  // namespace examples_device_test
}  // namespace drom::devices
