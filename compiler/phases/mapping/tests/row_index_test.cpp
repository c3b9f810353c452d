// The row index against the definition of a merge, row by row: random rows over 40
// variables (three words of variables), many near others, added, changed and removed at
// random; every search must name the lowest row in its range that merges. Rows drawn
// from the first 5 variables only fall into few variable sets of many rows each, where
// the index answers for a superset by its rows' polarities instead of row by row.
#include "compiler/phases/mapping/row_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <optional>
#include <random>
#include <vector>

namespace drom::mapping {
namespace row_index_test {

using common::Frame;
using common::kPlaneB;
using common::kPlaneC;

constexpr std::size_t kVariables = 40;

// Whether completed row j merges with row c: identical literals, one set within the other
// with equal polarities, or the same variables with exactly one opposite polarity.
bool merges(const Frame& f, std::size_t j, std::size_t c) {
  bool j_in_c = true, c_in_j = true, same_vars = true;
  int opposite = 0;
  for (std::size_t v = 0; v < kVariables; ++v) {
    const bool in_j = f.test(j, kPlaneB, v);
    const bool in_c = f.test(c, kPlaneB, v);
    if (in_j != in_c) same_vars = false;
    if (in_j && !in_c) j_in_c = false;
    if (in_c && !in_j) c_in_j = false;
    if (in_j && in_c && f.test(j, kPlaneC, v) != f.test(c, kPlaneC, v)) {
      j_in_c = c_in_j = false;
      ++opposite;
    }
  }
  return j_in_c || c_in_j || (same_vars && opposite == 1);
}

// A random row over the first `spread` variables, or one near a row already there; C bits
// outside B are noise.
void fill_row(Frame& f, std::size_t row, std::mt19937& rng, std::size_t rows_before, std::size_t spread) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::uint16_t* b = f.plane(row, kPlaneB);
  std::uint16_t* c = f.plane(row, kPlaneC);
  for (std::size_t k = 1; k < f.width(); ++k) b[k] = c[k] = 0;
  if (rows_before > 0 && pick(rng) < 70) {
    const std::size_t from = static_cast<std::size_t>(pick(rng)) % rows_before;
    for (std::size_t k = 1; k < f.width(); ++k) {
      b[k] = f.plane(from, kPlaneB)[k];
      c[k] = f.plane(from, kPlaneC)[k];
    }
    // Near: a change among the first variables.
    const std::size_t v = static_cast<std::size_t>(pick(rng)) % std::min<std::size_t>(8, spread);
    const int how = pick(rng) % 4;
    if (how == 1) f.set(row, kPlaneC, v, !f.test(row, kPlaneC, v));
    if (how == 2) f.set(row, kPlaneB, v, !f.test(row, kPlaneB, v));
    if (how == 3) f.set(row, kPlaneB, static_cast<std::size_t>(pick(rng)) % spread, false);
  } else {
    for (std::size_t v = 0; v < spread; ++v) {
      const int roll = pick(rng);
      if (roll < (v < 8 ? 40 : 6)) f.set(row, kPlaneB, v);
      if (pick(rng) < 50) f.set(row, kPlaneC, v);
    }
  }
}

TEST(RowIndex, FindsTheLowestRowThatMerges) {
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> pick(0, 99);
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(round);
    const std::size_t spread = round < 40 ? kVariables : 5;
    common::FrameHeader h;
    h.nvars = kVariables;
    Frame f(h);
    const std::size_t rows = 20 + static_cast<std::size_t>(pick(rng)) * 2;
    for (std::size_t r = 0; r < rows + 1; ++r) {
      f.add_row();
      fill_row(f, r, rng, r, spread);
    }
    RowIndex index;
    index.reset(f.width());
    std::vector<bool> indexed(rows, false);
    for (std::size_t r = 0; r < rows; ++r) {
      if (pick(rng) < 85) {
        index.add(f, r);
        indexed[r] = true;
      }
    }
    for (int step = 0; step < 300; ++step) {
      // Change: drop a row, or give an indexed row new literals.
      const std::size_t r = static_cast<std::size_t>(pick(rng)) % rows;
      const int change = pick(rng);
      if (change < 10) {
        index.remove(r);
        indexed[r] = false;
      } else if (change < 25) {
        index.remove(r);
        fill_row(f, r, rng, rows, spread);
        index.add(f, r);
        indexed[r] = true;
      }
      EXPECT_EQ(index.contains(r), indexed[r]);
      // Search for the spare row past the others, or for an indexed row skipping itself.
      const bool own = pick(rng) < 40;
      const std::size_t query = own ? r : rows;
      if (!own && pick(rng) < 30) fill_row(f, rows, rng, rows, spread);
      std::size_t first = static_cast<std::size_t>(pick(rng)) % rows;
      std::size_t last = static_cast<std::size_t>(pick(rng)) % rows;
      if (pick(rng) < 50) first = 0, last = rows - 1;
      const std::optional<std::size_t> skip = own ? std::optional<std::size_t>(r) : std::nullopt;
      std::optional<std::size_t> expected;
      for (std::size_t j = first; j <= last && !expected; ++j)
        if (indexed[j] && j != skip && merges(f, j, query)) expected = j;
      EXPECT_EQ(index.first_match(f, query, first, last, skip), expected) << "step " << step;
    }
  }
}

}  // namespace row_index_test
}  // namespace drom::mapping
