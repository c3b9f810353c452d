#pragma once
// The page arithmetic of a printed chart, without a printer: how many display rows and
// vector columns fit on a page, how the chart is cut into pages across and down, and the
// label of each printed row. Lengths are twips.
//
// A page shows the names column and then V + 1 vector columns (its last vector is shown
// again as the first of the next page across), so V is one less than the number of whole
// columns that fit beside the names; rows likewise count only whole rows. Nothing is
// rounded up past the paper's edge.
#include <string>
#include <vector>

#include "waveform/view/geometry.hpp"

namespace drom::waveview {

struct PageMetrics {
  double printable_width = 0;   // Wu
  double printable_height = 0;  // Hu
  double names_width = 1440;    // nameW
  double inch_y = 1440;         // iy: one inch vertically
  int gw = 400;                 // a vector column
  int gh = 400;                 // a display row
};

struct PrintPage {
  int page_row = 1, page_column = 1;
  int first_row = 1, last_row = 0;        // display rows, 1-based; empty when first > last
  int first_vector = 1, last_vector = 0;  // vectors, 1-based; empty when first > last
};

struct PrintPlan {
  int rows_per_page = 0;         // R
  int vector_step = 0;           // V
  int across = 0;                // PA
  int down = 0;                  // PD
  std::vector<PrintPage> pages;  // page row by page row, across within a row
  std::string message;           // why nothing can be printed; no pages then
};

inline constexpr const char* kPageTooSmall =
    "The page is too small for the chart at this grid size: it must hold at least one row and two vector "
    "columns beside the signal names.  Choose a larger paper or a smaller grid.";

PrintPlan PlanPages(const PageMetrics& metrics, int vectors, int rows);

// What a printed row shows on the left: a signal ("!" when active-low), a bus shown as one
// row ("!DATA[D0..D7]"), a member of a bus shown member by member (its name, indented).
struct PrintLabel {
  std::string text;
  bool member = false;  // printed 20 pixels in from the left edge
};
PrintLabel PrintRowLabel(const DisplayRow& row);
// The texts the names column is measured by (a bus shown as one row without its "!").
std::string MeasuredName(const DisplayRow& row);

}  // namespace drom::waveview
