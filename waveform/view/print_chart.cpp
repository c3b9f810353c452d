/*
 * Prints the chart on as many pages as PlanPages asks for. PrintChart measures the paper and the
 * names in twips, gets the page plan, then draws grid, title, vector numbers, labels and cells
 * page by page. PagePainter converts twips to device pixels and draws the cells with the same
 * SymbolStrokes as geometry.cpp supplies for the screen units. The outcome carries the plan in any
 * case, and printed becomes true only after the last page.
 */
#include "waveform/view/print_chart.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <cmath>

#include "waveform/view/geometry.hpp"

namespace drom::waveview {

namespace {

// The colour of a symbol on white paper: the colour table's colours are chosen for the
// screen, where the clocks "C", "K" and "P" are white; a colour too light to be seen on
// paper prints black.
QColor paper_color(Rgb c) {
  const QColor color(Red(c), Green(c), Blue(c));
  // qGray weighs the three channels into one value from 0 to 255; a value equal to kPaperLightest
  // still keeps its colour.
  return qGray(color.rgb()) > kPaperLightest ? QColor(Qt::black) : color;
}

char actual_at(const wavedoc::cSignal& s, int vector) {
  // Positions outside the signal give '\0', which SymbolStrokes takes as no neighbour.
  if (vector < 1 || vector > static_cast<int>(s.Vector.size())) return '\0';
  const wavedoc::Letter a = s.Vector[static_cast<std::size_t>(vector - 1)].Actual;
  return a.is_bus() ? kBusSymbol : a.ch();
}

// One page's drawing: every coordinate the chart computes in twips becomes a device
// pixel of the printable area here.
class PagePainter {
 public:
  PagePainter(QPainter& painter, const PrintOptions& options, double tpx, double tpy, double ppy)
      : p_(painter), o_(options), tpx_(tpx), tpy_(tpy), ppy_(ppy) {
    // Face and size must match the font PrintChart measures the names with, or the names could run
    // into the first vector column.
    font_ = QFont(options.face);
    font_.setPointSizeF(10);
    p_.setFont(font_);
  }

  int px(double twips) const { return static_cast<int>(RoundEven(twips / tpx_)); }
  // The vertical factor is not rounded here, unlike in TwipsToPixelsY. At 600 dots per inch it is
  // 2.4, and rounding it to 2 would stretch the page by a fifth.
  int py(double twips) const { return static_cast<int>(RoundEven(twips / tpy_)); }

  // Text with its reference point at (x, y) pixels: left/top, or centred above it.
  void text_top_left(int x, int y, const QString& text) {
    // Metrics of the print device, since those of the screen would not fit its resolution.
    // drawText places the baseline, hence the added ascent.
    const QFontMetrics fm(font_, p_.device());
    p_.drawText(QPoint(x, y + fm.ascent()), text);
  }
  void text_bottom(int x, int y, const QString& text, bool centred) {
    const QFontMetrics fm(font_, p_.device());
    const int w = fm.horizontalAdvance(text);
    p_.drawText(QPoint(centred ? x - w / 2 : x, y - fm.descent()), text);
  }

  void cell(double x, double y, const wavedoc::cSignal& s, int vector, int number) {
    // Reads without a range check: vector must lie between 1 and the signal's cell count, which
    // PrintChart ensures by leaving its loop early.
    const wavedoc::cVector& c = s.Vector[static_cast<std::size_t>(vector - 1)];
    QColor color(0, 0, 0);
    if (o_.colors) {
      const ColorTable& table = o_.table != nullptr ? *o_.table : SignalColors();
      const int entry = FindNamedColor(table, c.Expected.text());
      if (entry != 0) {
        // The colour is that of the expected letter, or the error colour when the actual letter
        // differs from it. An expected "*" accepts any actual letter. An expected text without a
        // table entry stays black.
        color = paper_color((c.Expected == "*" || c.Actual == c.Expected)
                                ? table[static_cast<std::size_t>(entry)].Color
                                : table[kColorError].Color);
      }
    }
    // The neighbours of a level: a bus shown as one row (number 0) has no previous cell.
    const char actual = actual_at(s, vector);
    const char prev = number > 1 ? actual_at(s, number - 1) : '\0';
    const int next_index = number == 0 ? 1 : number + 1;
    const char next = static_cast<int>(s.Vector.size()) >= next_index ? actual_at(s, next_index) : '\0';
    // The strokes of row 1, vector 1, moved to the cell's place on the page.
    const GridMetrics g{static_cast<float>(o_.gw), static_cast<float>(o_.gh), o_.wave_height};
    const double dx = x;
    // y is the middle of the row, while the strokes of row 1 start at its top edge, so half a row
    // is taken off.
    const double dy = y - o_.gh / 2.0;
    // At 600 dots per inch 2.4 rounds to a pen of 2 pixels, or 4 when wide. At very fine
    // resolutions the result can be 0, so the pen is held at 1 or more.
    int width = static_cast<int>(RoundEven(std::max(tpx_, tpy_)));
    if (o_.wide) width *= 2;
    const QPen pen(color, std::max(1, width), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    for (const Stroke& stroke : SymbolStrokes(g, 1, 1, actual, prev, next)) {
      QPolygon poly;
      for (const Point& pt : stroke.points) poly << QPoint(px(pt.x + dx), py(pt.y + dy));
      p_.setPen(pen);
      if (stroke.kind == Stroke::Kind::Polygon) {
        p_.setBrush(stroke.hatched ? QBrush(color, Qt::DiagCrossPattern) : QBrush(Qt::NoBrush));
        p_.drawPolygon(poly);
        // Cleared again so that the hatching does not leak into later shapes.
        p_.setBrush(Qt::NoBrush);
      } else {
        p_.drawPolyline(poly);
      }
    }
  }

  double ppy() const { return ppy_; }

 private:
  QPainter& p_;
  const PrintOptions& o_;
  double tpx_, tpy_, ppy_;
  QFont font_;
};

}  // namespace

QString PrinterFace(bool* arial_found) {
  const bool found = QFontDatabase::families().contains(QStringLiteral("Arial"));
  if (arial_found != nullptr) *arial_found = found;
  return found ? QStringLiteral("Arial") : QStringLiteral("MS Sans Serif");
}

PrintOutcome PrintChart(QPrinter& printer, const wavedoc::Document& doc, const PrintOptions& o) {
  PrintOutcome outcome;
  const double ppx = printer.logicalDpiX();
  const double ppy = printer.logicalDpiY();
  const double tpx = 1440.0 / ppx;
  const double tpy = 1440.0 / ppy;
  // The printable area decides how much fits on a page; the full paper size only sets how far the
  // grid lines run.
  const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
  const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());

  const std::vector<DisplayRow> rows = DisplayRows(doc.collSignals);
  PageMetrics m;
  m.printable_width = printable.width() * tpx;
  m.printable_height = printable.height() * tpy;
  m.inch_y = tpy * ppy;
  m.gw = o.gw;
  m.gh = o.gh;
  // The names column: one inch, or wider when a name needs it.
  {
    QFont font(o.face);
    font.setPointSizeF(10);
    const QFontMetrics fm(font, &printer);
    m.names_width = tpx * ppx;
    for (const DisplayRow& row : rows) {
      const int w = fm.horizontalAdvance(QString::fromStdString(MeasuredName(row)));
      // At 600 dots per inch a name of 700 pixels is 1680 twips, more than the inch of 1440, so
      // the column grows to 1680 + 4.8, two pixels wider than the name.
      if (w * tpx > m.names_width) m.names_width = w * tpx + 2 * tpx;
    }
  }
  outcome.plan = PlanPages(m, doc.nVectors, static_cast<int>(rows.size()));
  // Returns before the painter starts, so no print job begins. A painter that fails to start also
  // leaves printed false, but with an empty message.
  if (!outcome.plan.message.empty()) return outcome;

  QPainter painter;
  if (!painter.begin(&printer)) return outcome;
  PagePainter page(painter, o, tpx, tpy, ppy);
  const double wp = paper.width() * tpx;
  const double hp = paper.height() * tpy;
  const double half_inch = m.inch_y / 2;
  bool first_page = true;
  for (const PrintPage& pg : outcome.plan.pages) {
    // begin() has already opened the first page; calling newPage() for it too would put out a
    // blank sheet.
    if (!first_page) printer.newPage();
    first_page = false;
    if (o.grid) {
      painter.setPen(QPen(Qt::black, 2, Qt::SolidLine));
      // Counted over the whole paper although the first line stands after the names, so the last
      // lines can fall beyond the paper's edge.
      const long columns = RoundEven(wp / o.gw);
      for (long k = 0; k <= columns; ++k) {
        const int x = page.px(static_cast<double>(RoundEven(m.names_width + k * o.gw)));
        painter.drawLine(x, page.py(static_cast<double>(RoundEven(half_inch))), x, page.py(hp));
      }
      const long lines = RoundEven(hp / o.gh);
      for (long k = 0; k <= lines; ++k) {
        const int y = page.py(static_cast<double>(RoundEven(half_inch + k * o.gh)));
        painter.drawLine(0, y, page.px(wp), y);
      }
    }
    painter.setPen(Qt::black);
    page.text_top_left(10, 10, o.title);
    const int baseline = static_cast<int>(RoundEven(ppy / 2));
    page.text_bottom(0, baseline, QStringLiteral("Signal"), false);
    for (int v = pg.first_vector; v <= pg.last_vector; ++v) {
      // Columns restart at the names on every page. With names of 1440 twips, gw 400 and a page
      // starting at vector 11, number 12 is centred at 1440 + 400 + 200 = 2040.
      const double x =
          static_cast<double>(RoundEven(m.names_width + (v - pg.first_vector) * o.gw)) + o.gw / 2.0;
      page.text_bottom(page.px(x), baseline, QString::number(v), true);
    }
    for (int r = pg.first_row; r <= pg.last_row; ++r) {
      const DisplayRow& row = rows[static_cast<std::size_t>(r - 1)];
      // The middle of the row: the first row of a page with gh 400 has 720 + 200 = 920, half an
      // inch being 720 twips.
      const double y = static_cast<double>(RoundEven(half_inch + o.gh / 2.0 + (r - pg.first_row) * o.gh));
      const PrintLabel label = PrintRowLabel(row);
      painter.setPen(Qt::black);
      page.text_top_left(label.member ? 20 : 0, page.py(y), QString::fromStdString(label.text));
      const wavedoc::cSignal& s = *row.signal;
      const bool one_row_bus = row.bus == nullptr && s.Bus;
      double x = static_cast<double>(RoundEven(m.names_width));
      for (int v = pg.first_vector; v <= pg.last_vector; ++v, x += o.gw) {
        // A signal may have fewer cells than the document has vectors; the rest of its row stays
        // empty.
        if (v > static_cast<int>(s.Vector.size())) break;
        page.cell(x, y, s, v, one_row_bus ? 0 : v);
      }
    }
  }
  painter.end();
  outcome.printed = true;
  return outcome;
}

}  // namespace drom::waveview
