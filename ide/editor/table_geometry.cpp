/*
 * Computes where the columns and rows of a truth table lie, which cell a point falls on, how a
 * long name is cut and how far the grid scrolls. The edges follow from the font metrics and the
 * two bit widths, and grid_hit reads them back, so it needs the same widths that the geometry was
 * made with. Nothing is kept between calls.
 */
#include "ide/editor/table_geometry.hpp"

#include <cmath>

namespace drom::ide {

TableGeometry table_geometry(const TextMetrics& metrics, int input_width, int output_width) {
  TableGeometry g;
  const double f = metrics.width("F");
  g.cell_width = 3 * metrics.width("0");
  g.row_height = metrics.height;
  // The division is in floating point: 4 bits give 5.5 widths of "F" plus 40 twips.
  g.in_label_width = (input_width / 8.0 + 5) * f + 40;
  g.out_label_width = (output_width / 8.0 + 5) * f + 40;
  g.output_x = g.in_label_width + g.cell_width * input_width;
  g.right_x = g.output_x + g.out_label_width + g.cell_width * output_width;
  return g;
}

std::string ruler_name(std::string_view name, double room, const TextMetrics& metrics) {
  if (metrics.width(name) < room) return std::string(name);
  const double dots = metrics.width("...");
  // A name of 5 characters is tried with 3, 2 and 1 of them; one of two characters or fewer never
  // enters the loop.
  for (int k = static_cast<int>(name.size()) - 2; k >= 1; --k) {
    const std::string_view prefix = name.substr(0, static_cast<std::size_t>(k));
    if (metrics.width(prefix) + dots < room) return std::string(prefix) + "...";
  }
  return {};
}

GridHit grid_hit(const TableGeometry& g, int input_width, int output_width, int rows, double x, double y) {
  GridHit hit;
  if (input_width == 0 || output_width == 0 || rows == 0) return hit;
  if (x < 0 || y < 0 || x > g.right_x || y > rows * g.row_height) return hit;
  if (g.row_height <= 0 || g.cell_width <= 0) return hit;
  // Whole rows and cells by exact division: a click on the closing line under the last
  // row, on the separator or on the right edge lands one past the table and is ignored.
  const int row = static_cast<int>(std::floor(y / g.row_height));
  if (row >= rows) return hit;
  // With 4 cells, a point exactly on the right edge gives c = 4 and so -1.
  const auto column = [&](double first, int width) {
    const double c = std::floor((x - first) / g.cell_width);
    return c >= 0 && c < width ? static_cast<int>(c) : -1;
  };
  if (x < g.in_label_width) {
    hit.target = GridTarget::InputValue;
  } else if (x <= g.output_x) {
    hit.column = column(g.in_label_width, input_width);
    hit.target = hit.column < 0 ? GridTarget::None : GridTarget::InputBit;
  } else if (x < g.output_x + g.out_label_width) {
    hit.target = GridTarget::OutputValue;
  } else {
    hit.column = column(g.output_x + g.out_label_width, output_width);
    hit.target = hit.column < 0 ? GridTarget::None : GridTarget::OutputBit;
  }
  if (hit.target == GridTarget::None) hit.column = -1;
  if (hit.target != GridTarget::None) hit.row = row;
  return hit;
}

ScrollRange grid_scroll_range(double visible, double content, bool scrolled, int units, double frame,
                              double unit, int spare) {
  ScrollRange range;
  if (visible < content || scrolled) {
    range.enabled = true;
    // For 20 units, a frame of 3000, a unit of 300 and 1 spare: 20 - 10 + 1 = 11.
    const long maximum = std::lround(units - frame / unit + spare);
    range.maximum = maximum < 0 ? 0 : static_cast<int>(maximum);
  }
  return range;
}

}  // namespace drom::ide
