// The window's arithmetic as tables: pixels, cells under points, the zones of a press,
// the points of the symbols and the display rows.
#include "waveform/view/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace drom::waveview {
namespace geometry_test {

TEST(Geometry, RoundsHalvesToEven) {
  const struct {
    double in;
    long out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.49, 2}, {2.51, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(RoundEven(c.in), c.out);
  }
}

TEST(Geometry, TwipsToPixels) {
  // The quotient is rounded with halves to even: 7.5 / 15 = 0.5 gives 0, while 22.5 / 15 = 1.5
  // gives 2.
  const struct {
    double twips, factor;
    int x, y;
  } cases[] = {
      {300, 15, 20, 20},   {7.5, 15, 0, 0},   {22.5, 15, 2, 2},
      {400, 15, 27, 27},   {100, 12.5, 8, 8},  // the vertical factor is rounded to 12 first: 100 / 12 = 8.33
      {150, 12.5, 12, 12},                     // 150 / 12.5 = 12; 150 / 12 = 12.5 -> 12
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.twips);
    EXPECT_EQ(TwipsToPixelsX(c.twips, c.factor), c.x);
    EXPECT_EQ(TwipsToPixelsY(c.twips, c.factor), c.y);
  }
}

// Ruler numbers keep a gap: one in each cell while they fit, else every step-th.
TEST(Geometry, RulerNumberStep) {
  // The step is the smallest whose cells hold the widest number plus 4 pixels. With cells of 27, a
  // width of 23 needs 27 and fits one cell, 24 needs 28 and takes two, and 51 needs 55, more than
  // two cells' 54, so three. A cell width of 0 gives step 1.
  const struct {
    int widest, cell, step;
  } cases[] = {{7, 27, 1},  {22, 27, 1}, {23, 27, 1}, {24, 27, 2},
               {29, 27, 2}, {36, 27, 2}, {51, 27, 3}, {30, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.widest) + " in " + std::to_string(c.cell));
    EXPECT_EQ(RulerNumberStep(c.widest, c.cell), c.step);
    EXPECT_GE(c.step * c.cell, c.cell > 0 ? c.widest + 4 : 0);
  }
}

TEST(Geometry, CellUnderPoint) {
  const GridMetrics g{300, 300, 0.8};
  // Points are given as x, y but cells as row, vector, both counted from 1. A border belongs to
  // the cell after it: x = 299 is still vector 1, x = 300 is vector 2. The point 1499, 600 lies in
  // vector 5 and row 3.
  const struct {
    float x, y;
    CellPos cell;
  } cases[] = {{0, 0, {1, 1}}, {299, 299, {1, 1}}, {300, 0, {1, 2}}, {0, 300, {2, 1}}, {1499, 600, {3, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(CellAt(g, c.x, c.y), c.cell);
  }
}

TEST(Geometry, CellLines) {
  // Width and height differ, so a mix-up of the two would show. Row 2 spans y 300 to 600; the
  // margin m is 0.2 x 300 = 60 and hm is half of it, which puts the limits at 360 and 540. Vector
  // 3 starts at 2 x 400 = 800.
  const GridMetrics g{400, 300, 0.8};
  const CellGeometry c = CellLines(g, 2, 3);
  EXPECT_FLOAT_EQ(c.m, 60);
  EXPECT_FLOAT_EQ(c.hm, 30);
  EXPECT_FLOAT_EQ(c.d, 30);
  EXPECT_FLOAT_EQ(c.yTop, 360);
  EXPECT_FLOAT_EQ(c.yBot, 540);
  EXPECT_FLOAT_EQ(c.yMid, 450);
  EXPECT_FLOAT_EQ(c.xL, 800);
  EXPECT_FLOAT_EQ(c.xR, 1200);
}

// The zones of a press in the cell (row 2, vector 3) of a 300 x 300 grid: the cell spans
// x 600..900 and y 300..600, the upper limit is 360, the lower 540, the middle line 750.
TEST(Geometry, ZoneTable) {
  const GridMetrics g{300, 300, 0.8};
  // The flags are shift, ctrl and alt, in that order.
  const Modifiers none, shift{true, false, false}, ctrl{false, true, false}, alt{false, false, true},
      ctrl_shift{true, true, false}, alt_ctrl{false, true, true}, shift_alt{true, false, true};
  // The border values belong to the outer zones and to the left half: y = 360 is still upper, 540
  // already lower, and x = 750 still left. There the side alone picks '1' or 'H', '0' or 'L',
  // whatever keys are held. In the middle zone the keys decide: none gives Z, shift X, ctrl '*'
  // even with shift, and alt P over both others.
  const struct {
    float x, y;
    Modifiers keys;
    char letter;
  } cases[] = {
      {601, 301, none, '1'},       {750, 360, none, '1'},  {751, 360, shift, 'H'},
      {899, 305, alt, 'H'},        {601, 540, none, '0'},  {750, 599, ctrl, '0'},
      {751, 540, none, 'L'},       {899, 599, shift, 'L'}, {700, 450, none, 'Z'},
      {800, 361, none, 'Z'},       {700, 539, shift, 'X'}, {800, 450, ctrl, '*'},
      {700, 450, ctrl_shift, '*'}, {700, 450, alt, 'P'},   {800, 450, alt_ctrl, 'P'},
      {800, 450, shift_alt, 'P'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(CellAt(g, c.x, c.y), (CellPos{2, 3}));
    EXPECT_EQ(ZoneLetter(g, 2, 3, c.x, c.y, c.keys), c.letter);
  }
}

// Keeps just the coordinates, so that they can be compared with the table; the drawing style of
// the strokes is checked separately.
std::vector<std::vector<Point>> points_of(const std::vector<Stroke>& strokes) {
  std::vector<std::vector<Point>> out;
  for (const Stroke& s : strokes) out.push_back(s.points);
  return out;
}

// Strokes and points must agree in number and order. The sizes are compared before the elements,
// which keeps the indexing within both lists.
bool same(const std::vector<std::vector<Point>>& a, const std::vector<std::vector<Point>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (std::size_t j = 0; j < a[i].size(); ++j) {
      // The margins come from single-precision fractions: 0.2 x 400 is 79.99999.
      if (std::fabs(a[i][j].x - b[i][j].x) > 0.01F || std::fabs(a[i][j].y - b[i][j].y) > 0.01F) return false;
    }
  }
  return true;
}

// Row 1, vector 2 of a 400 x 400 grid: xL 400, xR 800, yTop 80, yBot 320, yMid 200, hm 40.
TEST(Geometry, SymbolPoints) {
  const GridMetrics g{400, 400, 0.8};
  using P = std::vector<std::vector<Point>>;
  // The neighbours shape the ends of a level. A '1' beside '0' or '\0' slopes to the middle line,
  // y = 200, at the cell border; beside '1', 'C' or 'K' it runs flat at 80. A '0' runs flat at 320
  // beside 'L' or 'K' and slopes beside 'H' or '\0'. An unknown letter gives no strokes.
  const struct {
    char actual, prev, next;
    P points;
  } cases[] = {
      {'1', '0', '0', P{{{440, 80}, {760, 80}}, {{400, 200}, {440, 80}}, {{760, 80}, {800, 200}}}},
      {'H', 'C', '1', P{{{440, 80}, {760, 80}}, {{400, 80}, {440, 80}}, {{760, 80}, {800, 80}}}},
      {'1', '\0', 'K', P{{{440, 80}, {760, 80}}, {{400, 200}, {440, 80}}, {{760, 80}, {800, 80}}}},
      {'0', 'L', 'H', P{{{440, 320}, {760, 320}}, {{400, 320}, {440, 320}}, {{760, 320}, {800, 200}}}},
      {'L', 'K', '\0', P{{{440, 320}, {760, 320}}, {{400, 320}, {440, 320}}, {{760, 320}, {800, 200}}}},
      {'C', '0', '0', P{{{400, 200}, {500, 200}, {500, 80}, {700, 80}, {700, 200}, {800, 200}}}},
      {'K', '0', '0', P{{{400, 200}, {500, 200}, {500, 320}, {700, 320}, {700, 200}, {800, 200}}}},
      {'P', '0', '0', P{{{400, 200}, {500, 200}, {600, 80}, {600, 320}, {700, 200}, {800, 200}}}},
      {'X', '0', '0', P{{{400, 200}, {440, 80}, {760, 80}, {800, 200}, {760, 320}, {440, 320}}}},
      {'*', '0', '0', P{{{400, 200}, {440, 80}, {760, 80}, {800, 200}, {760, 320}, {440, 320}}}},
      {'Z', '0', '0',
       P{{{400, 200}, {440, 160}},
         {{440, 160}, {760, 160}},
         {{760, 160}, {800, 200}},
         {{400, 200}, {440, 240}},
         {{440, 240}, {760, 240}},
         {{760, 240}, {800, 200}}}},
      {kBusSymbol, '\0', '\0',
       P{{{400, 200},
          {450, 200},
          {500, 80},
          {700, 80},
          {750, 200},
          {800, 200},
          {750, 200},
          {700, 320},
          {500, 320},
          {450, 200}}}},
      {'?', '0', '0', P{}},
      {'\0', '0', '0', P{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.actual));
    const auto strokes = SymbolStrokes(g, 1, 2, c.actual, c.prev, c.next);
    EXPECT_TRUE(same(points_of(strokes), c.points));
    for (const Stroke& s : strokes) {
      // X and '*' share one closed outline and differ in the hatching alone; the bus symbol traces
      // its shape as a line, not a polygon.
      EXPECT_EQ(s.kind == Stroke::Kind::Polygon, c.actual == 'X' || c.actual == '*');
      EXPECT_EQ(s.hatched, c.actual == 'X');
      EXPECT_EQ(s.thin, c.actual == 'Z');
    }
  }
}

TEST(Geometry, DisplayRows) {
  // A displayed bus gives a single row. A bus that is not displayed gives a row for each displayed
  // member instead, written as bus|member, and a plain signal that is not displayed gives none.
  wavedoc::cSignals signals;
  signals.Add("CLK", true);
  wavedoc::cSignal& shown = signals.AddBus("Q", "Q1,Q0");
  shown.Displayed = true;
  wavedoc::cSignal& split = signals.AddBus("A", "A2,A1,A0");
  split.Displayed = false;
  for (wavedoc::cSignal& m : split.BusMembers) m.Displayed = true;
  split.BusMembers.Item("A1").Displayed = false;
  signals.Add("HIDDEN", false);
  std::vector<std::string> entries;
  for (const DisplayRow& row : DisplayRows(signals)) entries.push_back(row.entry());
  EXPECT_EQ(entries, (std::vector<std::string>{"CLK", "Q", "A|A2", "A|A0"}));
  // The member number is its one-based place in the bus, with hidden members counted: A0 is third
  // although A1 has no row.
  EXPECT_EQ(DisplayRows(signals)[3].member, 3);
}

TEST(Geometry, VisibleCells) {
  const GridMetrics g{300, 300, 0.8};
  // Cells that are partly in view count: a 300 x 300 view at 150, 150 touches rows and vectors 1
  // and 2. A cell that begins exactly at the view's end does not: 28800 / 300 = 96 is the last
  // vector, not 97. The range is cut at the document's size, so from vector 32701 on it ends at
  // 32767. Without cells the last index is 0, below the first, which makes the range empty.
  const struct {
    float x, y, w, h;
    int rows, vectors;
    VisibleRange r;
  } cases[] = {
      {0, 0, 28800, 16200, 300, 32767, {1, 54, 1, 96}},
      {300 * 32700, 0, 28800, 16200, 300, 32767, {1, 54, 32701, 32767}},
      {150, 150, 300, 300, 10, 10, {1, 2, 1, 2}},
      {0, 0, 28800, 16200, 3, 5, {1, 3, 1, 5}},
      {0, 0, 28800, 16200, 0, 0, {1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    const VisibleRange r = VisibleCells(g, c.x, c.y, c.w, c.h, c.rows, c.vectors);
    EXPECT_EQ(r.first_row, c.r.first_row);
    EXPECT_EQ(r.last_row, c.r.last_row);
    EXPECT_EQ(r.first_vector, c.r.first_vector);
    EXPECT_EQ(r.last_vector, c.r.last_vector);
  }
}

}  // namespace geometry_test
}  // namespace drom::waveview
