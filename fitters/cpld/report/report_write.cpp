/*
 * Builds the last part of the report and closes it. ReportWrite does nothing without a report
 * stream; otherwise ReportFinalText joins the sections into one string, which goes to the stream
 * before ReportClose sends the collected text to the file. Building the text is not free of
 * effects: it sets the UIM entries' pin-source flags, refreshes the report figures and updates the
 * timers. The fit result changes only the wording of a few lines; the sections are written either
 * way.
 */
#include "fitters/cpld/report/report_write.hpp"

#include <cstdio>
#include <sstream>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/drawing/pinout_drawing.hpp"
#include "fitters/cpld/report/report_file.hpp"
#include "fitters/cpld/report/report_sections.hpp"
#include "fitters/kit/core/timers.hpp"
#include "fitters/kit/writers/programmed_logic.hpp"
#include "fitters/kit/writers/tt3_text.hpp"

namespace drom::cpld {
namespace {

std::string ReportLegend(CpldRun& run) {
  std::string t = "\nVCC = Supply Voltage pin which must be connected to (5.0V or 3.0V)\n";
  t += "\nGND = GND pin which must be connected to ground\n";
  if (run.RunSettings().jtag)
    t += "\nTMS,TDI,TDO,TDI = JTAG pins which must reserved for the JTAG interface\n";
  return t + "\nNC = Unused I/O pins which must be unconnected on the board\n";
}

// The fitted PLA's counts, as the ".tt3" writer leaves them for the report.
std::string ReportPlaLine(CpldRun& run, const fitkit::Fct& fct, const std::string& base) {
  // Called for the counts it leaves in the host's report, so it must run before they are read
  // below; the text it returns is not used.
  fitkit::Tt3Text(run.kit, base, fct, false);
  const fitkit::FitReport& figures = run.host.Report();
  return "\nCreating pla file " + base + ".tt3 with " + std::to_string(figures.inputs) + " inputs " +
         std::to_string(figures.outputs) + " outputs, " + std::to_string(figures.pins) + " pins " +
         std::to_string(figures.nodes) + " nodes and " + std::to_string(figures.product_terms) +
         " pterms...\n";
}

std::string ReportTimeLine(CpldRun& run) {
  // Brings the elapsed time up to date before it is read. The format keeps two decimals, so 0.5
  // prints as 0.50.
  fitkit::TimerUpdate(run.kit);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%4.2f", run.kit.timers[fitkit::kTotalElapsed]);
  return "ZORN" + DevNumber(run.device) + " completed in " + seconds + " seconds\n";
}

}  // namespace

std::string ReportFinalText(CpldRun& run, const fitkit::Fct& fct, const std::string& base) {
  const bool fits = run.driver.fits;
  std::string t = ReportGlobalAssign(run, fct);
  t += ReportFloating(run, fct);
  t += DevWritePinout(run.device, run.RunSettings().device_name, run.host.McSites());
  t += ReportLegend(run);
  t += ReportUimAssignments(run, fct);
  t +=
      fits ? "Creating JEDEC file " + base + ".jed ...\n" : std::string("Warning : JEDEC file not created\n");
  // The writer needs a stream, so its output is caught here and joined to t, which keeps it
  // between the JEDEC line and the placement.
  std::ostringstream logic;
  fitkit::FctWriteProgrammedLogic(run.kit, logic, fct);
  t += logic.str();
  t += ReportPlacement(run, fct);
  t += ReportMacrocellTable(run, fct);
  t += ReportBlockTable(run);
  t += ReportPlaLine(run, fct, base);
  t += fits ? "\n----------------  End fitter, Design FITS\n" : "\n----------------  End fitter\n";
  t += "$Device " + run.RunSettings().device_name + (fits ? " fits \n" : " does not fit \n");
  // Comes last so that the elapsed time includes building the sections above.
  return t + ReportTimeLine(run);
}

void ReportWrite(CpldRun& run, const fitkit::Fct& fct, const std::string& base) {
  // A null stream means the report was never opened or is already closed. Returning here also
  // skips the side effects of building the text.
  if (run.host.Report().stream == nullptr) return;
  FitReport(run, ReportFinalText(run, fct, base));
  ReportClose(run);
}

}  // namespace drom::cpld
