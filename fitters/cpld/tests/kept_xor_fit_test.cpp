// A parity whose XOR reaches the QZV7180's fitter whole: the compiler writes the output's
// two XOR sides as the columns p.X1 and p.X2 of the ".tt2", each the parity of half the
// inputs (2^(a-1) + 2^(n-a-1) rows for halves of a and n - a inputs, where the sum of
// products of all n inputs, 2^(n-1), passes the compiler's bound of 65,535 products from
// n = 17 on), and zorn7180 puts them on a macrocell XOR. A user asks for it with drom -kx
// ("do not expand XOR equations"); without it the compiler hands the XOR on by itself when
// the equation's sum of products and its complement's would both pass the bound. The
// ".tt2" is read here as the fitter form defines it (X1 XOR X2) and the fitted device at
// its pins without the design (pin_level.hpp); berkeley-abc's cec holds both against the
// parity written here by hand. One compile and fit serve both checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/pla_abc.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace kept_xor_fit_test {

namespace fs = std::filesystem;
using test_support::read_text;

// The ".tt2" as a BLIF network of one output p: the ON cover of each of its XOR columns,
// then p = X1 XOR X2.
std::string tt2_blif(const std::string& tt2) {
  const test_support::PlaCovers c = test_support::named_covers_of(test_support::joined_label_lines(tt2));
  std::string text = ".model tt2\n.inputs";
  for (const std::string& i : c.inputs) text += " " + i;
  text += "\n.outputs p\n";
  for (std::size_t j = 0; j < c.outputs.size(); ++j) {
    text += ".names";
    for (const std::string& i : c.inputs) text += " " + i;
    text += " " + c.outputs[j] + "\n";
    for (const auto& [in, out] : c.rows)
      if (j < out.size() && out[j] == '1') text += in + " 1\n";
  }
  return text + ".names o_P_X1 o_P_X2 p\n10 1\n01 1\n.end\n";
}


// One compile: drom's option letters, the device and its package, the parity's inputs, and
// the rows of its two halves (first half rounded up: 2^(a-1) + 2^(n-a-1)).
struct KeptXorCase {
  const char* letters;
  const char* device;
  const char* package;
  int inputs;
  int rows;
};

void PrintTo(const KeptXorCase& c, std::ostream* os) {
  *os << "drom -" << c.letters << " " << c.device << ", " << c.inputs << " inputs";
}

class KeptXorFit : public test_support::ScratchDirTest, public ::testing::WithParamInterface<KeptXorCase> {};

TEST_P(KeptXorFit, ParityReachesTheFitterAsTwoHalvesAndReadsBackAtThePins) {
  const KeptXorCase& c = GetParam();
  std::string source =
      "NAME parity; PARTNO P1; REVISION 1; DATE today; DESIGNER Tester; COMPANY Drom;\n"
      "ASSEMBLY Board; LOCATION U1;\n"
      "PIN = [x0.." +
      std::to_string(c.inputs - 1) + "];\nPIN = p;\np = x0";
  for (int i = 1; i < c.inputs; ++i) source += " $ x" + std::to_string(i);
  source += ";\n";
  const fs::path dir = dir_ / c.device;
  fs::create_directories(dir / "tools");
  std::ofstream(dir / "parity.pld") << source;
  const test_support::ProgramRun run = test_support::drom_run(dir, c.letters, c.device, "parity.pld");
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  // The compiler's half: two XOR columns, one half of the inputs each.
  const std::string tt2 = read_text(dir / "parity.tt2");
  EXPECT_NE(tt2.find(".ob   p.X1 p.X2"), std::string::npos) << tt2.substr(0, 2000);
  EXPECT_NE(tt2.find(".p " + std::to_string(c.rows) + "\n"), std::string::npos) << tt2.substr(0, 2000);
  std::ofstream(dir / "tt2.blif") << tt2_blif(tt2);
  std::ofstream(dir / "parity.blif") << pin_level::ParityBlif(c.inputs, "p");
  const int same = test_support::abc_equivalent(dir / "tt2.blif", dir / "parity.blif", dir);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << "the .tt2 is not the parity";

  // The fitter's half: the fitted device at its pins.
  const std::string pin_file = read_text(dir / "parity.pin");
  const std::string meaning =
      pin_level::XorOfInputsAtPins(pin_level::PackagePins(pin_file), "p", c.inputs, pin_file);
  ASSERT_FALSE(meaning.empty());
  const pin_level::Device device =
      pin_level::ReadDevice(Qzv7180Device(), c.package, read_text(dir / "parity.jed"));
  pin_level::ExpectDeviceMeans(device, meaning, dir / "abc", pin_file + meaning);
}

// With k x the XOR is kept as asked. Without, the 24-input parity (2^23 products, and as
// many for its complement) is handed on whole by the compiler, as a user compiles it.
INSTANTIATE_TEST_SUITE_P(Parities, KeptXorFit,
                         ::testing::Values(KeptXorCase{"jakx", "qzv7180q100", "PQFP100", 20, 1024},
                                           KeptXorCase{"ja", "qzv7180q160", "PQFP160", 24, 4096}),
                         [](const ::testing::TestParamInfo<KeptXorCase>& info) {
                           return std::string(info.param.letters) + "_" + info.param.device + "_" +
                                  std::to_string(info.param.inputs);
                         });

}  // namespace kept_xor_fit_test
}  // namespace drom::cpld
