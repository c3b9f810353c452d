// The parity of 32 inputs written as a user writes it (p = x0 $ x1 $ ... $ x31, one
// expression, bench/family/gen_family.py's "parity 32"), compiled with drom -ju for the
// QZV7180 PQFP160. Its sum of products (2^31 products), its complement's, and the XOR kept
// on the macrocell (two halves of 2^15 rows in one frame: 65,536 rows, one more than a
// frame holds) all pass the compiler's bound; the compiler cuts the XOR into two buried
// nodes of its own, one half each, and p is their XOR, as a user gets by declaring the two
// halves NODE variables. One run compiles, fits and simulates; three readings are held
// against the parity written here by hand: the ".tt2" as its columns say (the node columns
// composed into p), the fitted device at its pins without the design (pin_level.hpp), both
// by berkeley-abc's cec, and the compiler's simulation of the absolute file against
// vectors written by hand. The design also has an output of its own named as the
// compiler's first node would be (p_N1 = x0): the nodes take names no symbol has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/pla_abc.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace buried_node_fit_test {

namespace fs = std::filesystem;
using test_support::read_text;

constexpr int kInputs = 32;
const char* const kHeader =
    "NAME parity32; PARTNO F1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom; ASSEMBLY none;\n"
    "LOCATION none;\n";

std::string ParitySource() {
  std::string text = std::string(kHeader) + "DEVICE qzv7180q160;\n";
  for (int i = 0; i < kInputs; ++i) text += "PIN = x" + std::to_string(i) + ";\n";
  text += "PIN = p;\nPIN = p_N1;\np_N1 = x0;\np = x0";
  for (int i = 1; i < kInputs; ++i) text += " $ x" + std::to_string(i);
  return text + ";\n";
}

// Vectors of the parity: no input high, one at either end, three, sixteen, all.
std::string ParityVectors() {
  std::string text = std::string(kHeader) + "ORDER: ";
  for (int i = 0; i < kInputs; ++i) text += "x" + std::to_string(i) + ", ";
  text += "p, p_N1;\nVECTORS:\n";
  const std::string zeros(kInputs, '0');
  for (std::string v : {zeros, "1" + zeros.substr(1), zeros.substr(1) + "1", "101" + zeros.substr(4) + "1",
                        std::string(kInputs / 2, '1') + zeros.substr(kInputs / 2), std::string(kInputs, '1')}) {
    int ones = 0;
    for (const char c : v) ones += c == '1';
    text += v + (ones % 2 == 1 ? "H" : "L") + (v[0] == '1' ? "H\n" : "L\n");
  }
  return text;
}

class BuriedNodeFit : public test_support::ScratchDirTest {};

TEST_F(BuriedNodeFit, ThirtyTwoInputParityFitsThroughBuriedNodesTheCompilerMakes) {
  std::ofstream(dir_ / "parity32.pld") << ParitySource();
  std::ofstream(dir_ / "parity32.si") << ParityVectors();
  fs::create_directories(dir_ / "tools");
  // One run: the compile, the fit and the simulation (which fails the run on a vector the
  // simulated design does not meet).
  const test_support::ProgramRun run = test_support::drom_run(dir_, "jas", "qzv7180q160", "parity32.pld");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string so = read_text(dir_ / "parity32.so");
  EXPECT_EQ(so.find("user expected"), std::string::npos) << so;
  EXPECT_NE(so.find("0006: " + std::string(kInputs, '1') + "LH"), std::string::npos) << so;

  // The ".tt2": p, p_N1 and two buried nodes, each read back by p.
  const std::string tt2 = test_support::joined_label_lines(read_text(dir_ / "parity32.tt2"));
  EXPECT_NE(tt2.find("#$ NODES  2 p_N2+:161 p_N3+:162 \n"), std::string::npos) << tt2.substr(0, 2000);
  const test_support::PlaCovers columns = test_support::named_covers_of(tt2);
  EXPECT_EQ(columns.outputs.size(), std::size_t{4}) << tt2.substr(0, 2000);
  EXPECT_EQ(columns.inputs.size(), std::size_t{kInputs + 2}) << tt2.substr(0, 2000);
  std::ofstream(dir_ / "tt2.blif") << test_support::composed_blif(tt2, '1');
  std::ofstream(dir_ / "parity.blif") << pin_level::ParityBlif(kInputs, "o_P", " o_P_N1", ".names i_X0 o_P_N1\n1 1\n");
  const int same = test_support::abc_equivalent(dir_ / "tt2.blif", dir_ / "parity.blif", dir_);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << "the .tt2 is not the parity";

  // The fitted device at its pins.
  const std::string pin_file = read_text(dir_ / "parity32.pin");
  std::map<std::string, std::string> at = pin_level::PackagePins(pin_file);
  const std::string parity = pin_level::XorOfInputsAtPins(at, "p", kInputs, pin_file);
  ASSERT_FALSE(parity.empty());
  ASSERT_TRUE(at.contains("p_N1")) << pin_file;
  const std::string meaning = parity + "PIN" + at["p_N1"].substr(1) + " = " + at["x0"] + "\n";
  const pin_level::Device device =
      pin_level::ReadDevice(Qzv7180Device(), "PQFP160", read_text(dir_ / "parity32.jed"));
  pin_level::ExpectDeviceMeans(device, meaning, dir_ / "abc", pin_file + meaning);
}

}  // namespace buried_node_fit_test
}  // namespace drom::cpld
