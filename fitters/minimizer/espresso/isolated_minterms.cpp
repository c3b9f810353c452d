// Recognising a cover of isolated minterms (isolated_minterms.hpp).
#include "fitters/minimizer/espresso/isolated_minterms.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fitters/minimizer/cube/part_set.hpp"

namespace drom::espresso {

// Packs each cube into a 64-bit key, then sorts the keys so that equal cubes and cubes one input
// apart are found by look-up instead of comparing all pairs; an empty F passes every test and
// gives true.
bool is_isolated_minterm_cover(const cube::CubeStructure& cs, const cube::SetFamily& F, const cube::SetFamily& D) {
  const int inputs = cs.num_binary_vars;
  // Binary inputs and one output variable of one part, nothing else.
  if (D.count != 0 || inputs < 1 || inputs > kIsolatedMintermMaxInputs || cs.output_var != inputs ||
      cs.num_vars != inputs + 1 || cs.part_size[static_cast<std::size_t>(cs.output_var)] != 1)
    return false;
  const int output_part = cs.first_part[static_cast<std::size_t>(cs.output_var)];
  std::vector<std::uint64_t> minterms;
  minterms.reserve(static_cast<std::size_t>(F.count));
  for (int i = 0; i < F.count; ++i) {
    const cube::Word* c = F.set_at(i);
    if (!cube::set_has_part(c, output_part)) return false;
    // Bit v holds the value of input v: inputs 0 and 2 at 1 and input 1 at 0 give m = 1 + 4 = 5.
    std::uint64_t m = 0;
    for (int v = 0; v < inputs; ++v) {
      const int first = cs.first_part[static_cast<std::size_t>(v)];
      const bool zero = cube::set_has_part(c, first);
      const bool one = cube::set_has_part(c, first + 1);
      if (zero == one) return false;  // a free input, or an empty one
      // The shifted one must be 64 bits wide, as v can reach 63.
      if (one) m |= std::uint64_t{1} << v;
    }
    minterms.push_back(m);
  }
  // Both the duplicate test and the binary searches below rely on this order.
  std::sort(minterms.begin(), minterms.end());
  if (std::adjacent_find(minterms.begin(), minterms.end()) != minterms.end()) return false;
  // Flipping bit v gives the neighbour in input v: with three inputs, 5 looks up 4, 7 and 1.
  for (const std::uint64_t m : minterms)
    for (int v = 0; v < inputs; ++v)
      if (std::binary_search(minterms.begin(), minterms.end(), m ^ (std::uint64_t{1} << v))) return false;
  return true;
}

}  // namespace drom::espresso
