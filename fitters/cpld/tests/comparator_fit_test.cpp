// The comparison a > b of two numbers written in the DROM language as a user writes it,
// bit by bit from the top (gt = a3 & !b3 # !(a3 $ b3) & (...)), compiled and fitted as a
// user does it (drom -ja for the QZV7180, which runs zorn7180 with its default strategy).
// The fitted device is read at its pins without the design (pin_level.hpp) against the
// comparison written here by hand as a sum over the pins, and berkeley-abc's cec decides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

class ComparatorFit : public test_support::ScratchDirTest {};

constexpr int kBits = 4;

TEST_F(ComparatorFit, GreaterThanFitsAndReadsBackAtThePins) {
  std::string source =
      "NAME compare; PARTNO C1; REVISION 1; DATE today; DESIGNER Tester; COMPANY Drom;\n"
      "ASSEMBLY Board; LOCATION U1;\n"
      "PIN = [a0..3];\nPIN = [b0..3];\nPIN = gt;\n"
      "gt = ";
  for (int i = kBits - 1; i > 0; --i) {
    const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
    source += a + " & !" + b + " # !(" + a + " $ " + b + ") & (\n  ";
  }
  source += "a0 & !b0" + std::string(kBits - 1, ')') + ";\n";
  const fs::path dir = dir_ / "qzv7180q100";
  fs::create_directories(dir / "tools");
  std::ofstream(dir / "compare.pld") << source;
  const test_support::ProgramRun run = test_support::drom_run(dir, "ja", "qzv7180q100", "compare.pld");
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  const std::string pin_file = read_text(dir / "compare.pin");
  std::map<std::string, std::string> at;  // signal -> P<pin>
  for (const fuse_decoder::PinLine& line : fuse_decoder::ReadPinFile(pin_file))
    if (line.number < 300) at[line.name] = "P" + std::to_string(line.number);
  for (const char side : {'a', 'b'})
    for (int i = 0; i < kBits; ++i) ASSERT_TRUE(at.contains(side + std::to_string(i))) << side << i << "\n" << pin_file;
  ASSERT_TRUE(at.contains("gt")) << pin_file;
  // a > b: some bit i with a_i = 1, b_i = 0 and every higher bit equal.
  std::string gt;
  for (int i = 0; i < kBits; ++i) {
    std::string term = at["a" + std::to_string(i)] + " & !" + at["b" + std::to_string(i)];
    for (int j = i + 1; j < kBits; ++j)
      term += " & !(" + at["a" + std::to_string(j)] + " $ " + at["b" + std::to_string(j)] + ")";
    gt += (gt.empty() ? "" : " # ") + ("(" + term + ")");
  }
  const std::string meaning = "PIN" + at["gt"].substr(1) + " = " + gt + "\n";
  const pin_level::Device device =
      pin_level::ReadDevice(Qzv7180Device(), "PQFP100", read_text(dir / "compare.jed"));
  pin_level::ExpectDeviceMeans(device, meaning, dir / "abc", pin_file + meaning);
}

}  // namespace comparator_fit_test
}  // namespace drom::cpld
