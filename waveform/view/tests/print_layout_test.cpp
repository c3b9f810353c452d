// The page arithmetic of printing: rows and vector columns that fit, the pages across and
// down, and the labels of printed rows.
#include "waveform/view/print_layout.hpp"

#include <gtest/gtest.h>

namespace drom::waveview {
namespace print_layout_test {

std::string ranges(const PrintPlan& plan) {
  std::string out;
  for (const PrintPage& p : plan.pages) {
    out += std::to_string(p.first_row) + "-" + std::to_string(p.last_row) + "/" +
           std::to_string(p.first_vector) + "-" + std::to_string(p.last_vector) + " ";
  }
  return out;
}

TEST(PrintLayout, PagesAcrossAndDown) {
  struct Case {
    const char* name;
    double width, height;
    int gw, gh, vectors, rows;
    int r, v;
    const char* pages;
  };
  // 7.5 x 10 inches printable, names one inch: (10800 - 1440) / 800 = 11.7 columns fit,
  // so V = 10; (14400 - 720) / 450 = 30.4 rows, so R = 30.
  const Case cases[] = {
      {"25 vectors at V 10", 10800, 14400, 800, 450, 25, 3, 30, 10, "1-3/1-11 1-3/11-21 1-3/21-25 "},
      {"exactly one page", 10800, 14400, 800, 450, 11, 1, 30, 10, "1-1/1-11 "},
      {"70 rows two across", 10800, 14400, 800, 450, 15, 70, 30, 10,
       "1-30/1-11 1-30/11-15 31-60/1-11 31-60/11-15 61-70/1-11 61-70/11-15 "},
      {"no vectors", 10800, 14400, 800, 450, 0, 2, 30, 10, "1-2/1-0 "},
      // 11.95 columns fit: the twelfth would run off the paper, so V = 10, not 11.
      {"a column short of the edge", 1440 + 11.95 * 800, 14400, 800, 450, 12, 1, 30, 10,
       "1-1/1-11 1-1/11-12 "},
      // 30.9 rows fit: the last row is not squeezed in.
      {"a row short of the edge", 10800, 720 + 30.9 * 450, 800, 450, 1, 31, 30, 10, "1-30/1-1 31-31/1-1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageMetrics m;
    m.printable_width = c.width;
    m.printable_height = c.height;
    m.gw = c.gw;
    m.gh = c.gh;
    const PrintPlan plan = PlanPages(m, c.vectors, c.rows);
    EXPECT_TRUE(plan.message.empty());
    EXPECT_EQ(plan.rows_per_page, c.r);
    EXPECT_EQ(plan.vector_step, c.v);
    EXPECT_EQ(ranges(plan), c.pages);
  }
}

TEST(PrintLayout, TooSmallPageGivesMessage) {
  struct Case {
    const char* name;
    double width, height;
  };
  const Case cases[] = {
      {"one column beside the names", 1440 + 1.9 * 400, 14400},  // V would be 0
      {"no row below the title", 10800, 720 + 0.9 * 400},        // R would be 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageMetrics m;
    m.printable_width = c.width;
    m.printable_height = c.height;
    const PrintPlan plan = PlanPages(m, 10, 10);
    EXPECT_EQ(plan.message, kPageTooSmall);
    EXPECT_TRUE(plan.pages.empty());
  }
}

TEST(PrintLayout, RowLabels) {
  wavedoc::cSignals signals;
  signals.Add("!CLK", true);
  wavedoc::cSignal& bus = signals.Add("DATA*", true);
  bus.Polarity = 1;
  for (int k = 0; k < 8; ++k) bus.BusMembers.Add(std::string("D").append(std::to_string(k)), true);
  const auto rows = DisplayRows(signals);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(PrintRowLabel(rows[0]).text, "!CLK");
  EXPECT_EQ(PrintRowLabel(rows[1]).text, "!DATA[D0..D7]");
  EXPECT_EQ(MeasuredName(rows[1]), "DATA[D0..D7]");
  EXPECT_FALSE(PrintRowLabel(rows[1]).member);
}

}  // namespace print_layout_test
}  // namespace drom::waveview
