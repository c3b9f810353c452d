// The document window's layout, scroll ranges and status texts as tables.
#include "waveform/view/window_layout.hpp"

#include <gtest/gtest.h>

#include "waveform/view/status_text.hpp"

namespace drom::waveview {
namespace window_layout_test {

// With 255-twip scroll bars, the widths and heights are what the fixed offsets leave over. The
// chart is 12000 - 1980 - 255 = 9765 wide, and the columns and chart are 8000 - 524 - 255 - 100 =
// 7121 high.
TEST(WindowLayout, Panes) {
  const PaneLayout l = LayoutPanes(12000, 8000, 255, 255, false);
  EXPECT_EQ(l.ruler, (TwipRect{1980, 100, 12000 - 1980 - 255, 324}));
  EXPECT_EQ(l.names, (TwipRect{100, 524, 1200, 8000 - 524 - 255 - 100}));
  EXPECT_EQ(l.values, (TwipRect{1400, 524, 480, l.names.height}));
  EXPECT_EQ(l.chart, (TwipRect{1980, 524, 12000 - 1980 - 255, l.names.height}));
  EXPECT_EQ(l.vscroll, (TwipRect{12000 - 255, 524, 255, l.names.height}));
  EXPECT_EQ(l.hscroll, (TwipRect{1980, 524 + l.names.height, 12000 - 255 - 1980, 255}));
  EXPECT_FALSE(l.equation_shown);
  // The definition box takes 972 twips from the columns and the chart.
  const PaneLayout e = LayoutPanes(12000, 8000, 255, 255, true);
  EXPECT_EQ(e.names.height, l.names.height - 972);
  EXPECT_EQ(e.chart.height, l.chart.height - 972);
  EXPECT_TRUE(e.equation_shown);
  // The shorter columns end at 524 + 6149 = 6673, where the horizontal bar starts. The box then
  // starts at 6978 and ends at 7950, 50 twips above the window's lower edge.
  EXPECT_EQ(e.equation.top, e.hscroll.top + 255 + 50);
  EXPECT_EQ(e.equation.height, 972);
  // Too small a window: no negative sizes.
  const PaneLayout s = LayoutPanes(500, 300, 255, 255, true);
  // Both plain differences would be below zero here, for example 500 - 1980 - 255 = -1735 for the
  // chart's width.
  EXPECT_EQ(s.names.height, 0);
  EXPECT_EQ(s.chart.width, 0);
}

// The results fit count - frame / cell + 1, with a floor of 0 and halves rounded to the even
// number. 100 cells in 4000 twips give 100 - 10 + 1 = 91, while 90.5 and 89.5 both give 90, so
// neither truncation nor rounding up would pass.
TEST(WindowLayout, ScrollMax) {
  const struct {
    int count, frame;
    float cell;
    int max;
  } cases[] = {{0, 4000, 400, 0},    {100, 4000, 400, 91},       {100, 4200, 400, 90},
               {100, 4600, 400, 90}, {32767, 28800, 300, 32672}, {9, 4000, 400, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(ScrollMax(c.count, c.frame, c.cell), c.max);
  }
}

// The lookup is exact: a lower-case "h" and the partial "BU" both give an empty text.
TEST(StatusText, Descriptions) {
  const struct {
    const char* letter;
    const char* text;
  } cases[] = {{"0", "Drive Input Low"},
               {"1", "Drive Input High"},
               {"L", "Test Output Low"},
               {"H", "Test Output High"},
               {"X", "Untested"},
               {"Z", "Test High Impedence"},
               {"*", "Simulator Determined"},
               {"P", "Register Pre-Load"},
               {"C", "Clock (L,H,L)"},
               {"K", "Clock (H,L,H)"},
               {"BUS", "Bus"},
               {"h", ""},
               {"", ""},
               {"BU", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    EXPECT_EQ(GetVectorDef(c.letter), c.text);
  }
  using wavedoc::Letter;
  // Two equal letters give one description; differing letters name the expected and the actual
  // one.
  EXPECT_EQ(CellStatusText("CLK", 12, {Letter::FromChar('C'), Letter::FromChar('C')}),
            "CLK{12} : Clock (L,H,L)");
  EXPECT_EQ(CellStatusText("Q0", 7, {Letter::FromChar('H'), Letter::FromChar('L')}),
            "Q0{7} :  Expected: Test Output High   Actual: Test Output Low");
}

}  // namespace window_layout_test
}  // namespace drom::waveview
