#pragma once
// Helpers of the PLA reader and writer tests: a run on string streams, reading from text
// and evaluating covers minterm by minterm.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/pla_read.hpp"
#include "fitters/minimizer/espresso/pla_write.hpp"

namespace drom::espresso::pla_test {

struct RunFixture {
  std::ostringstream out;
  std::ostringstream err;
  EspressoRun run{out, err};
  std::unique_ptr<PlaRecord> pla;

  // pla_read_and_setup on the text; the result (1 or -1).
  int read(const std::string& text, int type = pla_type::kFD, bool needs_dc = false,
           bool needs_offset = false) {
    std::istringstream in(text);
    return pla_read_and_setup(run, in, needs_dc, needs_offset, type, pla);
  }
  // The fatal text of reading the text ("" when it reads).
  std::string fatal_of(const std::string& text, int type = pla_type::kFD) {
    try {
      read(text, type);
    } catch (const EspressoFatal& e) {
      return e.text();
    }
    return "";
  }
  std::string write(int type) {
    std::ostringstream text;
    pla_write(run, text, *pla, type);
    return text.str();
  }
};

// Whether some cube of f holds the minterm (binary input values by bit, output part index).
inline bool covers(const cube::CubeStructure& cs, const cube::SetFamily& f, unsigned inputs, int output) {
  for (int k = 0; k < f.count; ++k) {
    const cube::Word* p = f.set_at(k);
    bool inside = true;
    for (int v = 0; v < cs.num_binary_vars && inside; ++v)
      inside = cube::set_has_part(p, 2 * v + static_cast<int>((inputs >> v) & 1u));
    if (inside && cs.output_var >= 0)
      inside = cube::set_has_part(p, cs.first_part[static_cast<std::size_t>(cs.output_var)] + output);
    if (inside) return true;
  }
  return false;
}

// The cube lines of a cover, sorted (order-free comparison).
inline std::vector<std::string> cube_texts(const cube::CubeStructure& cs, const cube::SetFamily& f) {
  std::vector<std::string> texts;
  for (int k = 0; k < f.count; ++k) texts.push_back(cube_to_string(cs, f.set_at(k)));
  std::sort(texts.begin(), texts.end());
  return texts;
}

inline int output_count(const cube::CubeStructure& cs) {
  return cs.output_var >= 0 ? cs.part_size[static_cast<std::size_t>(cs.output_var)] : 0;
}

}  // namespace drom::espresso::pla_test
