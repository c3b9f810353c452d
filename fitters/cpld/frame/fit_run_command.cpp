#include "fitters/cpld/frame/fit_run_command.hpp"

#include <ostream>

#include "fitters/cpld/command/fit_command.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/driver/output_set.hpp"
#include "fitters/cpld/frame/fit_signals.hpp"
#include "fitters/cpld/jedec/jedec_text.hpp"
#include "fitters/cpld/report/report_file.hpp"
#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/timers.hpp"
#include "platform/interruption.hpp"

namespace drom::cpld {
namespace {

constexpr int kIllegalCommandUsage = 3;  // the kit's message "Error - Illegal command usage : %s\n"

void NameFirstBareWords(fitkit::ParamList& params) {
  const char* keys[] = {"i", "o"};
  for (int pos = 1; pos <= 2 && pos <= params.count(); ++pos) {
    if (params.at(pos).key.empty()) params.at(pos).key = keys[pos - 1];
  }
}

// What a finished command leaves besides the outputs of its fit. A run that never read its
// design (no option check passed, no file at the input's name) touches no file: its report
// is dropped and the outputs of an earlier run stay, whatever the run's base. A run that read
// its design writes its report, and when it fails, no output of an earlier run of its base
// is left to pass for its result (its inputs excepted).
void SettleRunFiles(CpldRun& run) {
  if (!run.settings.design_read) {
    ReportDiscard(run);
    return;
  }
  // A command that ended before the report's final part (a read that failed, an abort)
  // still leaves its report, with the lines that say why.
  ReportClose(run);
  const std::string& base = run.settings.output_base;
  if (run.error_number() != fit_error::kFits)
    RemoveRunOutputs(base, RunInputPaths(run.settings), JedecFileName(run, base));
}

}  // namespace

int FitParseCommand(CpldRun& run, const std::vector<std::string>& command,
                    std::optional<fitkit::ParamList>& params) {
  const std::string program = command.empty() ? std::string() : command.front();
  const std::vector<std::string> words(command.begin() + (command.empty() ? 0 : 1), command.end());
  if (fitkit::ParamListFromWords(run.kit, words, params) == 0) {
    fitkit::MsgPrintCode(run.kit, kIllegalCommandUsage, program);
    run.error_number() = fit_error::kUsage;
    params.reset();
    return 0;
  }
  if (params) NameFirstBareWords(*params);
  return 1;
}

void FitRunCommand(CpldRun& run, const std::vector<std::string>& command) {
  FitRunCommand(run, command, FitCommand);
}

void FitRunCommand(CpldRun& run, const std::vector<std::string>& command, const FitCommandFn& fit_command) {
  fitkit::KitRun& kit = run.kit;
  std::optional<fitkit::ParamList> params;
  bool silent = false;
  bool finished = false;
  const std::size_t console_depth = kit.console_stack.size();
  // Nothing is read yet: the command names what it reads as it reads it.
  run.settings.design_read = false;
  run.settings.pin_file_path.clear();
  // The poll points of the long loops (the kit's and the fitter's) end this command.
  const platform::InterruptionAction interruption([&run] { FitPollInterrupt(run); });
  fitkit::KitRunCommand(kit, [&] {
    FitParseCommand(run, command, params);
    silent = fitkit::ParamGet(params ? &*params : nullptr, "silent").has_value();
    if (silent) fitkit::MsgPushLogFile(kit, fitkit::FileTempName(kit));
    FitPollInterrupt(run);
    fitkit::ParamList none;
    const int fitted = fit_command(run, params ? *params : none);
    FitPollInterrupt(run);
    if (fitted != 0) {
      run.error_number() = fit_error::kFits;
    } else if (run.error_number() == 0) {
      run.error_number() = fit_error::kNoFit;
    }
    finished = true;
    return fitted;
  });
  SettleRunFiles(run);
  // An abort left the error number in place; the times belong to a finished command only.
  if (finished) {
    fitkit::TimerPrint(kit, *kit.console);
    fitkit::MsgPrint(kit, " \n");
  }
  if (silent) {
    while (kit.console_stack.size() > console_depth) fitkit::MsgPopLogFile(kit);
    if (run.error_number() == fit_error::kFits) {
      const std::string& base = run.settings.output_base;
      fitkit::MsgPrint(kit, "DESIGN FITS\n");
      fitkit::MsgPrint(kit, " Output files: " + base + ".tt3, " + base + ".fit, " + base + ".jed\n");
    } else {
      fitkit::MsgPrint(kit, "DESIGN FAIL TO FIT\n");
    }
  }
  kit.console->flush();
}

}  // namespace drom::cpld
