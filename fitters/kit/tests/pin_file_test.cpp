// The pin file reader: the head (words before CHIP, the chip name, ASSIGNED), one
// assignment a line with the colon attached or standing alone, the supply names left out,
// damaged lines reported and skipped, and a file in the fitter's own ".pin" form read
// back from disk through the fit command's design name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/readers/pin_file_reader.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::fitkit {
namespace pin_file_test {

namespace fs = std::filesystem;
using Pins = std::vector<std::pair<std::string, int>>;

const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/kit/tests/fixtures/pin";

Pins PinsOf(const List<UserPin>& list) {
  Pins pins;
  for (const UserPin& pin : list) {
    EXPECT_EQ(pin.word, 0);
    pins.emplace_back(pin.name, pin.pin);
  }
  return pins;
}

struct Case {
  const char* what;
  const char* text;
  Pins pins;
  const char* console;
};

const char* const kHead = "CHIP \"top\" ASSIGNED TO AN PLCC84\n";
const char* const kSyntax = "Syntax error near word CHIP in .PIN file\n";

std::string Skipped(int line, const std::string& text) {
  return "Error -  t.pin line " + std::to_string(line) + " does not read as name : number, skipped: " + text +
         "\n";
}

class KitPinFileText : public ::testing::TestWithParam<Case> {};

TEST_P(KitPinFileText, ReadsTheAssignments) {
  const Case& c = GetParam();
  std::ostringstream console;
  KitRun run(console);
  List<UserPin> pins;
  pins.add(UserPin{"OLD", 9, 0});  // a previous list is replaced
  PinFileReadText(run, c.text, "t.pin", pins);
  EXPECT_EQ(PinsOf(pins), c.pins);
  if (c.console != nullptr) {
    EXPECT_EQ(console.str(), c.console);  // else checked by the test below
  }
}

// Texts built at run time (the head joined to the lines) live here.
const std::string kSpacings = std::string(kHead) + "A : 12\nB:13\nC: 14\nD :15\n\tE\t\t:\t16\n";
const std::string kSupplies =
    std::string(kHead) + "GND : 1\ngnd* : 2\nVcc : 3\nVCCIO : 4\nvccint : 5\nGNDX : 6\n";
const std::string kDamaged =
    std::string(kHead) + "A : 12\nB 13\nC : x1\n: 5\nD E : 4\nF : -3\nG : 1234567890\nH :\nI : 17\n";
const std::string kCrLf = "CHIP \"top\" ASSIGNED TO AN PLCC84\r\nA : 12\r\n\r\nB : 13\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, KitPinFileText,
    ::testing::Values(
        Case{"the fitter's example: supply lines left out",
             "CHIP \"top\" ASSIGNED TO AN PLCC84\nA : 12\nVCCINT : 3\n",
             {{"A", 12}},
             ""},
        Case{"colon attached or standing alone, blanks and tabs",
             kSpacings.c_str(),
             {{"A", 12}, {"B", 13}, {"C", 14}, {"D", 15}, {"E", 16}},
             ""},
        Case{"an attached colon does not shift the later lines",
             "CHIP \"top\" ASSIGNED\nA:12\nB : 13\nC:14\n",
             {{"A", 12}, {"B", 13}, {"C", 14}},
             ""},
        Case{"supply names, any case; GNDX is a signal", kSupplies.c_str(), {{"GNDX", 6}}, ""},
        Case{"words before CHIP and the rest of its line are ignored",
             "written by the fitter\nchip \"top\" assigned to an PLCC84 X : 99\nA : 12\n",
             {{"A", 12}},
             ""},
        Case{"a quoted chip name with blanks",
             "CHIP \"my designs/top\" ASSIGNED TO AN PLCC84\nA : 12\n",
             {{"A", 12}},
             ""},
        Case{"CRLF line ends and blank lines", kCrLf.c_str(), {{"A", 12}, {"B", 13}}, ""},
        Case{"a name may hold a colon: the last one separates",
             "CHIP \"top\" ASSIGNED\na:b : 7\n",
             {{"a:b", 7}},
             ""},
        Case{"damaged lines are reported and skipped", kDamaged.c_str(), {{"A", 12}, {"I", 17}}, nullptr},
        Case{"no CHIP: empty, no message", "A : 12\nB : 13\n", {}, ""},
        Case{"CHIP without ASSIGNED", "CHIP \"top\" PLACED\nA : 12\n", {}, kSyntax},
        Case{"CHIP at the end of the text", "CHIP \"top\"", {}, kSyntax},
        Case{"head only", "CHIP \"top\" ASSIGNED TO AN PLCC84", {}, ""}, Case{"empty text", "", {}, ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// The damaged lines' messages, each with its line number and text.
TEST(KitPinFile, DamagedLinesAreReportedWithTheirNumbers) {
  std::ostringstream console;
  KitRun run(console);
  List<UserPin> pins;
  PinFileReadText(run, kDamaged, "t.pin", pins);
  EXPECT_EQ(console.str(), Skipped(3, "B 13") + Skipped(4, "C : x1") + Skipped(5, ": 5") +
                               Skipped(6, "D E : 4") + Skipped(7, "F : -3") + Skipped(8, "G : 1234567890") +
                               Skipped(9, "H :"));
}

// A file in the form the fitter writes (name, five tabs, ": " and the number; buried nodes
// as 600 + macrocell; the JTAG pins as ordinary lines; the dedicated inputs last) reads back
// as the user pin list, in file order, through the fit command's design name.
TEST(KitPinFile, ReadsTheFittersFileBack) {
  std::ostringstream console;
  KitRun run(console);
  run.UserPinList.add(UserPin{"OLD", 9, 0});
  run.host->FitDesignName() = (kFixtures / "counter").string();
  PinFileRead(run);
  EXPECT_EQ(console.str(), "");
  const Pins expected = {{"Y", 12},   {"Z", 640},  {"COUNT_0", 15}, {"COUNT_1", 16}, {"TDI", 14},
                         {"TMS", 23}, {"TCK", 62}, {"TDO", 71},     {"CLK", 83},     {"RESET", 1}};
  EXPECT_EQ(PinsOf(run.UserPinList), expected);

  // The same file damaged: a line without its colon and a number with a letter are reported
  // and skipped; every other line keeps its own pin.
  run.host->FitDesignName() = (kFixtures / "damaged").string();
  PinFileRead(run);
  const std::string file = (kFixtures / "damaged.pin").string();
  EXPECT_EQ(console.str(),
            "Error -  " + file + " line 4 does not read as name : number, skipped: COUNT_0\t\t\t\t\t15\n" +
                "Error -  " + file + " line 6 does not read as name : number, skipped: TDI\t\t\t\t\t: 14x\n");
  const Pins kept = {{"Y", 12}, {"Z", 640}, {"COUNT_1", 16}, {"CLK", 83}, {"RESET", 1}};
  EXPECT_EQ(PinsOf(run.UserPinList), kept);
}

// A missing file, or a directory in its place, empties the list with the open message.
TEST(KitPinFile, AFileThatCannotBeOpenedEmptiesTheList) {
  test_support::ScratchDir scratch;
  fs::create_directories(scratch / "folder.pin");
  for (const char* base : {"missing", "folder"}) {
    std::ostringstream console;
    KitRun run(console);
    run.UserPinList.add(UserPin{"OLD", 9, 0});
    run.host->FitDesignName() = (scratch / base).string();
    PinFileRead(run);
    EXPECT_EQ(console.str(), "Can not open " + (scratch / base).string() + ".pin file\n");
    EXPECT_TRUE(run.UserPinList.empty());
  }
}

}  // namespace pin_file_test
}  // namespace drom::fitkit
