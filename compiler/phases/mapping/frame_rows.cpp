// The rows of the frame under construction: the quick row merge (identical rows, rows
// absorbed by others, two rows that differ in one variable's polarity combined), the merge
// pass that repeats it over the completed rows, and the finishing of a frame.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "compiler/phases/mapping/frame_builder.hpp"

namespace drom::mapping {
namespace {

using common::kPlaneA;
using common::kPlaneB;
using common::kPlaneC;

// Words k to k + 3 of a plane as one 64-bit value (zero exactly when all four are).
std::uint64_t quad_at(const std::uint16_t* words, std::size_t k) {
  std::uint64_t quad;
  std::memcpy(&quad, words + k, sizeof quad);
  return quad;
}

}  // namespace

bool FrameBuilder::on_left_side(std::size_t row) const {
  return split_ < 0 || static_cast<std::ptrdiff_t>(row) <= split_;
}

// Compares `row` with the completed rows on its side of the split; the first that
// matches decides. In the merge pass `row` is itself completed and is skipped.
bool FrameBuilder::row_merge(std::size_t row, bool skip_self) {
  if (literals_empty(row)) return false;
  Compare how = Compare::None;
  std::size_t u = 0;
  const std::optional<std::size_t> match = first_match(row, skip_self, how, u);
  if (!match) return false;
  const std::size_t j = *match;
  switch (how) {
    case Compare::None:
    case Compare::Identical:
    case Compare::CompletedInCurrent:
      break;
    case Compare::CurrentInCompleted:
      copy_row(row, j);
      frame_.set_flags(j, static_cast<std::uint16_t>(frame_.flags(j) | common::kRowMore));
      index_row(j);
      break;
    case Compare::OneOpposite:
      if (!frame_.test(j, kPlaneB, u)) messages_.error(kInternalCombineAbsent, "");
      frame_.set(j, kPlaneB, u, false);
      frame_.set(j, kPlaneC, u, false);
      if (literals_empty(j)) set_only(j, kTrueVariable);
      index_row(j);
      combined_ = true;
      break;
  }
  unindex_row(row);
  clear_row(row);
  return true;
}

// The first completed row on the side of `row` that it merges with, and how. Past
// kIndexFrom completed rows the index names it; before, each row is compared in turn.
std::optional<std::size_t> FrameBuilder::first_match(std::size_t row, bool skip_self, Compare& how,
                                                     std::size_t& opposite) {
  if (!indexed_ && count_ >= kIndexFrom) {
    index_.reset(frame_.width());
    indexed_ = true;
    for (std::size_t j = 0; j < count_; ++j) index_.add(frame_, j);
  }
  if (!indexed_) {
    for (std::size_t j = 0; j < count_; ++j) {
      if ((skip_self && j == row) || on_left_side(j) != on_left_side(row)) continue;
      how = compare(j, row, opposite);
      if (how != Compare::None) return j;
    }
    return std::nullopt;
  }
  if (count_ == 0) return std::nullopt;
  std::size_t first = 0;
  std::size_t last = count_ - 1;
  if (split_ >= 0) {
    const auto split = static_cast<std::size_t>(split_);
    if (on_left_side(row)) {
      last = std::min(last, split);
    } else {
      first = split + 1;
    }
  }
  const std::optional<std::size_t> j = index_.first_match(
      frame_, row, first, last, skip_self ? std::optional<std::size_t>(row) : std::nullopt);
  if (j) how = compare(*j, row, opposite);
  return j;
}

void FrameBuilder::merge_pass() {
  do {
    combined_ = false;
    std::size_t i = 0;
    while (i < count_) {
      const bool remove = (holds(i, kFalseVariable) && side_rows(i) > 1) || row_merge(i, true);
      if (remove) {
        remove_row(i);
      } else {
        ++i;
      }
    }
  } while (combined_);
  if (count_ > 0) frame_.set_flags(count_ - 1, 0);
}

// The completed rows on the side of the split that `row` is on.
std::size_t FrameBuilder::side_rows(std::size_t row) const {
  if (split_ < 0) return count_;
  const std::size_t left = std::min(count_, static_cast<std::size_t>(split_) + 1);
  return on_left_side(row) ? left : count_ - left;
}

// The last row takes the removed row's place; with a split, a left row is replaced by the
// split row and the split row by the last row, so both sides stay contiguous.
void FrameBuilder::remove_row(std::size_t row) {
  const std::size_t last = count_ - 1;
  // The rows that move leave the index and come back with their new places.
  unindex_row(row);
  unindex_row(last);
  if (split_ >= 0 && static_cast<std::ptrdiff_t>(row) <= split_) {
    const auto split = static_cast<std::size_t>(split_);
    unindex_row(split);
    if (row != split) copy_row(split, row);
    if (split != last) copy_row(last, split);
    --split_;
    frame_.set_flags(row, static_cast<std::uint16_t>(frame_.flags(row) | common::kRowMore));
    if (split != last) frame_.set_flags(split, static_cast<std::uint16_t>(frame_.flags(split) | common::kRowMore));
    --count_;
    if (row < count_) index_row(row);
    if (split < count_ && split != row) index_row(split);
  } else {
    if (row != last) {
      copy_row(last, row);
      frame_.set_flags(row, static_cast<std::uint16_t>(frame_.flags(row) | common::kRowMore));
    }
    --count_;
    if (row < count_) index_row(row);
  }
  frame_.resize_rows(count_);
  if (count_ > 0) frame_.set_flags(count_ - 1, 0);
}

void FrameBuilder::index_row(std::size_t row) {
  if (!indexed_) return;
  index_.remove(row);
  index_.add(frame_, row);
}

void FrameBuilder::unindex_row(std::size_t row) {
  if (indexed_) index_.remove(row);
}

void FrameBuilder::finish() {
  const std::size_t rows = frame_.rows();
  if (rows == 0) return;
  bool split = false;
  bool constant_one = false;
  bool all_false = true;
  for (std::size_t r = 0; r < rows; ++r) {
    if ((frame_.flags(r) & common::kRowBadFlag) != 0) messages_.error(kInternalRowFlag, "");
    if (holds(r, kTrueVariable)) {
      if (is_only(r, 1u << kTrueVariable)) {
        constant_one = true;
      } else {
        frame_.set(r, kPlaneB, kTrueVariable, false);
        frame_.set(r, kPlaneC, kTrueVariable, false);
      }
    }
    if (!holds(r, kFalseVariable)) all_false = false;
    if ((frame_.flags(r) & common::kRowXorSplit) != 0) split = true;
  }
  frame_.set_flags(rows - 1, 0);
  if (split) return;
  if (constant_one || all_false) {
    frame_.resize_rows(1);
    set_only(0, constant_one ? kTrueVariable : kFalseVariable);
    frame_.set_flags(0, 0);
    frame_.set(0, kPlaneA, output_);
  }
}

bool FrameBuilder::holds(std::size_t row, std::size_t variable) const { return frame_.test(row, kPlaneB, variable); }

void FrameBuilder::set_only(std::size_t row, std::size_t variable) {
  const std::size_t w = frame_.width();
  std::uint16_t* b = frame_.plane(row, kPlaneB);
  std::uint16_t* c = frame_.plane(row, kPlaneC);
  for (std::size_t k = 1; k < w; ++k) b[k] = c[k] = 0;
  frame_.set(row, kPlaneB, variable);
  frame_.set(row, kPlaneC, variable);
}

void FrameBuilder::clear_row(std::size_t row) {
  const std::size_t w = frame_.width();
  for (int p = kPlaneA; p <= kPlaneC; ++p) {
    std::uint16_t* words = frame_.plane(row, p);
    for (std::size_t k = 0; k < w; ++k) words[k] = 0;
  }
}

void FrameBuilder::copy_row(std::size_t from, std::size_t to) {
  const std::size_t w = frame_.width();
  for (int p = kPlaneA; p <= kPlaneC; ++p) {
    const std::uint16_t* source = frame_.plane(from, p);
    std::uint16_t* target = frame_.plane(to, p);
    for (std::size_t k = 0; k < w; ++k) target[k] = source[k];
  }
}

bool FrameBuilder::is_only(std::size_t row, std::uint16_t value) const {
  const std::uint16_t* b = frame_.plane(row, kPlaneB);
  if (b[1] != value) return false;
  for (std::size_t k = 2; k < frame_.width(); ++k)
    if (b[k] != 0) return false;
  return true;
}

bool FrameBuilder::literals_empty(std::size_t row) const {
  const std::uint16_t* b = frame_.plane(row, kPlaneB);
  const std::size_t w = frame_.width();
  std::size_t k = 1;
  for (; k + 4 <= w; k += 4)
    if (quad_at(b, k) != 0) return false;
  for (; k < w; ++k)
    if (b[k] != 0) return false;
  return true;
}

FrameBuilder::Compare FrameBuilder::compare(std::size_t completed, std::size_t current, std::size_t& opposite) const {
  const std::uint16_t* bj = frame_.plane(completed, kPlaneB);
  const std::uint16_t* cj = frame_.plane(completed, kPlaneC);
  const std::uint16_t* bc = frame_.plane(current, kPlaneB);
  const std::uint16_t* cc = frame_.plane(current, kPlaneC);
  bool same_vars = true, same_pol = true, completed_in = true, current_in = true;
  int opposites = 0;
  const std::size_t w = frame_.width();
  for (std::size_t k = 1; k < w; ++k) {
    // A word where neither row has a literal changes none of the answers; in a wide
    // frame most are so, and four of them are passed over with one test.
    if (k + 4 <= w && (quad_at(bj, k) | quad_at(bc, k)) == 0) {
      k += 3;
      continue;
    }
    const std::uint16_t differ = static_cast<std::uint16_t>(cj[k] ^ cc[k]);
    if (bj[k] != bc[k]) same_vars = false;
    if ((differ & bj[k] & bc[k]) != 0) same_pol = false;
    if ((bj[k] & ~bc[k]) != 0 || (differ & bj[k]) != 0) completed_in = false;
    if ((bc[k] & ~bj[k]) != 0 || (differ & bc[k]) != 0) current_in = false;
    const std::uint16_t flipped = static_cast<std::uint16_t>(differ & bj[k] & bc[k]);
    if (flipped != 0) {
      opposites += std::popcount(flipped);
      opposite = (k - 1) * 16 + static_cast<std::size_t>(std::countr_zero(flipped));
    }
  }
  if (same_vars && same_pol) return Compare::Identical;
  if (completed_in) return Compare::CompletedInCurrent;
  if (current_in) return Compare::CurrentInCompleted;
  if (same_vars && opposites == 1) return Compare::OneOpposite;
  return Compare::None;
}

}  // namespace drom::mapping
