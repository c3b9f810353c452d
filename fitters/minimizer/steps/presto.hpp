#pragma once
// The Presto passes: terms grown literal by literal inside F + D, and output parts dropped
// where other terms already cover them. Every test is a containment test against the cube
// list of F and D; no OFF-set is needed.
#include "fitters/minimizer/steps/min_state.hpp"

namespace drom::cube {

// One input-expansion pass; F is replaced (sorted by size). True when some term grew.
bool presto_expand_inputs(MinState& st, Family& F, SetFamily& D);
// One output-reduction pass; F is replaced. True when some output part was dropped.
bool presto_reduce_outputs(MinState& st, Family& F, SetFamily& D);

}  // namespace drom::cube
