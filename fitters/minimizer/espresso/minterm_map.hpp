#pragma once
// Karnaugh-style minterm maps of a cover (subcommand map).
#include <vector>

#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso {

// The set of minterms covered by T: one part per minterm of the cube space, numbered in
// mixed radix with variable 0 as the lowest digit. Fatal "minterm map too large" when the
// space has more than kMaxMinterms minterms.
inline constexpr long kMaxMinterms = 1L << 24;
std::vector<bool> minterm_map_build(EspressoRun& run, const cube::SetFamily& T);
// The maps of F on run.out, one per output part.
void print_minterm_map(EspressoRun& run, const cube::SetFamily& F);

}  // namespace drom::espresso
