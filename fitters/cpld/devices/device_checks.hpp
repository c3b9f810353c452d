#pragma once
// Checks of a design against the device of the run.
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The I/O budget of the current package: its usable I/O (the build's figure for another
// name), less 4 with JTAG on and 1 for each power-down pin in use.
int DevIoLimit(CpldRun& run);

// The design's I/O (inputs and outputs less the alias pairs of its wiring) against the current package's
// budget: false (after its message) when the design needs more I/O than the package has.
bool DevCheckIoCount(CpldRun& run, const fitkit::Fct& fct);

// The I/O budget checked before the design is minimised: the minimisation of a wide design
// costs about the cube of its width, and one with more I/O than the package has can never
// fit. An input that shares its name with an output is the output read back and no pin of
// its own (minimisation drops it), so it is not counted. False after the budget's message.
bool DevCheckIoCountEarly(CpldRun& run, const fitkit::Fct& fct);

}  // namespace drom::cpld
