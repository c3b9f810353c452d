// Parity written in the DROM language (p = x0 $ x1 $ ...), compiled and fitted as a user does
// it (drom -ja for the QZV7180, which runs zorn7180 with its default strategy). The compiler
// multiplies an XOR out into 2^(n-1) products; the fitter rebuilds the parity on the
// macrocells' XOR gates, four inputs a macrocell, where a sum of products would need
// cascades of 2^(n-1) / 5 macrocells (for 10 inputs more than placement finds). The fitted
// device is read at its pins without the design (pin_level.hpp) against the parity written
// here by hand, and berkeley-abc's cec decides. The parity of 16 inputs is given to the fitter
// as the compiler writes it, 32,768 rows of 16 literals in a ".tt2", and read back the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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

}  // namespace parity_fit_test
}  // namespace drom::cpld
