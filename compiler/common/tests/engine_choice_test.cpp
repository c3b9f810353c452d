// The engine choice both kernels make: engine V for a device of architecture kind 9, the
// device given or read from the absolute file, and each kernel's wording of the failures.
#include "compiler/common/engine_choice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/common/tests/library_builder.hpp"

namespace drom::common {
namespace engine_choice_test {

// Two kernels' message sets, the second's numbers 100 above the first's: the first names
// the library's read failure, the second turns any other result into an undefined error.
const EngineChoiceMessages kCompilerLike{1, 9, 13, 14, 15, 16, 9, std::nullopt};
const EngineChoiceMessages kSimulatorLike{101, 109, 113, 114, 115, 116, std::nullopt, 100};

// The absolute file's 131-byte header naming `device` at offset 101, cut to `size` bytes.
std::vector<std::uint8_t> absolute_header(const std::string& device, std::size_t size = 131) {
  std::vector<std::uint8_t> bytes(131, 0);
  std::copy(device.begin(), device.end(), bytes.begin() + 101);
  bytes.resize(size);
  return bytes;
}

TEST(EngineChoice, DeviceGivenOrReadFromTheAbsoluteFile) {
  struct Case {
    const char* what;
    const char* device;      // "&": none given
    const char* abs_device;  // null: no absolute file
    std::size_t abs_size;
    bool library;  // false: the library path names no file
    bool engine_v;
    int failure;       // in the first message set, -1: none
    const char* item;  // "@" the library, "#" the absolute file
  } cases[] = {
      {"given, kind 2", "g16", nullptr, 131, true, false, -1, ""},
      {"given, kind 9", "vdev", nullptr, 131, true, true, -1, ""},
      {"given, no library: engine A", "vdev", nullptr, 131, false, false, -1, ""},
      {"given unknown", "unknown", nullptr, 131, true, false, 16, ""},
      {"given, not in the library", "nodev", nullptr, 131, true, false, 15, "nodev"},
      {"from the file, kind 9", "&", "vdev", 131, true, true, -1, ""},
      {"from the file, kind 2", "&", "g16", 131, true, false, -1, ""},
      {"from the file, no library", "&", "vdev", 131, false, false, 1, "@"},
      {"no absolute file", "&", nullptr, 131, true, false, 1, "#"},
      {"short absolute header", "&", "vdev", 130, true, false, 9, "#"},
      {"from the file, not in the library", "&", "other", 131, true, false, 15, "other"},
  };
  testing::TempDir dir;
  const std::string library = dir.write(
      "test.dl",
      testing::build_library({testing::make_device("g16", 2), testing::make_device("vdev", 9)}).bytes);
  const std::string source = dir.path("x.pld");
  const std::string abs_path = dir.path("x.abs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(abs_path.c_str());
    if (c.abs_device != nullptr) dir.write("x.abs", absolute_header(c.abs_device, c.abs_size));
    const std::string library_path = c.library ? library : dir.path("none.dl");
    std::string item = c.item;
    if (item == "@") item = library_path;
    if (item == "#") item = abs_path;
    for (const EngineChoiceMessages* messages : {&kCompilerLike, &kSimulatorLike}) {
      const EngineChoice choice = choose_sim_engine(c.device, library_path, source, *messages);
      EXPECT_EQ(choice.engine_v(), c.engine_v);
      ASSERT_EQ(choice.failure.has_value(), c.failure >= 0);
      if (!choice.failure) continue;
      EXPECT_EQ(*choice.failure, c.failure + (messages == &kCompilerLike ? 0 : 100));
      EXPECT_EQ(choice.item, item);
    }
  }
}

TEST(EngineChoice, DamagedLibraryIsABadLibraryFile) {
  testing::TempDir dir;
  std::vector<std::uint8_t> bytes = testing::build_library({testing::make_device("g16", 2)}).bytes;
  bytes[0] = 0;  // the magic is gone
  const std::string library = dir.write("test.dl", bytes);
  dir.write("x.abs", absolute_header("g16"));
  for (const char* device : {"g16", "&"}) {
    SCOPED_TRACE(device);
    const EngineChoice choice = choose_sim_engine(device, library, dir.path("x"), kCompilerLike);
    ASSERT_TRUE(choice.failure.has_value());
    EXPECT_EQ(*choice.failure, 14);
    EXPECT_EQ(choice.item, library);
  }
}

}  // namespace engine_choice_test
}  // namespace drom::common
