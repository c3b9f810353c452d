#pragma once
// Checks of a design against the device of the run.
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The design's I/O against the current package's budget: false (after its message) when the
// design needs more I/O than the package has.
bool DevCheckIoCount(CpldRun& run, const fitkit::Fct& fct);

}  // namespace drom::cpld
