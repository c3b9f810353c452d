#pragma once
// Where the document window puts its panes, and the scroll ranges, as free functions in
// twips: the ruler above the chart, the name and value columns left of it, the scroll
// bars along the chart, and the signal-definition box below when it is shown.
namespace drom::waveview {

struct TwipRect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

struct PaneLayout {
  TwipRect ruler, names, values, chart, vscroll, hscroll, label_signal, label_value, equation;
  bool equation_shown = false;
};

// The panes of a window whose inner size is `width` x `height` twips; scroll bars of
// `vscroll_width` and `hscroll_height` twips; `equations` shows the definition box (972
// twips high below the horizontal bar). Sizes never go below 0.
PaneLayout LayoutPanes(int width, int height, int vscroll_width, int hscroll_height, bool equations,
                       int label_height = 240);

// The scroll bars' maxima: (count + 1) less what the chart frame shows, rounded to the
// nearest integer (halves to even), never below 0.
int ScrollMax(int count, int frame_twips, float cell_twips);

}  // namespace drom::waveview
