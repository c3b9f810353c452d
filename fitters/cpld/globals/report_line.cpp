/*
 * Appends the text to the run's report stream unchanged; callers supply their own line ends.
 */
#include "fitters/cpld/globals/report_line.hpp"

#include <ostream>

#include "fitters/cpld/core/cpld_run.hpp"

namespace drom::cpld {

void ReportLine(CpldRun& run, const std::string& text) {
  if (std::ostream* report = run.host.Report().stream; report != nullptr) *report << text;
}

}  // namespace drom::cpld
