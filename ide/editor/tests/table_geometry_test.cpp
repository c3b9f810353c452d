// The truth-table editor's layout with made-up text metrics: every character 100 twips
// wide and lines 240 twips high, so that each position can be worked out by hand.
#include "ide/editor/table_geometry.hpp"

#include <gtest/gtest.h>

namespace drom::ide {
namespace table_geometry_test {

const TextMetrics kMetrics{[](std::string_view text) { return 100.0 * static_cast<double>(text.size()); },
                           240};

TEST(TableGeometry, ColumnsFromTheMetrics) {
  const TableGeometry g = table_geometry(kMetrics, 4, 2);
  EXPECT_DOUBLE_EQ(g.cell_width, 300);
  EXPECT_DOUBLE_EQ(g.row_height, 240);
  EXPECT_DOUBLE_EQ(g.in_label_width, 5.5 * 100 + 40);  // 4 / 8 keeps its fraction
  EXPECT_DOUBLE_EQ(g.out_label_width, 5.25 * 100 + 40);
  EXPECT_DOUBLE_EQ(g.output_x, 590 + 4 * 300);
  EXPECT_DOUBLE_EQ(g.right_x, 1790 + 565 + 2 * 300);
  EXPECT_DOUBLE_EQ(g.input_cell_x(1), 890);
  EXPECT_DOUBLE_EQ(g.output_cell_x(1), 1790 + 565 + 300);
  // A 32-bit half has room for nine "F" widths: eight digits and the "h".
  EXPECT_DOUBLE_EQ(table_geometry(kMetrics, 32, 1).in_label_width, 9 * 100 + 40);
}

TEST(TableGeometry, RulerNames) {
  struct Case {
    const char* name;
    double room;
    const char* shown;
  };
  const Case cases[] = {
      {"sel", 301, "sel"},           {"sel", 300, ""},  // no prefix of one character fits with "..."
      {"address", 701, "address"},   {"address", 700, "add..."},  // 400 + 300 is not below 700; 300 + 300 is
      {"addresses", 800, "addr..."}, {"x", 50, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.room));
    const std::string shown = ruler_name(c.name, c.room, kMetrics);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(shown.size(), std::string(c.name).size() + 1);
  }
  EXPECT_EQ(ruler_column_text(12), " 12");
}

TEST(TableGeometry, ClicksOnTheGrid) {
  const TableGeometry g = table_geometry(kMetrics, 4, 2);  // output_x 1790, first output cell 2355
  struct Case {
    double x;
    double y;
    GridTarget target;
    int row;
    int column;
  };
  const Case cases[] = {
      {10, 10, GridTarget::InputValue, 0, -1},
      {600, 250, GridTarget::InputBit, 1, 0},
      {1789, 700, GridTarget::InputBit, 2, 3},
      {1790, 10, GridTarget::None, -1, -1},  // the separator: one past the last input cell
      {1800, 10, GridTarget::OutputValue, 0, -1},
      {2355, 10, GridTarget::OutputBit, 0, 0},
      {2955, 10, GridTarget::None, -1, -1},  // the right edge: one past the last output cell
      {2956, 10, GridTarget::None, -1, -1},  // right of the table
      {10, 720, GridTarget::None, -1, -1},   // the closing line under row 2
      {10, 721, GridTarget::None, -1, -1},   // below the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const GridHit hit = grid_hit(g, 4, 2, 3, c.x, c.y);
    EXPECT_EQ(hit.target, c.target);
    EXPECT_EQ(hit.row, c.row);
    EXPECT_EQ(hit.column, c.column);
  }
  EXPECT_EQ(grid_hit(g, 4, 2, 0, 10, 10).target, GridTarget::None);
}

TEST(TableGeometry, ScrollRanges) {
  // 100 rows of 240 twips in a frame of 2400: rows - frame / row + 3 = 93.
  const ScrollRange rows = grid_scroll_range(2400, 24000, false, 100, 2400, 240, 3);
  EXPECT_TRUE(rows.enabled);
  EXPECT_EQ(rows.maximum, 93);
  EXPECT_FALSE(grid_scroll_range(2400, 720, false, 3, 2400, 240, 3).enabled);
  // A table smaller than the frame while scrolled: enabled, the maximum never below 0.
  const ScrollRange small = grid_scroll_range(4800, 720, true, 3, 2400, 240, 3);
  EXPECT_TRUE(small.enabled);
  EXPECT_EQ(small.maximum, 0);
}

}  // namespace table_geometry_test
}  // namespace drom::ide
