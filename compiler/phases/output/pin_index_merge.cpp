// Merging identical product terms of outputs that share one OR array: a row of a later
// output that equals a row of an earlier one is dropped, and the earlier row feeds both
// outputs through its plane A.
#include <algorithm>

#include "compiler/phases/output/pin_index.hpp"

namespace drom::output {
namespace {

using common::Frame;
using common::kPlaneA;
using common::kPlaneB;
using common::kPlaneC;
using common::kRowMore;

// The frame at `at` when it is one of the group's frames.
FrameRecord* frame_at(DesignGroup& group, int at) {
  if (at < 0 || static_cast<std::size_t>(at) >= group.frames.size()) return nullptr;
  return &group.frames[static_cast<std::size_t>(at)];
}

}  // namespace

void or_outputs(std::uint16_t* target, const std::uint16_t* source, std::size_t width) {
  for (std::size_t w = 1; w < width; ++w) target[w] = static_cast<std::uint16_t>(target[w] | source[w]);
}

bool rows_equal(const Frame& a, std::size_t row_a, const Frame& b, std::size_t row_b) {
  if (a.width() != b.width() || row_deleted(a, row_a) || row_deleted(b, row_b)) return false;
  for (const int plane : {kPlaneB, kPlaneC}) {
    const std::uint16_t* x = a.plane(row_a, plane);
    const std::uint16_t* y = b.plane(row_b, plane);
    if (!std::equal(x + 1, x + a.width(), y + 1)) return false;
  }
  return true;
}

void merge_frame_rows(PinIndex& index, Frame& first, Frame& second, int entry, const DesignGroup& group,
                      const OutputDevice& device) {
  PinIndexEntry& item = index.entries.at(static_cast<std::size_t>(entry));
  bool programmable = false;
  if (item.symbol >= 0 && static_cast<std::size_t>(item.symbol) < group.symbols.size()) {
    const auto cell = term_cell_of(group.symbols[static_cast<std::size_t>(item.symbol)], device);
    programmable = cell && cell->u8(term_cell_field::kRowExtra) > 0;
  }
  const std::size_t width = first.width();
  for (std::size_t r = 0; r < first.rows(); ++r) {
    if (row_deleted(first, r)) continue;
    for (std::size_t s = 0; s < second.rows(); ++s) {
      if (!rows_equal(first, r, second, s)) continue;
      --item.term_count;
      or_outputs(first.plane(r, kPlaneA), second.plane(s, kPlaneA), width);
      const std::size_t last = second.rows() - 1;
      if (s != last) {
        for (const int plane : {kPlaneA, kPlaneB, kPlaneC})
          std::copy_n(second.plane(last, plane), width, second.plane(s, plane));
        // The moved row is followed by another; a deleted mark it carried stays.
        second.set_flags(s, static_cast<std::uint16_t>(kRowMore | (second.flags(s) & kRowDeleted)));
      }
      second.pop_row();
      if (second.rows() > 0) second.set_flags(second.rows() - 1, 0);
      if (programmable) ++index.terms_merged;
    }
  }
  if (programmable) index.terms_in_or_arrays = item.term_count;
}

void merge_terms(PinIndex& index, DesignGroup& group, const OutputDevice& device) {
  index.terms_merged = 0;
  if (device.arch_kind() == 1) return;
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    // A chain is bounded by the frame count, so a damaged link cannot loop for ever.
    std::size_t steps = 0;
    for (FrameRecord* f1 = frame_at(group, index.entries[e].first_frame);
         f1 != nullptr && steps < group.frames.size(); f1 = frame_at(group, f1->next_frame), ++steps) {
      if (f1->next_frame < 0 || f1->frame.rows() == 0) continue;
      std::size_t later = 0;
      for (FrameRecord* f2 = frame_at(group, f1->next_frame); f2 != nullptr && later < group.frames.size();
           f2 = frame_at(group, f2->next_frame), ++later) {
        if (f2 == f1 || f2->frame.rows() == 0) continue;
        merge_frame_rows(index, f1->frame, f2->frame, static_cast<int>(e), group, device);
      }
    }
  }
}

}  // namespace drom::output
