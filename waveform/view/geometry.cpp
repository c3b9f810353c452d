/*
 * Turns grid measures into cell positions, press letters, strokes and row lists, without keeping
 * any state between calls. CellLines and ZoneLetter both place the levels with Margin, so a press
 * zone ends exactly where the level is drawn. SymbolStrokes builds on CellLines and works in
 * twips; callers convert its points to pixels. DisplayRows fixes the row numbering that the other
 * functions take as their 1-based row.
 */
#include "waveform/view/geometry.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace drom::waveview {

long RoundEven(double value) {
  // The current rounding mode is to nearest, halves to even, unless someone changed it.
  const int old = std::fegetround();
  // lrint follows the current rounding mode, so it is set for this one call and then put back for
  // the caller. 2.5 gives 2 and 3.5 gives 4.
  std::fesetround(FE_TONEAREST);
  const long r = std::lrint(value);
  std::fesetround(old);
  return r;
}

int RulerNumberStep(int widest_px, int cell_px) {
  constexpr int kGap = 4;  // pixels between two numbers
  if (cell_px <= 0) return 1;
  // Division rounded up: numbers 30 pixels wide in cells of 27 give (30 + 4 + 26) / 27 = 2, so
  // every second number is written.
  return std::max(1, (widest_px + kGap + cell_px - 1) / cell_px);
}

int TwipsToPixelsX(double twips, double twips_per_pixel_x) {
  return static_cast<int>(RoundEven(twips / twips_per_pixel_x));
}

int TwipsToPixelsY(double twips, double twips_per_pixel_y) {
  // 14.4 twips per pixel counts as 14 here. A factor below one half rounds to 0 and is replaced by
  // 1 to avoid dividing by zero.
  const double factor = static_cast<double>(RoundEven(twips_per_pixel_y));
  return static_cast<int>(RoundEven(twips / (factor > 0 ? factor : 1)));
}

float Margin(const GridMetrics& g) {
  // Worked out in double and kept in single precision: 0.2 x 400 is then exactly 80.
  return static_cast<float>((1.0 - g.wave_height) * static_cast<double>(g.gh));
}

CellPos CellAt(const GridMetrics& g, float x, float y) {
  // floor rather than a plain cast, so a point left of or above the chart gives 0 or less instead
  // of cell 1. A point on a border belongs to the later cell: with gh 400, y 399 is row 1 and y
  // 400 is row 2.
  return {static_cast<int>(std::floor(y / g.gh)) + 1, static_cast<int>(std::floor(x / g.gw)) + 1};
}

CellGeometry CellLines(const GridMetrics& g, int row, int vector) {
  CellGeometry c{};
  // With the default grid the margin is 80, hm and d are 40, and row 2 has its top level at 480,
  // its middle at 600 and its bottom level at 720.
  c.m = Margin(g);
  c.hm = c.m / 2;
  c.d = g.gh / 10;
  c.yTop = static_cast<float>(row - 1) * g.gh + c.m;
  c.yBot = static_cast<float>(row) * g.gh - c.m;
  c.yMid = static_cast<float>(row) * g.gh - g.gh / 2;
  c.xL = static_cast<float>(vector - 1) * g.gw;
  c.xR = static_cast<float>(vector) * g.gw;
  return c;
}

char ZoneLetter(const GridMetrics& g, int row, int vector, float x, float y, Modifiers keys) {
  const float m = Margin(g);
  const float t = static_cast<float>(row - 1) * g.gh + m;
  const float b = static_cast<float>(row) * g.gh - m;
  const float xc = static_cast<float>(vector - 1) * g.gw + g.gw / 2;
  const bool left = x <= xc;
  // The bands above and below the levels are tested first, so the keys count only between the
  // levels. There Alt wins over Ctrl and Ctrl over Shift. The centre line itself belongs to the
  // left half.
  if (y <= t) return left ? '1' : 'H';
  if (y >= b) return left ? '0' : 'L';
  if (keys.alt) return 'P';
  if (keys.ctrl) return '*';
  if (keys.shift) return 'X';
  return 'Z';
}

namespace {

bool is_one_of(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }

Stroke line(Point a, Point b) { return {Stroke::Kind::Polyline, false, false, {a, b}}; }

// A level at y with its joints: flat towards a neighbour at the same level, else a slant
// from or to the middle line.
void level(std::vector<Stroke>& out, const CellGeometry& c, float y, bool flat_left, bool flat_right) {
  out.push_back(line({c.xL + c.hm, y}, {c.xR - c.hm, y}));
  // A slanted joint stops on the middle line at the cell's edge. A 0 followed by a 1 therefore
  // meets in one point: the left cell climbs to yMid at its xR and the right cell goes on from
  // yMid at its xL.
  out.push_back(flat_left ? line({c.xL, y}, {c.xL + c.hm, y}) : line({c.xL, c.yMid}, {c.xL + c.hm, y}));
  out.push_back(flat_right ? line({c.xR - c.hm, y}, {c.xR, y}) : line({c.xR - c.hm, y}, {c.xR, c.yMid}));
}

}  // namespace

std::vector<Stroke> SymbolStrokes(const GridMetrics& g, int row, int vector, char actual, char prev,
                                  char next) {
  const CellGeometry c = CellLines(g, row, vector);
  const float q = g.gw / 4;
  const float e = g.gw / 8;
  std::vector<Stroke> out;
  switch (actual) {
    case 'C':
    case 'K': {
      const float y = actual == 'C' ? c.yTop : c.yBot;
      out.push_back({Stroke::Kind::Polyline,
                     false,
                     false,
                     {{c.xL, c.yMid},
                      {c.xL + q, c.yMid},
                      {c.xL + q, y},
                      {c.xR - q, y},
                      {c.xR - q, c.yMid},
                      {c.xR, c.yMid}}});
      break;
    }
    case '1':
    case 'H':
      // A missing neighbour ('\0') is in no set, so the first and last cells of a signal slant at
      // their outer ends.
      level(out, c, c.yTop, is_one_of(prev, "1HKC"), is_one_of(next, "1HKC"));
      break;
    case '0':
    case 'L':
      level(out, c, c.yBot, is_one_of(prev, "0LKC"), is_one_of(next, "0LKC"));
      break;
    case 'Z': {
      const std::vector<std::pair<Point, Point>> lines = {
          {{c.xL, c.yMid}, {c.xL + c.hm, c.yMid - c.d}},
          {{c.xL + c.hm, c.yMid - c.d}, {c.xR - c.hm, c.yMid - c.d}},
          {{c.xR - c.hm, c.yMid - c.d}, {c.xR, c.yMid}},
          {{c.xL, c.yMid}, {c.xL + c.d, c.yMid + c.d}},
          {{c.xL + c.hm, c.yMid + c.d}, {c.xR - c.hm, c.yMid + c.d}},
          {{c.xR - c.hm, c.yMid + c.d}, {c.xR, c.yMid}},
      };
      // Every segment is a stroke of its own, and each needs the thin flag because line() leaves
      // it off.
      for (const auto& [a, b] : lines) {
        Stroke s = line(a, b);
        s.thin = true;
        out.push_back(s);
      }
      break;
    }
    case 'X':
    case '*':
      // Both letters share this hexagon; only 'X' is hatched, '*' stays an outline.
      out.push_back({Stroke::Kind::Polygon,
                     actual == 'X',
                     false,
                     {{c.xL, c.yMid},
                      {c.xL + c.hm, c.yTop},
                      {c.xR - c.hm, c.yTop},
                      {c.xR, c.yMid},
                      {c.xR - c.hm, c.yBot},
                      {c.xL + c.hm, c.yBot}}});
      break;
    case 'P':
      out.push_back({Stroke::Kind::Polyline,
                     false,
                     false,
                     {{c.xL, c.yMid},
                      {c.xL + q, c.yMid},
                      {c.xL + g.gw / 2, c.yTop},
                      {c.xL + g.gw / 2, c.yBot},
                      {c.xR - q, c.yMid},
                      {c.xR, c.yMid}}});
      break;
    case kBusSymbol:
      // One line draws the lead-ins and the hexagon: along the top to the right edge, back over
      // the right lead-in, then along the bottom to the point where the left lead-in ended.
      out.push_back({Stroke::Kind::Polyline,
                     false,
                     false,
                     {{c.xL, c.yMid},
                      {c.xL + e, c.yMid},
                      {c.xL + q, c.yTop},
                      {c.xR - q, c.yTop},
                      {c.xR - e, c.yMid},
                      {c.xR, c.yMid},
                      {c.xR - e, c.yMid},
                      {c.xR - q, c.yBot},
                      {c.xL + q, c.yBot},
                      {c.xL + e, c.yMid}}});
      break;
    default:
      break;
  }
  return out;
}

std::string DisplayRow::entry() const {
  return bus == nullptr ? signal->Name : bus->Name + "|" + signal->Name;
}

std::vector<DisplayRow> DisplayRows(const wavedoc::cSignals& collection) {
  std::vector<DisplayRow> rows;
  for (const wavedoc::cSignal& s : collection) {
    // A displayed bus hides its members, whatever their own flags say. The rows keep pointers into
    // the collection, so they must be rebuilt after signals are added, removed or moved.
    if (s.Displayed) {
      rows.push_back({&s, nullptr, 0});
    } else if (s.Bus) {
      int k = 0;
      for (const wavedoc::cSignal& member : s.BusMembers) {
        // Hidden members are counted too: with the second of three hidden, the rows carry
        // positions 1 and 3.
        ++k;
        if (member.Displayed) rows.push_back({&member, &s, k});
      }
    }
  }
  return rows;
}

VisibleRange VisibleCells(const GridMetrics& g, float x, float y, float width, float height, int rows,
                          int vectors) {
  VisibleRange r;
  r.first_row = std::max(1, static_cast<int>(std::floor(y / g.gh)) + 1);
  // A row that only touches the lower edge is left out: with gh 400, y 300 and height 500, the
  // bottom is 800 and the range is rows 1 to 2. With no rows the last row is 0, below the first.
  r.last_row = std::min(rows, static_cast<int>(std::ceil((y + height) / g.gh)));
  r.first_vector = std::max(1, static_cast<int>(std::floor(x / g.gw)) + 1);
  r.last_vector = std::min(vectors, static_cast<int>(std::ceil((x + width) / g.gw)));
  return r;
}

}  // namespace drom::waveview
