// The equality a == b of 16 bits written as a user writes it (e_i = !(a_i $ b_i) as
// intermediate variables, eq = e_0 & ... & e_15), compiled with drom -ju for the QZV7180
// PQFP100. As a sum of products it has 65,536 products, past what the compiler builds; its
// complement a != b has 32. The compiler writes the complement's rows and a '0' in the
// output's ".phase", which the fitter reads as "the output is the complement of its rows".
// Three readings are checked against a == b written by hand: the ".tt2" as a function (its
// rows, inverted where its phase says '0') and the fitted device read at its pins without
// the design (pin_level.hpp), each by berkeley-abc's cec, and the compiler's simulation of
// the design (drom -s, tvax on the absolute file) against vectors written by hand. An
// output whose complement is also past the bound is still refused with message 28. Of 13
// bits the compiler hands the products over and the fitter finds the complement.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/pla_abc.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace equality_phase_fit_test {

namespace fs = std::filesystem;
using test_support::read_text;

constexpr int kBits = 16;

// The design as bench/family/gen_family.py writes "eq <bits>": pins without numbers, the
// comparison of each bit an intermediate variable.
std::string EqualitySource(int bits, const std::string& device) {
  std::string text = "NAME eq" + std::to_string(bits) +
                     "; PARTNO F1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom; ASSEMBLY none;\n"
                     "LOCATION none;\nDEVICE " + device + ";\n";
  for (const char side : {'a', 'b'})
    for (int i = 0; i < bits; ++i) text += "PIN = " + std::string(1, side) + std::to_string(i) + ";\n";
  text += "PIN = eq;\n";
  for (int i = 0; i < bits; ++i)
    text += "e" + std::to_string(i) + " = !(a" + std::to_string(i) + " $ b" + std::to_string(i) + ");\n";
  text += "eq = e0";
  for (int i = 1; i < bits; ++i) text += " & e" + std::to_string(i);
  return text + ";\n";
}

// a == b of `bits` bits over the pins of the fit, in the DROM language: "PIN<eq> = !(P<a0> $
// P<b0>) & ...", from the ".pin" file's pins.
std::string EqualityAtThePins(int bits, const std::string& pin_file) {
  std::map<std::string, std::string> at = pin_level::PackagePins(pin_file);
  EXPECT_TRUE(at.contains("eq")) << pin_file;
  std::string eq;
  for (int i = 0; i < bits; ++i) {
    const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
    EXPECT_TRUE(at.contains(a) && at.contains(b)) << pin_file;
    eq += (eq.empty() ? "" : " & ") + ("!(" + at[a] + " $ " + at[b] + ")");
  }
  return "PIN" + at["eq"].substr(std::min<std::size_t>(1, at["eq"].size())) + " = " + eq + "\n";
}

// The words of the directive `key` of a PLA text (a label list may run over several lines:
// the words up to the next directive).
std::vector<std::string> Directive(const std::string& pla, const std::string& key) {
  std::istringstream in(pla);
  std::vector<std::string> words;
  bool in_list = false;
  for (std::string w; in >> w;) {
    if (!w.empty() && (w[0] == '.' || w[0] == '#')) {
      in_list = w == key;
      continue;
    }
    if (in_list) words.push_back(w);
  }
  return words;
}

// a == b over the PLA's input columns named by position (c<k>, as pla_abc.hpp names them).
std::string EqualityBlif(const std::vector<std::string>& inputs) {
  std::map<std::string, std::string> column;
  for (std::size_t k = 0; k < inputs.size(); ++k) column[inputs[k]] = "c" + std::to_string(k);
  std::string text = ".model m\n.inputs";
  for (std::size_t k = 0; k < inputs.size(); ++k) text += " c" + std::to_string(k);
  text += "\n.outputs y0\n";
  std::string all = ".names";
  for (int i = 0; i < kBits; ++i) {
    const std::string a = column["a" + std::to_string(i)];
    const std::string b = column["b" + std::to_string(i)];
    text += ".names " + a + " " + b + " e" + std::to_string(i) + "\n00 1\n11 1\n";
    all += " e" + std::to_string(i);
  }
  return text + all + " y0\n" + std::string(kBits, '1') + " 1\n.end\n";
}

// Vectors of a == b: equal, one bit apart at either end, all ones.
std::string EqualityVectors() {
  std::string text =
      "NAME eq16; PARTNO F1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom; ASSEMBLY none;\n"
      "LOCATION none;\nORDER: ";
  for (const char side : {'a', 'b'})
    for (int i = 0; i < kBits; ++i) text += std::string(1, side) + std::to_string(i) + ", ";
  text += "eq;\nVECTORS:\n";
  const std::string zeros(kBits, '0'), ones(kBits, '1');
  const std::string low_one = "1" + std::string(kBits - 1, '0');
  const std::string high_one = std::string(kBits - 1, '0') + "1";
  text += zeros + zeros + "H\n";
  text += low_one + zeros + "L\n";
  text += low_one + low_one + "H\n";
  text += zeros + high_one + "L\n";
  text += ones + ones + "H\n";
  return text;
}

class EqualityPhase : public test_support::ScratchDirTest {
 protected:
  // The fit of the design `name` (its ".pin" and ".jed") read at the pins of `package`: the
  // pin of eq shows a == b of `bits` bits, not its complement.
  void ExpectEqualityAtThePins(int bits, const std::string& name, const std::string& package) {
    const std::string pin_file = read_text(dir_ / (name + ".pin"));
    const std::string text = EqualityAtThePins(bits, pin_file);
    if (HasFailure()) return;
    const pin_level::Device device =
        pin_level::ReadDevice(Qzv7180Device(), package, read_text(dir_ / (name + ".jed")));
    pin_level::ExpectDeviceMeans(device, text, dir_ / "abc", pin_file + text);
  }
};

TEST_F(EqualityPhase, SixteenBitEqualityFitsThroughItsComplementPhase) {
  std::ofstream(dir_ / "eq16.pld") << EqualitySource(kBits, "qzv7180q100");
  std::ofstream(dir_ / "eq16.si") << EqualityVectors();
  // One run: the compile, the fit and the simulation (which fails the run on a vector the
  // simulated design does not meet).
  const test_support::ProgramRun run = test_support::drom_run(dir_, "jas", "qzv7180q100", "eq16.pld");
  ASSERT_EQ(run.status, 0) << run.out << run.err << read_text(dir_ / "eq16.so");
  EXPECT_EQ(read_text(dir_ / "eq16.so").find("user expected"), std::string::npos)
      << read_text(dir_ / "eq16.so");

  // The ".tt2": the complement's rows (2 per bit), the output's phase '0'.
  const std::string tt2 = read_text(dir_ / "eq16.tt2");
  const std::vector<std::string> inputs = Directive(tt2, ".ilb");
  ASSERT_EQ(inputs.size(), std::size_t{2 * kBits}) << tt2;
  ASSERT_EQ(Directive(tt2, ".ob"), std::vector<std::string>{"eq"}) << tt2;
  ASSERT_EQ(Directive(tt2, ".phase"), std::vector<std::string>{"0"}) << tt2;
  const std::vector<std::string> count = Directive(tt2, ".p");  // the count, then the rows
  ASSERT_FALSE(count.empty()) << tt2;
  EXPECT_EQ(count.front(), std::to_string(2 * kBits)) << tt2;
  const fs::path cover = dir_ / "tt2.blif";
  const fs::path meaning = dir_ / "eq.blif";
  std::ofstream(cover) << test_support::cover_blif(test_support::covers_of(tt2), '1', true);
  std::ofstream(meaning) << EqualityBlif(inputs);
  const int verdict = test_support::abc_equivalent(cover, meaning, dir_);
  if (verdict == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(verdict, 0) << tt2;

  // The fit at the pins: the pin of eq shows a == b, not its complement.
  ExpectEqualityAtThePins(kBits, "eq16", "PQFP100");
}

// Between the 12 bits whose 4096 products the fitter's term bound still takes and the 16
// whose complement the compiler hands over, the compiler writes a == b as its 2^n products
// and the fitter must find the complement (2n products) itself: past its bound of 2048
// terms the cover is too large for the minimizer's bounded complement, and cofactoring on
// the most binate input finds it. 13 bits as the generator writes them, for the PQFP160:
// the fit holds eq in its complement's 26 products, a few macrocells, and reads a == b at
// the pins.
TEST_F(EqualityPhase, ThirteenBitEqualityFitsThroughTheFittersOwnComplement) {
  constexpr int kMidBits = 13;
  std::ofstream(dir_ / "eq13.pld") << EqualitySource(kMidBits, "qzv7180q160");
  const test_support::ProgramRun run = test_support::drom_run(dir_, "j", "qzv7180q160", "eq13.pld");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // The compiler handed the 8192 products over with phase 1: the complement is the fitter's.
  const std::string tt2 = read_text(dir_ / "eq13.tt2");
  ASSERT_EQ(Directive(tt2, ".phase"), std::vector<std::string>{"1"}) << tt2;
  const std::vector<std::string> count = Directive(tt2, ".p");
  ASSERT_FALSE(count.empty()) << tt2;
  EXPECT_EQ(count.front(), "8192") << tt2;
  const std::string report = read_text(dir_ / "eq13.fit");
  std::smatch used;
  ASSERT_TRUE(std::regex_search(report, used, std::regex("Total Logic cells used\\s+(\\d+)/128"))) << report;
  EXPECT_LE(std::stoi(used[1]), 8) << report;
  ASSERT_TRUE(std::regex_search(report, used, std::regex("Total Pts\\s+(\\d+)"))) << report;
  EXPECT_EQ(std::stoi(used[1]), 2 * kMidBits) << report;
  ExpectEqualityAtThePins(kMidBits, "eq13", "PQFP160");
}

// The 16-bit product of sums XORed with c: 65,552 products, and as many for its complement.
TEST_F(EqualityPhase, OutputWhoseComplementIsAlsoPastTheBoundIsRefused) {
  std::string text =
      "NAME wide; PARTNO F1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom; ASSEMBLY none;\n"
      "LOCATION none;\nDEVICE qzv7180q100;\n";
  std::string product;
  for (int i = 0; i < kBits; ++i) {
    const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
    text += "PIN = " + a + ";\nPIN = " + b + ";\n";
    product += (product.empty() ? "" : " & ") + ("(" + a + " # " + b + ")");
  }
  text += "PIN = c;\nPIN = y;\ny = (" + product + ") $ c;\n";
  std::ofstream(dir_ / "wide.pld") << text;
  const test_support::ProgramRun run = test_support::drom_run(dir_, "j", "qzv7180q100", "wide.pld");
  EXPECT_NE(run.status, 0);
  EXPECT_NE((run.out + run.err).find("[0028db] too many product terms"), std::string::npos)
      << run.out << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "wide.tt2"));
}

}  // namespace equality_phase_fit_test
}  // namespace drom::cpld
