// Whole runs of the preprocessor over fixture designs that use every construct: the
// macro-expansion file and the first hand-over file must equal their golden copies.
// DROM_UPDATE_GOLDEN=1 rewrites the golden copies (review the difference before
// committing it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "compiler/phases/preprocessor/tests/dromx_entry.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace golden_run_test {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/preprocessor/golden";

using drom::preprocessor::testing::read_file;

int call_dromx(const std::string& source) {
  auto run = drom::preprocessor::testing::call_dromx(source, "ev", "000003");
  EXPECT_EQ(run.out, "") << "no messages for a good design";
  return run.result;
}

std::string hex_dump(const std::string& bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02x ", c);
    out += buffer;
  }
  return out;
}

void compare_or_update(const fs::path& golden, const std::string& actual) {
  if (std::getenv("DROM_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden;
  EXPECT_EQ(actual, read_file(golden)) << golden;
}

TEST(PreprocessorGolden, ExpansionAndHandOverFilesOfEveryConstruct) {
  const fs::path old = fs::current_path();
  int designs = 0;
  for (const auto& entry : fs::directory_iterator(kGolden)) {
    if (entry.path().extension() != ".pld") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    ++designs;
    const drom::test_support::ScratchDir scratch;
    const fs::path& work = scratch.path();
    fs::copy(kGolden, work, fs::copy_options::recursive);
    fs::current_path(work);
    int result = call_dromx(name + ".pld");
    fs::current_path(old);
    EXPECT_EQ(result, 0);
    compare_or_update(kGolden / (name + ".mx.golden"), read_file(work / (name + ".mx")));
    compare_or_update(kGolden / (name + ".da.golden"), read_file(work / "DA000003"));
    // FUSE statements go to the run's fuse file as 5-byte records.
    const std::string fuses = fs::exists(work / "DF000003") ? hex_dump(read_file(work / "DF000003")) : "";
    if (name == "pins_fuse") {
      EXPECT_EQ(fuses,
                "64 00 00 00 01 "  // FUSE(100, 1)
                "88 13 00 00 01 "  // FUSE(5000, 1), once per repetition
                "88 13 00 00 01 "
                "88 13 00 00 01 ");
    } else {
      EXPECT_EQ(fuses, "") << "no FUSE statement, no fuse file";
    }
  }
  EXPECT_EQ(designs, 5);
}

}  // namespace golden_run_test
