#pragma once
// The waveform chart: one row per display row, one column per vector, each cell the
// symbol of its Actual letter in the colour of its Expected letter (the error colour when
// the two differ). The widget is as large as its frame, not as the document: it shows the
// cells from its scroll position on and paints only those that meet the exposed region.
// Repaint requests (a cell and its neighbours, a row, a column) become region updates.
#include <QColor>
#include <QWidget>

#include "waveform/document/document.hpp"
#include "waveform/view/color_table.hpp"
#include "waveform/view/geometry.hpp"

namespace drom::waveview {

// A colour of the table as Qt's.
inline QColor qcolor(Rgb c) { return QColor(Red(c), Green(c), Blue(c)); }

// What the chart shows besides the document: shared with the other panes of a window.
struct ChartSettings {
  GridMetrics grid;
  double twips_per_pixel_x = 15;
  double twips_per_pixel_y = 15;
  bool show_grid = true;               // Grid
  bool wide = false;                   // View > Wide Signals
  int sel_vector = -1;                 // nSelVector: the selected vector, -1 none
  const ColorTable* colors = nullptr;  // null: the program-wide table
};

class ChartView : public QWidget {
  Q_OBJECT
 public:
  ChartView(const wavedoc::Document& doc, const ChartSettings& settings, QWidget* parent = nullptr);

  // The display rows changed (signals added, removed, moved, shown member by member).
  void RowsChanged();
  const std::vector<DisplayRow>& rows() const { return rows_; }

  // The first display row and vector shown at the top left (1-based).
  void ScrollTo(int first_row, int first_vector);
  int first_row() const { return first_row_; }
  int first_vector() const { return first_vector_; }
  // How many whole rows and vectors the widget shows.
  int visible_rows() const;
  int visible_vectors() const;

  // Repaint requests: a cell with its two neighbours (their joints follow it), a row, a
  // vector's column, everything.
  void DrawSignalVector(int row, int vector);
  void DrawSignal(int row);
  void DrawVector(int vector);
  void RedrawAll() { update(); }

  // The pixel rectangle of a cell in this widget (it may lie outside).
  QRect CellRect(int row, int vector) const;
  // Widget pixels to chart twips (the document's coordinates).
  float TwipsX(int px) const;
  float TwipsY(int py) const;

  // How many cells the last paint drew (for tests and the bench).
  long painted_cells() const { return painted_cells_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int PixelX(float twips) const;
  int PixelY(float twips) const;
  Rgb Color(int entry) const;

  const wavedoc::Document& doc_;
  const ChartSettings& settings_;
  std::vector<DisplayRow> rows_;
  int first_row_ = 1;
  int first_vector_ = 1;
  long painted_cells_ = 0;
};

}  // namespace drom::waveview
