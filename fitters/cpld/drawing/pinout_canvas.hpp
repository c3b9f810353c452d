#pragma once
// The text canvas of the pin-out drawing: 100 rows of a build's width, filled with blanks,
// written by outline, labels and names. Every write is clipped to the canvas, so a name of
// any length, or one that starts before the first column or row, never leaves it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drom::cpld {

class PinoutCanvas {
 public:
  static constexpr int kRows = 100;

  explicit PinoutCanvas(int width);

  int Width() const { return width_; }
  const std::string& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }

  // One character; a place outside the canvas is left alone.
  void Put(int row, int column, char c);
  // The text left to right from (row, column), or top to bottom; the characters that fall
  // outside the canvas (before it or past it) are dropped.
  void PutAcross(int row, int column, std::string_view text);
  void PutDown(int row, int column, std::string_view text);
  // `count` blanks from (row, column) to the right or downward, within the canvas.
  void BlankAcross(int row, int column, int count);
  void BlankDown(int row, int column, int count);

 private:
  int width_;
  std::vector<std::string> rows_;
};

// The runs of canvas rows that hold a character other than a blank, in order: for each run
// its first row less 4 (which may be below 0) and the first blank row after it (kRows when
// the run reaches the last row).
std::vector<std::pair<int, int>> DevDrawingExtent(const PinoutCanvas& canvas);

// The printed drawing: the rows of the first run of DevDrawingExtent (rows before row 0
// skipped), each followed by "\n", then "\n\n". A blank canvas prints nothing.
std::string PinoutCanvasText(const PinoutCanvas& canvas);

}  // namespace drom::cpld
