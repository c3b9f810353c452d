// The programming object file of the "max5" devices: the file header, the twelve packets
// in order, the placement of every macrocell's fuses in the array packets, and the CRC.
// The CRC is checked by the property every CRC-16/X-25 has: run over the data followed by
// the CRC (low byte first), the register ends at the residue 0xF0B8.
#include "compiler/phases/output/pof_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace pof_file_test {

namespace fs = std::filesystem;

constexpr std::size_t kPofFuses = 46724;

struct Packet {
  unsigned tag = 0;
  std::size_t at = 0;  // offset of the tag in the file
  std::string data;
};

unsigned u16_at(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}
std::uint32_t u32_at(const std::string& s, std::size_t at) {
  return u16_at(s, at) | (u16_at(s, at + 2) << 16);
}

// The packets after the 12-byte header; an empty list when a length runs past the end.
std::vector<Packet> packets_of(const std::string& file) {
  std::vector<Packet> out;
  std::size_t at = 12;
  while (at + 6 <= file.size()) {
    const std::uint32_t length = u32_at(file, at + 2);
    if (at + 6 + length > file.size()) return {};
    out.push_back({u16_at(file, at), at, file.substr(at + 6, length)});
    at += 6 + length;
  }
  return at == file.size() ? out : std::vector<Packet>{};
}

bool crc_residue_holds(const std::string& file) {
  PofCrc crc;
  crc.bytes(file.substr(0, file.size() - 2 - 6));  // everything before the CRC packet
  crc.bytes(file.substr(file.size() - 2));         // and the CRC it holds
  return crc.reg() == 0xF0B8;
}

PofInput input(bool security = false) {
  PofInput in;
  in.created = "Mon Dec 14 00:00:00 2026\n";
  in.texts = {"name", "partno", "1", "today", "me", "us", "board", "U1"};
  in.security = security;
  return in;
}

TEST(PofCrc, CheckValueOfTheX25Kind) {
  PofCrc crc;
  crc.bytes("123456789");
  EXPECT_EQ(crc.value(), 0x906E);
  PofCrc empty;
  EXPECT_EQ(empty.value(), 0x0000);  // ~0xFFFF
}

TEST(PofBytes, HeaderAndPacketsInOrder) {
  const FuseMap fuses(kPofFuses);
  for (const bool security : {false, true}) {
    SCOPED_TRACE(security);
    const std::string file = pof_bytes(fuses, input(security));
    EXPECT_EQ(file.substr(0, 12), std::string("POF\0\0\0\1\0\x0C\0\0\0", 12));
    const std::vector<Packet> p = packets_of(file);
    ASSERT_EQ(p.size(), 12u);
    const unsigned tags[] = {1, 2, 3, 5, 7, 7, 7, 7, 7, 7, 7, 8};
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(p[i].tag, tags[i]) << i;
    EXPECT_EQ(p[0].data, std::string("Created by DROM(WM) 5.0a on Mon Dec 14 00:00:00 2026\0", 53));
    EXPECT_EQ(p[1].data, std::string("EPM5032\0", 8));
    EXPECT_EQ(file.substr(p[3].at, 8), std::string(security ? "\5\0\2\0\0\0\1\0" : "\5\0\2\0\0\0\0\0", 8));
    // The array packets: six fields, then rows x columns bytes.
    const unsigned fields[7][6] = {{0, 0, 40, 128, 255, 0}, {0, 160, 40, 8, 255, 0}, {0, 173, 40, 1, 255, 0},
                                   {0, 176, 40, 8, 255, 0}, {0, 189, 40, 1, 255, 0}, {40, 255, 1, 1, 15, 0},
                                   {255, 254, 1, 1, 255, 0}};
    for (std::size_t k = 0; k < 7; ++k) {
      SCOPED_TRACE(k + 5);
      const std::string& d = p[4 + k].data;
      for (std::size_t f = 0; f < 6; ++f) EXPECT_EQ(u16_at(d, 2 * f), fields[k][f]) << f;
      EXPECT_EQ(d.size(), 12 + fields[k][2] * fields[k][3]);
    }
    EXPECT_EQ(u32_at(file, p[4].at + 2), 5132u);
    EXPECT_EQ(p[10].data.substr(12), "\xFF");
    EXPECT_EQ(p[11].data.size(), 2u);
    EXPECT_TRUE(crc_residue_holds(file));
  }
}

// Where one blown fuse lands: packet (5 to 10), data byte after the six fields, and bit.
TEST(PofBytes, EachFuseLandsInItsPacketByteAndBit) {
  const struct {
    std::size_t fuse;
    std::size_t packet;  // 5..10
    std::size_t byte;
    std::uint8_t bit;
  } cases[] = {
      {1 * 1440, 5, 0, 0x40},                                     // macrocell 1, row 0, column 0
      {0, 5, 0, 0x80},                                            // macrocell 0
      {12 * 1440 + 3 * 144 + 7, 5, (3 * 4 + 1) * 128 + 7, 0x40},  // macrocell 12: group 1, first
      {5 * 1440 + 9 * 144 + 130, 6, 36 * 8 + 2, 0x04},            // macrocell 5: group 0, eighth
      {16 * 1440 + 143, 8, 2 * 8 + 7, 0x04},                      // macrocell 16: group 2, eighth
      {24 * 1440 + 140, 8, 3 * 8 + 4, 0x80},                      // macrocell 24: group 3, second
      {46080 + 2 * 3 + 20 * 1 + 80 * 5, 7, 3 * 4 + 1, 0x20},
      {46081 + 2 * 9 + 20 * 3 + 80 * 7, 9, 9 * 4 + 3, 0x80},
      {46722, 10, 0, 0x04},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fuse);
    FuseMap fuses(kPofFuses);
    fuses.set(c.fuse);
    const std::vector<Packet> p = packets_of(pof_bytes(fuses, input()));
    ASSERT_EQ(p.size(), 12u);
    // Exactly one bit is set over all the array packets 5 to 10.
    int bits = 0;
    for (std::size_t k = 4; k < 10; ++k) {
      for (std::size_t i = 12; i < p[k].data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(p[k].data[i]);
        bits += __builtin_popcount(byte);
        if (k == c.packet - 1 && i == 12 + c.byte) {
          EXPECT_EQ(byte, c.bit);
        }
      }
    }
    EXPECT_EQ(bits, 1);
  }
}

TEST(PofBytes, HeaderTextStopsBelow256Characters) {
  PofInput in = input();
  in.texts = {
      std::string(100, 'n'), std::string(100, 'p'), std::string(100, 'r'), "d", "me", "us", "b", "U1"};
  const std::vector<Packet> p = packets_of(pof_bytes(FuseMap(kPofFuses), in));
  ASSERT_EQ(p.size(), 12u);
  const std::string& text = p[2].data;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\0');
  // Name and Partno fit (2 x 115 characters); Revision would reach 256 and is left out; the
  // short items after it still fit.
  const std::string expected = "Name        " + std::string(100, 'n') + " | Partno      " +
                               std::string(100, 'p') + " | Date        d | ";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  EXPECT_LT(text.size() - 1, 256u);
  EXPECT_EQ(text.find("Revision"), std::string::npos);
}

TEST(PofBytes, ASmallerFuseMapReadsAsIntact) {
  FuseMap fuses(100);
  fuses.set(0);
  const std::string file = pof_bytes(fuses, input());
  const std::vector<Packet> p = packets_of(file);
  ASSERT_EQ(p.size(), 12u);
  EXPECT_EQ(static_cast<unsigned char>(p[4].data[12]), 0x80);
  EXPECT_TRUE(crc_residue_holds(file));
}

// ---- a whole run on a test device of the family ---------------------------------------------

class PofRunTest : public test_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/output";
    const test_support::ProgramRun lib = test_support::run_captured(
        DROM_DEVREC, {"-o", (dir_ / "x.dl").string(), (fixtures / "pof_max5t.yaml").string()},
        dir_ / "tools");
    ASSERT_EQ(lib.status, 0) << lib.out << lib.err;
    fs::copy_file(fixtures / "pof_design.pld", dir_ / "pof_design.pld");
  }
  test_support::ProgramRun compile(const std::string& letters) {
    return test_support::run_captured(std::string(DROM_SHARED_DIR) + "/drom",
                                      {"-" + letters + "u", "x.dl", "max5t", "pof_design.pld"},
                                      dir_ / "tools");
  }
};

// The connected (intact) columns 0-127 of each of the ten rows of a macrocell, from packet 5.
std::multiset<std::set<int>> rows_of(const std::string& packet5, std::size_t group, std::uint8_t mask) {
  std::multiset<std::set<int>> rows;
  for (std::size_t r = 0; r < 10; ++r) {
    std::set<int> connected;
    for (std::size_t c = 0; c < 128; ++c)
      if ((static_cast<unsigned char>(packet5[12 + (r * 4 + group) * 128 + c]) & mask) == 0)
        connected.insert(static_cast<int>(c));
    rows.insert(connected);
  }
  return rows;
}

TEST_F(PofRunTest, DesignTermsAppearInTheirMacrocells) {
  const test_support::ProgramRun run = compile("j");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "pof_design.jed"));
  const std::string file = test_support::read_text(dir_ / "pof_design.pof");
  const std::vector<Packet> p = packets_of(file);
  ASSERT_EQ(p.size(), 12u);
  EXPECT_TRUE(crc_residue_holds(file));
  EXPECT_EQ(p[1].data, std::string("EPM5032\0", 8));
  EXPECT_NE(p[2].data.find("Name        pof_design | Partno      EPM5032 | "), std::string::npos);

  std::set<int> all;
  for (int c = 0; c < 128; ++c) all.insert(c);
  // y = a & !b # c on pin 9 (macrocell 12: group 1, bit 0x40): a true (column 0) with b
  // complemented (3), and c true (4); the unused rows stay all connected (false).
  std::multiset<std::set<int>> y = {{0, 3}, {4}};
  for (int i = 0; i < 8; ++i) y.insert(all);
  EXPECT_EQ(rows_of(p[4].data, 1, 0x40), y);
  // z = d on pin 29 (macrocell 0: group 0, bit 0x80).
  std::multiset<std::set<int>> z = {{6}};
  for (int i = 0; i < 9; ++i) z.insert(all);
  EXPECT_EQ(rows_of(p[4].data, 0, 0x80), z);
  // The initial ranges: configuration fuse 46081 and fuse 46722.
  EXPECT_EQ(static_cast<unsigned char>(p[8].data[12]), 0x01);
  EXPECT_EQ(p[6].data.substr(12), std::string(40, '\0'));
  EXPECT_EQ(static_cast<unsigned char>(p[9].data[12]), 0x04);
  EXPECT_EQ(file.substr(p[3].at, 8), std::string("\5\0\2\0\0\0\0\0", 8));

  const test_support::ProgramRun secured = compile("jg");
  ASSERT_EQ(secured.status, 0);
  const std::string file_g = test_support::read_text(dir_ / "pof_design.pof");
  const std::vector<Packet> pg = packets_of(file_g);
  ASSERT_EQ(pg.size(), 12u);
  EXPECT_EQ(file_g.substr(pg[3].at, 8), std::string("\5\0\2\0\0\0\1\0", 8));
  EXPECT_TRUE(crc_residue_holds(file_g));
}

}  // namespace pof_file_test
}  // namespace drom::output
