#include "fitters/cpld/driver/fit_design.hpp"

#include <optional>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/driver/fit_stages.hpp"
#include "fitters/cpld/driver/fitter_lists.hpp"
#include "fitters/cpld/driver/output_set.hpp"
#include "fitters/cpld/driver/pass_loop.hpp"
#include "fitters/cpld/driver/run_outputs.hpp"
#include "fitters/cpld/jedec/jedec_text.hpp"
#include "fitters/cpld/prepare/preparation.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"

namespace drom::cpld {
namespace {

bool FitDesignSteps(CpldRun& run, fitkit::FctPtr& fct, const std::string& base, int preassign_mode) {
  if (!FitPrepare(run, fct, base)) return false;
  run.driver.block_input_limit = kBlockInputStart;
  const fitkit::FctPtr prepared = fitkit::FctCopy(run.kit, fct.get());
  const std::optional<int> last = FitPasses(run, fct, *prepared, preassign_mode);
  if (!last) return false;

  StagePlacement(run).RaiseUimBlockIndices(run);
  OutputStage& outputs = StageOutputs(run);
  if (*last != pass_state::kFits) {
    run.driver.fits = false;
    outputs.ReportWrite(run, *fct);
    fitkit::MsgPrint(run.kit, " Design does not fit \n");
    return false;
  }
  if (!outputs.FuseMap(run, *fct)) {
    run.error_number() = fit_error::kFuseMap;
    run.driver.fits = false;
    outputs.ReportWrite(run, *fct);
    fitkit::MsgPrint(run.kit, " Fuse mapping fail \n");
    fitkit::MsgPrint(run.kit, " Design does not fit \n");
    return false;
  }
  FitterListsFill(run, *fct);
  // The outputs are put in place before the report's final part is written: the report then
  // says what the run left (its fitted PLA's figures come from writing it), and a run whose
  // outputs could not be written does not report a fit.
  const bool written = WriteRunOutputs(run, *fct, base);
  run.driver.fits = written;
  outputs.ReportWrite(run, *fct);
  return written;
}

}  // namespace

bool FitDesign(CpldRun& run, fitkit::FctPtr& fct, const std::string& output_base, int preassign_mode,
               bool /*latch_synthesis: preparation reads it from the settings*/) {
  // A run that fails, however it ends (an abort of the kit or an interruption included),
  // leaves no output of an earlier run of this base to pass for its own result.
  try {
    const bool fitted = FitDesignSteps(run, fct, output_base, preassign_mode);
    if (!fitted) RemoveRunOutputs(output_base, RunInputPaths(run.settings), JedecFileName(run, output_base));
    return fitted;
  } catch (...) {
    RemoveRunOutputs(output_base, RunInputPaths(run.settings), JedecFileName(run, output_base));
    throw;
  }
}

}  // namespace drom::cpld
