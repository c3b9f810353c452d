// The JEDEC writer: exact text of a small file, the fuse lines and both checksums on a table
// of edge cases, and round trips through jedutil (mame-tools), which checks both checksums.
#include "compiler/phases/output/jedec_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

#include "compiler/phases/output/tests/jedec_test_support.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace jedec_file_test {

// Checks the JEDEC text that write_jedec makes from a FuseMap, a title and a security flag. The
// small builders here supply fixed input, and the result is held against literal text, against
// checksums worked out by separate helpers, and against the fuses that parse_jedec reads back. The
// jedutil tests go further: they write the text to disk, convert it to binary and back with the
// external program, and compare the fuses at both stages. Those tests are skipped where jedutil is
// not installed, so the table tests have to cover the format without it.
JedecTitle sample_title() {
  JedecTitle t;
  t.device_name = "P22V10";
  t.library_revision = "DL3.1";
  t.library_header_word = 7;
  t.device_revision = 2;
  t.created = "Sun Dec 13 23:27:40 2026";
  t.header_texts = {"counter", "PN-1", "01", "12/13/26", "eng", "acme", "none", "lab"};
  t.pin_count = 24;
  return t;
}

// Builds a map of count fuses with just the listed ones blown. Each index must be below count,
// since FuseMap::set throws std::out_of_range otherwise.
FuseMap map_with(std::size_t count, const std::vector<std::size_t>& blown) {
  FuseMap m(count);
  for (const auto i : blown) m.set(i);
  return m;
}

using test_support::jedec_fuse_sum;
using test_support::jedec_transmission_sum;

// The lines between the F field and the C field (the L lines), without their CR LF.
std::vector<std::string> fuse_lines(const std::string& text) {
  // The marker is six characters long (star, F, 0, space, CR, LF), which is the 6 used below to
  // step past it. With no L lines the C field follows at once, so the body is empty and so is the
  // list.
  const auto begin = text.find("*F0 \r\n");
  const auto end = text.find("*C");
  std::vector<std::string> lines;
  if (begin == std::string::npos || end == std::string::npos) return lines;
  std::string body = text.substr(begin + 6, end - begin - 6);
  std::size_t pos = 0;
  while (pos < body.size()) {
    const auto eol = body.find("\r\n", pos);
    if (eol == std::string::npos) {
      // The tail is kept and marked, so a last line without CR LF fails the comparison instead of
      // passing as a normal line.
      lines.push_back(body.substr(pos) + "<no line end>");
      break;
    }
    lines.push_back(body.substr(pos, eol - pos));
    pos = eol + 2;
  }
  return lines;
}

TEST(JedecFile, ExactText) {
  // Fuse 99 lies in the block that starts at 96. Only four fuses are left there, so the line is
  // L00096 with four digits. In the fuse checksum it is bit 3 of byte 12 (99 = 12 * 8 + 3), which
  // gives 0008.
  const auto r = write_jedec(map_with(100, {99}), sample_title(), false);
  const std::string expected =
      "\x02\r\n"
      "DROM(WM)        5.0a\r\n"
      "Device          P22V10  Library DL3.1-7-2\r\n"
      "Created         Sun Dec 13 23:27:40 2026\r\n"
      "Name            counter\r\n"
      "Partno          PN-1\r\n"
      "Revision        01\r\n"
      "Date            12/13/26\r\n"
      "Designer        eng\r\n"
      "Company         acme\r\n"
      "Assembly        none\r\n"
      "Location        lab\r\n"
      "*QP24 \r\n"
      "*QF100 \r\n"
      "*G0 \r\n"
      "*F0 \r\n"
      "*L00096 0001\r\n"
      "*C0008\r\n"
      "*\x03";
  // Must stop the test here: with a shorter text, size() - 4 would wrap round to a huge unsigned
  // value.
  ASSERT_GE(r.text.size(), 4u);
  // The last four characters are the transmission checksum, which depends on all the text before
  // it. They are cut off here and checked on their own below.
  EXPECT_EQ(r.text.substr(0, r.text.size() - 4), expected);
  EXPECT_EQ(r.fuse_checksum, 0x0008);
  EXPECT_EQ(r.transmission_checksum, jedec_transmission_sum(r.text));
  // The shared reader reads this text field by field.
  const JedecFile jed = parse_jedec(r.text);
  EXPECT_EQ(jed.error, "");
  // The reader keeps the space that ends a field but drops the CR LF. The title text before the
  // first star is not among the fields.
  EXPECT_EQ(jed.fields, (std::vector<std::string>{"QP24 ", "QF100 ", "G0 ", "F0 ", "L00096 0001", "C0008"}));
  EXPECT_EQ(jed.fuse_count, 100u);
  EXPECT_EQ(jed.fuse_text(0, 100), std::string(99, '0') + "1");
  EXPECT_EQ(jed.fuse_checksum, 0x0008);
  EXPECT_EQ(jed.transmission_checksum, r.transmission_checksum);
  char digits[8];
  // The file ends in exactly four upper-case digits, padded with zeros and with no line end after
  // them.
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(r.transmission_checksum));
  EXPECT_EQ(r.text.substr(r.text.size() - 4), digits);
  // Every line end is CR LF; no bare LF.
  for (std::size_t i = 0; i < r.text.size(); ++i) {
    if (r.text[i] == '\n') {
      EXPECT_TRUE(i > 0 && r.text[i - 1] == '\r') << "bare LF at " << i;
    }
  }
}

TEST(JedecFile, TitleIsNotUpperCasedFieldsAre) {
  auto t = sample_title();
  // A lower-case device name shows whether the writer changes the case of the title; the C field
  // below has to be upper case all the same.
  t.device_name = "p16v8";
  const auto r = write_jedec(map_with(64, {}), t, false);
  EXPECT_NE(r.text.find("Device          p16v8  Library"), std::string::npos);
  EXPECT_NE(r.text.find("Name            counter\r\n"), std::string::npos);
  // Upper-case hexadecimal in the C field: fuses 0..7 blown sum to 0xff.
  const auto full = write_jedec(map_with(8, {0, 1, 2, 3, 4, 5, 6, 7}), t, false);
  // The eight fuses fill one byte, 0xFF. The pattern runs on to the star and the end character, so
  // it also fixes what follows the checksum.
  EXPECT_NE(full.text.find("*C00FF\r\n*\x03"), std::string::npos);
}

TEST(JedecFile, EdgeCases) {
  // One map and what the writer must make of it: the L lines in order, without line ends, and the
  // fuse checksum.
  struct Case {
    const char* what;
    std::size_t count;
    std::vector<std::size_t> blown;
    bool security;
    std::vector<std::string> lines;
    std::uint16_t fuse_checksum;
  };
  const std::string ones32(32, '1');
  // L lines cover blocks of 32 fuses, and a block without a blown fuse gets no line. The checksum
  // adds bytes with the lowest fuse in bit 0: fuse 7 gives 0x80, while fuse 8 starts the next byte
  // and gives 0x01 again. For fuses 31 and 64 the bytes are 0x80 and 0x01, so the sum is 0x81.
  const Case cases[] = {
      {"all fuses intact", 100, {}, false, {}, 0x0000},
      {"only fuse 99 of 100", 100, {99}, false, {"*L00096 0001"}, 0x0008},
      {"security fuse", 100, {}, true, {}, 0x0000},
      {"fuse 0", 100, {0}, false, {"*L00000 10000000000000000000000000000000"}, 0x0001},
      {"fuse 7", 100, {7}, false, {"*L00000 00000001000000000000000000000000"}, 0x0080},
      {"fuse 8", 100, {8}, false, {"*L00000 00000000100000000000000000000000"}, 0x0001},
      {"blocks 0 and 2, block 1 skipped",
       96,
       {31, 64},
       false,
       {"*L00000 00000000000000000000000000000001", "*L00064 10000000000000000000000000000000"},
       0x0081},
      {"one fuse only", 1, {0}, false, {"*L00000 1"}, 0x0001},
      {"no fuses", 0, {}, false, {}, 0x0000},
      {"last block is full", 64, {32}, false, {"*L00032 1" + std::string(31, '0')}, 0x0001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto map = map_with(c.count, c.blown);
    const auto r = write_jedec(map, sample_title(), c.security);
    EXPECT_EQ(fuse_lines(r.text), c.lines);
    EXPECT_EQ(r.fuse_checksum, c.fuse_checksum);
    EXPECT_EQ(jedec_fuse_checksum(map), c.fuse_checksum);
    EXPECT_EQ(r.transmission_checksum, jedec_transmission_sum(r.text));
    // The CR LF on both sides ties the match to a whole line, so the digit cannot be part of a
    // longer field.
    EXPECT_NE(r.text.find(c.security ? "\r\n*G1 \r\n" : "\r\n*G0 \r\n"), std::string::npos);
    EXPECT_NE(r.text.find("\r\n*QF" + std::to_string(c.count) + " \r\n"), std::string::npos);
    // Read back apart from the writer: the same fuses and checksums.
    const JedecFile jed = parse_jedec(r.text);
    EXPECT_EQ(jed.error, "");
    // The expected fuses come from the case's list and not from the FuseMap, so an error in the
    // map cannot hide itself. Comparing the vectors also checks the length.
    std::vector<bool> blown(c.count, false);
    for (const std::size_t i : c.blown) blown[i] = true;
    EXPECT_EQ(jed.fuses, blown);
    EXPECT_EQ(jed.fuse_checksum, c.fuse_checksum);
    EXPECT_EQ(jedec_fuse_sum(jed.fuses), c.fuse_checksum);
    EXPECT_EQ(jed.transmission_checksum, r.transmission_checksum);
  }
}

TEST(JedecFile, FuseChecksumWraps) {
  // 300 bytes of 0xff sum to 76500 = 0x12AD4, kept modulo 65536.
  FuseMap m(2400);
  for (std::size_t i = 0; i < m.count(); ++i) m.set(i);
  EXPECT_EQ(jedec_fuse_checksum(m), 0x2AD4);
}

TEST(FuseMapTest, SetTestAndBounds) {
  // With ten fuses the last valid index is 9. Index 10 would still fit in the second byte of a
  // packed map, so the bound has to be the fuse count and not the storage size.
  FuseMap m(10);
  m.set(9);
  EXPECT_TRUE(m.test(9));
  m.set(9, false);
  EXPECT_FALSE(m.test(9));
  EXPECT_THROW(m.set(10), std::out_of_range);
  EXPECT_THROW((void)m.test(10), std::out_of_range);
  // A default map holds no fuses, so even index 0 is out of range.
  EXPECT_THROW((void)FuseMap().test(0), std::out_of_range);
}

// ---------------------------------------------------------------------------------------------
// jedutil round trips.

class JedutilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once, with dir_ still empty.
    if (!have_jedutil()) GTEST_SKIP() << "jedutil (Debian package mame-tools) is not installed";
    // The process id and the test name keep tests that run at the same time in separate
    // directories.
    dir_ = std::filesystem::temp_directory_path() /
           ("drom_jedec_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a directory left by an earlier run may have this name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // TearDown also runs after a skip, when no directory was made.
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

// jedutil's binary form, found by experiment: a 4-byte big-endian fuse count, then the fuses
// eight to a byte, fuse 0 in the least significant bit of the first byte, the last byte padded
// with zero bits -- the same packing as FuseMap::bytes().
std::string jedutil_binary(const FuseMap& m) {
  std::string b;
  const auto n = static_cast<std::uint32_t>(m.count());
  // Highest byte first: 420 is 0x1A4 and becomes 00 00 01 A4.
  for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((n >> shift) & 0xFF);
  for (const auto byte : m.bytes()) b += static_cast<char>(byte);
  return b;
}

TEST_F(JedutilTest, RoundTripsRandomMaps) {
  struct Case {
    std::size_t count;
    double density;
    bool security;
  };
  // None of the counts is a multiple of eight, so every map ends in a partly used byte and tests
  // the zero padding. Density 0.0 gives a map with no blown fuse, and thus a file without L lines.
  const Case cases[] = {{100, 0.0, false},  {100, 0.3, false},   {420, 0.05, true},
                        {2194, 0.5, false}, {5892, 0.01, false}, {5892, 0.9, true}};
  // A fixed seed makes a failure repeatable. The cases share the generator, so adding or moving a
  // case can change the maps of those after it.
  std::mt19937 rng(20261213);
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " fuses, density " + std::to_string(c.density));
    FuseMap map(c.count);
    std::bernoulli_distribution blow(c.density);
    for (std::size_t i = 0; i < c.count; ++i) map.set(i, blow(rng));
    const auto r = write_jedec(map, sample_title(), c.security);

    const auto base = dir_ / ("x" + std::to_string(index++));
    const std::string jed = base.string() + ".jed", bin = base.string() + ".bin",
                      back = base.string() + "_back.jed";
    ASSERT_TRUE(write_jedec_file(jed, r));
    EXPECT_EQ(read_bytes(jed), r.text);

    // JEDEC -> binary: jedutil checks the transmission and the fuse checksum.
    const auto to_bin = run_shell("jedutil -convert '" + jed + "' '" + bin + "'");
    // The status comes from pclose, so zero means that the command ran and exited with 0.
    EXPECT_EQ(to_bin.status, 0) << to_bin.output;
    EXPECT_NE(to_bin.output.find("Total fuses = " + std::to_string(c.count)), std::string::npos)
        << to_bin.output;
    EXPECT_EQ(to_bin.output.find("error"), std::string::npos) << to_bin.output;
    EXPECT_EQ(read_bytes(bin), jedutil_binary(map));

    // binary -> JEDEC: the fuses read back from jedutil's own file.
    const auto to_jed = run_shell("jedutil -convert '" + bin + "' '" + back + "'");
    EXPECT_EQ(to_jed.status, 0) << to_jed.output;
    const JedecFile read_back = read_jedec(back);
    EXPECT_EQ(read_back.error, "") << read_back.text;
    // Must stop the test on a wrong count, because the loop below indexes the fuses up to c.count.
    ASSERT_EQ(read_back.fuse_count, c.count);
    const std::vector<bool>& fuses = read_back.fuses;
    std::size_t mismatches = 0;
    // Differences are counted, so a wholly wrong map gives one failure and not thousands.
    for (std::size_t i = 0; i < c.count; ++i) mismatches += fuses[i] != map.test(i);
    EXPECT_EQ(mismatches, 0u);
  }
}

// The checksum counts line ends as CR LF: the same text with bare LF line ends is rejected.
TEST_F(JedutilTest, BareLineFeedsFailTheChecksum) {
  FuseMap map(420);
  for (std::size_t i = 0; i < map.count(); i += 7) map.set(i);
  auto r = write_jedec(map, sample_title(), false);
  std::string lf;
  for (std::size_t i = 0; i < r.text.size(); ++i) {
    // Drops a CR only where an LF follows. The four checksum digits at the end stay as they were,
    // so they still give the sum of the text with CR LF.
    if (!(r.text[i] == '\r' && i + 1 < r.text.size() && r.text[i + 1] == '\n')) lf += r.text[i];
  }
  const auto good = dir_ / "good.jed", bad = dir_ / "lf.jed";
  ASSERT_TRUE(write_jedec_file(good.string(), r));
  r.text = lf;
  ASSERT_TRUE(write_jedec_file(bad.string(), r));
  // The unchanged file is converted first, which shows that the line ends alone cause the
  // rejection below.
  EXPECT_EQ(run_shell("jedutil -convert '" + good.string() + "' '" + (dir_ / "g.bin").string() + "'").status,
            0);
  const auto rejected =
      run_shell("jedutil -convert '" + bad.string() + "' '" + (dir_ / "b.bin").string() + "'");
  EXPECT_NE(rejected.status, 0);
  // Looks for the reason too, since a missing input file would also give a nonzero status.
  EXPECT_NE(rejected.output.find("checksum"), std::string::npos) << rejected.output;
}

TEST(JedecFileWrite, LeavesNoTemporaryAndFailsOnBadPath) {
  const test_support::ScratchDir scratch;
  const std::filesystem::path& dir = scratch.path();
  const auto r = write_jedec(map_with(40, {3}), sample_title(), false);
  const auto path = dir / "a.jed";
  ASSERT_TRUE(write_jedec_file(path.string(), r));
  EXPECT_EQ(read_bytes(path), r.text);
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
  // The parent directory does not exist. The writer has to report this by returning false, not by
  // throwing.
  EXPECT_FALSE(write_jedec_file((dir / "missing" / "b.jed").string(), r));
}

}  // namespace jedec_file_test
}  // namespace drom::output
