// A whole compiler run on a device of the OR-array family ("ep312"): the output that
// needs 16 terms gets them only because the set-up borrows a block from each neighbour
// and raises its term cell's limit; its rows land in all four blocks, and the JEDEC file,
// read back row by row, computes the design's function.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/jedec_reader.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace family_run_test {

namespace fs = std::filesystem;

// The sum of the rows: input k on columns 2k (true, intact "0" = used) and 2k + 1.
bool sum_of_rows(const std::string& fuses, const std::vector<std::size_t>& rows, unsigned inputs,
                 unsigned value) {
  for (const std::size_t row : rows) {
    bool term = true;
    for (unsigned k = 0; k < inputs; ++k) {
      const bool bit = ((value >> k) & 1u) != 0;
      if (fuses[row + 2 * k] == '0' && !bit) term = false;
      if (fuses[row + 2 * k + 1] == '0' && bit) term = false;
    }
    if (term) return true;
  }
  return false;
}

TEST(FamilyRuleRun, BorrowedBlocksCarryTheTermsOfAWideOutput) {
  const test_support::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  fs::create_directories(dir / "tools");
  const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/output";
  const test_support::ProgramRun lib = test_support::run_captured(
      DROM_DEVREC, {"-o", (dir / "x.dl").string(), (fixtures / "family_ep312.yaml").string()}, dir / "tools");
  ASSERT_EQ(lib.status, 0) << lib.out << lib.err;
  fs::copy_file(fixtures / "family_ep312.pld", dir / "family_ep312.pld");
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  const test_support::ProgramRun run = test_support::run_captured(
      std::string(DROM_SHARED_DIR) + "/drom", {"-ju", "x.dl", "ep312", "family_ep312.pld"}, dir / "tools");
  fs::current_path(old);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("excessive"), std::string::npos) << run.out;

  const test_support::JedecFile jed = test_support::read_jedec(dir / "family_ep312.jed");
  ASSERT_EQ(jed.error, "") << jed.text;
  ASSERT_EQ(jed.fuse_count, 14000u);
  const std::string fuses = jed.fuse_text(0, 14000);
  // y (pin 11, row 0): block 0 lent by pin 18 (row 5, 5440), its own blocks 1 (0) and
  // 2 (272), block 3 lent by pin 14 (row 1, 1360); z (pin 14) keeps block 1 (1088).
  std::vector<std::size_t> used;
  for (std::size_t row = 0; row + 68 <= 13600; row += 68)
    if (fuses.compare(row, 68, std::string(68, '0')) != 0) used.push_back(row);
  const std::vector<std::size_t> y_rows{0,    68,   136,  204,  272,  340,  408,  476,
                                        1360, 1428, 1496, 1564, 5440, 5508, 5576, 5644};
  std::vector<std::size_t> expected = y_rows;
  expected.insert(expected.begin() + 8, 1088);
  EXPECT_EQ(used, expected);
  for (unsigned v = 0; v < 32; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(sum_of_rows(fuses, y_rows, 5, v), __builtin_parity(v) != 0);
    EXPECT_EQ(sum_of_rows(fuses, {1088}, 5, v), (v & 3u) == 3u);
  }
  // Block enables: every block of row 0 on; row 1 keeps block 1 only (13609 on, 13610
  // block 3, 13611 block 2 lent away, 13612 block 0 off); row 5 has no output.
  EXPECT_EQ(fuses.substr(13601, 4), "0000");
  EXPECT_EQ(fuses.substr(13609, 4), "0111");
  EXPECT_EQ(fuses.substr(13641, 4), "0000");
}

}  // namespace family_run_test
}  // namespace drom::output
