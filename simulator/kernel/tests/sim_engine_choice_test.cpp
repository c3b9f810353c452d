// The engine choice: engine V for a device of architecture kind 9, else engine A; the
// device named on the command line or stored in the design's absolute file.
#include "simulator/kernel/sim_engine_choice.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/common/absolute_file_name.hpp"
#include "compiler/common/device_library.hpp"
#include "compiler/common/engine_choice.hpp"
#include "simulator/kernel/tests/sim_kernel_test_support.hpp"

namespace drom::sim_kernel {
namespace sim_engine_choice_test {

using testing_support::engines;
using testing_support::run_command_line;
using testing_support::ScopedWorkDir;

// Each row sets up a device word and, where needed, an absolute file, then fixes either the engine
// that runs or the message that stops the run. For example, "&" with vdev stored in x.abs must
// lead to kvaxa, because the test library gives vdev kind 9.
TEST(SimEngineChoice, DeviceChoosesTheEngine) {
  struct Case {
    const char* what;
    const char* device;      // the device word, "&" for none
    const char* abs_device;  // the device in x.abs; null: no absolute file
    // The full header is 131 bytes. The row with 130 is one byte short and must end in the read
    // error, although its device g16 is in the library.
    std::size_t abs_size;
    const char* engine;   // "" when no engine runs
    const char* message;  // "@" stands for the library, "#" for the absolute file
  } cases[] = {
      {"given, kind 2", "g16", nullptr, 131, "tvaxa", ""},
      {"given, kind 9", "vdev", nullptr, 131, "kvaxa", ""},
      {"from the absolute file, kind 9", "&", "vdev", 131, "kvaxa", ""},
      {"from the absolute file, kind 2", "&", "g16", 131, "tvaxa", ""},
      {"absolute file missing", "&", nullptr, 131, "", "[0001sk] could not open:  #\n"},
      {"absolute header short", "&", "g16", 130, "", "[0009sk] file read error, unexpected end of file: #\n"},
      {"absolute file names unknown", "&", "unknown", 131, "", "[0014sk] target device not specified\n"},
      {"given unknown", "unknown", nullptr, 131, "", "[0014sk] target device not specified\n"},
      {"given, not in the library", "nodev", nullptr, 131, "", "[0013sk] device not in library:  nodev\n"},
      {"from the file, not in the library", "&", "other", 131, "",
       "[0013sk] device not in library:  other\n"},
  };
  ScopedWorkDir dir;
  const std::string library = testing_support::write_test_library(dir.path());
  const std::string abs_path = (dir.path() / "x.abs").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // x.abs may be left over from the previous row, and the row for the missing file would then
    // find it.
    std::remove(abs_path.c_str());
    if (c.abs_device != nullptr) testing_support::write_absolute_file(abs_path, c.abs_device, c.abs_size);
    engines() = {};
    // The source has no extension, so the kernel has to add .abs itself and arrive at the same
    // path as abs_path.
    std::string source = (dir.path() / "x").string();
    // The u flag makes the library come from the words; without it the run would depend on
    // LIBDROM.
    auto [result, out] = run_command_line({"Tvaxk", "-u", library, c.device, source});
    std::string message = c.message;
    if (auto at = message.find('#'); at != std::string::npos) message.replace(at, 1, abs_path);
    // Rows that expect an engine have an empty message, which find locates at position 0, so the
    // check passes for them without testing anything.
    EXPECT_NE(out.find(message), std::string::npos) << out;
    if (*c.engine == '\0') {
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(engines().calls.empty());
      // The capital T belongs to the fatal path; a successful run closes with "total time: "
      // instead.
      EXPECT_NE(out.find("Total time: "), std::string::npos) << out;
    } else {
      EXPECT_EQ(result, 0) << out;
      // The assertion leaves the test unless one call was recorded, because calls[0] is read next.
      ASSERT_EQ(engines().calls.size(), 1u);
      EXPECT_EQ(engines().calls[0].substr(0, 5), c.engine);
      // Exactly one engine runs, and its name is printed before it.
      EXPECT_NE(out.find(std::string("\n") + c.engine + "\n"), std::string::npos) << out;
    }
  }
}

// Both runs share one process. The first turns engine V on, and that choice must not carry over to
// the second. No absolute file is needed, since both runs name their device.
TEST(SimEngineChoice, EveryRunStartsFromEngineA) {
  ScopedWorkDir dir;
  const std::string library = testing_support::write_test_library(dir.path());
  engines() = {};
  run_command_line({"Tvaxk", "-u", library, "vdev", "x"});
  run_command_line({"Tvaxk", "-u", library, "g16", "x"});
  ASSERT_EQ(engines().calls.size(), 2u);
  EXPECT_EQ(engines().calls[0].substr(0, 5), "kvaxa");
  EXPECT_EQ(engines().calls[1].substr(0, 5), "tvaxa");
}

// The damage must be reported the same way whether the device is named or comes from the absolute
// file, and no engine may start.
TEST(SimEngineChoice, DamagedLibraryIsABadLibraryFile) {
  ScopedWorkDir dir;
  std::string library = testing_support::write_test_library(dir.path());
  {
    // Opening for reading and writing keeps the contents, so put replaces just the first byte.
    std::fstream f(library, std::ios::in | std::ios::out | std::ios::binary);
    f.put('\0');  // the magic is gone
  }
  // With a valid absolute file, the library is the only thing wrong in the "&" run.
  testing_support::write_absolute_file(dir.path() / "x.abs", "g16");
  for (const char* device : {"g16", "&"}) {
    SCOPED_TRACE(device);
    engines() = {};
    auto [result, out] = run_command_line({"Tvaxk", "-u", library, device, "x"});
    EXPECT_EQ(result, 1);
    EXPECT_NE(out.find("[0012sk] bad library file:  " + library + "\n"), std::string::npos) << out;
    EXPECT_TRUE(engines().calls.empty());
  }
}

// The kernel reads the absolute file under the name the output generator writes: the
// source's directory and base name with only ".pld" dropped.
TEST(SimEngineChoice, AbsoluteFileIsNamedAsTheCompilerWritesIt) {
  struct Case {
    const char* source;
    const char* abs;
  } cases[] = {
      {"x", "x.abs"},
      {"x.pld", "x.abs"},
      {"sub/x.PLD", "sub/x.abs"},
      {"my.design.pld", "my.design.abs"},
      {"./sub/my.design", "./sub/my.design.abs"},
  };
  for (const Case& c : cases) EXPECT_EQ(common::absolute_file_name(c.source), c.abs) << c.source;

  ScopedWorkDir dir;
  const std::string library = testing_support::write_test_library(dir.path());
  testing_support::write_absolute_file(dir.path() / "my.design.abs", "vdev");
  // This is a decoy: cutting the name at its first dot would open my.abs, find g16 and run tvaxa
  // instead of kvaxa.
  testing_support::write_absolute_file(dir.path() / "my.abs", "g16");
  engines() = {};
  auto [result, out] = run_command_line({"Tvaxk", "-u", library, "my.design.pld"});
  EXPECT_EQ(result, 0) << out;
  ASSERT_EQ(engines().calls.size(), 1u);
  EXPECT_EQ(engines().calls[0].substr(0, 5), "kvaxa");
}

TEST(SimEngineChoice, FromAbsReportsItsResults) {
  ScopedWorkDir dir;
  const std::string library = testing_support::write_test_library(dir.path());
  testing_support::write_absolute_file("v.abs", "vdev");
  testing_support::write_absolute_file("a.abs", "g16");
  std::string device;
  EXPECT_EQ(common::sim_engine_from_abs("v.abs", library, device), common::kAbsEngineV);
  EXPECT_EQ(device, "vdev");
  EXPECT_EQ(common::sim_engine_from_abs("a.abs", library, device), common::kAbsEngineA);
  EXPECT_EQ(common::sim_engine_from_abs("none.abs", library, device), common::kAbsNotOpened);
  // The absolute file is good here, so the result must point to the library; the line before has
  // it the other way round.
  EXPECT_EQ(common::sim_engine_from_abs("a.abs", "none.dl", device), common::kDlCannotOpen);
}

}  // namespace sim_engine_choice_test
}  // namespace drom::sim_kernel
