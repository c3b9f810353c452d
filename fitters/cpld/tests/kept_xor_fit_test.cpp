// A parity compiled with the XOR kept for the fitter (drom -kx, "do not expand XOR
// equations"), as a user does it for the QZV7180: the compiler writes the output's two XOR
// sides as the columns p.X1 and p.X2 of the ".tt2", each the parity of half the inputs
// (2 x 2^9 rows for 20 inputs, where the sum of products of all 20 would pass the
// compiler's bound of 65,535 products), and zorn7180 puts them on a macrocell XOR. The
// ".tt2" is read here as the fitter form defines it (X1 XOR X2) and the fitted device at
// its pins without the design (pin_level.hpp); berkeley-abc's cec holds both against the
// parity written here by hand. One compile and fit serve both checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

constexpr int kInputs = 20;

// The ".tt2" as a BLIF network of one output p: the ON cover of each of its XOR columns,
// then p = X1 XOR X2.
std::string tt2_blif(const std::string& tt2) {
  // The ".ilb" list runs over several lines (continued after six blanks): one line here.
  std::string joined;
  std::istringstream in(tt2);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("      ", 0) == 0 && !joined.empty()) joined.pop_back();
    joined += line + "\n";
  }
  const test_support::PlaCovers c = test_support::named_covers_of(joined);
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

// x0 $ x1 $ ... as a chain of two-input XORs over the ".tt2"'s input names.
std::string parity_blif() {
  std::string text = ".model parity\n.inputs";
  for (int i = 0; i < kInputs; ++i) text += " i_X" + std::to_string(i);
  text += "\n.outputs p\n.names i_X0 t0\n1 1\n";
  for (int i = 1; i < kInputs; ++i)
    text += ".names t" + std::to_string(i - 1) + " i_X" + std::to_string(i) + " t" + std::to_string(i) +
            "\n10 1\n01 1\n";
  return text + ".names t" + std::to_string(kInputs - 1) + " p\n1 1\n.end\n";
}

class KeptXorFit : public test_support::ScratchDirTest {};

TEST_F(KeptXorFit, ParityOfTwentyReachesTheFitterAsTwoHalvesAndReadsBackAtThePins) {
  std::string source =
      "NAME parity; PARTNO P1; REVISION 1; DATE today; DESIGNER Tester; COMPANY Drom;\n"
      "ASSEMBLY Board; LOCATION U1;\n"
      "PIN = [x0.." +
      std::to_string(kInputs - 1) + "];\nPIN = p;\np = x0";
  for (int i = 1; i < kInputs; ++i) source += " $ x" + std::to_string(i);
  source += ";\n";
  const fs::path dir = dir_ / "qzv7180q100";
  fs::create_directories(dir / "tools");
  std::ofstream(dir / "parity.pld") << source;
  const test_support::ProgramRun run = test_support::drom_run(dir, "jakx", "qzv7180q100", "parity.pld");
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  // The compiler's half: two XOR columns of 2^9 rows each.
  const std::string tt2 = read_text(dir / "parity.tt2");
  EXPECT_NE(tt2.find(".ob   p.X1 p.X2"), std::string::npos) << tt2.substr(0, 2000);
  EXPECT_NE(tt2.find(".p 1024\n"), std::string::npos) << tt2.substr(0, 2000);
  std::ofstream(dir / "tt2.blif") << tt2_blif(tt2);
  std::ofstream(dir / "parity.blif") << parity_blif();
  const int same = test_support::abc_equivalent(dir / "tt2.blif", dir / "parity.blif", dir);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << "the .tt2 is not the parity";

  // The fitter's half: the fitted device at its pins.
  const std::string pin_file = read_text(dir / "parity.pin");
  std::map<std::string, std::string> at = pin_level::PackagePins(pin_file);
  ASSERT_TRUE(at.contains("p")) << pin_file;
  std::string p;
  for (int i = 0; i < kInputs; ++i) {
    const std::string name = "x" + std::to_string(i);
    ASSERT_TRUE(at.contains(name)) << name << " has no pin\n" << pin_file;
    p += (i == 0 ? "" : " $ ") + at[name];
  }
  const std::string meaning = "PIN" + at["p"].substr(1) + " = " + p + "\n";
  const pin_level::Device device =
      pin_level::ReadDevice(Qzv7180Device(), "PQFP100", read_text(dir / "parity.jed"));
  pin_level::ExpectDeviceMeans(device, meaning, dir / "abc", pin_file + meaning);
}

}  // namespace kept_xor_fit_test
}  // namespace drom::cpld
