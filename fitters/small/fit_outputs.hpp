#pragma once
// The outputs of a fitting run's last pass, over its placed and programmed device and the
// run (whose FitState holds the pass's design): the report's closing sections (final
// control functions, programmed logic, pin drawing and list, resource usage), the
// placement file, the Verilog timing model of a fitted design and the fitted PLA.
#include "fitters/small/device.hpp"
#include "fitters/small/fitter_run.hpp"

namespace drom::small {

// After a pass that fitted: every output of a fitted design, the timing model included.
// 0, or nonzero when the placement file or the fitted PLA cannot be written (its message
// on standard error and in the report); the run then fails. A timing model that cannot
// be written is said in the report and fails nothing. (its message on standard error and in the report); the run then fails.
int WriteFitOutputs(FitterRun& run, Device& device);

// The outputs of the last pass that every run gets unless its design could not be built,
// also when the design does not fit: all of the above but the timing model. 0, or nonzero
// when the placement file or the fitted PLA cannot be written.
int WritePassOutputs(FitterRun& run, Device& device);

}  // namespace drom::small
