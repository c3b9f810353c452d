/*
 * Paints the ruler and the grid of the truth table and reports mouse presses on them in twips.
 * Painting goes through a painter scaled by 1/15, so the drawing code uses the geometry's lengths
 * as they are, while presses and repaint requests are converted by hand. Table, names and geometry
 * are read through a reference at each paint: their owner must outlive the surface and ask for a
 * repaint after a change, as nothing here notices one.
 */
#include "ide/editor/table_panes.hpp"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace drom::ide {
namespace {

QPen pen(int pixels) {
  QPen p(Qt::black);
  p.setCosmetic(true);  // the width is in device pixels, whatever the painter's scale
  p.setWidth(pixels);
  return p;
}

// Writes `text` with its top left corner at (x, y).
void write_at(QPainter& painter, double x, double y, const QString& text) {
  painter.drawText(QRectF(x, y, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

// Writes `text` so that it ends at `right`.
void write_ending_at(QPainter& painter, double right, double y, const QString& text) {
  painter.drawText(QRectF(right - 1e6, y, 1e6, 1e6), Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, text);
}

}  // namespace

// The pixel size counts as twips under the scaled painter: 8 points become 160, which is drawn
// about 10.7 pixels high.
QFont table_pane_font(const QFont& base, int points) {
  QFont font = base;
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(points * 20);  // a point is 20 twips
  return font;
}

TextMetrics table_pane_metrics(const QFont& font) {
  const QFontMetricsF metrics(font);
  // The function holds its own copy of the metrics, so it stays usable after the font is gone.
  return TextMetrics{
      [metrics](std::string_view text) {
        return metrics.horizontalAdvance(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
      },
      metrics.height()};
}

TableSurface::TableSurface(Kind kind, const TablePaneData& data, QWidget* parent)
    : QWidget(parent), kind_(kind), data_(data) {
  // The background is filled ahead of paintEvent, so a surface whose table is incomplete shows as
  // a white sheet.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
}

// Rounds outward to whole pixels and adds two on each side for the width of the pens: 100 to 200
// twips is 6.67 to 13.33 pixels, which becomes 6 to 14 and then 4 to 16.
void TableSurface::update_twips(double x, double y, double width, double height) {
  update(QRectF(x / kTwipsPerPixel, y / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel)
             .toAlignedRect()
             .adjusted(-2, -2, 2, 2));
}

void TableSurface::paintEvent(QPaintEvent* event) {
  if (data_.table == nullptr || !data_.table->complete()) return;  // blank until all three sizes are set
  QPainter painter(this);
  painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
  painter.setFont(font());
  if (kind_ == Kind::Ruler) {
    paint_ruler(painter);
  } else {
    // QRect::bottom() is the last pixel row inside, hence the 1: pixel rows 0 to 19 give 0 to 300
    // twips.
    paint_grid(painter, event->rect().top() * kTwipsPerPixel, (event->rect().bottom() + 1) * kTwipsPerPixel);
  }
}

void TableSurface::mousePressEvent(QMouseEvent* event) {
  if (on_press) on_press(event->position().x() * kTwipsPerPixel, event->position().y() * kTwipsPerPixel);
}

void TableSurface::paint_ruler(QPainter& painter) const {
  const TruthTable& t = *data_.table;
  const TableGeometry& g = data_.geometry;
  const double bottom = height() * kTwipsPerPixel;
  const double rh = g.row_height;
  // The grey band comes first, because filled later it would cover the cell edges that cross it.
  painter.fillRect(QRectF(0, rh, g.right_x, rh), QColor(192, 192, 192));
  painter.setPen(pen(2));
  painter.drawLine(QPointF(g.right_x, 0), QPointF(g.right_x, bottom));
  painter.drawLine(QPointF(g.output_x, 0), QPointF(g.output_x, bottom));
  painter.setPen(pen(1));
  painter.drawLine(QPointF(0, rh), QPointF(g.right_x, rh));
  painter.drawLine(QPointF(0, 0), QPointF(g.right_x, 0));
  for (int k = 0; k < t.input_width(); ++k)
    painter.drawLine(QPointF(g.input_cell_x(k), rh), QPointF(g.input_cell_x(k), bottom));
  for (int k = 0; k < t.output_width(); ++k)
    painter.drawLine(QPointF(g.output_cell_x(k), rh), QPointF(g.output_cell_x(k), bottom));

  const TextMetrics metrics = table_pane_metrics(painter.font());
  const auto name = [&](const QString& text, double room) {
    return QString::fromLatin1(ruler_name(text.toLatin1().toStdString(), room, metrics));
  };
  // Names start 20 twips from the left edge of their half, and the room is reduced by the same 20
  // so that they stop before its right edge.
  write_at(painter, 20, 20, name(data_.input_name, g.output_x - 20));
  write_at(painter, g.output_x + 20, 20, name(data_.output_name, g.right_x - g.output_x - 20));
  for (int k = 0; k < t.input_width(); ++k)
    write_at(painter, g.input_cell_x(k) + g.cell_width / 10, rh,
             QString::fromStdString(ruler_column_text(k)));
  for (int k = 0; k < t.output_width(); ++k)
    write_at(painter, g.output_cell_x(k) + g.cell_width / 10, rh,
             QString::fromStdString(ruler_column_text(k)));
}

void TableSurface::paint_grid(QPainter& painter, double top, double bottom) const {
  const TruthTable& t = *data_.table;
  const TableGeometry& g = data_.geometry;
  const double rh = g.row_height;
  const double table_height = t.rows() * rh;
  painter.setPen(pen(2));
  painter.drawRect(QRectF(0, 0, g.right_x, table_height));
  painter.drawLine(QPointF(g.output_x, 0), QPointF(g.output_x, table_height));
  painter.setPen(pen(1));
  // Runs up to and including rows(), which draws the closing line under the last row.
  for (int r = 0; r <= t.rows(); ++r) painter.drawLine(QPointF(0, r * rh), QPointF(g.right_x, r * rh));
  for (int k = 0; k < t.input_width(); ++k)
    painter.drawLine(QPointF(g.input_cell_x(k), 0), QPointF(g.input_cell_x(k), table_height));
  for (int k = 0; k < t.output_width(); ++k)
    painter.drawLine(QPointF(g.output_cell_x(k), 0), QPointF(g.output_cell_x(k), table_height));

  // Only the rows that lie on the surface and in the part to paint are written.
  const double height = std::max(rh, 1.0);
  // With rows of 300 twips and a part from 600 to 900, first is 2 and last is 3 + 1 = 4, so rows 2
  // and 3 are written. The surface itself ends the loop at row 134 at the latest, and the minimum
  // height of 1 keeps the divisions away from zero.
  const int first = std::max(0, static_cast<int>(std::floor(top / height)));
  const int last = std::min({t.rows(), static_cast<int>(std::ceil(kSurfaceTwips / height)),
                             static_cast<int>(std::ceil(bottom / height)) + 1});
  for (int r = first; r < last; ++r) {
    const double y = r * rh + 20;
    const std::string& in = t.pattern(TableHalf::Inputs, r);
    const std::string& out = t.pattern(TableHalf::Outputs, r);
    write_ending_at(painter, g.in_label_width - 20, y, QString::fromStdString(pattern_hex(in)));
    for (std::size_t k = 0; k < in.size(); ++k)
      write_at(painter, g.input_cell_x(static_cast<int>(k)) + g.cell_width / 3, y, QString(QChar(in[k])));
    write_ending_at(painter, g.output_x + g.out_label_width - 20, y,
                    QString::fromStdString(pattern_hex(out)));
    for (std::size_t k = 0; k < out.size(); ++k)
      write_at(painter, g.output_cell_x(static_cast<int>(k)) + g.cell_width / 3, y, QString(QChar(out[k])));
  }
}

}  // namespace drom::ide
