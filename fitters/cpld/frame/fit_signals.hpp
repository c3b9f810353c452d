#pragma once
// Interruptions and faults. SIGINT only sets a flag (and counts): the fitter polls it with
// FitPollInterrupt at the boundaries of its passes and long loops, which prints "User
// Interruption", stores error number 4 and ends the command through the command runner, so
// clean-up still deletes the run's temporary files and the program exits with 4. The flag
// and the count are the program's only process-wide state: a signal handler reaches nothing
// else. At the 50th interruption the handler ends the process itself (exit 4), for a run
// that no longer reaches a poll point. SIGSEGV, SIGABRT and SIGILL print "INTERNAL ERROR"
// and end the process with 7 at once; the handler uses only write(2) and _exit(2).
namespace drom::cpld {

struct CpldRun;

inline constexpr int kMaxInterruptions = 50;

// With a non-zero flag, installs the handler for SIGSEGV, SIGABRT, SIGINT and SIGILL.
void FitInstallSignals(int flag);

// Forgets earlier interruptions: no pending one, a count of 0 (the start of a run).
void FitResetInterrupts();

// When an interruption is pending: the console back to standard output, "\nUser
// Interruption\n", error number 4 and the end of the command (fitkit::KitAbortSignal).
// Otherwise nothing.
void FitPollInterrupt(CpldRun& run);

// Every output back to the run's own console: a redirected console stream (-silent) is
// closed and the kit's verbose messages are switched on.
void FitConsoleReset(CpldRun& run);

}  // namespace drom::cpld
