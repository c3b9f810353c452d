// Input files are read only when they are regular files: a directory, a device or a named
// pipe in their place is refused at once, never read without end or waited on.
#include "platform/regular_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir_test.hpp"

namespace drom::platform {
namespace regular_file_test {

namespace fs = std::filesystem;

TEST(RegularFile, ReadsRegularFilesAndRefusesEverythingElse) {
  test_support::ScratchDir dir;
  std::ofstream(dir / "text", std::ios::binary) << "line 1\r\nline 2\n";
  fs::create_symlink(dir / "text", dir / "link");
  fs::create_directory(dir / "directory");
  fs::create_symlink("/dev/zero", dir / "zero");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "missing", dir / "dangling");
  struct Case {
    const char* name;
    std::optional<std::string> bytes;
  } cases[] = {
      {"text", "line 1\r\nline 2\n"}, {"link", "line 1\r\nline 2\n"}, {"directory", std::nullopt},
      {"zero", std::nullopt},         {"fifo", std::nullopt},         {"dangling", std::nullopt},
      {"missing", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_regular_file((dir / c.name).string()), c.bytes);
    // The same rule for a file read as a stream.
    FilePtr file = open_regular_file((dir / c.name).string());
    ASSERT_EQ(file != nullptr, c.bytes.has_value());
    if (!file) continue;
    std::string streamed(64, '\0');
    streamed.resize(std::fread(streamed.data(), 1, streamed.size(), file.get()));
    EXPECT_EQ(streamed, *c.bytes);
  }
}

}  // namespace regular_file_test
}  // namespace drom::platform
