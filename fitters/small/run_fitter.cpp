// RunFitter: the whole fitting run. It reads the input PLA, settles the strategy, runs the
// placement passes and writes the outputs of the last pass; "Design FITS" only when a pass
// fitted and every output of the fitted design was written. Once the names of its outputs
// are settled, the files an earlier run left under them go, so that a run that ends before
// its own are written leaves none that passes for its result.
#include <sstream>

#include "fitters/small/fit_outputs.hpp"
#include "fitters/small/fitter_paths.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/strategy.hpp"
#include "platform/atomic_output.hpp"
#include "platform/regular_file.hpp"

namespace drom::small {
namespace {

void fail(Log& log, const char* what, const std::string& name) {
  log.log_printf(channel::kStderr, "*** ERROR, fail to %s %s\n", what, name.c_str());
  log.log_printf(channel::kReport, "\n*** ERROR, fail to %s %s\n", what, name.c_str());
}

}  // namespace

int RunFitter(FitterRun& run) {
  FitterSettings& s = run.settings;
  Log& log = run.log;
  platform::AtomicOutput output_pla(s.output_pla);
  if (!output_pla.open()) {
    fail(log, "write", s.output_pla);
    return 2;
  }
  const std::optional<std::string> text = platform::read_regular_file(s.input_pla);
  if (!text) {
    fail(log, "read", s.input_pla);
    return 2;
  }
  std::istringstream in(*text);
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

  run.input_pla.BuildTermLists(s.optimize == optimize::kOff);
  ReadPlaProperties(s, log, run.input_pla);
  ApplyDefaults(s);
  RemoveFitResults(run);
  FitState& f = run.fit;
  f.strategy_changed = StrategyIsDefault(s) == 1 ? 0 : 1;
  PrintStrategy(s, log, 1);

  f.output_pla = &output_pla;
  int result = RunFitterPasses(run);
  if (f.strategy_changed > 1) PrintStrategy(s, log, 2);
  if (!f.design_error && f.device != nullptr) {
    if (result != 0)
      WritePassReport(run, *f.device);
    else if (WriteFitOutputs(run, *f.device) != 0)
      result = exit_code::kOther;
  }
  f.output_pla = nullptr;
  // The fitted PLA of a design that fits; the temporary of any other goes.
  if (result == 0 && !output_pla.commit()) {
    fail(log, "write", s.output_pla);
    result = exit_code::kOther;
  }
  f.device.reset();
  f.design.reset();
  if (!s.silent) log.write(channel::kConsole | channel::kReport, "----------------  End fitter, ");
  log.write(channel::kConsole | channel::kReport, result == 0 ? "Design FITS\n" : "Design FAILED TO FIT\n");
  // Preassign TRY fitted the design only without its numbers: said on the console too (also
  // when silent), as the compiler says its warnings, since the pins are not the source's.
  if (result == 0 && f.numbers_dropped)
    log.log_printf(channel::kConsole | channel::kReport,
                   "Please note: preassigned pin numbers could not be kept, every signal was placed by the "
                   "fitter (see %s)\n",
                   s.report_file.c_str());
  return result;
}

}  // namespace drom::small
