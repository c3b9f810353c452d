#pragma once
// The kernels of one cover on their own, for callers that divide a single sum by one of its
// kernels (the fitter's factoring of long sums) rather than run a whole factorisation pass.
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/pterm.hpp"

namespace drom::fitkit {

// Every kernel of the cover (cubes over n positions), in the order the pass's enumeration
// finds them: the cover without its common cube first, then the quotients by co-kernels of
// growing literal positions. Equal kernels found twice are given once. The enumeration stops
// after `limit` kernels (as a pass's kernel limit; -1: 6000).
std::vector<DomList> FactorKernelCubes(KitRun& run, const DomList& cover, int n, int limit = -1);

}  // namespace drom::fitkit
