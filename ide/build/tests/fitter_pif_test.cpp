/*
 * Checks the update of one fixed field in "fitr.pif": the 64 bytes from offset 36 receive the
 * shared directory followed by "exitcap", padded with blanks. Each test writes its own starting
 * file in the fixture's directory, runs the update and compares the bytes around the field as well
 * as the field. The update works in place on an existing file, and its result tells whether the
 * field was written.
 */
#include "ide/build/fitter_pif.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/without_file_rights.hpp"

namespace drom::ide {
namespace fitter_pif_test {

namespace fs = std::filesystem;

class FitterPif : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs running at the same time out of each other's
    // directory; leftovers under a reused number are removed first.
    dir_ = fs::temp_directory_path() / ("drom_pif_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string read() const {
    std::ifstream in(dir_ / "fitr.pif", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void write(const std::string& bytes) const { std::ofstream(dir_ / "fitr.pif", std::ios::binary) << bytes; }
  fs::path dir_;
};

TEST_F(FitterPif, FieldIsWrittenOthersStay) {
  std::string bytes(150, '\x01');
  // Each byte holds its own offset, so a byte that was moved or overwritten outside the field
  // shows up in the comparison.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
  write(bytes);
  ASSERT_TRUE(update_fitter_pif(dir_.string(), "/opt/drom/Shared/"));
  const std::string after = read();
  ASSERT_EQ(after.size(), 150u);
  EXPECT_EQ(after.substr(0, 36), bytes.substr(0, 36));
  // The path takes 24 characters, so 40 blanks fill the field to 64 and it ends at offset 100.
  EXPECT_EQ(after.substr(36, 64), "/opt/drom/Shared/exitcap" + std::string(40, ' '));
  EXPECT_EQ(after.substr(100), bytes.substr(100));
  ASSERT_TRUE(update_fitter_pif(dir_.string(), "/opt/drom/Shared/"));
  EXPECT_EQ(read(), after);  // a second start changes nothing
}

TEST_F(FitterPif, ShortFileGrowsLongPathIsCut) {
  write(std::string(40, 'x'));
  // The directory alone has 69 characters, more than the field's 64, so nothing of "exitcap"
  // remains. The file grows from 40 bytes to 36 + 64 = 100 and no further.
  const std::string shared = "/" + std::string(60, 'd') + "/Shared/";
  ASSERT_TRUE(update_fitter_pif(dir_.string(), shared));
  const std::string after = read();
  ASSERT_EQ(after.size(), 100u);
  EXPECT_EQ(after.substr(36), (shared + "exitcap").substr(0, 64));
}

TEST_F(FitterPif, MissingTinyOrReadOnlyFilesAreLeftAlone) {
  EXPECT_FALSE(update_fitter_pif(dir_.string(), "/s/"));
  EXPECT_FALSE(fs::exists(dir_ / "fitr.pif"));
  // Five bytes do not reach the field at offset 36, so the file is refused and not extended.
  write("short");
  EXPECT_FALSE(update_fitter_pif(dir_.string(), "/s/"));
  EXPECT_EQ(read(), "short");
  write(std::string(100, 'y'));
  ::chmod((dir_ / "fitr.pif").c_str(), 0444);
  {
    const test_support::WithoutFileRights unprivileged;  // root writes any file
    EXPECT_FALSE(update_fitter_pif(dir_.string(), "/s/"));
  }
  EXPECT_EQ(read(), std::string(100, 'y'));
}

}  // namespace fitter_pif_test
}  // namespace drom::ide
