#pragma once
// The three columns around the chart: the ruler above it (vector numbers, the vector
// selection), the name column left of it (row names, row selection, reordering by
// dragging) and the value column between them (each row's value at the shown vector).
// Each is as large as its frame and paints from the shared scroll position.
#include <QWidget>
#include <functional>
#include <string>

#include "waveform/document/document.hpp"
#include "waveform/view/chart_view.hpp"
#include "waveform/view/column_texts.hpp"

namespace drom::waveview {

// The view state the panes share (owned by the document window).
struct PaneState {
  ChartSettings chart;
  VectorSelection vectors;  // nSelVector and the value column's vector
  int sel_signal = -1;      // nSelSignal: the selected display row, 0 or -1 none
  int first_row = 1;        // the scroll position
  int first_vector = 1;
};

// Twips of one pane's coordinates as pixels, with the pane's scroll offset.
int PanePixelX(const PaneState& s, float twips);
int PanePixelY(const PaneState& s, float twips);

// The font a row's text is written in: `base`, or a smaller size of it whose line fits
// between the row's lines (`row_pixels` apart, one of them taken by the line), so that a
// low grid never cuts the names and values.
QFont RowFont(const QFont& base, int row_pixels);

class RulerView : public QWidget {
  Q_OBJECT
 public:
  RulerView(const wavedoc::Document& doc, PaneState& state, QWidget* parent = nullptr);
  // The vector under a pixel column.
  int VectorAt(int px) const;

 signals:
  // The vector selection or the shown vector changed (the chart and the values repaint).
  void selectionChanged();
  void contextMenuRequested(QPoint global);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  const wavedoc::Document& doc_;
  PaneState& state_;
};

class NameColumn : public QWidget {
  Q_OBJECT
 public:
  NameColumn(wavedoc::Document& doc, PaneState& state, QWidget* parent = nullptr);
  int RowAt(int py) const;
  const std::vector<DisplayRow>& rows() const { return rows_; }
  void RowsChanged();
  // ClearSignalSelection.
  void ClearSelection();

 signals:
  void selectionChanged();
  // The order of the signals changed: the whole window repaints.
  void orderChanged();
  // A message box to show (a member row was dragged).
  void messageRequested(QString text);
  void contextMenuRequested(QPoint global, bool member_row);
  void statusCleared();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  wavedoc::Document& doc_;
  PaneState& state_;
  std::vector<DisplayRow> rows_;
};

class ValueColumn : public QWidget {
  Q_OBJECT
 public:
  ValueColumn(const wavedoc::Document& doc, PaneState& state, QWidget* parent = nullptr);
  void RowsChanged();
  // The text the column shows in a display row.
  std::string RowValue(int row) const;

 signals:
  void contextMenuRequested(QPoint global);
  // The pointer is over a plain signal's row (its status text), or below the rows.
  void statusRequested(int row, int vector);
  void statusCleared();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  const wavedoc::Document& doc_;
  PaneState& state_;
  std::vector<DisplayRow> rows_;
};

}  // namespace drom::waveview
