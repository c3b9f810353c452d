#pragma once
// The fitting driver: preparation, placement passes under a fixed escalation of strategies,
// then every output in a fixed order.
#include <string>

#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// true when the design fitted and every output was written; false with the error number
// set (or left 0, which the command runner turns into 102).
bool FitDesign(CpldRun& run, fitkit::FctPtr& fct, const std::string& output_base, int preassign_mode,
               bool latch_synthesis);

}  // namespace drom::cpld
