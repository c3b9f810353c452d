// The outputs of the last pass: the report's sections on the placed design with the pin
// drawing and list, the placement file, the Verilog timing model of a fitted design and the
// fitted PLA, whose equations are the design's after every logic step, with the expander
// nodes listed by the strategy in the polarity the PLA gave them.
#include "fitters/small/fit_outputs.hpp"

#include <sstream>

#include "compiler/common/atomic_output.hpp"
#include "fitters/small/placement.hpp"
#include "fitters/small/verilog_model.hpp"

namespace drom::small {
namespace {

void cannot_write(Log& log, const std::string& name) {
  log.log_printf(channel::kStderr, "*** ERROR, fail to write %s\n", name.c_str());
  log.log_printf(channel::kReport, "\n*** ERROR, fail to write %s\n", name.c_str());
}

// Every output in the order of the report. A timing model that cannot be written is said
// in the report and changes nothing else; a placement file or fitted PLA that cannot be
// written gives 1.
int write_outputs(FitterRun& run, Device& device, bool fitted) {
  FitState& f = run.fit;
  Log& log = run.log;
  if (f.design == nullptr) return 0;
  Design& d = *f.design;
  int result = 0;
  d.PrintFinalControlAssignment(log);
  d.ClearLogicMarks();
  d.PrintProgrammedLogic(run.settings.device_name, f.eq_counter, log);
  WritePinReport(run, d);
  if (!WritePlacementFile(run, d)) result = 1;
  device.ResourceUsage(d, log);
  if (fitted) (void)WriteVerilogModel(run, d);
  d.ApplyExpanders(run.settings);
  PlaFile& output = d.BuildOutputPla(run.settings.output_pla, log);
  output.clock = run.clock;  // the fitted PLA's date is the report's
  std::ostringstream text;
  output.WriteHeader(text);
  if (f.output_pla == nullptr) return result;
  if (!f.output_pla->write(text.str())) {
    cannot_write(log, run.settings.output_pla);
    return 1;
  }
  return result;
}

}  // namespace

int WritePassOutputs(FitterRun& run, Device& device) { return write_outputs(run, device, false); }

int WriteFitOutputs(FitterRun& run, Device& device) { return write_outputs(run, device, true); }

}  // namespace drom::small
