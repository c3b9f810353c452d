#pragma once
// Turns the extra wiring of a fitted function system back into dotted signal names, the form
// of the fitted PLA and of the equation listing: a register's data becomes an output X.D
// (X.T, X.L, X.TH by its kind), its clock, reset, preset, output enable and clock enable
// outputs X.C (X.LE or X.LH for a latch), X.AR, X.AP, X.OE, X.CE, and its output the input
// X.Q (X.PIN for a tri-state driver, an open-collector pin, or the outZ of a register).
// Signals without a pin of their own become locals.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Rewrites fct in place; nothing happens when it has no wiring.
void FctWiringToDotted(KitRun& run, Fct& fct);

// The tri-state rule of the fitted PLA: every output whose name contains ".TH" loses the last
// three characters of its name, and an output that already bore the shorter name leaves the
// outputs with its equation.
void FctRenameTristateOutputs(Fct& fct);

}  // namespace drom::fitkit
