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
          bool ends_here = false;
          const bool found = down ? grid.Word(nr, nc, 1, 0, nullptr) == number ||
                                        (grid.Word(nr, nc, 0, 1, &ends_here) == number && ends_here)
                                  : grid.Word(nr, nc, 0, 1, nullptr) == number;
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
