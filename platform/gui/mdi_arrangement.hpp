#pragma once
// Where the child windows of a frame go, as arithmetic on pixel rectangles inside the
// frame's client area (origin at its top-left), so both frames arrange alike and tests
// check the rules without a window:
// - Tile Horizontal stacks the windows one above the other, each as wide as the area;
//   Tile Vertical puts them side by side, each as tall as the area. Past three windows
//   the strips are split into a grid: Horizontal makes columns of stacked windows,
//   Vertical rows of windows side by side.
// - Arrange Icons lines the minimised windows up along the bottom edge, left to right,
//   starting a row above when a row is full.
// - A new window opens at three quarters of the area, each one a step lower and to the
//   right of the one before, starting again at the top-left before it would leave the area.
// - Cascade lays the windows that are not minimised out as new windows open: each at three
//   quarters of the area, the first at the top-left, each next one a step lower and to the
//   right, so every window keeps a size to work in and its title bar in view.
#include <vector>

namespace drom::gui {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

enum class Tiling { Horizontal, Vertical };

// The rectangles of `count` tiled windows in the area, in the windows' order.
std::vector<PixelRect> tile_rects(PixelSize area, int count, Tiling tiling);

// The places of minimised windows of the given sizes along the area's bottom edge.
std::vector<PixelRect> icon_rects(PixelSize area, const std::vector<PixelSize>& icons);

// The height the icon rows of `icons` take at the bottom of the area (0 without icons).
int icon_rows_height(PixelSize area, const std::vector<PixelSize>& icons);

// The place of the new window number `index` (0 for the first) with `step` pixels between
// one window's top-left corner and the next's.
PixelRect new_window_rect(PixelSize area, int index, int step);

// The rectangles of `count` cascaded windows, from the one at the back to the one in front.
std::vector<PixelRect> cascade_rects(PixelSize area, int count, int step);

}  // namespace drom::gui
