/*
 * Ends a run on a fault or an interruption. A fault ends the process inside its handler, while an
 * interruption normally waits until FitPollInterrupt turns it into an aborted command. FitMain
 * clears old interruptions first and installs the handlers afterwards, before the banner.
 */
#include "fitters/cpld/frame/fit_signals.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"
#include "platform/interruption.hpp"

namespace drom::cpld {
namespace {

constexpr char kUserInterruption[] = "\nUser Interruption\n";
constexpr char kLastWords[] = "\nUser Interruption\n\nToo many internal errors or user interruptions. Exiting.\n";
constexpr char kInternalError[] = "\n\nINTERNAL ERROR - Please contact your Hot-Line\n";

// The faults' handler; interruptions have the shared one (platform/interruption.hpp).
extern "C" void FitOnSignal(int) {
  platform::write_raw(kInternalError);
  ::_exit(fit_error::kFault);
}

}  // namespace

void FitInstallSignals(int flag) {
  if (flag == 0) return;
  struct sigaction action {};
  action.sa_handler = FitOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGSEGV, SIGABRT, SIGILL}) sigaction(signal_number, &action, nullptr);
  platform::catch_interruptions(kLastWords, fit_error::kInterrupted);
}

void FitResetInterrupts() { platform::clear_interruptions(); }

// Empties the whole console stack, so the unwinding in FitRunCommand after an abort finds nothing
// left to pop.
void FitConsoleReset(CpldRun& run) {
  run.kit.FitVerbose = true;
  while (!run.kit.console_stack.empty()) fitkit::MsgPopLogFile(run.kit);
}

void FitPollInterrupt(CpldRun& run) {
  if (!platform::interruption_pending()) return;
  platform::take_interruption();
  // The console comes back before the message, which would otherwise land in the temporary log of
  // -silent; the abort comes last because it ends the command.
  FitConsoleReset(run);
  FitLogBoth(run, kUserInterruption);
  run.kit.console->flush();
  fitkit::KitAbort(run.kit, fit_error::kInterrupted);
}

}  // namespace drom::cpld
