/*
 * Checks the numbers and command texts used to tile the suite's tools and to open a design in
 * them, without any window or running tool.
 */
#include "ide/shell/suite_tools.hpp"

#include <gtest/gtest.h>

namespace drom::ide {
namespace suite_tools_test {

// A number that is not negative gets a blank where the minus would stand: 7680 gives " 7680", -3
// gives "-3".
TEST(SuiteTools, BasicStrWritesNumbersAsBasicDoes) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {7680, " 7680"}, {7687.5, " 7687.5"}, {0, " 0"}, {-3, "-3"}, {0.25, " 0.25"}, {5760, " 5760"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(basic_str(c.value), c.text);
  }
}

TEST(SuiteTools, TileAndOpenTextsOfEachTool) {
  // A screen of 15375 x 11520 twips: an odd width gives a half with ".5".
  const double w2 = 15375 / 2.0, h2 = 11520 / 2.0;
  const struct {
    const char* tool;
    const char* tile;
    const char* open;
    // The order is top, left, width, height, as in the Tile text: Stavex at 5760, 7687.5 is the
    // bottom right quarter.
    ToolQuarter quarter;
  } cases[] = {
      {"Wavoria", "Tile 0 7687.5 7687.5 5760", "Open /w/COUNTER.SI", {0, 7687.5, 7687.5, 5760}},
      {"Stavex", "Tile 5760 7687.5 7687.5 5760", "Open /w/COUNTER.STX", {5760, 7687.5, 7687.5, 5760}},
      {"Schematic", "Tile 5760 0 7687.5 5760", "Open /w/COUNTER.SCH", {5760, 0, 7687.5, 5760}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    const SuiteTool* tool = find_suite_tool(c.tool);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tile_command(*tool, w2, h2), c.tile);
    EXPECT_EQ(open_command(*tool, "/w/COUNTER"), c.open);
    const ToolQuarter q = tool_quarter(*tool, w2, h2);
    EXPECT_EQ(q.top, c.quarter.top);
    EXPECT_EQ(q.left, c.quarter.left);
    EXPECT_EQ(q.width, c.quarter.width);
    EXPECT_EQ(q.height, c.quarter.height);
  }
  EXPECT_EQ(find_suite_tool("Calculator"), nullptr);
  // The topic's first part can differ from the tool's name; STREQ compares characters, not
  // pointers.
  EXPECT_STREQ(find_suite_tool("Schematic")->topic, "Schematic/PCB|frmMain");
}

}  // namespace suite_tools_test
}  // namespace drom::ide
