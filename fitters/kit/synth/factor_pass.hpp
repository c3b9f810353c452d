#pragma once
// One pass of the multi-level factorisation: the equations as covers over the inputs and
// locals, kernel, single-literal and cube extraction at falling thresholds of value, and the
// rebuild of a function system whose new variables are locals.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/synth/factor_work.hpp"

namespace drom::fitkit {

// A new system: x's variables and equations (same Ids), each equation the OR tree of its
// rewritten cover, one new local ("XXL_<n>") per extracted cover, then cheap locals collapsed
// (threshold 1). An equation that does not expand into a cover (a tree the conversion refuses)
// gives a copy of x.
FctPtr FactorPass(KitRun& run, const Fct& x, const FactorParams& params);

}  // namespace drom::fitkit
