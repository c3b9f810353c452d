// The PROM device: a design compiled with `drom -h` gives an ASCII-hex file whose words,
// read back as a truth table, must be the design's outputs at every address
// (berkeley-abc against a network written by hand from the design).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/tests/device_check.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::devices {
namespace prom_device_test {

using test_support::numbered;

// The words of an ASCII-hex file: "$A<address>," then words separated by blanks.
std::vector<unsigned> hex_words(const std::string& text) {
  std::vector<unsigned> words;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("$A", 0) != 0) continue;
    const std::size_t address = std::stoul(line.substr(2, 4), nullptr, 16);
    EXPECT_EQ(address, words.size()) << line;
    std::istringstream items(line.substr(line.find(',') + 1));
    for (std::string item; items >> item;)
      words.push_back(static_cast<unsigned>(std::stoul(item, nullptr, 16)));
  }
  return words;
}

// Each data bit as a function of the address bits a0..a(n-1), named o<pin>.
std::string truth_table_blif(const std::vector<unsigned>& words, int address_bits,
                             const std::vector<int>& bit_pins) {
  std::string inputs;
  for (int a = 0; a < address_bits; ++a) inputs += " a" + std::to_string(a);
  std::string blif = ".model prom\n.inputs" + inputs + "\n.outputs";
  for (int pin : bit_pins) blif += " o" + std::to_string(pin);
  blif += "\n";
  for (std::size_t bit = 0; bit < bit_pins.size(); ++bit) {
    std::string cubes;
    for (std::size_t address = 0; address < words.size(); ++address) {
      if (((words[address] >> bit) & 1u) == 0) continue;
      for (int a = 0; a < address_bits; ++a) cubes += ((address >> a) & 1u) != 0 ? '1' : '0';
      cubes += " 1\n";
    }
    const std::string name = numbered("o", bit_pins[bit]);
    blif += cubes.empty() ? ".names " + name + "\n" : ".names" + inputs + " " + name + "\n" + cubes;
  }
  return blif + ".end\n";
}

TEST_F(DeviceDesignTest, PromWordsAreTheDesignsOutputs) {
  const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "devices/tests/fixtures";
  fs::copy_file(fixtures / "prom_decoder.pld", dir_ / "prom_decoder.pld");
  const std::string shared = DROM_SHARED_DIR;
  const test_support::ProgramRun run = test_support::run_captured(
      shared + "/drom", {"-hu", shared + "/drom.dl", "prom32x8", "prom_decoder.pld"}, dir_ / "tools");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::vector<unsigned> words = hex_words(test_support::read_text(dir_ / "decoder.hex"));
  ASSERT_EQ(words.size(), 32u);
  std::ofstream(dir_ / "prom.blif") << truth_table_blif(words, 5, {1, 2, 3, 4, 5, 6, 7, 9});
  const int same =
      test_support::abc_equivalent(dir_ / "prom.blif", fixtures / "prom_decoder.blif", dir_ / "tools");
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << test_support::read_text(dir_ / "prom.blif");
}

// The fuse plot of a PROM (option f) is its word table: four words a line after the
// address of the first, each word from data bit 7 (pin 9) down to bit 0 (pin 1). The
// layout is ours and checked as text; what the words mean is checked by berkeley-abc.
TEST_F(DeviceDesignTest, PromFusePlotIsItsWordTable) {
  const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "devices/tests/fixtures";
  fs::copy_file(fixtures / "prom_decoder.pld", dir_ / "prom_decoder.pld");
  const std::string shared = DROM_SHARED_DIR;
  const test_support::ProgramRun run = test_support::run_captured(
      shared + "/drom", {"-fu", shared + "/drom.dl", "prom32x8", "prom_decoder.pld"}, dir_ / "tools");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("program error"), std::string::npos) << run.out;
  const std::string doc = test_support::read_text(dir_ / "prom_decoder.doc");
  const std::string banner = std::string(79, '=') + "\n";
  const std::string head = banner + std::string(35, ' ') + "Fuse Plot\n" + banner + "\n";
  const std::size_t start = doc.find(head);
  ASSERT_NE(start, std::string::npos) << doc;
  const std::size_t end = doc.find('\f', start + head.size());  // the chip diagram's page
  ASSERT_NE(end, std::string::npos) << doc;
  const std::string plot = doc.substr(start + head.size(), end - start - head.size());
  EXPECT_EQ(plot,
            "0000  01000000  11000000  11000000  00000000  \n"
            "0004  11000000  01000000  01000000  10000000  \n"
            "0008  11000001  01000010  01000100  10001000  \n"
            "000c  01010000  11100000  11000000  00000000  \n"
            "0010  10000000  00000000  00000000  10000000  \n"
            "0014  00000000  10000000  10000000  00000000  \n"
            "0018  00000000  10000000  10000000  00000000  \n"
            "001c  10000000  00000000  00000000  10000000  \n");
  EXPECT_NE(doc.find("Chip Diagram", end), std::string::npos) << doc;

  std::vector<unsigned> words;
  std::istringstream lines(plot);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream items(line.substr(6));
    for (std::string bits; items >> bits;) words.push_back(static_cast<unsigned>(std::stoul(bits, nullptr, 2)));
  }
  ASSERT_EQ(words.size(), 32u);
  std::ofstream(dir_ / "plot.blif") << truth_table_blif(words, 5, {1, 2, 3, 4, 5, 6, 7, 9});
  const int same =
      test_support::abc_equivalent(dir_ / "plot.blif", fixtures / "prom_decoder.blif", dir_ / "tools");
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << test_support::read_text(dir_ / "plot.blif");
}

TEST_F(DeviceDesignTest, PromRefusesJedec) {
  fs::copy_file(fs::path(DROM_SOURCE_DIR) / "devices/tests/fixtures/prom_decoder.pld",
                dir_ / "prom_decoder.pld");
  const std::string shared = DROM_SHARED_DIR;
  const test_support::ProgramRun run = test_support::run_captured(
      shared + "/drom", {"-ju", shared + "/drom.dl", "prom32x8", "prom_decoder.pld"}, dir_ / "tools");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("[0007dc] Please note: invalid download format:  jedec"), std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(dir_ / "decoder.jed"));
}

}  // namespace prom_device_test
}  // namespace drom::devices
