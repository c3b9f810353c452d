/*
 * Draws the waveform chart: background, grid, one symbol per cell and the lines around the
 * selected vector. The document and settings are held by reference and read at paint time, while
 * the display rows are a cached list that RowsChanged rebuilds. Scrolling just changes the first
 * row and vector; chart coordinates stay in twips and are shifted when converted to pixels. The
 * Draw methods paint nothing themselves: they invalidate an area, and paintEvent then redraws the
 * cells that meet it.
 */
#include "waveform/view/chart_view.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace drom::waveview {

namespace {

char actual_of(const wavedoc::cSignal& s, int vector) {
  // Position 0 and positions past the end give a zero character, so the first and last cells can
  // ask for a neighbour without a check of their own.
  if (vector < 1 || vector > static_cast<int>(s.Vector.size())) return '\0';
  const wavedoc::Letter a = s.Vector[static_cast<std::size_t>(vector - 1)].Actual;
  return a.is_bus() ? kBusSymbol : a.ch();
}

}  // namespace

ChartView::ChartView(const wavedoc::Document& doc, const ChartSettings& settings, QWidget* parent)
    : QWidget(parent), doc_(doc), settings_(settings) {
  // Qt does not clear the background with this attribute, so paintEvent has to fill the whole
  // exposed area first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Delivers pointer moves even with no button held.
  setMouseTracking(true);
  RowsChanged();
}

void ChartView::RowsChanged() {
  // paintEvent follows the signal pointers in these rows, so they must be rebuilt after a change
  // to the signal list and before the next paint.
  rows_ = DisplayRows(doc_.collSignals);
  update();
}

void ChartView::ScrollTo(int first_row, int first_vector) {
  // Held to at least 1 but not to the size of the document; scrolling past the end shows empty
  // cells.
  first_row_ = std::max(1, first_row);
  first_vector_ = std::max(1, first_vector);
  update();
}

int ChartView::visible_rows() const {
  // The scroll offset cancels out in the difference, leaving the pixel height of a row. At least 1
  // avoids a division by zero. Partly visible rows do not count: a height of 100 with rows of 26
  // gives 3.
  const int cell = std::max(1, PixelY(settings_.grid.gh) - PixelY(0));
  return height() / cell;
}

int ChartView::visible_vectors() const {
  const int cell = std::max(1, PixelX(settings_.grid.gw) - PixelX(0));
  return width() / cell;
}

Rgb ChartView::Color(int entry) const {
  // Without a table in the settings, the shared one is used.
  const ColorTable& t = settings_.colors != nullptr ? *settings_.colors : SignalColors();
  return t[static_cast<std::size_t>(entry)].Color;
}

// A chart coordinate in twips to a widget pixel: the document's pixel less the pixel of
// the scroll position, so the cells keep their pixel widths wherever the chart is scrolled.
int ChartView::PixelX(float twips) const {
  const float origin = static_cast<float>(first_vector_ - 1) * settings_.grid.gw;
  return TwipsToPixelsX(twips, settings_.twips_per_pixel_x) -
         TwipsToPixelsX(origin, settings_.twips_per_pixel_x);
}

int ChartView::PixelY(float twips) const {
  const float origin = static_cast<float>(first_row_ - 1) * settings_.grid.gh;
  return TwipsToPixelsY(twips, settings_.twips_per_pixel_y) -
         TwipsToPixelsY(origin, settings_.twips_per_pixel_y);
}

float ChartView::TwipsX(int px) const {
  // The way back from pixel to chart. With gw 300, 15 twips per pixel and first_vector_ 3, pixel
  // 20 lies at 600 + 300 = 900 twips.
  return static_cast<float>(first_vector_ - 1) * settings_.grid.gw +
         static_cast<float>(px * settings_.twips_per_pixel_x);
}

float ChartView::TwipsY(int py) const {
  // Unlike in TwipsX, the scale is rounded to a whole number before it is multiplied.
  return static_cast<float>(first_row_ - 1) * settings_.grid.gh +
         static_cast<float>(py * static_cast<double>(RoundEven(settings_.twips_per_pixel_y)));
}

QRect ChartView::CellRect(int row, int vector) const {
  const GridMetrics& g = settings_.grid;
  const int x0 = PixelX(static_cast<float>(vector - 1) * g.gw);
  const int x1 = PixelX(static_cast<float>(vector) * g.gw);
  const int y0 = PixelY(static_cast<float>(row - 1) * g.gh);
  const int y1 = PixelY(static_cast<float>(row) * g.gh);
  // A QRect made from two points includes both, so the rectangle covers the edge pixels it shares
  // with the next row and column.
  return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

void ChartView::DrawSignalVector(int row, int vector) {
  QRect r = CellRect(row, vector);
  // Neighbours are included because a symbol's strokes depend on the letters beside it; changing
  // one cell can alter how the next ones look. The extra 2 pixels take in strokes that reach over
  // the edge.
  if (vector > 1) r = r.united(CellRect(row, vector - 1));
  if (vector < doc_.nVectors) r = r.united(CellRect(row, vector + 1));
  update(r.adjusted(-2, -2, 2, 2));
}

void ChartView::DrawSignal(int row) {
  // The vector does not matter here: the area spans the full width and takes just top and height
  // from the cell.
  const QRect r = CellRect(row, first_vector_);
  update(QRect(0, r.top() - 2, width(), r.height() + 4));
}

void ChartView::DrawVector(int vector) {
  const QRect r = CellRect(first_row_, vector);
  update(QRect(r.left() - 2, 0, r.width() + 4, height()));
}

void ChartView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect exposed = event->rect();
  p.fillRect(exposed, qcolor(Color(ColorSignal)));
  const GridMetrics& g = settings_.grid;

  // The cells that meet the exposed area (one more on each side: their strokes may reach
  // a pixel over the edge).
  const float x0 = TwipsX(exposed.left()) - g.gw;
  const float y0 = TwipsY(exposed.top()) - g.gh;
  const float x1 = TwipsX(exposed.right() + 1) + g.gw;
  const float y1 = TwipsY(exposed.bottom() + 1) + g.gh;
  const VisibleRange range =
      VisibleCells(g, std::max(0.0F, x0), std::max(0.0F, y0), x1 - std::max(0.0F, x0),
                   y1 - std::max(0.0F, y0), static_cast<int>(rows_.size()), doc_.nVectors);

  if (settings_.show_grid) {
    p.setPen(QPen(qcolor(Color(ColorGrid)), 1));
    const int first_line = std::max(1, static_cast<int>(std::max(0.0F, x0) / g.gw));
    for (int i = first_line; static_cast<float>(i) * g.gw <= x1; ++i) {
      const int x = PixelX(static_cast<float>(i) * g.gw);
      p.drawLine(x, exposed.top(), x, exposed.bottom());
    }
    const int first_hline = std::max(1, static_cast<int>(std::max(0.0F, y0) / g.gh));
    for (int j = first_hline; static_cast<float>(j) * g.gh <= y1; ++j) {
      const int y = PixelY(static_cast<float>(j) * g.gh);
      p.drawLine(exposed.left(), y, exposed.right(), y);
    }
  }
  const ColorTable& table = settings_.colors != nullptr ? *settings_.colors : SignalColors();
  const int width = settings_.wide ? 2 : 1;
  // A cell whose Expected letter has no entry keeps the colour of the cell before; the
  // first one of a paint draws in white.
  Rgb color = InitPalette().clrWhite;
  painted_cells_ = 0;
  // The width of -1 matches no stroke, so the first one always sets the pen.
  Rgb pen_color = ~Rgb{0};
  int pen_width = -1;
  for (int r = range.first_row; r <= range.last_row; ++r) {
    const wavedoc::cSignal& s = *rows_[static_cast<std::size_t>(r - 1)].signal;
    // A signal may hold fewer cells than the document has vectors; the rest of its row stays
    // empty.
    const int count = std::min(static_cast<int>(doc_.nVectors), static_cast<int>(s.Vector.size()));
    for (int v = range.first_vector; v <= std::min(range.last_vector, count); ++v) {
      const wavedoc::cVector& cell = s.Vector[static_cast<std::size_t>(v - 1)];
      // The Expected letter picks the colour, while the Actual letter picks the shape. An Expected
      // "*" accepts any Actual; otherwise a mismatch is drawn in the error colour.
      const int entry = FindNamedColor(table, cell.Expected.text());
      if (entry != 0) {
        color = (cell.Expected == "*" || cell.Actual == cell.Expected)
                    ? table[static_cast<std::size_t>(entry)].Color
                    : table[kColorError].Color;
      }
      ++painted_cells_;
      const auto strokes = SymbolStrokes(g, r, v, actual_of(s, v), actual_of(s, v - 1),
                                         v < count ? actual_of(s, v + 1) : '\0');
      for (const Stroke& stroke : strokes) {
        QPolygon poly;
        for (const Point& pt : stroke.points) poly << QPoint(PixelX(pt.x), PixelY(pt.y));
        // A pen is made only when the colour or the width changes: most cells share it.
        const int stroke_width = stroke.thin ? 1 : width;
        if (color != pen_color || stroke_width != pen_width) {
          pen_color = color;
          pen_width = stroke_width;
          p.setPen(QPen(qcolor(color), stroke_width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        }
        if (stroke.kind == Stroke::Kind::Polygon) {
          p.setBrush(stroke.hatched ? QBrush(qcolor(color), Qt::DiagCrossPattern) : QBrush(Qt::NoBrush));
          p.drawPolygon(poly);
          // Put back so that a hatch does not carry over to later shapes.
          p.setBrush(Qt::NoBrush);
        } else {
          p.drawPolyline(poly);
        }
      }
    }
  }

  // The selected vector's two lines, over its column's cells, in the Selected Vector colour.
  if (settings_.sel_vector != -1) {
    p.setPen(QPen(qcolor(Color(ColorSel)), 1));
    // One twip inside each edge of the column: vector 3 with gw 400 gives 801 and 1199. The value
    // -1 means that no vector is selected.
    for (float x : {static_cast<float>(settings_.sel_vector - 1) * g.gw + 1,
                    static_cast<float>(settings_.sel_vector) * g.gw - 1}) {
      const int px = PixelX(x);
      p.drawLine(px, exposed.top(), px, exposed.bottom());
    }
  }
}

}  // namespace drom::waveview
