#pragma once
// Termination requests that reach a console program while it waits for a program it started.
// A program that waits for another (the compiler for its fitter, a launcher for the fitter it
// starts) must not end before its child: the child would go on and write its results after
// its caller had ended and reported the run as failed, and nothing would remove them. A
// program that asks for it (pass_termination_to_children) keeps SIGINT, SIGTERM and SIGHUP
// while run_program and run_program_lines wait: each is passed on to the child, the wait
// goes on until the child has ended, and the program, once its own clean-up is done, ends by
// the signal it took (end_if_termination_taken), as the signal would have ended it at once.
// Outside these waits the signals keep their dispositions, unless the program takes them for
// its whole run (take_termination): then a request only marks the run as stopped, and the
// program's own long loops look at termination_taken(), stop, clean up and end by the signal
// in the same way. A signal the program was started with ignored (nohup) stays ignored, and
// is not passed on either.
#include <signal.h>
#include <sys/types.h>

#include <array>

#include "platform/export.hpp"

namespace drom::platform {

// From now on, the termination signals that come while a child is waited for are passed on
// to it (see above). For console programs that end through end_if_termination_taken.
DROM_PLATFORM_API void pass_termination_to_children();

// As pass_termination_to_children, and the signals are taken from now on for the rest of
// the run, outside the waits too: a request sets termination_taken() (and goes on to a child
// that is waited for); the program looks at it in its long loops and ends by the signal once
// it has removed what the stopped work left.
DROM_PLATFORM_API void take_termination();

// The first termination signal taken while a child was waited for; 0 when none came.
DROM_PLATFORM_API int termination_taken();

// Ends the process by `signal_number` with its default action (the caller sees the program
// ended by that signal, unblocked for the purpose); returns for 0.
DROM_PLATFORM_API void end_by_signal(int signal_number);

// Ends the process by the signal termination_taken() names (its default action, so the
// caller sees the program ended by that signal); returns when none was taken.
DROM_PLATFORM_API void end_if_termination_taken();

// The termination signals kept while one child is waited for: from construction to
// destruction, when the program asked for it; the signals' earlier dispositions come back at
// the end. child_started names the child; a signal taken before it is passed on then.
class DROM_PLATFORM_API TerminationRelay {
 public:
  TerminationRelay();
  ~TerminationRelay();
  TerminationRelay(const TerminationRelay&) = delete;
  TerminationRelay& operator=(const TerminationRelay&) = delete;

  void child_started(pid_t pid);

 private:
  bool active_ = false;                // the program asked for it
  std::array<bool, 3> installed_{};    // per signal: ours while the relay lives
  std::array<struct sigaction, 3> saved_{};  // the earlier dispositions
};

}  // namespace drom::platform
