/*
 * Paints the ruler, the name column and the value column and turns mouse events into changes of
 * the PaneState they share. PanePixelX and PanePixelY lead from twips to pane pixels for painting;
 * VectorAt and RowAt lead back for hit tests. A handler writes its new selection into the shared
 * state before it emits a signal, so that receivers can read it there. The name and value columns
 * each cache their display rows, and RowsChanged must be called on both after the signal list
 * changes.
 */
#include "waveform/view/panes.hpp"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace drom::waveview {

namespace {

// The chart's own colour table wins; without one the panes use the table of SignalColors().
const ColorTable& table(const PaneState& s) {
  return s.chart.colors != nullptr ? *s.chart.colors : SignalColors();
}

Rgb color(const PaneState& s, int entry) { return table(s)[static_cast<std::size_t>(entry)].Color; }

// Uses the same rounded vertical factor as TwipsToPixelsY. With the exact factor, hit tests would
// drift away from the painted rows further down the pane.
int twips_y(const PaneState& s, int py) {
  return static_cast<int>(static_cast<float>(s.first_row - 1) * s.chart.grid.gh +
                          static_cast<float>(py * RoundEven(s.chart.twips_per_pixel_y)));
}

}  // namespace

int PanePixelX(const PaneState& s, float twips) {
  const float origin = static_cast<float>(s.first_vector - 1) * s.chart.grid.gw;
  // Both positions are rounded before the subtraction, not their difference. At 15 twips per pixel
  // and gw 400 the edges lie at 0, 27, 53 and 80 pixels, so columns are 27 or 26 pixels wide and
  // keep those widths when scrolled.
  return TwipsToPixelsX(twips, s.chart.twips_per_pixel_x) - TwipsToPixelsX(origin, s.chart.twips_per_pixel_x);
}

int PanePixelY(const PaneState& s, float twips) {
  const float origin = static_cast<float>(s.first_row - 1) * s.chart.grid.gh;
  return TwipsToPixelsY(twips, s.chart.twips_per_pixel_y) - TwipsToPixelsY(origin, s.chart.twips_per_pixel_y);
}

// ---- ruler

RulerView::RulerView(const wavedoc::Document& doc, PaneState& state, QWidget* parent)
    : QWidget(parent), doc_(doc), state_(state) {
  // Qt then leaves the background alone, so paintEvent has to fill the exposed area before it
  // draws.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QFont RowFont(const QFont& base, int row_pixels) {
  const int room = row_pixels - 1;
  QFont font = base;
  if (QFontMetrics(font).height() <= room) return font;
  // Shrinks by one pixel at a time and gives up at 6, so in a very low row the text may still be
  // taller than the room. A base font of 6 pixels or less is returned as it is.
  for (int size = QFontInfo(base).pixelSize() - 1; size >= 6; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= room) break;
  }
  return font;
}

int RulerView::VectorAt(int px) const {
  const float x = static_cast<float>(state_.first_vector - 1) * state_.chart.grid.gw +
                  static_cast<float>(px * state_.chart.twips_per_pixel_x);
  // The cast cuts towards zero, so a pixel just left of an unscrolled ruler still gives vector 1.
  // Past the last vector the result exceeds nVectors; paintEvent clamps it.
  return static_cast<int>(x / state_.chart.grid.gw) + 1;
}

void RulerView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), qcolor(color(state_, ColorRulerBG)));
  const float gw = state_.chart.grid.gw;
  const int h = height();
  p.setPen(QPen(qcolor(color(state_, ColorRulerFG)), 1));
  // One vector more on either side, because a number can reach over from the cell next to the
  // exposed area.
  const int first = std::max(1, VectorAt(event->rect().left()) - 1);
  const int last = std::min(static_cast<int>(doc_.nVectors), VectorAt(event->rect().right()) + 1);
  const QFontMetrics fm(font());
  // Numbers of four and five digits are wider than a cell: only every step-th is written.
  const int step = RulerNumberStep(fm.horizontalAdvance(QString::number(doc_.nVectors)),
                                   PanePixelX(state_, gw) - PanePixelX(state_, 0));
  for (int v = first; v <= last; ++v) {
    const int x = PanePixelX(state_, static_cast<float>(v - 1) * gw);
    p.drawLine(x, h, x, h / 2);
    // Ticks are drawn for every vector, numbers only for some: step 2 writes 1, 3, 5.
    if ((v - 1) % step != 0) continue;
    const int tx = PanePixelX(state_, static_cast<float>(v - 1) * gw + gw / 3);
    p.drawText(tx, TwipsToPixelsY(10, state_.chart.twips_per_pixel_y) + fm.ascent(), QString::number(v));
  }
  if (doc_.nVectors >= 1) {
    // The right edge of the last vector has no following tick, so it gets a line over the full
    // height.
    const int x = PanePixelX(state_, static_cast<float>(doc_.nVectors) * gw);
    p.drawLine(x, 0, x, h);
  }
  const int v = state_.vectors.selected;
  if (v != -1) {
    // The box: from two pixels inside the vector's left edge to one inside its right edge,
    // five pixels above the bottom, two pixels wide.
    p.setPen(QPen(qcolor(color(state_, ColorRulerFG)), 2));
    const int x0 = PanePixelX(state_, static_cast<float>(v - 1) * gw) + 2;
    const int x1 = PanePixelX(state_, static_cast<float>(v) * gw) - 1;
    p.drawRect(QRect(QPoint(x0, 0), QPoint(x1, h - 5)));
  }
}

void RulerView::mousePressEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::LeftButton) {
    state_.vectors = PressRuler(state_.vectors, VectorAt(event->position().toPoint().x()), doc_.nVectors);
    // The chart settings hold a second copy of the selected vector. It must be set before
    // selectionChanged, or the chart would repaint with the old one.
    state_.chart.sel_vector = state_.vectors.selected;
    update();
    emit selectionChanged();
  } else if (event->buttons() == Qt::RightButton) {
    emit contextMenuRequested(event->globalPosition().toPoint());
  }
}

// ---- name column

NameColumn::NameColumn(wavedoc::Document& doc, PaneState& state, QWidget* parent)
    : QWidget(parent), doc_(doc), state_(state) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Move events are wanted without a pressed button too, since mouseMoveEvent clears the status
  // text.
  setMouseTracking(true);
  RowsChanged();
}

void NameColumn::RowsChanged() {
  // The cached rows point into the document's signals. Painting, presses and drags all read them,
  // so a stale list would show or move the wrong signal.
  rows_ = DisplayRows(doc_.collSignals);
  update();
}

int NameColumn::RowAt(int py) const {
  // Not limited to the existing rows: below the last one the result is larger than rows_.size(),
  // and callers test for that.
  return static_cast<int>(twips_y(state_, py) / state_.chart.grid.gh) + 1;
}

void NameColumn::ClearSelection() {
  state_.sel_signal = -1;
  update();
  emit selectionChanged();
}

void NameColumn::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), qcolor(color(state_, ColorNamesBG)));
  const QColor fg = qcolor(color(state_, ColorNamesFG));
  p.setPen(QPen(fg, 1));
  const float gh = state_.chart.grid.gh;
  // The scroll offset cancels out in this difference, leaving the height of one row in pixels.
  p.setFont(RowFont(font(), PanePixelY(state_, gh) - PanePixelY(state_, 0)));
  const int first = std::max(1, RowAt(event->rect().top()));
  const int last = std::min(static_cast<int>(rows_.size()), RowAt(event->rect().bottom()));
  for (int r = first; r <= last; ++r) {
    const RowText text = NameRowText(rows_[static_cast<std::size_t>(r - 1)]);
    const int top = PanePixelY(state_, static_cast<float>(r - 1) * gh);
    const int bottom = PanePixelY(state_, static_cast<float>(r) * gh);
    const int x = TwipsToPixelsX(text.left, state_.chart.twips_per_pixel_x);
    p.drawText(QRect(x, top, width() - x, bottom - top), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromStdString(text.text));
  }
  // Lines go on below the last row to the foot of the pane. Starting one row early restores the
  // line at the upper edge of the exposed area.
  for (int r = std::max(1, first - 1); PanePixelY(state_, static_cast<float>(r) * gh) <= height(); ++r) {
    const int y = PanePixelY(state_, static_cast<float>(r) * gh);
    p.drawLine(0, y, width(), y);
  }
  if (state_.sel_signal >= 1) {
    p.setPen(QPen(fg, 2));
    const int s = state_.sel_signal;
    p.drawRect(QRect(QPoint(2, PanePixelY(state_, static_cast<float>(s - 1) * gh) + 4),
                     QPoint(width() - 2, PanePixelY(state_, static_cast<float>(s) * gh) - 2)));
  }
}

void NameColumn::mousePressEvent(QMouseEvent* event) {
  const int r = RowAt(event->position().toPoint().y());
  const int n = static_cast<int>(rows_.size());
  if (event->buttons() == Qt::LeftButton) {
    state_.sel_signal = 0;
    if (r > n) return;  // below the last row: nothing selected, nothing repainted
    state_.sel_signal = r;
    update();
    emit selectionChanged();
  } else if (event->buttons() == Qt::RightButton) {
    // The row is stored first, so the menu's receiver finds it in the shared state. The flag sent
    // along tells whether the row is a bus member.
    state_.sel_signal = r > n ? 0 : r;
    if (r > n) return;
    emit contextMenuRequested(event->globalPosition().toPoint(),
                              rows_[static_cast<std::size_t>(r - 1)].bus != nullptr);
  } else {
    state_.sel_signal = r > n ? 0 : r;
  }
}

void NameColumn::mouseMoveEvent(QMouseEvent* event) {
  emit statusCleared();
  if (event->buttons() != Qt::LeftButton || state_.sel_signal == 0 || state_.sel_signal == -1) return;
  const int r = RowAt(event->position().toPoint().y());
  // Nothing happens while the pointer stays within the selected row, so a drag advances only when
  // it reaches another row.
  if (r < 1 || r > static_cast<int>(rows_.size()) || r == state_.sel_signal) return;
  // A message means the drag is refused, and the selection stays. Otherwise the selection follows
  // the dragged name to its new row, which the next move event compares against, and the rows are
  // rebuilt before orderChanged tells the window.
  const DragStep step = DragName(doc_.collSignals, rows_, state_.sel_signal, r);
  if (!step.message.empty()) {
    emit messageRequested(QString::fromStdString(step.message));
    return;
  }
  state_.sel_signal = step.selected;
  RowsChanged();
  emit orderChanged();
}

// ---- value column

ValueColumn::ValueColumn(const wavedoc::Document& doc, PaneState& state, QWidget* parent)
    : QWidget(parent), doc_(doc), state_(state) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking Qt sends moves only while a button is held, and the status text for a
  // hovering pointer would not appear.
  setMouseTracking(true);
  RowsChanged();
}

void ValueColumn::RowsChanged() {
  rows_ = DisplayRows(doc_.collSignals);
  update();
}

std::string ValueColumn::RowValue(int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return "";
  return ValueText(rows_[static_cast<std::size_t>(row - 1)], state_.vectors.shown, doc_.DisplayBase);
}

void ValueColumn::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), qcolor(color(state_, ColorValuesBG)));
  p.setPen(QPen(qcolor(color(state_, ColorValuesFG)), 1));
  const float gh = state_.chart.grid.gh;
  p.setFont(RowFont(font(), PanePixelY(state_, gh) - PanePixelY(state_, 0)));
  // Rows of signals without cells take no row here; a document without vectors shows no
  // values (every signal then lacks its cells alike).
  for (int r = 1; r <= static_cast<int>(rows_.size()); ++r) {
    const int top = PanePixelY(state_, static_cast<float>(r - 1) * gh);
    const int bottom = PanePixelY(state_, static_cast<float>(r) * gh);
    // The loop runs over the whole list, so rows scrolled away or outside the exposed area are
    // skipped before their text is worked out.
    if (bottom < event->rect().top() || top > event->rect().bottom()) continue;
    p.drawText(QRect(0, top, width(), bottom - top), Qt::AlignCenter, QString::fromStdString(RowValue(r)));
  }
  for (int k = 1; PanePixelY(state_, static_cast<float>(k) * gh) <= height(); ++k) {
    const int y = PanePixelY(state_, static_cast<float>(k) * gh);
    // k counts from the first row of the document, so lines scrolled off the top have a negative
    // y.
    if (y >= 0) p.drawLine(0, y, width(), y);
  }
}

void ValueColumn::mousePressEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::RightButton) emit contextMenuRequested(event->globalPosition().toPoint());
}

void ValueColumn::mouseMoveEvent(QMouseEvent* event) {
  const int r = static_cast<int>(twips_y(state_, event->position().toPoint().y()) / state_.chart.grid.gh) + 1;
  // With no vector selected the status is that of vector 1. In a document without vectors 1 > 0
  // holds below, so the status is cleared.
  const int v = state_.vectors.selected == -1 ? 1 : state_.vectors.selected;
  if (r > static_cast<int>(rows_.size()) || v > doc_.nVectors) {
    emit statusCleared();
    return;
  }
  if (event->buttons() == Qt::NoButton) {
    const DisplayRow& row = rows_[static_cast<std::size_t>(r - 1)];
    // Only plain signals report a status; buses and their members emit nothing here.
    if (row.bus == nullptr && !row.signal->Bus) emit statusRequested(r, v);
  }
}

}  // namespace drom::waveview
