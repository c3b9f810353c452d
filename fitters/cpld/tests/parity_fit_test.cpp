// Parity written in the DROM language (p = x0 $ x1 $ ...), compiled and fitted as a user does
// it (drom -ja for the QZV7180, which runs zorn7180 with its default strategy). The compiler
// multiplies an XOR out into 2^(n-1) products; the fitter rebuilds the parity on the
// macrocells' XOR gates, four inputs a macrocell, where a sum of products would need
// cascades of 2^(n-1) / 5 macrocells (for 10 inputs more than placement finds). The fitted
// device is read at its pins without the design (pin_level.hpp) against the parity written
// here by hand, and berkeley-abc's cec decides. The parity of 16 inputs is given to the fitter
// as the compiler writes it, 32,768 rows of 16 literals in a ".tt2", and read back the same way.
//
// A ripple adder's sum bit, s_k = a_k $ b_k $ c_k with the carries c_k nodes, asked of the
// fitter with xor_synthesis on: the fitter rebuilds the sum as a chain of small nodes
// (carry, carry, ..., XOR) and finds XORs on the chain, among them an XOR whose operand is a
// node that is itself an XOR of a node that is a sum. Each build fits the adders, read at its
// pins against the sums and carries written here by hand; the XOR of such nodes is also
// given to the fitter directly, as the nodes of a ".tt2", in its four forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "fitters/cpld/tests/real_fit.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace parity_fit_test {

namespace fs = std::filesystem;
using test_support::read_text;

class ParityFit : public test_support::ScratchDirTest {};

// p: the parity of ten inputs (two groups of four and one of two, then their XOR); q: the
// complement of the parity of five (a group of four and a literal, the complement inside
// the group). Both in one fit.
TEST_F(ParityFit, WideParitiesFitOnTheXorGatesAndReadBackAtThePins) {
  const std::string source =
      "NAME parity; PARTNO P1; REVISION 1; DATE today; DESIGNER Tester; COMPANY Drom;\n"
      "ASSEMBLY Board; LOCATION U1;\n"
      "PIN = [x0..9];\nPIN = p;\nPIN = q;\n"
      "p = x0 $ x1 $ x2 $ x3 $ x4 $ x5 $ x6 $ x7 $ x8 $ x9;\n"
      "q = !(x0 $ x1 $ x2 $ x3 $ x4);\n";
  const fs::path dir = dir_ / "qzv7180q100";
  fs::create_directories(dir / "tools");
  std::ofstream(dir / "parity.pld") << source;
  const test_support::ProgramRun run = test_support::drom_run(dir, "ja", "qzv7180q100", "parity.pld");
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  const std::string pin_file = read_text(dir / "parity.pin");
  std::map<std::string, std::string> at = pin_level::PackagePins(pin_file);
  for (const char* name : {"x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "p", "q"})
    ASSERT_TRUE(at.contains(name)) << name << " has no pin\n" << pin_file;
  std::string p = at["x0"], q = at["x0"];
  for (int i = 1; i < 10; ++i) p += " $ " + at["x" + std::to_string(i)];
  for (int i = 1; i < 5; ++i) q += " $ " + at["x" + std::to_string(i)];
  const std::string meaning = "PIN" + at["p"].substr(1) + " = " + p + "\nPIN" + at["q"].substr(1) + " = !(" + q +
                              ")\n";
  const pin_level::Device device =
      pin_level::ReadDevice(Qzv7180Device(), "PQFP100", read_text(dir / "parity.jed"));
  pin_level::ExpectDeviceMeans(device, meaning, dir / "abc", pin_file + meaning);
}

// The rows of the parity of 16 inputs (every point with an odd number of ones), as the
// compiler writes them: the fitter reads them, sees the parity in them and places it on five
// macrocells.
TEST_F(ParityFit, SixteenInputParityReadFromItsRowsFitsAndReadsBackAtThePins) {
  constexpr int kInputs = 16;
  std::string tt2 = "#$ TOOL DROM\n#$ TITLE  par16\n#$ MODULE  par16\n#$ DEVICE  P7180Q100\n#$ PINS   17 p+:0";
  for (int i = 0; i < kInputs; ++i) tt2 += " x" + std::to_string(i) + "+:0";
  tt2 += "\n.i 16\n.o 1\n.type f\n.ilb ";
  for (int i = 0; i < kInputs; ++i) tt2 += " x" + std::to_string(i);
  tt2 += "\n.ob p\n.phase 1\n.p 32768\n";
  for (unsigned point = 0; point < (1u << kInputs); ++point) {
    std::string row;
    for (int i = 0; i < kInputs; ++i) row += ((point >> i) & 1u) != 0 ? '1' : '0';
    if (std::count(row.begin(), row.end(), '1') % 2 == 1) tt2 += row + " 1\n";
  }
  tt2 += ".e\n";
  const real_fit::Build& build = real_fit::BuildAt(0);
  const real_fit::FitFiles fit = real_fit::Fit(build, tt2, dir_, "par16");
  ASSERT_EQ(fit.code, 0) << fit.console;

  std::map<std::string, std::string> at = pin_level::PackagePins(fit.pin);
  std::string p;
  for (int i = 0; i < kInputs; ++i) {
    const std::string name = "x" + std::to_string(i);
    ASSERT_TRUE(at.contains(name)) << name << " has no pin\n" << fit.pin;
    p += (i == 0 ? "" : " $ ") + at[name];
  }
  ASSERT_TRUE(at.contains("p")) << fit.pin;
  const std::string meaning = "PIN" + at["p"].substr(1) + " = " + p + "\n";
  const pin_level::Device device = pin_level::ReadDevice(build.model, build.package, fit.jed);
  pin_level::ExpectDeviceMeans(device, meaning, dir_ / "abc", fit.pin + meaning);
}

// A ripple adder of `bits` bits, c_0 = cin, c_(k+1) = a_k & b_k # a_k & c_k # b_k & c_k, the
// carries nodes: every sum s_k = a_k $ b_k $ c_k and the carry out on a pin, or, written as
// a designer checks the top bit, only the top sum s_(bits - 1) (the source of a fit that
// ended in "a sum inside a product term").
struct AdderCase {
  const char* name;
  int bits;
  bool every_output;
};

// One build of the QZV71xx fitter as the compiler names its device.
struct AdderBuild {
  int build;           // real_fit::BuildAt's index
  const char* device;  // the compiler's device
  const char* package;
};

struct AdderFitCase {
  AdderBuild build;
  AdderCase adder;
};

void PrintTo(const AdderFitCase& c, std::ostream* os) { *os << c.adder.name << " on " << c.build.device; }

std::string AdderSource(const AdderCase& adder) {
  const auto c = [](int k) { return k == 0 ? std::string("cin") : "c" + std::to_string(k); };
  const int top = adder.bits - 1;
  std::string text =
      "NAME adder; PARTNO P1; REVISION 1; DATE today; DESIGNER Tester; COMPANY Drom;\n"
      "ASSEMBLY Board; LOCATION U1;\nPROPERTY QUARN { xor_synthesis on ; };\nPIN = cin;\n";
  for (int k = 0; k < adder.bits; ++k)
    text += "PIN = a" + std::to_string(k) + ";\nPIN = b" + std::to_string(k) + ";\n";
  for (int k = adder.every_output ? 0 : top; k < adder.bits; ++k)
    text += "PIN = s" + std::to_string(k) + ";\n";
  if (adder.every_output) text += "PIN = cout;\n";
  for (int k = 0; k < adder.bits; ++k) {
    const std::string a = "a" + std::to_string(k), b = "b" + std::to_string(k);
    if (k < top || adder.every_output)
      text += c(k + 1) + " = " + a + " & " + b + " # " + a + " & " + c(k) + " # " + b + " & " + c(k) + ";\n";
    if (k == top || adder.every_output)
      text += "s" + std::to_string(k) + " = " + a + " $ " + b + " $ " + c(k) + ";\n";
  }
  if (adder.every_output) text += "cout = " + c(adder.bits) + ";\n";
  return text;
}

class XorSynthesisAdderFit : public test_support::ScratchDirTest,
                             public ::testing::WithParamInterface<AdderFitCase> {};

TEST_P(XorSynthesisAdderFit, FitsAndAddsAtThePins) {
  const AdderBuild& build = GetParam().build;
  const AdderCase& adder = GetParam().adder;
  const fs::path dir = dir_ / build.device;
  fs::create_directories(dir / "tools");
  std::ofstream(dir / "adder.pld") << AdderSource(adder);
  const test_support::ProgramRun run = test_support::drom_run(dir, "j", build.device, "adder.pld");
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  // The sums and the carries at the pins, written as a designer adds.
  const std::string pin_file = read_text(dir / "adder.pin");
  std::map<std::string, std::string> at = pin_level::PackagePins(pin_file);
  std::vector<std::string> names = {"cin"};
  for (int k = 0; k < adder.bits; ++k)
    names.push_back("a" + std::to_string(k)), names.push_back("b" + std::to_string(k));
  for (const std::string& name : names) ASSERT_TRUE(at.contains(name)) << name << " has no pin\n" << pin_file;
  std::string meaning, carry = at["cin"];
  for (int k = 0; k < adder.bits; ++k) {
    const std::string a = at["a" + std::to_string(k)], b = at["b" + std::to_string(k)];
    const std::string sum = "s" + std::to_string(k);
    if (k == adder.bits - 1 || adder.every_output) {
      ASSERT_TRUE(at.contains(sum)) << sum << " has no pin\n" << pin_file;
      meaning += "PIN" + at[sum].substr(1) + " = " + a + " $ " + b + " $ (" + carry + ")\n";
    }
    carry = a + " & " + b + " # (" + a + " # " + b + ") & (" + carry + ")";
  }
  if (adder.every_output) {
    ASSERT_TRUE(at.contains("cout")) << pin_file;
    meaning += "PIN" + at["cout"].substr(1) + " = " + carry + "\n";
  }
  const pin_level::Device device = pin_level::ReadDevice(real_fit::BuildAt(build.build).model, build.package,
                                                         read_text(dir / "adder.jed"));
  pin_level::ExpectDeviceMeans(device, meaning, dir / "abc", pin_file + meaning);
}

// The cases of each build; the 8-bit adder, whose sums the fitter minimises for seconds
// before it finds their chain, written as a designer checks its top bit.
std::vector<AdderFitCase> AdderFitCases(const std::vector<AdderCase>& adders) {
  const AdderBuild builds[] = {
      {0, "qzv7180q160", "PQFP160"}, {1, "qzv7140c84", "PLCC84"}, {2, "qzv7120c44", "PLCC44"}};
  std::vector<AdderFitCase> cases;
  for (const AdderBuild& build : builds)
    for (const AdderCase& adder : adders) cases.push_back({build, adder});
  return cases;
}

std::string AdderFitName(const ::testing::TestParamInfo<AdderFitCase>& info) {
  return std::string(info.param.adder.name) + "_" + info.param.build.device;
}

INSTANTIATE_TEST_SUITE_P(RippleAdders, XorSynthesisAdderFit,
                         ::testing::ValuesIn(AdderFitCases({{"top_of_3", 3, false}, {"adder_3", 3, true}})),
                         AdderFitName);
INSTANTIATE_TEST_SUITE_P(EightBitRippleAdders, XorSynthesisAdderFit,
                         ::testing::ValuesIn(AdderFitCases({{"top_of_8", 8, false}})), AdderFitName);

// The XOR of a node: s = a ^ x or its complement, x = b ^ c or its complement, and c the
// carry a1 & b1 # a1 & d # b1 & d, all three nodes of the ".tt2" with xor_synthesis on.
// When s reads x complemented, the detection's operand of s is !x, which the simplification
// after it turned into the inverted sum of x, a product of sums no macrocell programs ("a
// sum inside a product term"); x, an XOR itself, also left the xor list. Every build fits
// every form, read at its pins against the three equations written by hand.
struct XorOfNodeCase {
  const char* name;
  const char* x_rows;  // x's two rows over b and c (columns a b a1 b1 d c x)
  const char* s_rows;  // s's two rows over a and x
  bool x_inverted, s_inverted;
};

TEST_F(ParityFit, XorOfAnXorOfASumNodeFitsInEveryBuild) {
  const XorOfNodeCase forms[] = {
      {"s = a xnor x, x = b ^ c", "-1---0- 010\n-0---1- 010\n", "1-----1 001\n0-----0 001\n", false, true},
      {"s = a ^ x, x = b ^ c", "-1---0- 010\n-0---1- 010\n", "1-----0 001\n0-----1 001\n", false, false},
      {"s = a xnor x, x = b xnor c", "-1---1- 010\n-0---0- 010\n", "1-----1 001\n0-----0 001\n", true, true},
      {"s = a ^ x, x = b xnor c", "-1---1- 010\n-0---0- 010\n", "1-----0 001\n0-----1 001\n", true, false},
  };
  for (int k = 0; k < 3; ++k) {
    const real_fit::Build& build = real_fit::BuildAt(k);
    for (std::size_t f = 0; f < std::size(forms); ++f) {
      const XorOfNodeCase& form = forms[f];
      SCOPED_TRACE(std::string(build.package) + ": " + form.name);
      const std::string tt2 =
          std::string(
              "#$ TOOL DROM\n#$ PROPERTY QUARN xor_synthesis on;\n#$ PINS 6 a b a1 b1 d s\n"
              "#$ NODES 2 c x\n.i 7\n.o 3\n.ilb a b a1 b1 d c x\n.ob c x s\n.p 7\n"
              "--11--- 100\n--1-1-- 100\n---11-- 100\n") +
          form.x_rows + form.s_rows + ".e\n";
      const fs::path dir = dir_ / ("build" + std::to_string(k) + "_form" + std::to_string(f));
      fs::create_directories(dir);
      const real_fit::FitFiles fit = real_fit::Fit(build, tt2, dir, "xnode");
      ASSERT_EQ(fit.code, 0) << fit.console << fit.report;

      std::map<std::string, std::string> at = pin_level::PackagePins(fit.pin);
      for (const char* name : {"a", "b", "a1", "b1", "d", "s"})
        ASSERT_TRUE(at.contains(name)) << name << "\n" << fit.pin;
      const std::string c = at["a1"] + " & " + at["b1"] + " # " + at["a1"] + " & " + at["d"] + " # " +
                            at["b1"] + " & " + at["d"];
      const std::string x = std::string(form.x_inverted ? "!" : "") + "(" + at["b"] + " $ (" + c + "))";
      const std::string meaning = "PIN" + at["s"].substr(1) + " = " + (form.s_inverted ? "!" : "") + "(" +
                                  at["a"] + " $ " + x + ")\n";
      const pin_level::Device device = pin_level::ReadDevice(build.model, build.package, fit.jed);
      pin_level::ExpectDeviceMeans(device, meaning, dir / "abc", fit.pin + meaning);
    }
  }
}

}  // namespace parity_fit_test
}  // namespace drom::cpld
