#include "fitters/kit/synth/factor_graph.hpp"

#include "fitters/kit/fct/fct_ops.hpp"

namespace drom::fitkit {

FctPtr FactorByGraph(KitRun& run, const Fct& x) { return FctCopy(run, &x); }

}  // namespace drom::fitkit
