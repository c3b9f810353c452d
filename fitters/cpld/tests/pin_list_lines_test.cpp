// Fifty buried registers declared by one PINNODE list written as a user lays it out, five
// names to a line (450 characters as one list), compiled with drom -jaxf for the QZV7180
// PQFP100 (the compiler runs the fitter): the run succeeds without a message and leaves
// the same files, JEDEC fuse map, pin and placement files, report, fitter PLA, absolute,
// signal and documentation files, as the same design with the list on one line, a range.
// Lines that hold the time of the run are left out of the comparison.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/compiled_designs.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace pin_list_lines_test {

namespace fs = std::filesystem;
using test_support::read_text;

// A chain stage10 .. stage59 of buried D registers from din to dout, declared by `nodes`.
std::string ShiftRegister(const std::string& nodes) {
  std::string text =
      "NAME shift50; PARTNO 1; REVISION 1; DATE 1; DESIGNER d; COMPANY c; ASSEMBLY a; LOCATION l;\n"
      "DEVICE qzv7180q100;\nPIN = clk;\nPIN = din;\nPIN = dout;\n" +
      nodes + "stage10.d = din;\n";
  for (int i = 11; i < 60; ++i)
    text += "stage" + std::to_string(i) + ".d = stage" + std::to_string(i - 1) + ";\n";
  for (int i = 10; i < 60; ++i) text += "stage" + std::to_string(i) + ".ck = clk;\n";
  return text + "dout = stage59;\n";
}

std::string NamesOverLines() {
  std::string text = "PINNODE = [";
  for (int i = 10; i < 60; ++i) {
    text += "stage" + std::to_string(i);
    if (i < 59) text += i % 5 == 4 ? ",\n           " : ", ";
  }
  return text + "];\n";
}

std::string WithoutRunTimes(const std::string& text) {
  static const std::regex time_of_day(R"(\d\d:\d\d:\d\d)");
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (!std::regex_search(line, time_of_day) && line.find(" completed in ") == std::string::npos)
      kept += line + "\n";
  return kept;
}

class PinListLines : public test_support::ScratchDirTest {};

TEST_F(PinListLines, ListOverShortLinesFitsAsTheListOnOneLine) {
  for (const char* folder : {"lines", "one_line"}) {
    fs::create_directories(dir_ / folder / "tools");
    const bool lines = std::string(folder) == "lines";
    std::ofstream(dir_ / folder / "shift50.pld")
        << ShiftRegister(lines ? NamesOverLines() : "PINNODE = [stage10..59];\n");
    const test_support::ProgramRun run =
        test_support::drom_run(dir_ / folder, "jaxf", "qzv7180q100", "shift50.pld");
    ASSERT_EQ(run.status, 0) << folder << ":\n" << run.out;
    EXPECT_EQ(run.out.find("[00"), std::string::npos) << folder << ":\n" << run.out;
  }
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "one_line")) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "shift50.pld") continue;
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(dir_ / "lines" / name));
    EXPECT_EQ(WithoutRunTimes(read_text(dir_ / "lines" / name)), WithoutRunTimes(read_text(entry.path())));
    ++compared;
  }
  for (const char* name : {"shift50.jed", "shift50.pin", "shift50.fit", "shift50.tt2", "shift50.abs"})
    EXPECT_TRUE(fs::exists(dir_ / "one_line" / name)) << name;
  EXPECT_GE(compared, 9);
}

}  // namespace pin_list_lines_test
}  // namespace drom::cpld
