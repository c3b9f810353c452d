/*
 * Cuts a chart into pages and builds the texts of its names column. PlanPages turns lengths into
 * whole rows and a vector step, then adds pages across and down until everything is covered. The
 * label functions work from one display row and share the range text of a collapsed bus.
 */
#include "waveform/view/print_layout.hpp"

#include <cmath>

namespace drom::waveview {

PrintPlan PlanPages(const PageMetrics& m, int vectors, int rows) {
  PrintPlan plan;
  // Both sizes are divisors below.
  if (m.gw <= 0 || m.gh <= 0) {
    plan.message = kPageTooSmall;
    return plan;
  }
  plan.rows_per_page = static_cast<int>(std::floor((m.printable_height - m.inch_y / 2) / m.gh));
  const int columns = static_cast<int>(std::floor((m.printable_width - m.names_width) / m.gw));
  plan.vector_step = columns - 1;
  if (plan.rows_per_page < 1 || plan.vector_step < 1) {
    plan.message = kPageTooSmall;
    return plan;
  }
  const int v = plan.vector_step;
  // With a step of 4, 10 vectors need three pages: 1 to 5, 5 to 9, 9 to 10. No vectors or rows
  // still gives one page, with an empty range.
  plan.across = 1;
  while ((plan.across - 1) * v + 1 + v < vectors) ++plan.across;
  plan.down = 1;
  while (plan.down * plan.rows_per_page < rows) ++plan.down;
  for (int p = 1; p <= plan.down; ++p) {
    for (int c = 1; c <= plan.across; ++c) {
      PrintPage page;
      page.page_row = p;
      page.page_column = c;
      page.first_row = (p - 1) * plan.rows_per_page + 1;
      page.last_row = std::min(rows, p * plan.rows_per_page);
      page.first_vector = (c - 1) * v + 1;
      page.last_vector = std::min(vectors, page.first_vector + v);
      plan.pages.push_back(page);
    }
  }
  return plan;
}

namespace {

std::string bus_range(const wavedoc::cSignal& bus) {
  if (bus.BusMembers.count() == 0) return bus.Name;
  return bus.Name + "[" + bus.BusMembers.Item(1).Name + ".." +
         bus.BusMembers.Item(bus.BusMembers.count()).Name + "]";
}

}  // namespace

PrintLabel PrintRowLabel(const DisplayRow& row) {
  const wavedoc::cSignal& s = *row.signal;
  // A member returns before the polarity test, so it gets no "!" even when active-low.
  if (row.bus != nullptr) return {s.Name, true};
  const std::string bang = s.Polarity == 1 ? "!" : "";
  return {bang + (s.Bus ? bus_range(s) : s.Name), false};
}

std::string MeasuredName(const DisplayRow& row) {
  const wavedoc::cSignal& s = *row.signal;
  if (row.bus == nullptr && s.Bus) return bus_range(s);
  return s.Name;
}

}  // namespace drom::waveview
