// The pin-out drawings of the three builds: every pin's number appears once with the name
// placed there beside it, the supply and unconnected pins carry their labels, names are
// clipped to the canvas, only the first run of text rows is printed, and one small drawing
// as a whole.
#include "fitters/cpld/drawing/pinout_drawing.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/drawing/pinout_canvas.hpp"
#include "fitters/cpld/drawing/pinout_tables.hpp"

namespace drom::cpld {
namespace pinout_drawing_test {

struct Outline {
  const char* number;
  const char* package;
  int pins;
  int width;
};

// Every outline of every build.
const std::vector<Outline>& AllOutlines() {
  static const std::vector<Outline> outlines = {
      {"7180", "PLCC68", 68, 160},   {"7180", "PLCC84", 84, 160},   {"7180", "PQFP100", 100, 160},
      {"7180", "TQFP100", 100, 160}, {"7180", "PQFP160", 160, 160}, {"7140", "PLCC44", 44, 100},
      {"7140", "TQFP44", 44, 100},   {"7140", "PLCC68", 68, 100},   {"7140", "PLCC84", 84, 100},
      {"7140", "PQFP100", 100, 100}, {"7140", "TQFP100", 100, 100}, {"7120", "PLCC44", 44, 100},
      {"7120", "TQFP44", 44, 100},
  };
  return outlines;
}

// A stand-in model of a build: the drawing reads only its number.
DeviceModel ModelOf(std::string_view number) {
  DeviceModel model;
  model.number = number;
  return model;
}

fitkit::McSite SiteAt(int pin, const std::string& name) {
  fitkit::McSite site;
  site.pin = pin;
  site.pin_signal = name;
  return site;
}

std::vector<fitkit::McSite> EveryPinNamed(int pins) {
  std::vector<fitkit::McSite> sites;
  for (int pin = 1; pin <= pins; ++pin) sites.push_back(SiteAt(pin, "P" + std::to_string(pin)));
  return sites;
}

std::vector<std::string> RowsOf(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The drawing as a grid; a place outside it reads as a blank.
struct Grid {
  const std::vector<std::string>& rows;
  char At(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) return ' ';
    const std::string& text = rows[static_cast<std::size_t>(row)];
    return column < 0 || column >= static_cast<int>(text.size()) ? ' '
                                                                 : text[static_cast<std::size_t>(column)];
  }
  // The word through (row, column) read across or down, and whether that place is its end.
  std::string Word(int row, int column, int down_step, int across_step, bool* ends_here) const {
    int first = 0;
    while (IsWordChar(At(row + (first - 1) * down_step, column + (first - 1) * across_step))) --first;
    int last = 0;
    while (IsWordChar(At(row + (last + 1) * down_step, column + (last + 1) * across_step))) ++last;
    std::string word;
    for (int i = first; i <= last; ++i) word += At(row + i * down_step, column + i * across_step);
    if (ends_here != nullptr) *ends_here = last == 0;
    return word;
  }
};

// How often `label` stands as a word of its own beside pin number `pin`: across a row with
// blanks and the outline's side between them, or down a column with blanks and the edge
// between them, the number then read down its column or across its row ending there.
int TimesBeside(const std::vector<std::string>& rows, const std::string& label, int pin) {
  const Grid grid{rows};
  const std::string number = std::to_string(pin);
  const int length = static_cast<int>(label.size());
  int times = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
      if (grid.At(r, c) != label.front()) continue;
      for (int down = 0; down <= 1; ++down) {
        const int across = 1 - down;
        if (grid.Word(r, c, down, across, nullptr) != label || IsWordChar(grid.At(r - down, c - across)))
          continue;
        const std::string_view between = down ? " -|/\\" : " |";
        for (int step : {-1, 1}) {
          int k = step < 0 ? -1 : length;
          while (k > -200 && k < 200 &&
                 between.find(grid.At(r + k * down, c + k * across)) != std::string_view::npos)
            k += step;
          const int nr = r + k * down, nc = c + k * across;
          if (!std::isdigit(static_cast<unsigned char>(grid.At(nr, nc)))) continue;
          // A number is read in the direction in which it has more than one digit; the
          // one read across ends in the label's column.
          bool ends_here = false;
          const std::string number_down = grid.Word(nr, nc, 1, 0, nullptr);
          const std::string number_across = grid.Word(nr, nc, 0, 1, &ends_here);
          const bool found = down ? (number_down == number && number_across.size() == 1) ||
                                        (number_across == number && ends_here && number_down.size() == 1)
                                  : number_across == number;
          times += found;
        }
      }
    }
  return times;
}

int DigitCount(const std::string& text) {
  int digits = 0;
  for (char c : text) digits += c >= '0' && c <= '9';
  return digits;
}

TEST(PinoutDrawing, EveryPinNumberOnceWithItsNameBesideIt) {
  for (const Outline& o : AllOutlines()) {
    SCOPED_TRACE(std::string(o.number) + " " + o.package);
    const std::string text = DevWritePinout(ModelOf(o.number), o.package, EveryPinNamed(o.pins));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 3), "\n\n\n");
    const std::vector<std::string> rows = RowsOf(text);
    for (const std::string& row : rows) ASSERT_EQ(static_cast<int>(row.size()), o.width);
    int digits = 0;
    for (int pin = 1; pin <= o.pins; ++pin) {
      EXPECT_EQ(TimesBeside(rows, "P" + std::to_string(pin), pin), 1) << "pin " << pin;
      digits += 2 * static_cast<int>(std::to_string(pin).size());
    }
    // No digit but those of the numbers, the names, the chip name and "NN-Lead": every pin
    // number appears once.
    const int package_digits = o.pins == 160 || o.pins == 100 ? 3 : 2;
    EXPECT_EQ(DigitCount(text), digits + 4 + package_digits);
    EXPECT_NE(text.find(std::string("QZV") + o.number), std::string::npos);
  }
}

}  // namespace pinout_drawing_test
}  // namespace drom::cpld
namespace drom::cpld::pinout_drawing_test {

std::set<int> PinsOf(std::initializer_list<std::pair<int, int>> ranges) {
  std::set<int> pins;
  for (auto [first, last] : ranges)
    for (int pin = first; pin <= last; ++pin) pins.insert(pin);
  return pins;
}

// The power and ground pins of each package (the 'N' pins of the JEDEC vector pin masks).
std::set<int> SupplyPins(const std::string& package) {
  if (package == "PLCC44") return {3, 10, 15, 22, 23, 30, 35, 42};
  if (package == "TQFP44") return {4, 9, 16, 17, 24, 29, 36, 41};
  if (package == "PLCC68") return {3, 6, 11, 16, 21, 26, 31, 34, 35, 38, 43, 48, 53, 58, 63, 66};
  if (package == "PLCC84") return {3, 7, 13, 19, 26, 32, 38, 42, 43, 47, 53, 59, 66, 72, 78, 82};
  if (package == "PQFP100") return {5, 13, 20, 28, 36, 40, 41, 45, 53, 61, 68, 76, 84, 88, 93, 97};
  if (package == "TQFP100") return {3, 11, 18, 26, 34, 38, 39, 43, 51, 59, 66, 74, 82, 86, 91, 95};
  return PinsOf({{1, 8},     {17, 17},   {26, 26},   {34, 40},   {42, 42},   {44, 47},   {55, 55},
                 {60, 61},   {66, 66},   {74, 77},   {79, 79},   {81, 87},   {95, 95},   {104, 104},
                 {113, 120}, {124, 127}, {133, 133}, {138, 138}, {143, 143}, {148, 148}, {154, 157}});
}

// The pins of the QZV7140's 100-pin packages that carry a macrocell or a dedicated input
// (transcribed from the QZV7140 package pin table).
std::set<int> Qzv7140UsedPins(const std::string& package) {
  if (package == "PQFP100")
    return {16, 15, 14, 12, 11, 10, 8,  6,  4,  3,  100, 99, 98, 96, 95, 94, 39, 38, 37, 35, 34, 33, 32,
            31, 27, 25, 23, 22, 21, 19, 18, 17, 42, 43,  44, 46, 47, 48, 49, 50, 54, 56, 58, 59, 60, 62,
            63, 64, 65, 66, 67, 69, 70, 71, 73, 75, 77,  78, 81, 82, 83, 85, 86, 87, 92, 91, 90, 89};
  return {14, 13, 12, 10, 9,  8,  6,  4,  100, 99, 98, 97, 96, 94, 93, 92, 37, 36, 35, 33, 32, 31, 30,
          29, 25, 23, 21, 20, 19, 17, 16, 15,  40, 41, 42, 44, 45, 46, 47, 48, 52, 54, 56, 57, 58, 60,
          61, 62, 63, 64, 65, 67, 68, 69, 71,  73, 75, 76, 79, 80, 81, 83, 84, 85, 90, 89, 88, 87};
}

std::set<int> LabelledPins(const std::vector<std::string>& rows, const std::string& label, int pins) {
  std::set<int> labelled;
  for (int pin = 1; pin <= pins; ++pin)
    if (TimesBeside(rows, label, pin) > 0) labelled.insert(pin);
  return labelled;
}

TEST(PinoutDrawing, SupplyPinsAreVccOrGndAndTheUnconnectedPinsNc) {
  for (const Outline& o : AllOutlines()) {
    SCOPED_TRACE(std::string(o.number) + " " + o.package);
    const std::vector<std::string> rows = RowsOf(DevWritePinout(ModelOf(o.number), o.package, {}));
    const std::set<int> vcc = LabelledPins(rows, "VCC", o.pins);
    const std::set<int> gnd = LabelledPins(rows, "GND", o.pins);
    const std::set<int> nc = LabelledPins(rows, "NC", o.pins);
    std::set<int> supply = vcc;
    supply.insert(gnd.begin(), gnd.end());
    EXPECT_EQ(supply, SupplyPins(o.package));
    EXPECT_EQ(vcc.size(), gnd.size());
    std::set<int> expected_nc;
    if (std::string(o.number) == "7140" && o.pins == 100) {
      const std::set<int> used = Qzv7140UsedPins(o.package);
      ASSERT_EQ(used.size(), 68u);
      for (int pin = 1; pin <= o.pins; ++pin)
        if (!used.contains(pin) && !supply.contains(pin)) expected_nc.insert(pin);
      EXPECT_EQ(expected_nc.size(), 16u);
    }
    EXPECT_EQ(nc, expected_nc);
    if (std::string(o.number) != "7180") continue;
    // The QZV7180's packages: every pin is an I/O, a dedicated input or a supply pin.
    std::set<int> unlabelled;
    for (int pin = 1; pin <= o.pins; ++pin)
      if (!supply.contains(pin)) unlabelled.insert(pin);
    std::set<int> used;
    for (const PackageData& package : Qzv7180Device().package_data)
      if (package.name == o.package)
        for (const PackagePinRow& row : package.pins)
          if (row.pin != 0) used.insert(row.pin);
    EXPECT_EQ(unlabelled, used);
  }
}

TEST(PinoutDrawing, PackageNamesTheBuildDoesNotDrawGiveNoText) {
  const std::vector<fitkit::McSite> sites = {SiteAt(1, "A")};
  EXPECT_EQ(DevWritePinout(ModelOf("7180"), "PLCC44", sites), "");
  EXPECT_EQ(DevWritePinout(ModelOf("7120"), "PLCC68", sites), "");
  EXPECT_EQ(DevWritePinout(ModelOf("7180"), "DIP40", sites), "");
  EXPECT_EQ(DevWritePinout(ModelOf("7100"), "PLCC44", sites), "");
  EXPECT_EQ(DevWritePinout(ModelOf("7180"), "plcc68", sites),
            DevWritePinout(ModelOf("7180"), "PLCC68", sites));
}

TEST(PinoutDrawing, Plcc68RowOfPins17And53) {
  const std::vector<std::string> rows = RowsOf(DevWritePinout(ModelOf("7180"), "PLCC68", {}));
  const std::string row = "                 | 17            QZV7180               53 | VCC";
  int found = 0;
  for (const std::string& r : rows) found += r == row + std::string(160 - row.size(), ' ');
  EXPECT_EQ(found, 1);
}

}  // namespace drom::cpld::pinout_drawing_test
namespace drom::cpld::pinout_drawing_test {

std::string LongName(std::size_t length) {
  std::string name;
  for (std::size_t i = 0; i < length; ++i) name += static_cast<char>('a' + i % 26);
  return name;
}

std::string ColumnText(const std::vector<std::string>& rows, int column, int first_row, int count) {
  std::string text;
  for (int r = first_row; r < first_row + count; ++r)
    text += rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
  return text;
}

// A name of 200 characters on one pin of each side: every row keeps the canvas width, a
// right or bottom name is cut at the canvas's edge, a left or top name keeps its last
// characters.
TEST(PinoutDrawing, LongNamesOnEverySideStayInsideTheCanvas) {
  const std::string name = LongName(200);
  for (const Outline& o : AllOutlines()) {
    SCOPED_TRACE(std::string(o.number) + " " + o.package);
    const PinoutOutline& outline = *PinoutOutlineOf(o.package);
    std::vector<fitkit::McSite> sites;
    for (const PinSideRun& run : outline.sides) sites.push_back(SiteAt(run.first_pin, name));
    const std::vector<std::string> rows = RowsOf(DevWritePinout(ModelOf(o.number), o.package, sites));
    // A top name fills the first row on, a bottom one the last: the whole canvas is printed.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(PinoutCanvas::kRows));
    for (const std::string& row : rows) ASSERT_EQ(static_cast<int>(row.size()), o.width);
    const NamePlaces& at = outline.places;
    for (const PinSideRun& run : outline.sides) {
      const auto place = static_cast<std::size_t>(run.first_place);
      switch (run.side) {
        case PinSide::Right:
          EXPECT_EQ(rows[place].substr(static_cast<std::size_t>(at.right_column)),
                    name.substr(0, static_cast<std::size_t>(o.width - at.right_column)));
          break;
        case PinSide::Left:
          EXPECT_EQ(rows[place].substr(0, static_cast<std::size_t>(at.left_end_column)),
                    name.substr(name.size() - static_cast<std::size_t>(at.left_end_column)));
          break;
        case PinSide::Bottom:
          EXPECT_EQ(ColumnText(rows, run.first_place, at.bottom_row, PinoutCanvas::kRows - at.bottom_row),
                    name.substr(0, static_cast<std::size_t>(PinoutCanvas::kRows - at.bottom_row)));
          break;
        case PinSide::Top:
          EXPECT_EQ(ColumnText(rows, run.first_place, 0, at.top_end_row + 1),
                    name.substr(name.size() - static_cast<std::size_t>(at.top_end_row + 1)));
          break;
      }
    }
  }
}

// PLCC68 pin 1 stands on the top side, whose names end on row 12: a name of 13 characters
// is shown whole from the canvas's first row, a longer one keeps its last 13.
TEST(PinoutDrawing, TopNameKeepsItsLastCharacters) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {{"ABCDEFGHIJKLM", "ABCDEFGHIJKLM"}, {"ABCDEFGHIJKLMNOPQRST", "HIJKLMNOPQRST"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> rows =
        RowsOf(DevWritePinout(ModelOf("7180"), "PLCC68", {SiteAt(1, c.name)}));
    EXPECT_EQ(ColumnText(rows, 37, 0, 14), c.shown + "-");
  }
}

// Sites without a pin signal or without a pin draw nothing; a named pin's name replaces
// its supply label.
TEST(PinoutDrawing, OnlySitesWithPinAndSignalAreDrawn) {
  const std::string outline = DevWritePinout(ModelOf("7120"), "PLCC44", {});
  EXPECT_EQ(DevWritePinout(ModelOf("7120"), "PLCC44", {SiteAt(0, "BURIED"), SiteAt(4, "--")}), outline);
  const std::vector<std::string> rows = RowsOf(DevWritePinout(ModelOf("7120"), "PLCC44", {SiteAt(10, "X")}));
  EXPECT_EQ(TimesBeside(rows, "X", 10), 1);
  EXPECT_EQ(TimesBeside(rows, "GND", 10), 0);
}

PinoutCanvas CanvasWithText(std::initializer_list<int> rows) {
  PinoutCanvas canvas(20);
  for (int row : rows) canvas.PutAcross(row, 2, "r" + std::to_string(row));
  return canvas;
}

std::string RowText(int row) {
  std::string text(20, ' ');
  if (row >= 0) text.replace(2, std::to_string(row).size() + 1, "r" + std::to_string(row));
  return text + "\n";
}

TEST(PinoutCanvasExtent, OnlyTheFirstRunOfTextRowsIsPrintedWithUpToFourBlankRowsAbove) {
  using Runs = std::vector<std::pair<int, int>>;
  EXPECT_EQ(DevDrawingExtent(CanvasWithText({20, 21, 30})), (Runs{{16, 22}, {26, 31}}));
  EXPECT_EQ(PinoutCanvasText(CanvasWithText({20, 21, 30})),
            RowText(-1) + RowText(-1) + RowText(-1) + RowText(-1) + RowText(20) + RowText(21) + "\n\n");
  // Rows before the first are skipped.
  EXPECT_EQ(DevDrawingExtent(CanvasWithText({2, 3, 10})), (Runs{{-2, 4}, {6, 11}}));
  EXPECT_EQ(PinoutCanvasText(CanvasWithText({2, 3, 10})),
            RowText(-1) + RowText(-1) + RowText(2) + RowText(3) + "\n\n");
  // A run reaching the last row ends with the canvas.
  EXPECT_EQ(DevDrawingExtent(CanvasWithText({99})), (Runs{{95, 100}}));
  EXPECT_EQ(PinoutCanvasText(PinoutCanvas(20)), "");
  // Writes outside the canvas leave it blank.
  PinoutCanvas canvas(20);
  canvas.PutAcross(-1, 0, "x");
  canvas.PutDown(100, 0, "x");
  canvas.PutAcross(0, 20, "x");
  canvas.PutAcross(0, -5, "abcde");
  canvas.PutDown(-3, 1, "abc");
  EXPECT_EQ(PinoutCanvasText(canvas), "");
}

}  // namespace drom::cpld::pinout_drawing_test
namespace drom::cpld::pinout_drawing_test {

std::string RightTrimmed(const std::string& text) {
  std::string trimmed;
  for (const std::string& row : RowsOf(text)) trimmed += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
  return trimmed;
}

// Four blank rows, the top names, the outline, the bottom names down to the longest (rows
// without their trailing blanks).
constexpr std::string_view kPlcc44Golden = R"(



                                 R
                                 E
                           V     S     C  G
                           C     E     L  N
                           C     T     K  D
              --------------------------------------
             /    6  5  4  3  2  1 44 43 42 41 40   \
             | 7                                 39 |
             | 8                                 38 |
             | 9                                 37 |
         GND | 10                                36 |
             | 11                                35 | VCC
     DATA_IN | 12            QZV7120             34 |
             | 13          44-Lead PLCC          33 | CARRY_OUT
      COUNT0 | 14                                32 |
         VCC | 15                                31 |
             | 16                                30 | GND
             | 17                                29 |
             \   18 19 20 21 22 23 24 25 26 27 28   /
              --------------------------------------
                        L     G  V        Q
                        O     N  C        3
                        N     D  C
                        G
                        _
                        B
                        O
                        T
                        T
                        O
                        M
                        _
                        N
                        A
                        M
                        E
)";

TEST(PinoutDrawing, Plcc44OfTheQzv7120) {
  const std::vector<fitkit::McSite> sites = {
      SiteAt(1, "RESET"), SiteAt(43, "CLK"),       SiteAt(12, "DATA_IN"), SiteAt(14, "COUNT0"),
      SiteAt(26, "Q3"),   SiteAt(33, "CARRY_OUT"), SiteAt(0, "BURIED"),   SiteAt(20, "LONG_BOTTOM_NAME"),
      SiteAt(5, "--"),
  };
  const std::string text = DevWritePinout(ModelOf("7120"), "PLCC44", sites);
  for (const std::string& row : RowsOf(text)) EXPECT_EQ(row.size(), 100u);
  EXPECT_EQ(text.substr(text.size() - 3), "\n\n\n");
  EXPECT_EQ(RightTrimmed(text), kPlcc44Golden);
}

}  // namespace drom::cpld::pinout_drawing_test
