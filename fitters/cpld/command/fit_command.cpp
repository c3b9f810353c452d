#include "fitters/cpld/command/fit_command.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "fitters/cpld/command/design_pins.hpp"
#include "fitters/cpld/command/fit_netlist_steps.hpp"
#include "fitters/cpld/command/fit_options.hpp"
#include "fitters/cpld/command/run_file_names.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/driver/fit_design.hpp"
#include "fitters/cpld/driver/fit_stages.hpp"
#include "fitters/cpld/frame/fit_names.hpp"
#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/wiring_rewrites.hpp"
#include "fitters/kit/readers/pin_file_reader.hpp"
#include "fitters/kit/readers/read_command.hpp"
#include "fitters/kit/simplify/collapse_device.hpp"
#include "fitters/kit/synth/techmap.hpp"

namespace drom::cpld {

namespace {

using fitkit::ParamGet;

// The console goes to a temporary file of the run while the mapping talks, and comes back
// however the mapping ends.
class ConsoleToTempFile {
 public:
  explicit ConsoleToTempFile(fitkit::KitRun& run) : run_(run) {
    fitkit::MsgPushLogFile(run_, fitkit::FileTempName(run_));
  }
  ~ConsoleToTempFile() { fitkit::MsgPopLogFile(run_); }
  ConsoleToTempFile(const ConsoleToTempFile&) = delete;
  ConsoleToTempFile& operator=(const ConsoleToTempFile&) = delete;

 private:
  fitkit::KitRun& run_;
};

// Reads the input into the entity "Fct" with the reader's own options; false after
// "Reading input file failed ...", the error number the reader's (101, 201, 301) or 302.
// The design counts as read from here on (an abort inside the reader included), unless the
// reader refused its format (101) or found no file to open (201) before reading anything.
bool ReadDesign(CpldRun& run, const fitkit::ParamList& params) {
  fitkit::ParamList read_params;
  for (const char* key : {"i", "ifmt", "lib", "c", "ff", "ffsense"})
    fitkit::ParamCopy(run.kit, &params, read_params, key);
  read_params.add(fitkit::ParamNew("d", "Fct"));
  run.settings.design_read = true;
  if (fitkit::ReadCommand(run.kit, &read_params) == 1) return true;
  const int error = run.error_number();
  if (error == fit_error::kUsage || error == fit_error::kInputNotFound) run.settings.design_read = false;
  fitkit::MsgPrint(run.kit, "Reading input file failed ...\n");
  if (run.error_number() == 0) run.error_number() = fit_error::kReadFailed;
  return false;
}

// Maps the design onto the fitter's cell library with the console in a temporary file.
bool MapDesign(CpldRun& run) {
  fitkit::ParamList map_params;
  map_params.add(fitkit::ParamNew("tech", "quarn.std"));
  map_params.add(fitkit::ParamNew("s", "Fct"));
  map_params.add(fitkit::ParamNew("tsbuf", "ON"));
  int mapped = 0;
  {
    ConsoleToTempFile quiet(run.kit);
    mapped = fitkit::TechMapCommand(run.kit, &map_params);
  }
  if (mapped != 0) return true;
  fitkit::MsgPrint(run.kit, "Checking Extra wiring failed ...\n");
  return false;
}

bool Is(const std::optional<std::string>& value, const char* word) {
  return value && fitkit::StrEqual(value->c_str(), word) == 1;
}

}  // namespace

fitkit::FctPtr* FitCommandSetUp(CpldRun& run, fitkit::ParamList& params) {
  FitDefaultSettings(run);
  if (ParamGet(&params, "drom")) run.RunSettings().drom_tool = true;
  run.settings.edif_input = Is(ParamGet(&params, "ifmt"), "edif");
  run.host.OutputSettings().read_from_edif = run.settings.edif_input;

  if (FitCheckOptions(run, params) == 0) {
    run.error_number() = fit_error::kUsage;
    return nullptr;
  }
  const std::optional<std::string> output = ParamGet(&params, "o");
  run.settings.output_base = FitStripExt(output ? *output : *ParamGet(&params, "i"));
  run.settings.input_path = *ParamGet(&params, "i");
  run.host.FitDesignName() = run.settings.output_base;
  if (!FitCheckOutputBase(run, params) || !FitCheckJedecFileName(run, params) ||
      !FitCheckOutputNames(run, params)) {
    run.error_number() = fit_error::kUsage;
    return nullptr;
  }
  // A report that cannot be created fails the run: nothing of it is written anywhere.
  if (!StageOutputs(run).ReportOpen(run, run.settings.output_base)) return nullptr;

  if (Is(ParamGet(&params, "debug"), "ON")) {
    run.settings.debug = true;
    fitkit::MsgPrint(run.kit, "Mode debug ... \n");
  }
  if (Is(ParamGet(&params, "logic_doubling"), "ON")) run.RunSettings().logic_doubling = true;
  if (const std::optional<std::string> twoclock = ParamGet(&params, "twoclock")) {
    run.RunSettings().twoclock.add(*twoclock);
  }

  // The pin file beside the output base is the user's pin assignments only when the pinfile
  // option asks for it, whatever the input format: every fit writes that file, so without
  // the option a changed design would take the pins of its earlier fit for the user's.
  // "-strategy pinfile off" asks for none. Once asked for, it is an input of the run.
  const std::optional<std::string> pin_file_option = ParamGet(&params, "pinfile");
  const bool pin_file = pin_file_option && !Is(pin_file_option, "OFF");
  if (pin_file) run.settings.pin_file_path = fitkit::PinFileName(run.kit);
  if (!ReadDesign(run, params)) return nullptr;
  if (pin_file) {
    fitkit::PinFileRead(run.kit);
    std::error_code error;
    run.settings.pin_file_read = std::filesystem::is_regular_file(run.settings.pin_file_path, error);
  }
  FitStrategyLists(run, params);
  FitStrategyFlags(run, params);
  FitDesignPins(run);
  if (FitResolveKeepNodes(run) == 0) return nullptr;
  if (!MapDesign(run)) return nullptr;

  fitkit::FctPtr* fct = FitDesignEntity(run);
  if (fct == nullptr) return nullptr;
  FitComplementOutputsAsTrue(**fct);
  FitNameRegisterOutputs(run, **fct);
  if (FitHasUnknownGate(**fct)) {
    fitkit::MsgPrint(run.kit, "UNKNOWN_GATE not supported.\n");
    return nullptr;
  }
  fitkit::WiringBuffersToTristates(run.kit, **fct);
  if (run.settings.edif_input) *fct = fitkit::FctCollapseForDevice(run.kit, **fct, 5, 40);
  return fct;
}

int FitCommand(CpldRun& run, fitkit::ParamList& params) {
  fitkit::FctPtr* fct = FitCommandSetUp(run, params);
  if (fct == nullptr) return 0;
  return FitDesign(run, *fct, run.settings.output_base, run.RunSettings().preassign_mode,
                   run.settings.latch_synthesis)
             ? 1
             : 0;
}

}  // namespace drom::cpld
