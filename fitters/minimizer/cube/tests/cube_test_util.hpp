#pragma once
// Small helpers of the cube tests: families from part strings and back.
#include <string>
#include <vector>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/cube/set_family.hpp"

namespace drom::cube::testing {

// "0110" -> a set of 4 parts holding parts 1 and 2.
inline PartSetBuffer set_from_text(const std::string& bits) {
  PartSetBuffer s = set_new(static_cast<int>(bits.size()));
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') set_insert_part(s.data(), static_cast<int>(i));
  return s;
}

inline std::string set_bits(const Word* s, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += set_has_part(s, i) ? '1' : '0';
  return text;
}

inline Family family_from(CubeContext& ctx, const std::vector<std::string>& rows, int sf_size) {
  Family f = sf_create(ctx, 0, sf_size);
  for (const auto& r : rows) sf_add_set(ctx, f, set_from_text(r).data());
  return f;
}

inline std::vector<std::string> rows_of(const SetFamily& f) {
  std::vector<std::string> rows;
  for (int i = 0; i < f.count; ++i) rows.push_back(set_bits(f.set_at(i), f.sf_size));
  return rows;
}

}  // namespace drom::cube::testing
