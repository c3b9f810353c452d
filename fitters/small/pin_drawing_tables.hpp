#pragma once
// The fixed data of the pin-out drawings: the rows of each package's template and where
// each pin's name goes.
#include <array>
#include <string_view>

#include "fitters/small/geometry.hpp"

namespace drom::small {

// Where a pin's name is drawn: right and left of the outline, place = the row; below and
// above it, place = the column of the last digit of the pin's number.
enum class DrawingSide { Right, Left, Bottom, Top };

struct DrawingPlace {
  DrawingSide side = DrawingSide::Right;
  int place = 0;
};

struct DrawingTemplate {
  // Rows 13-25: the outline with the pin numbers, which differ between the packages.
  std::array<std::string_view, 13> body;
  // [p]: where the name of pin p goes; [0] unused.
  std::array<DrawingPlace, kPinCount + 1> places;
};

// Row r of the drawing before any name goes in: the package's body for rows 13-25, the
// rows both packages share elsewhere (blank above row 9 and below row 29).
std::string_view TemplateRow(const DrawingTemplate& drawing, int row);

const DrawingTemplate& PlccDrawing();
const DrawingTemplate& TqfpDrawing();

}  // namespace drom::small
