#pragma once
// The decision-graph rewrite of the factorisation: a system rebuilt from its shared decision
// graph (Shannon expansions, shared nodes as "SF" locals), which competes with the kernel and
// cube extraction for small systems under the area criterion.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// The system of x's decision graphs built with a node limit of 50, a step limit of 10000 and
// blocks of 500 nodes; a copy of x when the graphs pass a limit.
FctPtr FactorByGraph(KitRun& run, const Fct& x);

}  // namespace drom::fitkit
