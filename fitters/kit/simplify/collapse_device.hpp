#pragma once
// The collapse pass for netlist input: a netlist arrives as many small gates, so its logic is
// regrouped level by level into groups that fit a device cell. Each equation either absorbs
// the small equations it reads (when re-minimising the merged tree costs no more cells) or
// those equations are pushed into all their users; what nothing uses any more disappears.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Product terms and inputs of one device cell when the caller gives 0.
inline constexpr int kCellTermsDefault = 5;
inline constexpr int kCellInputsDefault = 40;

// A new, collapsed Fct (fct is not changed): the locally minimised copy (FctMinimizeLocal) gets
// the signals the fitter's properties keep added to its inputs (the host's
// FctKeepPropertyNodes) and the leaves of every output of polarity -1 inverted; its equations
// are collapsed two rounds, level by level from the second level up; the output inversion is
// applied again and the inputs become a copy of fct's. The cost of a tree is the number of
// cells it needs: the larger of ceil(product terms / terms) and ceil(variables / inputs).
FctPtr FctCollapseForDevice(KitRun& run, const Fct& fct, int terms, int inputs);

}  // namespace drom::fitkit
