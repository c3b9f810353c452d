// The chip diagrams: the dual-in-line and chip-carrier drawings, byte for byte, and the
// pin labels.
#include "compiler/phases/output/chip_diagram.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/numbered_name.hpp"

namespace drom::output {
namespace chip_diagram_test {

using test_support::numbered;

// Checks the text drawings returned by `chip_diagram_dip` and `chip_diagram_plcc`, and the labels
// made by `chip_pin_label_signal`. One layout of each package is compared whole, while the odd
// sizes and names are checked by searching for a telling fragment. The labels vector is indexed by
// pin number, so entry 0 stays empty and the size is pins + 1. That size is the only way the
// drawing functions learn the pin count.
std::vector<std::string> numbered_labels(unsigned pins) {
  std::vector<std::string> labels(pins + 1);
  for (unsigned p = 1; p <= pins; ++p) labels[p] = numbered("P", p);
  return labels;
}

// Both whole-drawing tests start from this page head: a form feed, then the title between two
// rules of 79 characters. The 33 blanks centre the 12-character title, as (79 - 12) / 2 rounds
// down to 33.
const std::string kHead = "\f\n" + std::string(79, '=') + "\n" + std::string(33, ' ') + "Chip Diagram\n" +
                          std::string(79, '=') + "\n";

// Only ever lengthens: text already at or over the width comes back uncut, so an overlong row
// still shows up as a mismatch.
std::string pad_right(const std::string& s, std::size_t width) {
  return s.size() < width ? s + std::string(width - s.size(), ' ') : s;
}

// A dual-in-line pin row: the right label fills 25 columns (the drawing's examples leave
// trailing blanks out).
std::string dip_row(const std::string& row) { return pad_right(row, row.find("|---x ") + 6 + 25) + "\n"; }

// Pins run down the left side and back up the right, so the two numbers of a row add up to pins +
// 1: 1 faces 8, and 4 faces 5.
TEST(ChipDiagramTest, DualInLineOfEightPins) {
  const std::string expected = kHead + "\n" +
                               "                               ______________\n"
                               "                              |   MYDESIGN   |\n" +
                               dip_row("                       P1 x---|1            8|---x P8") +
                               dip_row("                       P2 x---|2            7|---x P7") +
                               dip_row("                       P3 x---|3            6|---x P6") +
                               dip_row("                       P4 x---|4            5|---x P5") +
                               "                              |______________|\n\n";
  EXPECT_EQ(chip_diagram_dip("MYDESIGN", numbered_labels(8)), expected);
}

// The name is centred in 14 columns and cut there. An odd remainder goes to the right: "A" leaves
// 13 blanks, 6 before and 7 after. With zero pins the title row must still be drawn.
TEST(ChipDiagramTest, DualInLineTitleRow) {
  struct Case {
    const char* name;
    const char* row;
  } cases[] = {
      {"", "|              |"},
      {"A", "|      A       |"},
      {"FOURTEENCHARSX", "|FOURTEENCHARSX|"},
      {"FIFTEENCHARSXYZ", "|FIFTEENCHARSXY|"},
  };
  for (const Case& c : cases) {
    const std::string text = chip_diagram_dip(c.name, numbered_labels(0));
    EXPECT_NE(text.find(std::string(30, ' ') + c.row + "\n"), std::string::npos) << c.name << "\n" << text;
  }
}

// Nine pins give 9 / 2 = 4 rows. The right side counts down from 9 to 6, so pin 5 lands on neither
// side.
TEST(ChipDiagramTest, DualInLineWithOddPinCountLeavesTheLastPinOut) {
  const std::string text = chip_diagram_dip("X", numbered_labels(9));
  EXPECT_NE(text.find("P1 x---|1            9|---x P9"), std::string::npos) << text;
  EXPECT_NE(text.find("P4 x---|4            6|---x P6"), std::string::npos) << text;
  EXPECT_EQ(text.find("P5"), std::string::npos) << text;
}

// With 28 pins each side has 7. Numbering starts at the top centre and runs counterclockwise: 4 to
// 1 and 28 to 26 on top, 5 to 11 down the left, 12 to 18 along the bottom, 19 to 25 up the right.
// Two-digit numbers on the top and bottom edges are written downwards, so 28 is a 2 above an 8.
TEST(ChipDiagramTest, CarrierOfTwentyEightPins) {
  const std::vector<std::string> lines = {
      "                                     P1",
      "                                   P2  |  P28",
      "                                P3  |  |  |  P27",
      "                             P4  |  |  |  |  |  P26",
      "                              x  x  x  x  x  x  x",
      "                             _|__|__|__|__|__|__|__",
      "                            / 4  3  2  1  2  2  2  |",
      "                           |              8  7  6  |",
      "                      P5 x-|5                    25|-x P25",
      "                      P6 x-|6                    24|-x P24",
      "                      P7 x-|7                    23|-x P23",
      "                      P8 x-|8      MYDESIGN      22|-x P22",
      "                      P9 x-|9                    21|-x P21",
      "                     P10 x-|10                   20|-x P20",
      "                     P11 x-|11                   19|-x P19",
      "                           |  1  1  1  1  1  1  1  |",
      "                           |__2__3__4__5__6__7__8__|",
      "                              |  |  |  |  |  |  |",
      "                              x  x  x  x  x  x  x",
      "                            P12  |  |  |  |  |  P18",
      "                               P13  |  |  |  P17",
      "                                  P14  |  P16",
      "                                       P15",
  };
  std::string expected = kHead + "\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    // The side rows pad the right label to 20 columns, the bottom row its label too; the
    // example leaves trailing blanks out.
    const bool side = i >= 8 && i <= 14 && i != 11;
    // The search finds the right-hand lead, since the left one is mirrored as "x-|". Row 11, which
    // carries the design name, is expected without padding.
    if (side) line = pad_right(line, line.find("|-x ") + 4 + 20);
    if (i + 1 == lines.size()) line = pad_right(line, 39 + 20);
    expected += line + "\n";
  }
  expected += "\n";
  EXPECT_EQ(chip_diagram_plcc("MYDESIGN", numbered_labels(28)), expected);
}

TEST(ChipDiagramTest, CarrierOfTwentyPinsPutsAOneDigitBottomPinInTheUpperRow) {
  const std::string text = chip_diagram_plcc("D", numbered_labels(20));
  // Bottom pins 9..13: 9 stands alone in the upper row, a blank below it.
  EXPECT_NE(text.find("|  9  1  1  1  1  |\n"), std::string::npos) << text;
  // Pins 10 to 13 have their tens digit in the row above and their units, 0 to 3, here.
  EXPECT_NE(text.find("|__ __0__1__2__3__|\n"), std::string::npos) << text;
}

TEST(ChipDiagramTest, CarrierSizesWithoutDrawing) {
  // 30 and 18 don't divide into four equal sides; 72 and 0 do, yet also give an empty string
  // instead of a drawing.
  for (const unsigned pins : {30u, 72u, 0u, 18u}) {
    EXPECT_EQ(chip_diagram_plcc("D", numbered_labels(pins)), "") << pins;
  }
  // 68 pins use the narrow pitch: one blank before each top pin number.
  const std::string text = chip_diagram_plcc("D", numbered_labels(68));
  ASSERT_FALSE(text.empty());
  // 68 pins make 17 a side: 9 down to 1, then 68 down to 61, whose tens digits are the eight
  // sixes.
  EXPECT_NE(text.find("/ 9 8 7 6 5 4 3 2 1 6 6 6 6 6 6 6 6  |\n"), std::string::npos) << text;
}

// The 25-character name is wider than the 17 columns inside a 20-pin body, yet must appear whole,
// unlike in the dual-in-line drawing, which cuts at 14.
TEST(ChipDiagramTest, LongDesignNameInTheCarrierIsNotCut) {
  const std::string name = "AVERYLONGDESIGNNAMEINDEED";
  const std::string text = chip_diagram_plcc(name, numbered_labels(20));
  EXPECT_NE(text.find(name), std::string::npos) << text;
}

// A label holds at most 20 characters, and the "!" added for `kSymDpol` counts among them, leaving
// 19 for the name.
TEST(ChipDiagramTest, SignalLabels) {
  common::IfileSymbol s;
  s.name = "clock";
  EXPECT_EQ(chip_pin_label_signal(s), "clock");
  s.flags = common::kSymDpol;
  EXPECT_EQ(chip_pin_label_signal(s), "!clock");
  s.name = std::string(25, 'n');
  EXPECT_EQ(chip_pin_label_signal(s), "!" + std::string(19, 'n'));
  s.flags = 0;
  EXPECT_EQ(chip_pin_label_signal(s), std::string(20, 'n'));
}

}  // namespace chip_diagram_test
}  // namespace drom::output
