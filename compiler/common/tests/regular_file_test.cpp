// Only regular files are read: a link to one is followed, while a directory, a device or a
// named pipe is refused at once (a pipe without a writer must not hold the reader).
#include "compiler/common/regular_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/scratch_dir_test.hpp"

namespace drom::common {
namespace {

namespace fs = std::filesystem;

TEST(ReadRegularFile, ReadsARegularFileOrALinkToOneByteForByte) {
  test_support::ScratchDir dir;
  const std::string bytes("line\r\nnul\0end", 13);
  std::ofstream(dir / "f.txt", std::ios::binary) << bytes;
  fs::create_symlink(dir / "f.txt", dir / "link.txt");
  std::ofstream(dir / "empty.txt");
  EXPECT_EQ(read_regular_file((dir / "f.txt").string()), bytes);
  EXPECT_EQ(read_regular_file((dir / "link.txt").string()), bytes);
  EXPECT_EQ(read_regular_file((dir / "empty.txt").string()), "");
}

TEST(ReadRegularFile, RefusesWhatIsNotARegularFile) {
  test_support::ScratchDir dir;
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"missing", [](const fs::path&) {}},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a named pipe without a writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / ("f" + std::to_string(n++));
    c.make(path);
    EXPECT_EQ(read_regular_file(path.string()), std::nullopt);
  }
}

}  // namespace
}  // namespace drom::common
