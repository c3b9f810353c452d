#pragma once
// The start of a kit run, before its first command: error number 0, the fitter's verbose
// flag and message word off, the entity table cleared, the timers started and the
// temporary directory taken from the environment. The console stream is the one the run
// was made with.
#include "fitters/kit/core/kit_run.hpp"

namespace drom::fitkit {

void KitRunStart(KitRun& run);

}  // namespace drom::fitkit
