/*
 * Computes pane rectangles and scroll ranges by plain arithmetic, without touching a widget. The
 * name column is placed first; the values, chart, ruler and scroll bars then take their positions
 * from it in turn, so the order of the assignments matters.
 */
#include "waveform/view/window_layout.hpp"

#include <algorithm>

#include "waveform/view/geometry.hpp"

namespace drom::waveview {

PaneLayout LayoutPanes(int width, int height, int vscroll_width, int hscroll_height, bool equations,
                       int label_height) {
  PaneLayout l;
  const int d = equations ? 972 : 0;
  l.ruler.top = 100;
  l.ruler.height = 324;
  l.names = {100, l.ruler.top + l.ruler.height + 100, 1200, 0};
  // The 972 twips of the definition box come off here, and the value column and chart copy the
  // resulting height.
  l.names.height = std::max(0, height - l.names.top - hscroll_height - 100 - d);
  l.values = {l.names.width + 200, l.names.top, 480, l.names.height};
  l.chart.top = l.names.top;
  l.chart.left = l.values.width + l.names.width + 300;
  l.chart.width = std::max(0, width - l.chart.left - vscroll_width);
  l.chart.height = l.names.height;
  l.ruler.left = l.chart.left;
  l.ruler.width = l.chart.width;
  l.label_signal = {l.names.left, l.names.top - label_height, l.names.width, label_height};
  l.label_value = {l.values.left, l.values.top - label_height, l.values.width, label_height};
  l.vscroll = {l.chart.left + l.chart.width, l.chart.top, vscroll_width, l.chart.height};
  l.hscroll = {l.chart.left, l.chart.top + l.chart.height, 0, hscroll_height};
  l.hscroll.width = std::max(0, l.vscroll.left - l.hscroll.left);
  l.equation_shown = equations;
  if (equations) l.equation = {100, l.hscroll.top + l.hscroll.height + 50, std::max(0, width - 100), 972};
  return l;
}

// For 10 items, a frame of 3000 and cells of 600, this gives 11 - 5 = 6. The cell size must not be
// 0.
int ScrollMax(int count, int frame_twips, float cell_twips) {
  const double max = static_cast<double>(count + 1) - static_cast<double>(frame_twips) / cell_twips;
  return std::max(0, static_cast<int>(RoundEven(max)));
}

}  // namespace drom::waveview
