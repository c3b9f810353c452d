#include "fitters/cpld/frame/fit_signals.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"

namespace drom::cpld {
namespace {

volatile std::sig_atomic_t interrupt_pending = 0;
volatile std::sig_atomic_t interruptions = 0;

constexpr char kUserInterruption[] = "\nUser Interruption\n";
constexpr char kTooMany[] = "\nToo many internal errors or user interruptions. Exiting.\n";
constexpr char kInternalError[] = "\n\nINTERNAL ERROR - Please contact your Hot-Line\n";

// Writes the text on standard output with write(2) only (async-signal-safe).
void WriteRaw(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

bool IsInterruption(int signal_number) {
  return signal_number == SIGINT || signal_number == SIGTERM || signal_number == SIGHUP;
}

extern "C" void FitOnSignal(int signal_number) {
  if (IsInterruption(signal_number)) {
    const int saved_errno = errno;
    interrupt_pending = 1;
    interruptions = interruptions + 1;
    if (interruptions >= kMaxInterruptions) {
      WriteRaw(kUserInterruption);
      WriteRaw(kTooMany);
      ::_exit(fit_error::kInterrupted);
    }
    errno = saved_errno;
    return;
  }
  WriteRaw(kInternalError);
  ::_exit(fit_error::kFault);
}

}  // namespace

void FitInstallSignals(int flag) {
  if (flag == 0) return;
  struct sigaction action {};
  action.sa_handler = FitOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGSEGV, SIGABRT, SIGINT, SIGILL, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (IsInterruption(signal_number) && sigaction(signal_number, nullptr, &old) == 0 &&
        old.sa_handler == SIG_IGN)
      continue;
    sigaction(signal_number, &action, nullptr);
  }
}

void FitResetInterrupts() {
  interrupt_pending = 0;
  interruptions = 0;
}

void FitConsoleReset(CpldRun& run) {
  run.kit.FitVerbose = true;
  while (!run.kit.console_stack.empty()) fitkit::MsgPopLogFile(run.kit);
}

void FitPollInterrupt(CpldRun& run) {
  if (interrupt_pending == 0) return;
  interrupt_pending = 0;
  FitConsoleReset(run);
  FitLogBoth(run, kUserInterruption);
  run.kit.console->flush();
  fitkit::KitAbort(run.kit, fit_error::kInterrupted);
}

}  // namespace drom::cpld
