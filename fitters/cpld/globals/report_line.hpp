#pragma once
// A line of the fit report written by the pre-assignment checks and the global resources
// (nothing when the run has no report stream).
#include <string>

namespace drom::cpld {

struct CpldRun;

void ReportLine(CpldRun& run, const std::string& text);

}  // namespace drom::cpld
