// The drawing's canvas: clipped writes and the extent of its text.
#include "fitters/cpld/drawing/pinout_canvas.hpp"

namespace drom::cpld {

// Holds the character grid that the drawing is written on and turns it into printed text. The
// writers and blankers all go through Put, the one place that checks bounds, so callers may pass
// places before or past the grid. Once drawing is done, PinoutCanvasText asks DevDrawingExtent
// which rows hold text and joins the rows of the first such run. The width must not be negative,
// because it is converted to an unsigned string length here.
PinoutCanvas::PinoutCanvas(int width)
    : width_(width), rows_(kRows, std::string(static_cast<std::size_t>(width), ' ')) {}

// The bounds test comes before the casts: a negative row or column turned into size_t would become
// a huge index.
void PinoutCanvas::Put(int row, int column, char c) {
  if (row < 0 || row >= kRows || column < 0 || column >= width_) return;
  rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = c;
}

// Clipping works per character, so a text that starts outside still shows its inner part: "ABCDE"
// at column -2 leaves "CDE" in columns 0 to 2.
void PinoutCanvas::PutAcross(int row, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) Put(row, column + static_cast<int>(i), text[i]);
}

void PinoutCanvas::PutDown(int row, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) Put(row + static_cast<int>(i), column, text[i]);
}

// Writes blanks through Put, so a count that runs past the edge is cut there, and a count of zero
// or less changes nothing.
void PinoutCanvas::BlankAcross(int row, int column, int count) {
  for (int i = 0; i < count; ++i) Put(row, column + i, ' ');
}

void PinoutCanvas::BlankDown(int row, int column, int count) {
  for (int i = 0; i < count; ++i) Put(row + i, column, ' ');
}

// Walks the rows once. The outer loop skips blank rows and the inner loop runs to the end of a
// block of text, so the blocks come out in order and do not overlap.
std::vector<std::pair<int, int>> DevDrawingExtent(const PinoutCanvas& canvas) {
  std::vector<std::pair<int, int>> runs;
  int row = 0;
  while (row < PinoutCanvas::kRows) {
    if (canvas.Row(row).find_first_not_of(' ') == std::string::npos) {
      ++row;
      continue;
    }
    const int first = row;
    while (row < PinoutCanvas::kRows && canvas.Row(row).find_first_not_of(' ') != std::string::npos) ++row;
    // The second number is exclusive. Text in rows 9 to 29 gives {5, 30}, and text that starts in
    // row 2 gives a first number of -2, which the caller has to clamp before it calls Row.
    runs.emplace_back(first - 4, row);
  }
  return runs;
}

std::string PinoutCanvasText(const PinoutCanvas& canvas) {
  const std::vector<std::pair<int, int>> runs = DevDrawingExtent(canvas);
  // This return has to come before runs.front(), which is undefined on an empty vector.
  if (runs.empty()) return {};
  std::string text;
  // Text below a wholly blank row belongs to a later run and is not printed, so names have to join
  // the outline without a blank row between them.
  for (int row = runs.front().first < 0 ? 0 : runs.front().first; row < runs.front().second; ++row)
    text += canvas.Row(row) + '\n';
  return text + "\n\n";
}

}  // namespace drom::cpld
