#include "fitters/cpld/frame/fit_main.hpp"

#include <exception>
#include <ostream>

#include "fitters/cpld/command/fit_command.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/core/fit_version.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/frame/fit_command_line.hpp"
#include "fitters/cpld/frame/fit_signals.hpp"
#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/run_start.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {
namespace {

// The position of the first "-c" among the arguments, 0 when none.
std::size_t CommandFileOption(const std::vector<std::string>& argv) {
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (fitkit::StrEqual(argv[i].c_str(), "-c") != 0) return i;
  }
  return 0;
}

// The command line to the command run: the command file, the command string, the run.
// Leaves the outcome in the error number.
void RunCommandLine(CpldRun& run, std::vector<std::string> argv, const FitCommandFn& fit_command) {
  if (const std::size_t c = CommandFileOption(argv); c != 0) {
    if (c + 1 >= argv.size()) {  // "-c" without a file name
      FitUsage(run);
      run.error_number() = fit_error::kUsage;
      return;
    }
    const std::string path = argv[c + 1];
    std::vector<std::string> words;
    const int count = FitReadCommandFile(path, argv, words);
    if (count == kCommandFileUnopenable) {
      // Nothing was fitted: the run fails (exit 5), not as a fit.
      fitkit::MsgPrint(run.kit, "Can not open " + path + " File\n");
      run.error_number() = fit_error::kFileOpen;
      return;
    }
    if (count == kCommandFileTooManyWords) {
      FitUsage(run);
      run.error_number() = fit_error::kUsage;
      return;
    }
    argv = std::move(words);
  }
  std::vector<std::string> command;
  if (FitBuildCommand(run, argv, command) == 0) {
    run.error_number() = fit_error::kUsage;
    return;
  }
  run.settings.command_text = FitCommandText(command);
  try {
    FitRunCommand(run, command, fit_command);
  } catch (const std::exception&) {
    // A broken invariant of the fitter: ended as a fault, with the run's files cleaned up.
    FitConsoleReset(run);
    fitkit::MsgPrint(run.kit, "\n\nINTERNAL ERROR - Please contact your Hot-Line\n");
    run.error_number() = fit_error::kFault;
  }
}

}  // namespace

void FitInitDirs(CpldRun& run) { run.kit.temp_directory = fitkit::TempDirectoryFromEnvironment(); }

void FitInit(CpldRun& run) {
  FitResetInterrupts();
  fitkit::KitRunStart(run.kit);
  FitInitDirs(run);
}

int FitDebugLevel(CpldRun& run, const std::vector<std::string>& argv) {
  for (std::size_t i = 1; i < argv.size(); i += 2) {
    if (fitkit::StrEqual(argv[i].c_str(), "-deb") == 0) continue;
    const std::string value = i + 1 < argv.size() ? argv[i + 1] : std::string();
    if (value == "0" || value == "1" || value == "2") return value[0] - '0';
    fitkit::MsgPrint(run.kit, "Argument expected for -deb is one out of 0, 1, 2\n");
    return 0;
  }
  return 0;
}

void FitBanner(CpldRun& run) {
  fitkit::MsgPrint(run.kit, "Quarn QZV" + std::string(run.device.number) + "AS Fitter Version " +
                                kFitVersion + " (" + kFitVersionDate + ")\n");
  run.kit.console->flush();
}

int FitMain(CpldRun& run, const std::vector<std::string>& argv) { return FitMain(run, argv, FitCommand); }

int FitMain(CpldRun& run, const std::vector<std::string>& argv, const FitCommandFn& fit_command) {
  FitInit(run);
  FitDebugLevel(run, argv);
  // The handlers come before the banner: a Ctrl-C once the banner shows is always a "User
  // Interruption" (exit 4), never the end of the process by the signal itself.
  FitInstallSignals(1);
  FitBanner(run);
  RunCommandLine(run, argv, fit_command);
  // Clean-up: open files closed, the run's temporary files and rename file deleted.
  fitkit::FileCleanTemp(run.kit);
  run.kit.console->flush();
  return run.error_number();
}

}  // namespace drom::cpld
