#include "fitters/cpld/frame/fit_run_command.hpp"

#include <ostream>

#include "fitters/cpld/command/fit_command.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/driver/output_set.hpp"
#include "fitters/cpld/frame/fit_names.hpp"
#include "fitters/cpld/jedec/jedec_text.hpp"
#include "fitters/cpld/frame/fit_signals.hpp"
#include "fitters/cpld/report/report_file.hpp"
#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/timers.hpp"

namespace drom::cpld {
namespace {

constexpr int kIllegalCommandUsage = 3;  // the kit's message "Error - Illegal command usage : %s\n"

void NameFirstBareWords(fitkit::ParamList& params) {
  const char* keys[] = {"i", "o"};
  for (int pos = 1; pos <= 2 && pos <= params.count(); ++pos) {
    if (params.at(pos).key.empty()) params.at(pos).key = keys[pos - 1];
  }
}

// A failed command leaves no output of an earlier run of its base name: the fit command
// names the base once it has checked its options; before that the design named on the
// command line (-o, else -i) gives it. A run that names no design removes nothing.
void RemoveEarlierOutputs(CpldRun& run, const std::optional<fitkit::ParamList>& params) {
  const fitkit::ParamList* list = params ? &*params : nullptr;
  std::string input = run.settings.input_path;
  if (input.empty()) input = fitkit::ParamGet(list, "i").value_or(std::string());
  std::string base = run.settings.output_base;
  if (base.empty()) base = FitStripExt(fitkit::ParamGet(list, "o").value_or(input));
  if (!base.empty()) RemoveRunOutputs(base, input, base == run.settings.output_base ? JedecFileName(run, base) : "");
}

}  // namespace

int FitParseCommand(CpldRun& run, std::string_view command, std::optional<fitkit::ParamList>& params) {
  std::string_view cursor = command;
  const std::string program = fitkit::StrNextToken(cursor).value_or(std::string());
  if (fitkit::ParamListFromString(run.kit, cursor, params) == 0) {
    fitkit::MsgPrintCode(run.kit, kIllegalCommandUsage, program);
    run.error_number() = fit_error::kUsage;
    params.reset();
    return 0;
  }
  if (params) NameFirstBareWords(*params);
  return 1;
}

void FitRunCommand(CpldRun& run, const std::string& command) { FitRunCommand(run, command, FitCommand); }

void FitRunCommand(CpldRun& run, const std::string& command, const FitCommandFn& fit_command) {
  fitkit::KitRun& kit = run.kit;
  std::optional<fitkit::ParamList> params;
  bool silent = false;
  bool finished = false;
  const std::size_t console_depth = kit.console_stack.size();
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
  // A command that ended before the report's final part (a read that failed, an abort)
  // still leaves its report, with the lines that say why.
  ReportClose(run);
  if (run.error_number() != fit_error::kFits) RemoveEarlierOutputs(run, params);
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
