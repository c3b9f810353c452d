#pragma once
// The fit command: checks the options, reads and maps the design through the synthesis kit,
// turns the options into the run's settings and hands the design to the fitting driver.
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// 1 when the design fitted, 0 otherwise (the error number tells why; a failure that sets
// none leaves it 0, which the command runner turns into 102).
int FitCommand(CpldRun& run, fitkit::ParamList& params);

// Everything before the fitting driver: the options, the report's opening, reading, the
// settings, mapping and the netlist steps. The design (the run's entity "Fct") ready for the
// driver, or none after the failure's message.
fitkit::FctPtr* FitCommandSetUp(CpldRun& run, fitkit::ParamList& params);

}  // namespace drom::cpld
