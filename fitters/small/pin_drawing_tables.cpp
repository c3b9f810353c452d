// The templates and name places of the PLCC44 and TQFP44 pin-out drawings. The name places
// are given as runs of pins along one side (first pin, last pin, side, first place, step),
// as a package's pins run around its outline.
#include "fitters/small/pin_drawing_tables.hpp"

namespace drom::small {
namespace {

// Holds the two 66-column drawings and the name place of each pin as constants worked out at
// compile time. TemplateRow picks each row from the template's own body, from the rows both
// packages share, or from this blank row. places_of turns the short side runs into a table indexed
// by pin number, and a static_assert stops the build when a row has the wrong width. The pin
// numbers printed in the bodies and the runs must change together, since nothing here compares
// them.
constexpr std::string_view kBlankRow = "                                                                  ";

// Rows 9-12 (the supply labels above the outline and its top edge) and 26-29 (its bottom
// edge and the supply labels below it) are the same in both packages.
constexpr std::array<std::string_view, 4> kRowsAbove = {
    "                           V              G                       ",
    "                           C              N                       ",
    "                           C              D                       ",
    "               ____________________________________               ",
};
// Each doubled backslash is one character, so such a literal looks a column too wide in the
// source. The labels stand at columns 30 and 33, which are pins 22 and 23 of PLCC44 and pins 16
// and 17 of TQFP44, so one set of rows serves both.
constexpr std::array<std::string_view, 4> kRowsBelow = {
    "              \\____________________________________/              ",
    "                              G  V                                ",
    "                              N  C                                ",
    "                              D  C                                ",
};
constexpr int kFirstRowAbove = 9;
// The 13 body rows fill the gap up to kFirstRowBelow exactly (13 + 13 = 26); a body of another
// size would have to move that bound too.
constexpr int kFirstBodyRow = 13;
constexpr int kFirstRowBelow = 26;

// Pin first_pin + k goes to first_place + k * step. The step is negative where pin numbers fall as
// the row or column grows.
struct PlaceRun {
  int first_pin;
  int last_pin;
  DrawingSide side;
  int first_place;
  int step;
};

template <std::size_t N>
constexpr std::array<DrawingPlace, kPinCount + 1> places_of(const std::array<PlaceRun, N>& runs) {
  // A pin that no run covers keeps the default place, row 0 on the right side, so a package's runs
  // must cover 1-44 between them.
  std::array<DrawingPlace, kPinCount + 1> places{};
  for (const PlaceRun& run : runs)
    for (int pin = run.first_pin; pin <= run.last_pin; ++pin)
      places[static_cast<std::size_t>(pin)] = {run.side, run.first_place + (pin - run.first_pin) * run.step};
  return places;
}

// The top side needs two runs because the numbering wraps there: pin 1 is at column 33 and pin 6
// at 33 - 5 * 3 = 18, while pin 44 is at 48 - 4 * 3 = 36, the next place to the right of pin 1.
constexpr DrawingTemplate kPlccDrawing = {
    {
        "              /   6  5  4  3  2  1 44 43 42 41 40  \\              ",
        "             |  7                                39 |             ",
        "             |  8                                38 |             ",
        "             |  9                                37 |             ",
        "         GND | 10                                36 |             ",
        "             | 11                                35 | VCC         ",
        "             | 12            QZV7100             34 |             ",
        "             | 13             PLCC               33 |             ",
        "             | 14                                32 |             ",
        "         VCC | 15                                31 |             ",
        "             | 16                                30 | GND         ",
        "             | 17                                29 |             ",
        "             |   18 19 20 21 22 23 24 25 26 27 28   |             ",
    },
    places_of(std::array<PlaceRun, 5>{{
        {1, 6, DrawingSide::Top, 33, -3},
        {7, 17, DrawingSide::Left, 14, 1},
        {18, 28, DrawingSide::Bottom, 18, 3},
        {29, 39, DrawingSide::Right, 24, -1},
        {40, 44, DrawingSide::Top, 48, -3},
    }}),
};

// Pin 1 is at the top of the left side here, so one run per side is enough. The right side counts
// upwards: pin 23 is at row 24, pin 33 at 24 - 10 = 14.
constexpr DrawingTemplate kTqfpDrawing = {
    {
        "              /  44 43 42 41 40 39 38 37 36 35 34  \\              ",
        "             |  1                                33 |             ",
        "             |  2                                32 |             ",
        "             |  3                                31 |             ",
        "         GND |  4                                30 |             ",
        "             |  5                                29 | VCC         ",
        "             |  6            QZV7100             28 |             ",
        "             |  7             TQFP               27 |             ",
        "             |  8                                26 |             ",
        "         VCC |  9                                25 |             ",
        "             | 10                                24 | GND         ",
        "             | 11                                23 |             ",
        "             |   12 13 14 15 16 17 18 19 20 21 22   |             ",
    },
    places_of(std::array<PlaceRun, 4>{{
        {1, 11, DrawingSide::Left, 14, 1},
        {12, 22, DrawingSide::Bottom, 18, 3},
        {23, 33, DrawingSide::Right, 24, -1},
        {34, 44, DrawingSide::Top, 48, -3},
    }}),
};

// Right-side names are written over columns 54-65, so a shorter row would not hold them. A body
// row left out of the initializer is an empty view and fails here as well.
constexpr bool rows_are_66_wide(const DrawingTemplate& drawing) {
  for (std::string_view row : drawing.body)
    if (row.size() != kBlankRow.size()) return false;
  for (std::string_view row : kRowsAbove)
    if (row.size() != kBlankRow.size()) return false;
  for (std::string_view row : kRowsBelow)
    if (row.size() != kBlankRow.size()) return false;
  return kBlankRow.size() == 66;
}
static_assert(rows_are_66_wide(kPlccDrawing) && rows_are_66_wide(kTqfpDrawing));

}  // namespace

// Row numbers outside the three bands, negative ones included, give the blank row. The views point
// at string literals, so they stay valid for the whole run.
std::string_view TemplateRow(const DrawingTemplate& drawing, int row) {
  if (row >= kFirstRowAbove && row < kFirstBodyRow)
    return kRowsAbove[static_cast<std::size_t>(row - kFirstRowAbove)];
  if (row >= kFirstBodyRow && row < kFirstRowBelow)
    return drawing.body[static_cast<std::size_t>(row - kFirstBodyRow)];
  if (row >= kFirstRowBelow && row < kFirstRowBelow + 4)
    return kRowsBelow[static_cast<std::size_t>(row - kFirstRowBelow)];
  return kBlankRow;
}

const DrawingTemplate& PlccDrawing() { return kPlccDrawing; }
const DrawingTemplate& TqfpDrawing() { return kTqfpDrawing; }

}  // namespace drom::small
