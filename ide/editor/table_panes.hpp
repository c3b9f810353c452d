#pragma once
// The two drawing surfaces of the truth-table editor: the ruler (names and column
// numbers) and the grid (one line per row: the hexadecimal values and the bit cells).
// Both paint in twips through a scaled painter and measure text in the panes' font set
// to a size in twips, so the layout functions of table_geometry get twips as they expect.
#include <QWidget>
#include <functional>

#include "ide/editor/table_geometry.hpp"
#include "ide/editor/truth_table.hpp"

namespace drom::ide {

// Pixels are 15 twips, as on a screen of 96 dots per inch.
inline constexpr double kTwipsPerPixel = 15.0;
// The surfaces are 40000 twips wide (and the grid as high).
inline constexpr double kSurfaceTwips = 40000.0;

// What the panes draw: the table, the names as typed and the geometry of the last
// ruler repaint.
struct TablePaneData {
  const TruthTable* table = nullptr;
  QString input_name;
  QString output_name;
  TableGeometry geometry;
};

// The panes' font at `points`, sized in twips.
QFont table_pane_font(const QFont& base, int points);
// Text metrics of that font, in twips.
TextMetrics table_pane_metrics(const QFont& font);

class TableSurface : public QWidget {
 public:
  enum class Kind { Ruler, Grid };
  TableSurface(Kind kind, const TablePaneData& data, QWidget* parent);

  // A press on the surface, at its position in twips.
  std::function<void(double x, double y)> on_press;
  // The part of the surface (in twips) that one row's value column and cell cover.
  void update_twips(double x, double y, double width, double height);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void paint_ruler(QPainter& painter) const;
  // The grid's lines, and the rows between `top` and `bottom` (twips).
  void paint_grid(QPainter& painter, double top, double bottom) const;

  Kind kind_;
  const TablePaneData& data_;
};

}  // namespace drom::ide
