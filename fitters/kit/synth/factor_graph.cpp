/*
 * Turns a function system into decision graphs and back, or copies it when the build gives up.
 */
#include "fitters/kit/synth/factor_graph.hpp"

#include "fitters/kit/bdd/bdd.hpp"
#include "fitters/kit/fct/fct_ops.hpp"

namespace drom::fitkit {

FctPtr FactorByGraph(KitRun& run, const Fct& x) {
  const BddGraph graph = BddBuildWithLimits(run, x, 50, 10000, 500);
  // Must precede any use of graph.outputs; x itself stays unchanged.
  if (graph.status < 0) return FctCopy(run, &x);
  const BddLevelRecs levels = BddLevels(graph.outputs, graph.terminal);
  return BddToFct(run, graph.outputs, x);
}

}  // namespace drom::fitkit
