// RunFitter: the whole fitting run. It reads the input PLA, settles the strategy, runs the
// placement passes and writes the outputs of the last pass; "Design FITS" only when a pass
// fitted and every output of the fitted design was written.
#include <fstream>

#include "compiler/common/atomic_output.hpp"
#include "fitters/small/fit_outputs.hpp"
#include "fitters/small/fitter_paths.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/strategy.hpp"

namespace drom::small {
namespace {

void fail(Log& log, const char* what, const std::string& name) {
  log.log_printf(channel::kStderr, "*** ERROR, fail to %s %s\n", what, name.c_str());
  log.log_printf(channel::kReport, "\n*** ERROR, fail to %s %s\n", what, name.c_str());
}

// Files a failed run leaves empty (the JEDEC file, the Verilog model when named already).
void create_empty(const std::string& name) {
  if (!name.empty()) common::write_file_atomically(name, "");
}

}  // namespace

int RunFitter(FitterRun& run) {
  FitterSettings& s = run.settings;
  Log& log = run.log;
  common::AtomicOutput output_pla(s.output_pla);
  if (!output_pla.open()) {
    fail(log, "write", s.output_pla);
    return 2;
  }
  std::ifstream in(s.input_pla, std::ios::binary);
  if (!in) {
    fail(log, "read", s.input_pla);
    return 2;
  }
  if (run.input_pla.ReadPla(in, log) != 0) {
    log.write(channel::kStderr, "*** ERROR, fail to read PLA data\a\n");
    log.write(channel::kReport, "\n*** ERROR, fail to read PLA data\n");
    return 2;
  }
  if (s.module_name.empty()) s.module_name = run.input_pla.module;
  if (s.jedec_file.empty()) {
    const std::string& from = run.input_pla.jedecfile.empty() ? s.output_pla : run.input_pla.jedecfile;
    s.jedec_file = ReplaceExtension(from, ".jed");
  }
  create_empty(s.jedec_file);
  create_empty(s.verilog_file);

  run.input_pla.BuildTermLists(s.optimize == optimize::kOff);
  ReadPlaProperties(s, log, run.input_pla);
  ApplyDefaults(s);
  FitState& f = run.fit;
  f.strategy_changed = StrategyIsDefault(s) == 1 ? 0 : 1;
  PrintStrategy(s, log, 1);

  f.output_pla = &output_pla;
  int result = RunFitterPasses(run);
  if (f.strategy_changed > 1) PrintStrategy(s, log, 2);
  if (!f.design_error && f.device != nullptr) {
    const int written = result == 0 ? WriteFitOutputs(run, *f.device) : WritePassOutputs(run, *f.device);
    if (written != 0 && result == 0) result = exit_code::kOther;
  }
  f.output_pla = nullptr;
  if (!output_pla.commit() && result == 0) {
    fail(log, "write", s.output_pla);
    result = exit_code::kOther;
  }
  f.device.reset();
  f.design.reset();
  if (!s.silent) log.write(channel::kConsole | channel::kReport, "----------------  End fitter, ");
  log.write(channel::kConsole | channel::kReport, result == 0 ? "Design FITS\n" : "Design FAILED TO FIT\n");
  return result;
}

}  // namespace drom::small
