// The pin-out drawings: their size, the template's pin numbers and supply labels against
// the device's geometry, and where each side's names go.
#include "fitters/small/pin_drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/geometry.hpp"
#include "fitters/small/pin_drawing_tables.hpp"

namespace drom::small {
namespace pin_drawing_test {

std::vector<std::string> draw(int package, const PinNames& names) {
  return package == package::kTqfp ? DrawTqfpPinout(names) : DrawPlccPinout(names);
}

const DrawingTemplate& drawing_of(int package) {
  return package == package::kTqfp ? TqfpDrawing() : PlccDrawing();
}

// The characters of the drawing along a pin's name: across its row on the left and right,
// down its column above and below.
std::string name_cells(const std::vector<std::string>& rows, DrawingPlace at) {
  const auto place = static_cast<std::size_t>(at.place);
  std::string text;
  switch (at.side) {
    case DrawingSide::Right:
      return rows[place].substr(54, 12);
    case DrawingSide::Left:
      return rows[place].substr(0, 12);
    case DrawingSide::Bottom:
      for (std::size_t r = 27; r < 39; ++r) text += rows[r][place];
      return text;
    case DrawingSide::Top:
      for (std::size_t r = 0; r < 12; ++r) text += rows[r][place];
      return text;
  }
  return text;
}

TEST(PinDrawingTest, ThirtyNineRowsOfSixtySixCharacters) {
  PinNames none;
  PinNames long_names;
  PinNames mixed;
  for (int pin = 1; pin <= kPinCount; ++pin) {
    long_names[static_cast<std::size_t>(pin)] = "signal_" + std::to_string(pin) + "_long_name";
    if (pin % 3 == 0)
      mixed[static_cast<std::size_t>(pin)] = std::string(static_cast<std::size_t>(pin % 14), 'x');
  }
  for (int package : {package::kPlcc, package::kTqfp}) {
    for (const PinNames* names : {&none, &long_names, &mixed}) {
      SCOPED_TRACE(package);
      const std::vector<std::string> rows = draw(package, *names);
      ASSERT_EQ(rows.size(), 39u);
      for (const std::string& row : rows) EXPECT_EQ(row.size(), 66u) << row;
      // The text form: the same rows, each ended by one line end.
      const std::string text = PinoutText(package, *names);
      std::string joined;
      for (const std::string& row : rows) joined += row + "\n";
      EXPECT_EQ(text, joined);
    }
  }
}

// Each pin's number stands in the template next to its name's place, and the supply pins
// of the geometry have their labels there: the drawing and the device's table agree.
TEST(PinDrawingTest, TemplateAgreesWithTheGeometry) {
  for (int package : {package::kPlcc, package::kTqfp}) {
    SCOPED_TRACE(package);
    const Geometry& g = GeometryOf(package);
    const std::vector<std::string> rows = draw(package, PinNames{});
    for (int pin = 1; pin <= kPinCount; ++pin) {
      SCOPED_TRACE(pin);
      const DrawingPlace at = drawing_of(package).places[static_cast<std::size_t>(pin)];
      const auto place = static_cast<std::size_t>(at.place);
      const std::string number = std::to_string(pin);
      std::string shown;
      switch (at.side) {
        case DrawingSide::Left:  // "| 10" or "|  7": the number ends at column 16
          shown = rows[place].substr(15, 2);
          break;
        case DrawingSide::Right:  // "39 |": the number starts at column 49
          shown = rows[place].substr(49, 2);
          break;
        case DrawingSide::Top:
          shown = rows[13].substr(place - 1, 2);
          break;
        case DrawingSide::Bottom:
          shown = rows[25].substr(place - 1, 2);
          break;
      }
      EXPECT_EQ(shown, number.size() == 1 ? " " + number : number);
      std::string label = name_cells(rows, at);
      label.erase(0, label.find_first_not_of(' '));
      label.erase(label.find_last_not_of(' ') + 1);
      const bool vcc = std::find(g.vcc.begin(), g.vcc.end(), pin) != g.vcc.end();
      const bool gnd = std::find(g.gnd.begin(), g.gnd.end(), pin) != g.gnd.end();
      EXPECT_EQ(label, vcc ? "VCC" : gnd ? "GND" : "");
    }
  }
}

// A name goes outside its pin: its first 12 characters on the right and below, its last 12
// on the left and above, blank-filled; nothing else of the drawing changes.
TEST(PinDrawingTest, NamesBesideTheirPins) {
  struct Case {
    int package;
    int pin;
    const char* name;
    DrawingSide side;
    int place;
    const char* shown;  // along the name's place, outwards-in as the text reads
  } cases[] = {
      {package::kPlcc, 7, "abcdefghijklmno", DrawingSide::Left, 14, "defghijklmno"},
      {package::kPlcc, 17, "q", DrawingSide::Left, 24, "           q"},
      {package::kPlcc, 10, "over_gnd", DrawingSide::Left, 17, "    over_gnd"},
      {package::kPlcc, 39, "abcdefghijklmno", DrawingSide::Right, 14, "abcdefghijkl"},
      {package::kPlcc, 29, "q", DrawingSide::Right, 24, "q           "},
      {package::kPlcc, 1, "abcdefghijklmno", DrawingSide::Top, 33, "defghijklmno"},
      {package::kPlcc, 6, "q", DrawingSide::Top, 18, "           q"},
      {package::kPlcc, 40, "clk", DrawingSide::Top, 48, "         clk"},
      {package::kPlcc, 44, "oe", DrawingSide::Top, 36, "          oe"},
      {package::kPlcc, 18, "abcdefghijklmno", DrawingSide::Bottom, 18, "abcdefghijkl"},
      {package::kPlcc, 28, "q", DrawingSide::Bottom, 48, "q           "},
      {package::kTqfp, 1, "abcdefghijklmno", DrawingSide::Left, 14, "defghijklmno"},
      {package::kTqfp, 11, "q", DrawingSide::Left, 24, "           q"},
      {package::kTqfp, 12, "abcdefghijklmno", DrawingSide::Bottom, 18, "abcdefghijkl"},
      {package::kTqfp, 22, "q", DrawingSide::Bottom, 48, "q           "},
      {package::kTqfp, 23, "abcdefghijklmno", DrawingSide::Right, 24, "abcdefghijkl"},
      {package::kTqfp, 33, "q", DrawingSide::Right, 14, "q           "},
      {package::kTqfp, 34, "abcdefghijklmno", DrawingSide::Top, 48, "defghijklmno"},
      {package::kTqfp, 44, "q", DrawingSide::Top, 18, "           q"},
      {package::kTqfp, 41, "over_vcc", DrawingSide::Top, 27, "    over_vcc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.package) + " pin " + std::to_string(c.pin));
    const DrawingPlace at = drawing_of(c.package).places[static_cast<std::size_t>(c.pin)];
    EXPECT_EQ(at.side, c.side);
    EXPECT_EQ(at.place, c.place);
    PinNames names;
    names[static_cast<std::size_t>(c.pin)] = c.name;
    const std::vector<std::string> drawn = draw(c.package, names);
    EXPECT_EQ(name_cells(drawn, at), c.shown);
    // Everything but the name's 12 places is the template.
    std::vector<std::string> blank = draw(c.package, PinNames{});
    std::vector<std::string> rest = drawn;
    const auto place = static_cast<std::size_t>(at.place);
    for (std::size_t i = 0; i < 12; ++i) {
      switch (at.side) {
        case DrawingSide::Right:
          rest[place][54 + i] = blank[place][54 + i] = '#';
          break;
        case DrawingSide::Left:
          rest[place][i] = blank[place][i] = '#';
          break;
        case DrawingSide::Bottom:
          rest[27 + i][place] = blank[27 + i][place] = '#';
          break;
        case DrawingSide::Top:
          rest[i][place] = blank[i][place] = '#';
          break;
      }
    }
    EXPECT_EQ(rest, blank);
  }
}

}  // namespace pin_drawing_test
}  // namespace drom::small
