#pragma once
// Multi-level factorisation: a function system is restructured into fewer literals by
// extracting common sub-expressions (kernels shared by several equations, and common cubes) as
// new local variables. Passes run the extraction at falling thresholds of value and repeat while
// they keep improving the literal count; for area, the system rebuilt from its decision graph
// competes. The target technology and the criterion choose the value functions and limits.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/synth/factor_work.hpp"

namespace drom::fitkit {

// Targets.
inline constexpr int kFactorStandardCells = 1;
inline constexpr int kFactorXilinx = 3;
inline constexpr int kFactorActel = 4;
inline constexpr int kFactorQuicklogic = 7;
inline constexpr int kFactorAltera = 9;
inline constexpr int kFactorLiterals = 10;

struct FactorRequest {
  const Fct* fct = nullptr;
  int target = kFactorStandardCells;  // any other value: GENERIC
  int criterion = 1;                  // non-zero: area, 0: speed
  int mode = 0;                       // 0 substitution, 1 division (and only level-0 kernels)
  int limit = -1;                     // kernels and cubes recorded per enumeration; -1: 6000
  int verbose = 0;                    // messages, while the run's KitMessageWord is 1
};

// A new, factorised system whose extra wiring is a copy of the argument's. It never has more
// literals (FctNbLeaves) than the argument: a run that makes it worse gives a copy.
FctPtr FactorCommand(KitRun& run, const FactorRequest& request);

// The pass loop of one run over x, with the parameters of that run.
FctPtr FactorPasses(KitRun& run, const Fct& x, const FactorParams& params);

}  // namespace drom::fitkit
