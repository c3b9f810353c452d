#pragma once
// An interruption of a zorn7100 run: Ctrl-C, SIGTERM or SIGHUP (the program's handler,
// platform/interruption.hpp, only notes it). While the run's RunInterruption lives, the poll
// points of the long loops (the minimizer's and the fitter's) end the run by throwing
// RunInterrupted; the run unwinds (the temporary files of its outputs go), says "User
// Interruption" on the console and in its report, removes every file that would pass for the
// result of a fit, this run's or an earlier one's, and the program then ends by the signal.
#include "platform/interruption.hpp"

namespace drom::small {

class Log;

struct RunInterrupted {};

// The poll points' action for one run.
class RunInterruption {
 public:
  RunInterruption();

 private:
  platform::InterruptionAction action_;
};

// "\nUser Interruption\n" on the console (and in the report while one is open).
void PrintUserInterruption(Log& log);

}  // namespace drom::small
