#pragma once
// The fit report's initial strategy section: the file names the run works with and every
// strategy switch and signal list of the fit command's settings, as they stand when
// preparation starts.
#include <string>

namespace drom::cpld {

struct CpldRun;

// The section's text for the file stem `stem`.
std::string ReportStrategyText(CpldRun& run, const std::string& stem);
// Appends the section to the report.
void ReportStrategy(CpldRun& run, const std::string& stem);

}  // namespace drom::cpld
