// The equality a == b of 16 bits written as a user writes it (e_i = !(a_i $ b_i) as
// intermediate variables, eq = e_0 & ... & e_15), compiled with drom -ju for the QZV7180
// PQFP100. As a sum of products it has 65,536 products, past what the compiler builds; its
// complement a != b has 32. The compiler writes the complement's rows and a '0' in the
// output's ".phase", which the fitter reads as "the output is the complement of its rows".
// Three readings are checked against a == b written by hand: the ".tt2" as a function (its
// rows, inverted where its phase says '0') and the fitted device read at its pins without
// the design (pin_level.hpp), each by berkeley-abc's cec, and the compiler's simulation of
// the design (drom -s, tvax on the absolute file) against vectors written by hand. An
// output whose complement is also past the bound is still refused with message 28.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

// The design as bench/family/gen_family.py writes "eq 16": pins without numbers, the
// comparison of each bit an intermediate variable.
std::string EqualitySource() {
  std::string text =
      "NAME eq16; PARTNO F1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom; ASSEMBLY none;\n"
      "LOCATION none;\nDEVICE qzv7180q100;\n";
  for (const char side : {'a', 'b'})
    for (int i = 0; i < kBits; ++i) text += "PIN = " + std::string(1, side) + std::to_string(i) + ";\n";
  text += "PIN = eq;\n";
  for (int i = 0; i < kBits; ++i)
    text += "e" + std::to_string(i) + " = !(a" + std::to_string(i) + " $ b" + std::to_string(i) + ");\n";
  text += "eq = e0";
  for (int i = 1; i < kBits; ++i) text += " & e" + std::to_string(i);
  return text + ";\n";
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

class EqualityPhase : public test_support::ScratchDirTest {};

TEST_F(EqualityPhase, SixteenBitEqualityFitsThroughItsComplementPhase) {
  std::ofstream(dir_ / "eq16.pld") << EqualitySource();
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
  const std::string pin_file = read_text(dir_ / "eq16.pin");
  std::map<std::string, std::string> at = pin_level::PackagePins(pin_file);
  ASSERT_TRUE(at.contains("eq")) << pin_file;
  std::string eq;
  for (int i = 0; i < kBits; ++i) {
    const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
    ASSERT_TRUE(at.contains(a) && at.contains(b)) << pin_file;
    eq += (eq.empty() ? "" : " & ") + ("!(" + at[a] + " $ " + at[b] + ")");
  }
  const pin_level::Device device =
      pin_level::ReadDevice(Qzv7180Device(), "PQFP100", read_text(dir_ / "eq16.jed"));
  const std::string text = "PIN" + at["eq"].substr(1) + " = " + eq + "\n";
  pin_level::ExpectDeviceMeans(device, text, dir_ / "abc", pin_file + text);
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
