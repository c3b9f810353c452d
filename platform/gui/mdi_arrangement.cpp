#include "platform/gui/mdi_arrangement.hpp"

#include <algorithm>
#include <cmath>

namespace drom::gui {

namespace {

// Splits `total` pixels into `parts` lengths that differ by at most one and fill it.
int part_start(int total, int parts, int index) { return static_cast<int>(1LL * total * index / parts); }
int part_length(int total, int parts, int index) {
  return part_start(total, parts, index + 1) - part_start(total, parts, index);
}

}  // namespace

std::vector<PixelRect> tile_rects(PixelSize area, int count, Tiling tiling) {
  std::vector<PixelRect> rects;
  if (count <= 0) return rects;
  // Up to three windows make plain strips; more make as many groups as the square root
  // allows, the later groups taking one window more when they do not divide evenly.
  const int groups = count <= 3 ? 1 : static_cast<int>(std::sqrt(static_cast<double>(count)));
  const bool columns = tiling == Tiling::Horizontal;  // groups are columns of stacked windows
  const int across = columns ? area.width : area.height;
  const int along = columns ? area.height : area.width;
  int placed = 0;
  for (int g = 0; g < groups; ++g) {
    const int in_group = count / groups + (g >= groups - count % groups ? 1 : 0);
    for (int i = 0; i < in_group; ++i, ++placed) {
      const int a = part_start(across, groups, g), a_len = part_length(across, groups, g);
      const int b = part_start(along, in_group, i), b_len = part_length(along, in_group, i);
      rects.push_back(columns ? PixelRect{a, b, a_len, b_len} : PixelRect{b, a, b_len, a_len});
    }
  }
  return rects;
}

std::vector<PixelRect> icon_rects(PixelSize area, const std::vector<PixelSize>& icons) {
  std::vector<PixelRect> rects;
  int x = 0;
  int bottom = area.height;  // the bottom edge of the row being filled
  int row_height = 0;
  for (const PixelSize& icon : icons) {
    if (x > 0 && x + icon.width > area.width) {  // the row is full: the next one goes above
      bottom -= row_height;
      x = 0;
      row_height = 0;
    }
    rects.push_back({x, bottom - icon.height, icon.width, icon.height});
    x += icon.width;
    row_height = std::max(row_height, icon.height);
  }
  return rects;
}

int icon_rows_height(PixelSize area, const std::vector<PixelSize>& icons) {
  int top = area.height;
  for (const PixelRect& r : icon_rects(area, icons)) top = std::min(top, r.y);
  return area.height - top;
}

PixelRect new_window_rect(PixelSize area, int index, int step) {
  const int width = std::max(1, area.width * 3 / 4);
  const int height = std::max(1, area.height * 3 / 4);
  // How many steps fit before the window's far corner would leave the area.
  const int room = std::min(area.width - width, area.height - height);
  const int steps = step > 0 ? std::max(1, room / step + 1) : 1;
  const int offset = (std::max(0, index) % steps) * std::max(0, step);
  return {offset, offset, width, height};
}

std::vector<PixelRect> cascade_rects(PixelSize area, int count, int step) {
  std::vector<PixelRect> rects;
  for (int i = 0; i < count; ++i) rects.push_back(new_window_rect(area, i, step));
  return rects;
}

}  // namespace drom::gui
