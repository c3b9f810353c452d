#pragma once
// Covering tables from lists of rows, brute-force covers, and a run with captured streams.
#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso::testing {

using Rows = std::vector<std::vector<int>>;

struct CapturedRun {
  std::ostringstream out;
  std::ostringstream err;
  EspressoRun run{out, err};
};

inline cube::Family table_of(cube::CubeContext& ctx, int columns, const Rows& rows) {
  cube::Family f = cube::sf_create(ctx, static_cast<int>(rows.size()), columns);
  cube::PartSetBuffer s = cube::set_new(columns);
  for (const auto& row : rows) {
    cube::set_make_empty(s.data(), columns);
    for (int c : row) cube::set_insert_part(s.data(), c);
    cube::sf_add_set(ctx, f, s.data());
  }
  return f;
}

inline std::vector<int> members_of(const cube::Word* s, int n) {
  std::vector<int> m;
  for (int c = 0; c < n; ++c)
    if (cube::set_has_part(s, c)) m.push_back(c);
  return m;
}

// Every set of the family as its member list, sorted (order of the family dropped).
inline Rows sorted_sets(const cube::SetFamily& f) {
  Rows r;
  for (int i = 0; i < f.count; ++i) r.push_back(members_of(f.set_at(i), f.sf_size));
  std::sort(r.begin(), r.end());
  return r;
}

// Rows as column masks (at most 31 columns).
inline std::vector<unsigned> row_masks(const Rows& rows) {
  std::vector<unsigned> m;
  for (const auto& row : rows) {
    unsigned x = 0;
    for (int c : row) x |= 1u << c;
    m.push_back(x);
  }
  return m;
}

inline bool covers(unsigned chosen, const std::vector<unsigned>& rows) {
  return std::all_of(rows.begin(), rows.end(), [&](unsigned r) { return (r & chosen) != 0; });
}

// Size of a smallest cover by enumeration (-1 when there is none).
inline int brute_force_minimum(int columns, const Rows& rows) {
  std::vector<unsigned> masks = row_masks(rows);
  int best = -1;
  for (unsigned s = 0; s < (1u << columns); ++s)
    if (covers(s, masks) && (best < 0 || __builtin_popcount(s) < best)) best = __builtin_popcount(s);
  return best;
}

// Every minimal cover (no proper subset covers), as sorted member lists.
inline Rows brute_force_minimal_covers(int columns, const Rows& rows) {
  std::vector<unsigned> masks = row_masks(rows);
  Rows result;
  for (unsigned s = 0; s < (1u << columns); ++s) {
    if (!covers(s, masks)) continue;
    bool minimal = true;
    for (int c = 0; c < columns && minimal; ++c)
      if ((s >> c & 1u) && covers(s & ~(1u << c), masks)) minimal = false;
    if (!minimal) continue;
    std::vector<int> m;
    for (int c = 0; c < columns; ++c)
      if (s >> c & 1u) m.push_back(c);
    result.push_back(m);
  }
  std::sort(result.begin(), result.end());
  return result;
}

// A random table of non-empty rows.
inline Rows random_rows(std::mt19937& rng, int columns, int rows, int percent) {
  std::uniform_int_distribution<int> pct(0, 99);
  std::uniform_int_distribution<int> col(0, columns - 1);
  Rows r;
  for (int i = 0; i < rows; ++i) {
    std::vector<int> row;
    for (int c = 0; c < columns; ++c)
      if (pct(rng) < percent) row.push_back(c);
    if (row.empty()) row.push_back(col(rng));
    r.push_back(row);
  }
  return r;
}

}  // namespace drom::espresso::testing
