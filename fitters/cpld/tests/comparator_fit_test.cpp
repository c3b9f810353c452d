// The comparison a > b of two numbers written in the DROM language as a user writes it,
// bit by bit from the top (gt = a3 & !b3 # !(a3 $ b3) & (...)), compiled and fitted as a
// user does it (drom -ja for the QZV7180, which runs zorn7180 with its default strategy).
// The fitted device is read at its pins without the design (pin_level.hpp) against the
// comparison written here by hand over the pins, and berkeley-abc's cec decides. The
// equality a == b of 12 bits is 4096 products as the compiler writes it, past the fitter's
// bound on one equation's terms, but its complement a != b is 24: it fits through it. The
// comparison a > b of 12 bits is 4095 products and so is its complement, but it is a chain of
// one small function a bit: it fits in one macrocell a bit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace comparator_fit_test {

namespace fs = std::filesystem;
using test_support::read_text;

class ComparatorFit : public test_support::ScratchDirTest {
 protected:
  // Compiles `equations` over the pins a0..a<bits-1>, b0..b<bits-1> and `output` for the
  // QZV7180 PQFP100, checks that the fit's pin file names them, and returns the pin of each
  // signal as "P<pin>".
  std::map<std::string, std::string> Fit(int bits, const std::string& output, const std::string& equations) {
    const std::string last = std::to_string(bits - 1);
    const std::string source =
        "NAME compare; PARTNO C1; REVISION 1; DATE today; DESIGNER Tester; COMPANY Drom;\n"
        "ASSEMBLY Board; LOCATION U1;\n"
        "PIN = [a0.." + last + "];\nPIN = [b0.." + last + "];\nPIN = " + output + ";\n" + equations;
    dir_fit_ = dir_ / "qzv7180q100";
    fs::create_directories(dir_fit_ / "tools");
    std::ofstream(dir_fit_ / "compare.pld") << source;
    const test_support::ProgramRun run = test_support::drom_run(dir_fit_, "ja", "qzv7180q100", "compare.pld");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    pin_file_ = read_text(dir_fit_ / "compare.pin");
    std::map<std::string, std::string> at = pin_level::PackagePins(pin_file_);
    for (const char side : {'a', 'b'})
      for (int i = 0; i < bits; ++i) EXPECT_TRUE(at.contains(side + std::to_string(i))) << side << i << "\n" << pin_file_;
    EXPECT_TRUE(at.contains(output)) << pin_file_;
    return at;
  }

  // berkeley-abc's verdict on the fitted device read at its pins against `meaning`.
  void ExpectFitMeans(const std::string& meaning) {
    const pin_level::Device device =
        pin_level::ReadDevice(Qzv7180Device(), "PQFP100", read_text(dir_fit_ / "compare.jed"));
    pin_level::ExpectDeviceMeans(device, meaning, dir_ / "abc", pin_file_ + meaning);
  }

  fs::path dir_fit_;
  std::string pin_file_;
};

TEST_F(ComparatorFit, GreaterThanFitsAndReadsBackAtThePins) {
  // 4 bits: a sum of 15 products, three macrocells. 8 bits: 255 products, 64 macrocells as
  // cascades; its chain is taken after the phase choice. 12 bits:
  // 4095 products (and as many in its complement), past the bound on one equation's
  // products and far past the device as cascades. A chain takes one macrocell a bit.
  struct Case {
    int bits;
    int most_cells;
  };
  for (const Case c : {Case{4, 3}, Case{8, 8}, Case{12, 12}}) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits");
    std::string equation = "gt = ";
    for (int i = c.bits - 1; i > 0; --i) {
      const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
      equation += a + " & !" + b + " # !(" + a + " $ " + b + ") & (\n  ";
    }
    equation += "a0 & !b0" + std::string(static_cast<std::size_t>(c.bits - 1), ')') + ";\n";
    std::map<std::string, std::string> at = Fit(c.bits, "gt", equation);
    if (HasFailure()) return;
    const std::string report = read_text(dir_fit_ / "compare.fit");
    std::smatch used;
    ASSERT_TRUE(std::regex_search(report, used, std::regex("Total Logic cells used\\s+(\\d+)/128"))) << report;
    EXPECT_LE(std::stoi(used[1]), c.most_cells) << report;
    // a > b: some bit i with a_i = 1, b_i = 0 and every higher bit equal.
    std::string gt;
    for (int i = 0; i < c.bits; ++i) {
      std::string term = at["a" + std::to_string(i)] + " & !" + at["b" + std::to_string(i)];
      for (int j = i + 1; j < c.bits; ++j)
        term += " & !(" + at["a" + std::to_string(j)] + " $ " + at["b" + std::to_string(j)] + ")";
      gt += (gt.empty() ? "" : " # ") + ("(" + term + ")");
    }
    ExpectFitMeans("PIN" + at["gt"].substr(1) + " = " + gt + "\n");
  }
}

TEST_F(ComparatorFit, EqualityPastTheTermBoundFitsThroughItsComplement) {
  constexpr int kBits = 12;
  std::string equation = "eq = ";
  for (int i = 0; i < kBits; ++i)
    equation += (i == 0 ? "" : "\n  & ") + ("!(a" + std::to_string(i) + " $ b" + std::to_string(i) + ")");
  equation += ";\n";
  std::map<std::string, std::string> at = Fit(kBits, "eq", equation);
  if (HasFailure()) return;
  std::string eq;
  for (int i = 0; i < kBits; ++i)
    eq += (eq.empty() ? "" : " & ") + ("!(" + at["a" + std::to_string(i)] + " $ " + at["b" + std::to_string(i)] + ")");
  ExpectFitMeans("PIN" + at["eq"].substr(1) + " = " + eq + "\n");
}

}  // namespace comparator_fit_test
}  // namespace drom::cpld
