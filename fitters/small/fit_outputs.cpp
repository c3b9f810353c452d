// The outputs of the last pass: the report's sections on the placed design and the fitted
// PLA, whose equations are the design's after every logic step, with the expander nodes
// listed by the strategy in the polarity the PLA gave them.
#include "fitters/small/fit_outputs.hpp"

#include <sstream>

#include "compiler/common/atomic_output.hpp"

namespace drom::small {
namespace {

void cannot_write(Log& log, const std::string& name) {
  log.log_printf(channel::kStderr, "*** ERROR, fail to write %s\n", name.c_str());
  log.log_printf(channel::kReport, "\n*** ERROR, fail to write %s\n", name.c_str());
}

}  // namespace

int WritePassOutputs(FitterRun& run, Device& device) {
  FitState& f = run.fit;
  Log& log = run.log;
  if (f.design == nullptr) return 0;
  Design& d = *f.design;
  d.PrintFinalControlAssignment(log);
  d.ClearLogicMarks();
  d.PrintProgrammedLogic(run.settings.device_name, f.eq_counter, log);
  device.ResourceUsage(d, log);
  d.ApplyExpanders(run.settings);
  PlaFile& fitted = d.BuildOutputPla(run.settings.output_pla, log);
  fitted.clock = run.clock;  // the fitted PLA's date is the report's
  std::ostringstream text;
  fitted.WriteHeader(text);
  if (f.output_pla == nullptr) return 0;
  if (!f.output_pla->write(text.str())) {
    cannot_write(log, run.settings.output_pla);
    return 1;
  }
  return 0;
}

int WriteFitOutputs(FitterRun& run, Device& device) { return WritePassOutputs(run, device); }

}  // namespace drom::small
