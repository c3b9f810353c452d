#pragma once
// The layout of the truth-table editor's ruler and grid, as free functions of the text
// metrics of the panes' font, so that it is computed and tested without a window. All
// lengths are twips (1/1440 inch). Columns from the left: the inputs' value column, one
// cell per input bit, the outputs' value column, one cell per output bit; row r of the
// grid lies between r and r + 1 row heights.
#include <functional>
#include <string>
#include <string_view>

namespace drom::ide {

// Widths and heights of texts in the panes' font, in twips.
struct TextMetrics {
  std::function<double(std::string_view)> width;
  double height = 0;  // the height of a line of text
};

struct TableGeometry {
  double cell_width = 0;       // 3 widths of "0"
  double row_height = 0;       // the height of "0"
  double in_label_width = 0;   // (input width / 8 + 5) widths of "F", plus 40
  double out_label_width = 0;  // the same for the outputs
  double output_x = 0;         // where the outputs' value column starts
  double right_x = 0;          // the right edge of the table

  // The left edge of bit cell k of a half.
  double input_cell_x(int k) const { return in_label_width + k * cell_width; }
  double output_cell_x(int k) const { return output_x + out_label_width + k * cell_width; }
};

TableGeometry table_geometry(const TextMetrics& metrics, int input_width, int output_width);

// A name as the ruler writes it in `room` twips: whole when narrower than the room,
// else its longest prefix of at most its length less two characters that fits with
// "...", followed by "..."; empty when none fits.
std::string ruler_name(std::string_view name, double room, const TextMetrics& metrics);

// The column number text over a cell: a blank in place of the sign, then the number.
inline std::string ruler_column_text(int k) { return std::string(" ").append(std::to_string(k)); }

// What a click on the grid at (x, y) points at. Clicks right of the table, below its
// last row, on its closing lines or on the separator point at nothing.
enum class GridTarget { None, InputValue, InputBit, OutputValue, OutputBit };
struct GridHit {
  GridTarget target = GridTarget::None;
  int row = -1;
  int column = -1;  // bit cells only: the character of the pattern from the left
};
GridHit grid_hit(const TableGeometry& g, int input_width, int output_width, int rows, double x, double y);

// Scroll bar ranges of the grid: enabled and its maximum (never below 0).
struct ScrollRange {
  bool enabled = false;
  int maximum = 0;
};
// `visible` is the frame's extent less the surface's offset (which is 0 or negative);
// `content` the table's extent; `frame` the frame's extent; `unit` a row or cell.
ScrollRange grid_scroll_range(double visible, double content, bool scrolled, int units, double frame,
                              double unit, int spare);

}  // namespace drom::ide
