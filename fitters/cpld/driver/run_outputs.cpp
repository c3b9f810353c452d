#include "fitters/cpld/driver/run_outputs.hpp"

#include <optional>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/driver/fit_stages.hpp"
#include "fitters/cpld/driver/output_set.hpp"
#include "fitters/cpld/jedec/jedec_text.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/simout/sim_model.hpp"
#include "fitters/kit/writers/tt3_text.hpp"

namespace drom::cpld {
namespace {

bool AddOutput(CpldRun& run, OutputSet& set, const std::string& path, const std::string& text) {
  if (set.Add(path, text)) return true;
  fitkit::MsgPrint(run.kit, "\nCan not Open File : " + path + " !\n");
  run.error_number() = fit_error::kFileOpen;
  return false;
}

void WritePinFile(CpldRun& run, const std::string& path, const std::string& text) {
  OutputSet one(run.settings.input_path);
  if (one.Add(path, text) && one.Commit()) return;
  fitkit::MsgPrint(run.kit, "Can not open " + path + " file\n");
  RemoveRunOutput(path, RunInputPaths(run.settings));
}

bool SimOutputsSelected(CpldRun& run) {
  const fitkit::FitOutputSettings& settings = run.host.OutputSettings();
  return settings.vhdl_mode != 0 || settings.verilog_mode != 0 || settings.edif_output;
}

}  // namespace

bool WriteRunOutputs(CpldRun& run, fitkit::Fct& fct, const std::string& base) {
  OutputStage& outputs = StageOutputs(run);
  OutputSet set(run.settings.input_path);
  const std::optional<std::string> jedec = outputs.JedecText(run, base);
  if (!jedec || !set.Add(JedecFileName(run, base), *jedec)) {
    fitkit::MsgPrint(run.kit, " Design does not fit \n");
    run.error_number() = fit_error::kJedec;
    return false;
  }
  // No fitted PLA: the conversion said why; the error number stays (102 when none).
  const std::optional<std::string> tt3 = fitkit::Tt3Text(run.kit, base, fct, false);
  if (!tt3 || !AddOutput(run, set, fitkit::Tt3FileName(base), *tt3)) return false;
  if (SimOutputsSelected(run)) {
    for (const auto& [path, text] : fitkit::SimOutputTexts(run.kit, base, fct)) {
      if (!AddOutput(run, set, path, text)) return false;
    }
  }
  if (!set.Commit()) {
    // A JEDEC file that cannot be put in place fails the fit as one that cannot be made.
    if (set.failed_path() == JedecFileName(run, base)) {
      fitkit::MsgPrint(run.kit, " Design does not fit \n");
      run.error_number() = fit_error::kJedec;
      return false;
    }
    fitkit::MsgPrint(run.kit, "\nCan not Open File : " + set.failed_path() + " !\n");
    run.error_number() = fit_error::kFileOpen;
    return false;
  }
  // The pin files come after the set: one that cannot be written is reported and skipped,
  // and the fit stands; no older file of its name is left to pass for this fit's pins.
  WritePinFile(run, base + ".pin", outputs.PinChipText(run, base));
  WritePinFile(run, base + ".io", outputs.PinBlockText(run, base));
  fitkit::MsgPrint(run.kit, " Design fits successfully\n");
  return true;
}

}  // namespace drom::cpld
