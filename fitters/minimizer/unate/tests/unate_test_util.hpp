#pragma once
// Helpers of the unate tests: a cube space of binary inputs plus one multiple-valued
// variable, cubes written as text, random covers and brute-force minterm sets.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::cube::testing {

// A cube space of `binary` binary variables and, when mv_parts > 0, one last variable of
// mv_parts parts.
inline void make_space(CubeContext& ctx, int binary, int mv_parts) {
  std::vector<int> sizes(static_cast<std::size_t>(binary), 2);
  if (mv_parts > 0) sizes.push_back(mv_parts);
  cube_structure_init(ctx, static_cast<int>(sizes.size()), binary, sizes);
}

// "0-1" for the binary variables, then optionally " 0110" for the parts of the last
// variable; a missing last part list means the variable is full.
inline PartSetBuffer cube_from_text(const CubeContext& ctx, const std::string& text) {
  const CubeStructure& cs = ctx.cube;
  PartSetBuffer s = set_new(cs.size);
  std::size_t pos = 0;
  for (int v = 0; v < cs.num_binary_vars; ++v, ++pos) {
    char ch = text.at(pos);
    if (ch != '1') set_insert_part(s.data(), 2 * v);
    if (ch != '0') set_insert_part(s.data(), 2 * v + 1);
  }
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
    auto vi = static_cast<std::size_t>(v);
    bool given = pos < text.size();
    if (given) ++pos;  // the blank
    for (int p = cs.first_part[vi]; p <= cs.last_part[vi]; ++p) {
      bool on = !given || text.at(pos++) == '1';
      if (on) set_insert_part(s.data(), p);
    }
  }
  return s;
}

inline std::string cube_text(const CubeContext& ctx, const Word* c) {
  const CubeStructure& cs = ctx.cube;
  std::string text;
  for (int v = 0; v < cs.num_binary_vars; ++v) {
    bool zero = set_has_part(c, 2 * v);
    bool one = set_has_part(c, 2 * v + 1);
    text += zero && one ? '-' : zero ? '0' : one ? '1' : '~';
  }
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
    text += ' ';
    auto vi = static_cast<std::size_t>(v);
    for (int p = cs.first_part[vi]; p <= cs.last_part[vi]; ++p) text += set_has_part(c, p) ? '1' : '0';
  }
  return text;
}

inline Family cover_from_text(CubeContext& ctx, const std::vector<std::string>& cubes) {
  Family f = sf_create(ctx, static_cast<int>(cubes.size()), ctx.cube.size);
  for (const auto& t : cubes) sf_add_set(ctx, f, cube_from_text(ctx, t).data());
  return f;
}

inline std::vector<std::string> cover_text(const CubeContext& ctx, const SetFamily& f) {
  std::vector<std::string> out;
  for (int i = 0; i < f.count; ++i) out.push_back(cube_text(ctx, f.set_at(i)));
  return out;
}

// Minterms: binary variable v takes bit v of the index, the last variable the index shifted
// right by the number of binary variables.
inline int minterm_count(const CubeContext& ctx) {
  const CubeStructure& cs = ctx.cube;
  int mv = cs.num_vars > cs.num_binary_vars ? std::abs(cs.part_size.back()) : 1;
  return (1 << cs.num_binary_vars) * mv;
}

inline bool cube_has_minterm(const CubeContext& ctx, const Word* c, int m) {
  const CubeStructure& cs = ctx.cube;
  for (int v = 0; v < cs.num_binary_vars; ++v)
    if (!set_has_part(c, 2 * v + ((m >> v) & 1))) return false;
  if (cs.num_vars > cs.num_binary_vars && !set_has_part(c, cs.first_part.back() + (m >> cs.num_binary_vars)))
    return false;
  return true;
}

using Minterms = std::vector<char>;

inline Minterms minterms_of_cubes(const CubeContext& ctx, const std::vector<const Word*>& cubes) {
  Minterms on(static_cast<std::size_t>(minterm_count(ctx)), 0);
  for (int m = 0; m < minterm_count(ctx); ++m)
    for (const Word* c : cubes)
      if (cube_has_minterm(ctx, c, m)) {
        on[static_cast<std::size_t>(m)] = 1;
        break;
      }
  return on;
}

inline Minterms minterms_of(const CubeContext& ctx, const SetFamily& f) {
  std::vector<const Word*> cubes;
  for (int i = 0; i < f.count; ++i) cubes.push_back(f.set_at(i));
  return minterms_of_cubes(ctx, cubes);
}

// Random cubes: a binary variable is full with probability `dash` (percent), else 0 or 1;
// the last variable gets a random non-empty part set (full half of the time).
class CubeRandom {
 public:
  explicit CubeRandom(unsigned seed) : rng_(seed) {}
  int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  PartSetBuffer cube(const CubeContext& ctx, int dash) {
    const CubeStructure& cs = ctx.cube;
    PartSetBuffer s = set_new(cs.size);
    for (int v = 0; v < cs.num_binary_vars; ++v) {
      if (below(100) < dash) {
        set_insert_part(s.data(), 2 * v);
        set_insert_part(s.data(), 2 * v + 1);
      } else {
        set_insert_part(s.data(), 2 * v + below(2));
      }
    }
    for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
      auto vi = static_cast<std::size_t>(v);
      int n = cs.last_part[vi] - cs.first_part[vi] + 1;
      int bits = below(2) == 0 ? (1 << n) - 1 : 1 + below((1 << n) - 1);
      for (int p = 0; p < n; ++p)
        if ((bits >> p) & 1) set_insert_part(s.data(), cs.first_part[vi] + p);
    }
    return s;
  }

  Family cover(CubeContext& ctx, int cubes, int dash) {
    Family f = sf_create(ctx, cubes, ctx.cube.size);
    for (int i = 0; i < cubes; ++i) sf_add_set(ctx, f, cube(ctx, dash).data());
    return f;
  }

 private:
  std::mt19937 rng_;
};

}  // namespace drom::cube::testing
