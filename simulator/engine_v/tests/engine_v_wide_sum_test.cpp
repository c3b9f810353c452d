// Sums of many products: an output of 65 rows or more spans several 64-row words of its
// frame, and the words are evaluated together (two to four words by a path of their own,
// wider frames by the general one). Parity functions have one row per odd input pattern,
// so parity of 8, 9 and 10 inputs gives frames of 128, 256 and 512 rows, and parity of 8
// or one more input 129 rows; a D register clocked on the 8-input parity reads a wide
// frame too. Every letter of random vectors (inputs now and then X) is checked against
// the parity computed here: X when an input the parity reads is X.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::sim {
namespace engine_v_wide_sum_test {

using test_support::read_text;
using test_support::run_captured_in;
using Scratch = test_support::ScratchDir;

const std::string kShared = DROM_SHARED_DIR;
const std::string kLibrary = kShared + "/drom.dl";
const std::string kHeader = "NAME x; PARTNO P1; REV 1; DATE today; DESIGNER T; COMPANY D; ASSY A; LOC U1;\n";
constexpr int kInputs = 10;  // a0 .. a9, then k
constexpr int kVectors = 200;

std::string parity_of(int n) {
  std::string text = "a0";
  for (int i = 1; i < n; ++i) text += " $ a" + std::to_string(i);
  return text;
}

std::string design() {
  std::string pld = kHeader + "PIN = [clk";
  for (int i = 0; i < kInputs; ++i) pld += ", a" + std::to_string(i);
  pld += ", k];\nPIN = [p8, p8k, p9, p10, q];\n";
  pld += "p8 = " + parity_of(8) + ";\n";
  pld += "p8k = (" + parity_of(8) + ") # k;\n";
  pld += "p9 = " + parity_of(9) + ";\n";
  pld += "p10 = " + parity_of(10) + ";\n";
  pld += "q.d = " + parity_of(8) + ";\nq.ck = clk;\n";
  return pld;
}

// The letter of the parity of the first n inputs ('0', '1' or 'X').
char parity_letter(const std::string& inputs, int n) {
  int ones = 0;
  for (int i = 0; i < n; ++i) {
    if (inputs[static_cast<std::size_t>(i)] == 'X') return 'X';
    ones += inputs[static_cast<std::size_t>(i)] == '1' ? 1 : 0;
  }
  return (ones % 2) != 0 ? 'H' : 'L';
}

TEST(EngineVWideSums, EveryLetterIsTheParity) {
  std::mt19937 random(20261214);
  std::string vectors;
  std::vector<std::string> expected;
  char q = 'X';  // the register before its first clock
  for (int n = 0; n < kVectors; ++n) {
    const unsigned clock = random() % 3;
    std::string inputs;
    for (int i = 0; i < kInputs; ++i)
      inputs += random() % 12 == 0 ? 'X' : static_cast<char>('0' + random() % 2);
    const char k = static_cast<char>('0' + random() % 2);
    const char clock_letter = clock == 0 ? '0' : clock == 1 ? 'C' : 'K';
    vectors += std::string(1, clock_letter) + " " + inputs + k + " * * * * *\n";
    const char p8 = parity_letter(inputs, 8);
    if (clock_letter != '0') q = p8;  // a C or K column clocks the register once
    std::string letters;
    letters += p8;
    letters += k == '1' ? 'H' : p8;
    letters += parity_letter(inputs, 9);
    letters += parity_letter(inputs, 10);
    letters += q;
    expected.push_back(letters);
  }
  Scratch dir;
  std::ofstream(dir / "x.pld", std::ios::binary) << design();
  std::string order = "clk";
  for (int i = 0; i < kInputs; ++i) order += ", a" + std::to_string(i);
  std::ofstream(dir / "x.si", std::ios::binary)
      << kHeader << "ORDER: " << order << ", k, %2, p8, p8k, p9, p10, q;\nVECTORS:\n"
      << vectors;
  const test_support::ProgramRun run =
      run_captured_in(dir.path(), kShared + "/drom", {"-jasu", kLibrary, "virtual", "x.pld"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out;
  std::vector<std::string> letters;
  std::istringstream wo(read_text(dir / "x.wo"));
  for (std::string line; std::getline(wo, line);)
    if (line.rfind("#V ", 0) == 0) letters.push_back(line.substr(line.size() - 5));
  ASSERT_EQ(letters.size(), expected.size());
  for (std::size_t n = 0; n < letters.size(); ++n)
    EXPECT_EQ(letters[n], expected[n]) << "vector " << n + 1 << ": " << vectors.substr(n * 24, 23);
}

}  // namespace engine_v_wide_sum_test
}  // namespace drom::sim
