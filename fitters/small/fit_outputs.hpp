#pragma once
// The outputs of a fitting run's last pass, over its placed and programmed device and the
// run (whose FitState holds the pass's design): the report's closing sections (final
// control functions, programmed logic, pin drawing and list, resource usage), and for a
// fitted design the placement file, the Verilog timing model and the fitted PLA. What a
// run that does not fit leaves: its report (with its copies) and its error file, which
// say why, and no file that passes for the result of a fit, neither its own nor one an
// earlier run left (RemoveFitResults).
#include "fitters/small/device.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/pla_base.hpp"

namespace drom::small {

// After a pass that fitted: every output of a fitted design. 0, or nonzero when the
// placement file or the fitted PLA cannot be written (its message on standard error and
// in the report); the run then fails. A timing model that cannot be written is said in
// the report and fails nothing.
int WriteFitOutputs(FitterRun& run, Device& device);

// After the last pass of a design that does not fit (its design could be built): the
// report's sections only, no file.
void WritePassReport(FitterRun& run, Device& device);

// Removes the files that pass for the result of a fit, under the names of this run: the
// JEDEC file, the placement file of a DROM design, the Verilog timing model and the
// fitted PLA (the JEDEC file and the model named after the design while no PLA directive
// or strategy has named them yet). Only a regular file or a link is removed (the link
// itself, never what it names), and never a file the run reads or writes its report into.
void RemoveFitResults(const FitterRun& run);

// Removes the report and its copies an earlier run left, for a run that ends before it
// writes its own (its minimizer failed, its report cannot be opened): an earlier verdict
// must not pass for this run's. Only a regular file or a link, never a file the run reads.
void RemoveEarlierReports(const FitterRun& run);

// The PLA at path as far as it reads (its names and directives), with no message; empty
// when it cannot be read.
PlaBase ReadPlaNames(const std::string& path);

// Removes the error file an earlier run that did not fit left: a run that fits has none.
void RemoveEarlierErrorFile(const FitterRun& run);

}  // namespace drom::small
