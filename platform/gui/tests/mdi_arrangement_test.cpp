/*
 * Checks the window layout arithmetic on plain sizes and rectangles, without opening a window.
 * Tiling is compared with exact rectangles for small counts and then, on an area that does not
 * divide evenly, with the general rule in expect_partition(). Icon rows, new-window positions and
 * cascades are checked against worked values. The cascade is also held against new_window_rect(),
 * so the two must change together.
 */
#include "platform/gui/mdi_arrangement.hpp"

#include <gtest/gtest.h>

namespace drom::gui {
namespace mdi_arrangement_test {

// Every rectangle lies inside the area, none overlaps another, and together they cover it.
void expect_partition(PixelSize area, const std::vector<PixelRect>& rects) {
  // Summed as long long so that the products of width and height cannot overflow int.
  long long covered = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const PixelRect& r = rects[i];
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.width, area.width);
    EXPECT_LE(r.y + r.height, area.height);
    covered += 1LL * r.width * r.height;
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      const PixelRect& o = rects[j];
      // Sharing an edge counts as apart: side by side at x = 0 and x = 450, each 450 wide, two
      // tiles pass because 450 <= 450.
      const bool apart =
          r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y || o.y + o.height <= r.y;
      EXPECT_TRUE(apart) << i << " overlaps " << j;
    }
  }
  // With the rectangles inside the area and not overlapping, an equal total leaves no gap.
  EXPECT_EQ(covered, 1LL * area.width * area.height);
}

TEST(MdiArrangement, TilesStackOrSideBySide) {
  const PixelSize area{900, 600};
  struct Case {
    int count;
    Tiling tiling;
    std::vector<PixelRect> expected;
  } cases[] = {
      {1, Tiling::Horizontal, {{0, 0, 900, 600}}},
      {2, Tiling::Horizontal, {{0, 0, 900, 300}, {0, 300, 900, 300}}},
      {3, Tiling::Horizontal, {{0, 0, 900, 200}, {0, 200, 900, 200}, {0, 400, 900, 200}}},
      {2, Tiling::Vertical, {{0, 0, 450, 600}, {450, 0, 450, 600}}},
      {3, Tiling::Vertical, {{0, 0, 300, 600}, {300, 0, 300, 600}, {600, 0, 300, 600}}},
      // Five windows: two columns (Horizontal) or two rows (Vertical), the second of three.
      {5,
       Tiling::Horizontal,
       {{0, 0, 450, 300},
        {0, 300, 450, 300},
        {450, 0, 450, 200},
        {450, 200, 450, 200},
        {450, 400, 450, 200}}},
      {5,
       Tiling::Vertical,
       {{0, 0, 450, 300},
        {450, 0, 450, 300},
        {0, 300, 300, 300},
        {300, 300, 300, 300},
        {600, 300, 300, 300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.count << (c.tiling == Tiling::Horizontal ? " horizontal" : " vertical"));
    const std::vector<PixelRect> rects = tile_rects(area, c.count, c.tiling);
    EXPECT_EQ(rects, c.expected);
    expect_partition(area, rects);
  }
  EXPECT_TRUE(tile_rects(area, 0, Tiling::Vertical).empty());
  // 703 divides evenly by no count from 2 to 12, and 1001 only by 7 and 11, so a split can leave
  // pixels over, which some tile must take.
  for (int count = 1; count <= 12; ++count) {
    SCOPED_TRACE(count);
    expect_partition({1001, 703}, tile_rects({1001, 703}, count, Tiling::Horizontal));
    expect_partition({1001, 703}, tile_rects({1001, 703}, count, Tiling::Vertical));
  }
}

TEST(MdiArrangement, IconsLineUpAlongTheBottomRowByRow) {
  // Three icons of 160 take 480 of the 500 pixels; the fourth, 200 wide, would reach 680 and so
  // starts a second row, 30 higher at y = 340.
  const std::vector<PixelRect> rects = icon_rects({500, 400}, {{160, 30}, {160, 30}, {160, 30}, {200, 30}});
  EXPECT_EQ(rects, (std::vector<PixelRect>{
                       {0, 370, 160, 30}, {160, 370, 160, 30}, {320, 370, 160, 30}, {0, 340, 200, 30}}));
  EXPECT_EQ(icon_rows_height({500, 400}, {{160, 30}, {160, 30}, {160, 30}, {200, 30}}), 60);
  EXPECT_EQ(icon_rows_height({500, 400}, {}), 0);
}

TEST(MdiArrangement, NewWindowsStepDownInsideTheArea) {
  const PixelSize area{800, 400};
  EXPECT_EQ(new_window_rect(area, 0, 20), (PixelRect{0, 0, 600, 300}));
  EXPECT_EQ(new_window_rect(area, 1, 20), (PixelRect{20, 20, 600, 300}));
  for (int index = 0; index < 40; ++index) {
    SCOPED_TRACE(index);
    const PixelRect r = new_window_rect(area, index, 20);
    EXPECT_LE(r.x + r.width, area.width);
    EXPECT_LE(r.y + r.height, area.height);
  }
  // The height leaves 400 - 300 = 100 pixels, so indexes 0 to 5 give offsets 0 to 100; index 6
  // would end at 420 and goes back to the corner.
  EXPECT_EQ(new_window_rect(area, 6, 20), (PixelRect{0, 0, 600, 300}));  // room for 6 steps
}

TEST(MdiArrangement, CascadeAsNewWindowsOpen) {
  const PixelSize area{800, 400};
  const std::vector<PixelRect> rects = cascade_rects(area, 8, 20);
  // Fatal on a mismatch, as the loop below indexes all eight.
  ASSERT_EQ(rects.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rects[static_cast<std::size_t>(i)], new_window_rect(area, i, 20)) << i;
  EXPECT_EQ(rects[2], (PixelRect{40, 40, 600, 300}));
  EXPECT_TRUE(cascade_rects(area, 0, 20).empty());
}

}  // namespace mdi_arrangement_test
}  // namespace drom::gui
