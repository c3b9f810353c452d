#pragma once
// The fit report's final part, written after the last pass: assignments, pin-out drawing,
// UIM assignments, the equations as programmed, placement, resource usage, block table,
// the result and the run time; then the report is closed.
#include <string>

#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The final part's text for the output base path.
std::string ReportFinalText(CpldRun& run, const fitkit::Fct& fct, const std::string& base);
// Appends the final part to the report and closes it (report/report_file.hpp). A report that
// could not be created gets nothing.
void ReportWrite(CpldRun& run, const fitkit::Fct& fct, const std::string& base);

}  // namespace drom::cpld
