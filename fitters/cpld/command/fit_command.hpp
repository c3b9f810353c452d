#pragma once
// The fit command: checks the options, reads and maps the design through the synthesis kit,
// turns the options into the run's settings and hands the design to the fitting driver.
#include "fitters/kit/core/param.hpp"

namespace drom::cpld {

struct CpldRun;

// 1 when the design fitted, 0 otherwise (the error number tells why).
int FitCommand(CpldRun& run, fitkit::ParamList& params);

}  // namespace drom::cpld
