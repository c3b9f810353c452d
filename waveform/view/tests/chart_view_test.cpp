// The chart's pixels on the offscreen platform at 15 twips per pixel and 300-twip cells:
// a cell is 20 x 20 pixels; in row r and vector v its high line is y = 20(r-1)+4, its
// middle y = 20r-10, its low line y = 20r-4 and its centre column x = 20(v-1)+10.
#include "waveform/view/chart_view.hpp"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/qt/tests/scratch.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::waveview {
namespace chart_view_test {

using wavedoc::cSignal;
using wavedoc::Document;
using wavedoc::Letter;

// A document of one signal a row; each row's text gives its cells, "." an empty cell.
void fill(Document& doc, const std::vector<std::string>& rows) {
  doc.nVectors = static_cast<std::int16_t>(rows.empty() ? 0 : rows[0].size());
  int k = 0;
  for (const std::string& letters : rows) {
    cSignal& s = doc.collSignals.Add(test_support::numbered("S", ++k), true);
    s.Vector.resize(letters.size());
    for (std::size_t v = 0; v < letters.size(); ++v) {
      if (letters[v] != '.') doc.SetValue(s, static_cast<int>(v), letters[v]);
    }
  }
}

struct Chart {
  Document doc;
  ChartSettings settings;
  std::unique_ptr<ChartView> view;

  explicit Chart(const std::vector<std::string>& rows, int width = 200, int height = 100) {
    settings.grid = GridMetrics{300, 300, 0.8};
    settings.show_grid = false;
    fill(doc, rows);
    view = std::make_unique<ChartView>(doc, settings);
    view->resize(width, height);
  }
  QImage image() {
    view->RowsChanged();
    return view->grab().toImage();
  }
  void save() { platform::qt::testing::save_screenshot(*view); }
};

Rgb rgb_at(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return MakeRgb(c.red(), c.green(), c.blue());
}

constexpr Rgb kBackground = MakeRgb(0, 0, 0);
const Palette kP;

// Each letter alone in vector 2 of row 1 (empty neighbours): what its centre column
// shows on the high, middle and low lines (1 lit in the letter's colour, 0 background,
// -1 either), and one more pixel that must be lit.
TEST(ChartView, EveryLetter) {
  const struct {
    char letter;
    Rgb color;
    int high, mid, low;
    int extra_x, extra_y;
  } cases[] = {
      {'1', kP.clrGreen, 1, 0, 0, 21, 6},  // slant up from the middle line
      {'H', kP.clrBlue, 1, 0, 0, 39, 8},   // slant down to the middle line
      {'0', kP.clrGreen, 0, 0, 1, 21, 14}, {'L', kP.clrBlue, 0, 0, 1, 39, 12},
      {'C', kP.clrWhite, 1, 0, 0, 22, 10},                                        // starts on the middle line
      {'K', kP.clrWhite, 0, 0, 1, 22, 10}, {'Z', kP.clrMagenta, 0, 0, 0, 30, 8},  // the band's upper edge
      {'X', kP.clrCyan, 1, -1, 1, 20, 10}, {'*', kP.clrBlue, 1, 0, 1, 20, 10},
      {'P', kP.clrWhite, 1, 1, 1, 22, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter));
    Chart chart({std::string(".") + c.letter + "."});
    const QImage image = chart.image();
    const int lines[] = {4, 10, 16};
    const int want[] = {c.high, c.mid, c.low};
    for (int i = 0; i < 3; ++i) {
      if (want[i] == -1) continue;
      EXPECT_EQ(rgb_at(image, 30, lines[i]), want[i] == 1 ? c.color : kBackground) << "line y=" << lines[i];
    }
    EXPECT_EQ(rgb_at(image, c.extra_x, c.extra_y), c.color);
    // Nothing outside the cell's columns and rows.
    for (int y = 0; y < 40; ++y) {
      EXPECT_EQ(rgb_at(image, 10, y), kBackground);
      EXPECT_EQ(rgb_at(image, 50, y), kBackground);
    }
    platform::qt::testing::save_screenshot(
        *chart.view, std::string("ChartView.Letter_") +
                         (c.letter == '*' ? std::string("star") : std::string(1, c.letter)));
  }
}

TEST(ChartView, HatchInsideXOnly) {
  for (const char letter : {'X', '*'}) {
    Chart chart({std::string(".") + letter + "."});
    const QImage image = chart.image();
    int lit = 0;
    for (int y = 7; y <= 13; ++y) {
      for (int x = 24; x <= 36; ++x) lit += rgb_at(image, x, y) != kBackground ? 1 : 0;
    }
    SCOPED_TRACE(std::string(1, letter));
    if (letter == 'X') {
      EXPECT_GT(lit, 5);
      EXPECT_LT(lit, 7 * 13);
    } else {
      EXPECT_EQ(lit, 0);
    }
  }
}

// Levels join their neighbours: flat between equal levels and after C or K, a slant
// towards the middle line otherwise and at the end of the row.
TEST(ChartView, LevelJoints) {
  Chart chart({"11H0C1"});
  const QImage image = chart.image();
  // Continuous high line from vector 1 to 3 across the cell borders.
  for (int x = 2; x < 58; ++x) EXPECT_EQ(rgb_at(image, x, 4), x < 40 ? kP.clrGreen : kP.clrBlue) << x;
  EXPECT_EQ(rgb_at(image, 59, 4), kBackground);   // H before 0 slants down
  EXPECT_EQ(rgb_at(image, 100, 4), kP.clrGreen);  // 1 after C starts flat
  EXPECT_EQ(rgb_at(image, 119, 9), kP.clrGreen);  // the last vector slants down to the middle line
  chart.save();
}

TEST(ChartView, ErrorColour) {
  const struct {
    char expected, actual;
    int y;  // the line the actual value's shape lies on
    Rgb color;
  } cases[] = {
      {'1', '0', 16, kP.clrRed},  {'H', 'L', 16, kP.clrRed}, {'*', '0', 16, kP.clrBlue},
      {'L', 'L', 16, kP.clrBlue}, {'Z', '1', 4, kP.clrRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.expected) + c.actual);
    Chart chart({"..."});
    cSignal& s = chart.doc.collSignals.Item(1);
    s.Vector[1].Expected = Letter::FromChar(c.expected);
    s.Vector[1].Actual = Letter::FromChar(c.actual);
    EXPECT_EQ(rgb_at(chart.image(), 30, c.y), c.color);
    platform::qt::testing::save_screenshot(
        *chart.view, std::string("ChartView.Error_") + (c.expected == '*' ? 's' : c.expected) + c.actual);
  }
}

TEST(ChartView, UnknownExpectedKeepsThePreviousColour) {
  Chart chart({"L0"});
  chart.doc.collSignals.Item(1).Vector[1].Expected = Letter::FromChar('q');
  const QImage image = chart.image();
  EXPECT_EQ(rgb_at(image, 30, 16), kP.clrBlue);
}

TEST(ChartView, BusRow) {
  Chart chart({"1"});
  chart.doc.nVectors = 2;
  chart.doc.collSignals.Item(1).Vector.resize(2);
  cSignal& bus = chart.doc.collSignals.AddBus("Q", "Q1,Q0");
  bus.Displayed = true;
  for (cSignal& s : chart.doc.collSignals) chart.doc.FillCells(s, '0');
  const QImage image = chart.image();
  EXPECT_EQ(rgb_at(image, 10, 24), kP.clrYellow);  // row 2: high line
  EXPECT_EQ(rgb_at(image, 10, 36), kP.clrYellow);  // low line
  EXPECT_EQ(rgb_at(image, 10, 30), kBackground);   // hollow
  EXPECT_EQ(rgb_at(image, 20, 30), kP.clrYellow);  // stubs meet at the cell border
  chart.save();
}

// The selected vector's two lines take the Selected Vector colour of the table (here an
// unusual one, so no other stroke can give it), over the grid and over the column's cells.
TEST(ChartView, GridAndSelection) {
  ColorTable colors = InitSignalColors();
  constexpr Rgb kSelected = MakeRgb(23, 171, 97);
  colors[ColorSignal].Color = MakeRgb(0, 0, 64);
  colors[ColorSel].Color = kSelected;
  const struct {
    bool grid;
    int sel;
    int x;
    Rgb want;
  } cases[] = {
      {true, -1, 20, MakeRgb(192, 192, 192)},
      {true, -1, 40, MakeRgb(192, 192, 192)},
      {false, -1, 20, MakeRgb(0, 0, 64)},
      {true, 2, 20, kSelected},
      {true, 2, 40, kSelected},
      {false, 2, 20, kSelected},
      {false, 2, 40, kSelected},
      {false, 2, 60, MakeRgb(0, 0, 64)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.grid << " " << c.sel << " " << c.x);
    Chart chart({"....", "...."});
    chart.settings.colors = &colors;
    chart.settings.show_grid = c.grid;
    chart.settings.sel_vector = c.sel;
    const QImage image = chart.image();
    EXPECT_EQ(rgb_at(image, c.x, 5), c.want);
    EXPECT_EQ(rgb_at(image, 5, 20), c.grid ? MakeRgb(192, 192, 192) : MakeRgb(0, 0, 64));
    if (c.want == kSelected) {
      // The whole height of the chart, across the rows' grid lines.
      for (int y = 0; y < image.height(); ++y) EXPECT_EQ(rgb_at(image, c.x, y), kSelected) << "y=" << y;
    }
    platform::qt::testing::save_screenshot(*chart.view, "ChartView.Grid_" + std::to_string(c.grid) + "_sel" +
                                                            std::to_string(c.sel) + "_x" +
                                                            std::to_string(c.x));
  }
}

// The lines stand over the column's cells: a level line of vector 2 meets them in the
// selection colour, and the cells between keep their own.
TEST(ChartView, SelectionLinesOverTheCells) {
  ColorTable colors = InitSignalColors();
  constexpr Rgb kSelected = MakeRgb(201, 47, 133);
  colors[ColorSel].Color = kSelected;
  Chart chart({"111"});
  chart.settings.colors = &colors;
  chart.settings.sel_vector = 2;
  const QImage image = chart.image();
  EXPECT_EQ(rgb_at(image, 20, 4), kSelected);
  EXPECT_EQ(rgb_at(image, 40, 4), kSelected);
  EXPECT_EQ(rgb_at(image, 30, 4), kP.clrGreen);
  chart.save();
}

int lit_in_column(const QImage& image, int x, int y0, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y) n += rgb_at(image, x, y) != kBackground ? 1 : 0;
  return n;
}

TEST(ChartView, WideSignals) {
  const struct {
    char letter;
    int y;
    int thin, wide;
  } cases[] = {{'1', 4, 1, 2}, {'0', 16, 1, 2}, {'Z', 8, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter));
    for (const bool wide : {false, true}) {
      Chart chart({std::string(".") + c.letter + "."});
      chart.settings.wide = wide;
      EXPECT_EQ(lit_in_column(chart.image(), 30, c.y - 2, c.y + 2), wide ? c.wide : c.thin);
      platform::qt::testing::save_screenshot(
          *chart.view, std::string("ChartView.Wide_") + c.letter + (wide ? "_on" : "_off"));
    }
  }
}

// A document of 32,767 vectors and 300 rows: only the cells in view are painted, at any
// scroll position.
TEST(ChartView, PaintsOnlyVisibleCells) {
  Chart chart({}, 400, 300);
  chart.doc.nVectors = 32767;
  for (int k = 1; k <= 300; ++k) {
    cSignal& s = chart.doc.collSignals.Add(test_support::numbered("S", k), true);
    chart.doc.FillCells(s, k % 2 == 0 ? '1' : '0');
  }
  chart.doc.collSignals.Item(1).Vector[32000 - 1] = {Letter::FromChar('H'), Letter::FromChar('H')};
  chart.view->RowsChanged();
  chart.view->ScrollTo(1, 32000);
  const QImage image = chart.view->grab().toImage();
  EXPECT_LE(chart.view->painted_cells(), (300 / 20 + 3) * (400 / 20 + 3));
  EXPECT_EQ(rgb_at(image, 10, 4), kP.clrBlue);    // vector 32000 at the left edge
  EXPECT_EQ(rgb_at(image, 30, 16), kP.clrGreen);  // vector 32001 of row 1 is low
  chart.view->ScrollTo(299, 32767 - 5);
  const QImage end = chart.view->grab().toImage();
  EXPECT_EQ(rgb_at(end, 10, 16), kP.clrGreen);  // row 299 is low
  EXPECT_EQ(rgb_at(end, 10, 24), kP.clrGreen);  // row 300 is high
  EXPECT_EQ(rgb_at(end, 10, 4), kBackground);
  EXPECT_EQ(rgb_at(end, 10, 36), kBackground);
  EXPECT_EQ(rgb_at(end, 10, 50), kBackground);   // below the last row
  EXPECT_EQ(rgb_at(end, 130, 10), kBackground);  // past the last vector
  chart.save();
}

TEST(ChartView, CellRectsAndTwips) {
  Chart chart({"....", "...."});
  EXPECT_EQ(chart.view->CellRect(2, 3), QRect(QPoint(40, 20), QPoint(60, 40)));
  chart.view->ScrollTo(2, 3);
  EXPECT_EQ(chart.view->CellRect(2, 3), QRect(QPoint(0, 0), QPoint(20, 20)));
  EXPECT_FLOAT_EQ(chart.view->TwipsX(10), 750);
  EXPECT_FLOAT_EQ(chart.view->TwipsY(10), 450);
  EXPECT_EQ(chart.view->visible_vectors(), 10);
  EXPECT_EQ(chart.view->visible_rows(), 5);
}

}  // namespace chart_view_test
}  // namespace drom::waveview
