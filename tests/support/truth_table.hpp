#pragma once
// The truth-table checker of the cube tests: a cover of text cubes over at most 12 inputs
// as the set of its points, written apart from the routines it checks (column i of a cube
// is bit i of a point), and random covers to feed them.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace drom::test_support {

using Points = std::vector<bool>;  // one entry per point of the input space

inline bool cube_holds(const std::string& cube, std::uint32_t point) {
  for (std::size_t i = 0; i < cube.size(); ++i) {
    const bool bit = ((point >> i) & 1u) != 0;
    if ((cube[i] == '1' && !bit) || (cube[i] == '0' && bit)) return false;
  }
  return true;
}

// The points in at least one cube (OR), or in an odd number of cubes (exclusive-or). Each
// cube is first read into the mask of its literal columns and their values, so a point is
// tested with one comparison.
inline Points points_of(const std::vector<std::string>& cubes, int inputs, bool exclusive = false) {
  struct Literals {
    std::uint32_t care = 0, value = 0;
  };
  std::vector<Literals> literals;
  for (const std::string& c : cubes) {
    Literals l;
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (c[i] != '0' && c[i] != '1') continue;
      l.care |= 1u << i;
      if (c[i] == '1') l.value |= 1u << i;
    }
    literals.push_back(l);
  }
  Points points(std::size_t{1} << inputs, false);
  for (std::uint32_t p = 0; p < points.size(); ++p) {
    bool value = false;
    for (const Literals& l : literals) {
      if ((p & l.care) != l.value) continue;
      if (!exclusive) {
        value = true;
        break;
      }
      value = !value;
    }
    points[p] = value;
  }
  return points;
}

inline Points invert(Points p) {
  p.flip();
  return p;
}

inline Points exclusive_or(const Points& a, const Points& b) {
  Points r(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) r[i] = a[i] != b[i];
  return r;
}

// Variants of a cover that change its function, for checking that a check notices a wrong
// cover: the first cube whose removal changes it, and the first literal whose flip does (two
// flips when no removal does).
inline std::vector<std::vector<std::string>> mutants_of(const std::vector<std::string>& cover, int inputs) {
  std::vector<std::vector<std::string>> result;
  const Points original = points_of(cover, inputs);
  for (std::size_t i = 0; i < cover.size(); ++i) {
    std::vector<std::string> dropped = cover;
    dropped.erase(dropped.begin() + static_cast<std::ptrdiff_t>(i));
    if (points_of(dropped, inputs) == original) continue;
    result.push_back(dropped);
    break;
  }
  for (std::size_t i = 0; i < cover.size() && result.size() < 2; ++i) {
    for (std::size_t j = 0; j < cover[i].size(); ++j) {
      if (cover[i][j] == '-') continue;
      std::vector<std::string> flipped = cover;
      flipped[i][j] = cover[i][j] == '0' ? '1' : '0';
      if (points_of(flipped, inputs) == original) continue;
      result.push_back(flipped);
      break;
    }
  }
  return result;
}

// A random cube of `inputs` columns: each column '-' with the given chance, else a literal.
inline std::string random_cube(std::mt19937& rng, int inputs, double dash_chance) {
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::string cube;
  for (int i = 0; i < inputs; ++i) cube += chance(rng) < dash_chance ? '-' : (rng() % 2 == 0 ? '0' : '1');
  return cube;
}

inline std::vector<std::string> random_cover(std::mt19937& rng, int inputs, int cubes, double dash_chance) {
  std::vector<std::string> cover;
  for (int i = 0; i < cubes; ++i) cover.push_back(random_cube(rng, inputs, dash_chance));
  return cover;
}

}  // namespace drom::test_support
