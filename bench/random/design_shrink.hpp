#pragma once
// Shrinking a random design that fails a check to a small one that still fails it: greedy
// steps, each to the first one-step smaller variant (an output, an input, a control, a
// polarity, a pin number, a clock edge, a property or an operator node less) that still fails.
#include <functional>
#include <vector>

#include "bench/random/random_design.hpp"

namespace drom::bench_random {

// The one-step smaller variants of `d` (for a GAL22V10: its global controls as a whole, no
// pin or clock changes).
std::vector<RandomDesign> SmallerDesigns(const RandomDesign& d, bool gal);

// The smallest design reached from `d` by variants for which `fails` holds, trying at most
// `budget` variants.
RandomDesign Shrink(const RandomDesign& d, bool gal, const std::function<bool(const RandomDesign&)>& fails,
                    int budget);

}  // namespace drom::bench_random
