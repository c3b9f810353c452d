#pragma once
// The arithmetic of the waveform window, without a window: twips to device pixels, the
// cell under a point, the zones of a cell that choose the letter a press sets, the points
// of each value symbol and the display rows of a document. Lengths are twips (1/1440
// inch); display rows and vectors count from 1; conversions to integers round to the
// nearest integer with halves to even.
#include <string>
#include <string_view>
#include <vector>

#include "waveform/document/document.hpp"

namespace drom::waveview {

// Grid and scale of one window.
struct GridMetrics {
  float gw = 400;            // lGridWidth: width of a vector column
  float gh = 400;            // lGridHeight: height of a display row
  double wave_height = 0.8;  // sngWaveHeight: the part of a row a waveform spans
};

// Rounds to the nearest integer, halves to even.
long RoundEven(double value);

// Which ruler numbers are written: every `step`-th vector from vector 1, so that numbers
// of `widest_px` pixels (the last vector's) keep a gap between them in cells of `cell_px`.
int RulerNumberStep(int widest_px, int cell_px);

// Twips to device pixels. The vertical factor is rounded to an integer first, as the
// painting primitives do.
int TwipsToPixelsX(double twips, double twips_per_pixel_x);
int TwipsToPixelsY(double twips, double twips_per_pixel_y);

// m: the margin between a level and the row's edge, (1 - wave_height) x gh.
float Margin(const GridMetrics& g);

// The display row and vector under a point: Int(y / gh) + 1, Int(x / gw) + 1.
struct CellPos {
  int row = 0;
  int vector = 0;
  friend bool operator==(const CellPos&, const CellPos&) = default;
};
CellPos CellAt(const GridMetrics& g, float x, float y);

// The lines of one cell (row r, vector v).
struct CellGeometry {
  float m, hm, d;  // margin of a level, width of a slanted edge, half-height of the Z band
  float yTop, yBot, yMid;
  float xL, xR;
};
CellGeometry CellLines(const GridMetrics& g, int row, int vector);

// The letter a left press at (x, y) in the cell (row, vector) sets.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};
char ZoneLetter(const GridMetrics& g, int row, int vector, float x, float y, Modifiers keys);

// One stroke of a symbol, in twips of the chart surface.
struct Point {
  float x, y;
};
struct Stroke {
  enum class Kind { Polyline, Polygon };
  Kind kind = Kind::Polyline;
  bool hatched = false;  // a polygon filled with a diagonal cross
  bool thin = false;     // always one pixel wide (the Z band)
  std::vector<Point> points;
};
// The strokes of the symbol of `actual` in the cell (row, vector); `prev` and `next` are
// the Actual letters of the neighbour cells ('\0' when there is none). A bus's cell is
// `actual` == 'B'. Letters without a symbol give no strokes.
std::vector<Stroke> SymbolStrokes(const GridMetrics& g, int row, int vector, char actual, char prev,
                                  char next);
inline constexpr char kBusSymbol = 'B';

// One display row: a signal shown by itself, or a member of a bus shown member by member.
struct DisplayRow {
  const wavedoc::cSignal* signal = nullptr;  // what the row shows
  const wavedoc::cSignal* bus = nullptr;     // the member's bus, or null
  int member = 0;                            // the member's 1-based position in its bus
  // The entry of the display list: the name, or "bus|member".
  std::string entry() const;
};
// The document's display rows in order: a displayed signal or bus takes one row, a bus
// shown member by member gives a row to each displayed member.
std::vector<DisplayRow> DisplayRows(const wavedoc::cSignals& collection);

// The range of rows and vectors that meet a viewport (x, y, width, height in twips),
// clipped to the document; empty ranges have first > last.
struct VisibleRange {
  int first_row = 1, last_row = 0;
  int first_vector = 1, last_vector = 0;
};
VisibleRange VisibleCells(const GridMetrics& g, float x, float y, float width, float height, int rows,
                          int vectors);

}  // namespace drom::waveview
