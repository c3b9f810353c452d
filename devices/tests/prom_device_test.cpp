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
namespace {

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

}  // namespace
}  // namespace drom::devices
