#pragma once
// Interruptions and faults. An interruption is SIGINT, or a request to end the program:
// SIGTERM (kill, a caller that gives up) and SIGHUP (its terminal gone). Each only sets a
// flag (and counts, platform/interruption.hpp): the fitter polls it with FitPollInterrupt at
// the boundaries of its passes, and through the shared poll point (platform::
// poll_interruption, which runs FitPollInterrupt while a command runs) inside every loop of
// the kit and the fitter whose work grows with the design; it prints "User Interruption" on
// the console and in the report, stores error number 4 and ends the command through the command runner, so the run ends as
// any failed run does: its report says so, no output of this run or an earlier one of its
// base stays, the report's and the outputs' temporaries go, clean-up deletes the run's
// temporary files, and the program exits with 4. An interruption the program was started
// with ignored (nohup, a background job) stays ignored. The flag and the count are the
// program's only process-wide state: a signal handler reaches nothing else. At the 50th
// interruption the handler ends the process itself (exit 4), for a run that no longer
// reaches a poll point. SIGSEGV, SIGABRT and SIGILL print "INTERNAL ERROR" and end the
// process with 7 at once; the handler uses only write(2) and _exit(2).
#include "platform/interruption.hpp"

namespace drom::cpld {

struct CpldRun;

inline constexpr int kMaxInterruptions = platform::kInterruptionLimit;

// With a non-zero flag, installs the handler for SIGSEGV, SIGABRT, SIGINT, SIGILL, SIGTERM and
// SIGHUP (the last three only where they are not ignored).
void FitInstallSignals(int flag);

// Forgets earlier interruptions: no pending one, a count of 0 (the start of a run).
void FitResetInterrupts();

// When an interruption is pending: the console back to standard output, "\nUser
// Interruption\n" there and in the report, error number 4 and the end of the command
// (fitkit::KitAbortSignal). Otherwise nothing.
void FitPollInterrupt(CpldRun& run);

// Every output back to the run's own console: a redirected console stream (-silent) is
// closed and the kit's verbose messages are switched on.
void FitConsoleReset(CpldRun& run);

}  // namespace drom::cpld
