// Karnaugh-style minterm maps.
#include "fitters/minimizer/espresso/minterm_map.hpp"

#include <algorithm>
#include <array>

namespace drom::espresso {

namespace {

// 0, a, a + b, b for t = 0, 1, 2, 3: two variables in Gray-code order.
constexpr int gray(int t, int a, int b) {
  // Bit 0 of an entry adds a and bit 1 adds b. Neighbouring positions differ in one variable only,
  // and so do the last and the first, so the map wraps round.
  constexpr std::array<int, 4> kPick{0, 1, 3, 2};
  const int bits = kPick[static_cast<std::size_t>(t)];
  return ((bits & 1) != 0 ? a : 0) + ((bits & 2) != 0 ? b : 0);
}

// Row k, column j of a map: the minterm of the eight lowest inputs shown there.
constexpr int map_index(int k, int j) {
  // Each of the eight weights is used once, so the 256 cells get distinct numbers from 0 to 255.
  // For k = 5, j = 6 the terms are 3 + 16 + 4 + 32 = 55.
  return gray(j % 4, 1, 2) + gray(j / 4, 16, 64) + gray(k % 4, 4, 8) + gray(k / 4, 32, 128);
}

struct MintermBuilder {
  const cube::CubeStructure& cs;
  std::vector<bool>& map;
  const cube::Word* c = nullptr;

  // z is the number formed by the digits of the variables above v. Multiplying by the part count
  // of v makes room for its digit, which the loop adds. With two binary variables, a cube holding
  // only the second part of variable 1 and both parts of variable 0 gives z = 1, then 2, and marks
  // minterms 2 and 3.
  void expand_var(int v, long z) {
    const auto vi = static_cast<std::size_t>(v);
    z *= cs.last_part[vi] - cs.first_part[vi] + 1;
    for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i, ++z) {
      // A variable without any part in the cube ends the recursion here, so such a cube marks
      // nothing.
      if (!cube::set_has_part(c, i)) continue;
      if (v == 0)
        map[static_cast<std::size_t>(z)] = true;
      else
        expand_var(v - 1, z);
    }
  }
};

}  // namespace

std::vector<bool> minterm_map_build(EspressoRun& run, const cube::SetFamily& T) {
  const auto& cs = run.ctx.cube;
  long size = 1;
  for (int v = 0; v < cs.num_vars; ++v) {
    const auto vi = static_cast<std::size_t>(v);
    size *= cs.last_part[vi] - cs.first_part[vi] + 1;
    // Tested after every factor, so the product is at most kMaxMinterms before the next
    // multiplication.
    if (size > kMaxMinterms) run.fatal("minterm map too large");
  }
  std::vector<bool> map(static_cast<std::size_t>(size), false);
  // Without variables the recursion would start at variable -1.
  if (cs.num_vars == 0) return map;
  MintermBuilder builder{cs, map};
  for (int k = 0; k < T.count; ++k) {
    builder.c = T.set_at(k);
    builder.expand_var(cs.num_vars - 1, 0);
  }
  return map;
}

void print_minterm_map(EspressoRun& run, const cube::SetFamily& F) {
  const auto& cs = run.ctx.cube;
  std::vector<bool> map = minterm_map_build(run, F);
  if (cs.num_vars == 0) return;
  const long w = 1L << std::min(cs.num_binary_vars, 30);
  const auto last = static_cast<std::size_t>(cs.num_vars - 1);
  // The last variable is the highest digit of the minterm number, so each of its parts owns a
  // stretch of the map. With binary variables only there is a single map.
  const int outputs = cs.num_vars > cs.num_binary_vars ? cs.last_part[last] - cs.first_part[last] + 1 : 1;
  auto& out = run.out;
  for (int o = 0; o < outputs; ++o) {
    out << "\n\nOutput space # " << o << '\n';
    for (int l = 0; l <= std::max(cs.num_binary_vars - 8, 0); ++l) {
      for (int k = 0; k < 16; ++k) {
        bool printed = false;
        for (int j = 0; j < 16; ++j) {
          const long index = map_index(k, j) + 256L * l;
          // With fewer than eight binary inputs part of the 16 by 16 grid does not exist: for four
          // inputs w is 16 and only the first four rows and columns are printed.
          if (index >= w) continue;
          const auto minterm = static_cast<std::size_t>(index + o * w);
          out << (minterm < map.size() && map[minterm] ? '1' : '.');
          printed = true;
          if ((j + 1) % 8 == 0)
            out << "  ";
          else if ((j + 1) % 4 == 0)
            out << ' ';
        }
        if (printed) out << '\n';
        if ((k + 1) % 4 == 0) {
          // Stops when the next group of four rows lies outside the space. For four inputs, row 4
          // starts at minterm 32, beyond w = 16.
          if (k != 15 && map_index(k + 1, 0) >= w) break;
          out << '\n';
        }
        if ((k + 1) % 8 == 0) out << '\n';
      }
    }
  }
}

}  // namespace drom::espresso
