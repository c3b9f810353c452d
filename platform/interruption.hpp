#pragma once
// Interruptions of a console program that computes for long: SIGINT (Ctrl-C), SIGTERM (kill,
// a caller that gives up) and SIGHUP (its terminal gone) each ask the run to end. The handler
// only sets a flag, records the first signal and counts; the program's work looks at the flag
// at its poll points (poll_interruption), in every loop whose work grows with the design, so
// a run ends within a bounded amount of work after the signal, never only at the end of a
// long step. At a poll point the action the program set for the current run
// (InterruptionAction) ends the run's work (it throws, so the run's own clean-up unwinds: the
// temporary files of its outputs go and the program removes what would pass for a result). A
// signal the program was started with ignored (nohup, a background job) stays ignored. At
// the limit-th interruption the handler ends the process itself, for a run that no longer
// reaches a poll point. The handler uses only write(2) and _exit(2).
#include <functional>

#include "platform/export.hpp"

namespace drom::platform {

inline constexpr int kInterruptionLimit = 50;

// Installs the handler for SIGINT, SIGTERM and SIGHUP (where they are not ignored). At the
// kInterruptionLimit-th interruption it writes last_words (a string that must outlive the
// process) on standard output and ends the process with limit_status.
DROM_PLATFORM_API void catch_interruptions(const char* last_words, int limit_status);

// Forgets earlier interruptions: none pending, none taken, a count of 0.
DROM_PLATFORM_API void clear_interruptions();

// Whether an interruption came since it was last taken (take_interruption).
DROM_PLATFORM_API bool interruption_pending();

// Takes the pending interruption: the flag is cleared; the signal stays recorded.
DROM_PLATFORM_API void take_interruption();

// The first interruption's signal since the last clear_interruptions; 0 when none came.
DROM_PLATFORM_API int interruption_signal();

// The poll point of long loops: when an interruption is pending and an action is set, runs
// the action (which normally throws and so never returns). Cheap: one flag read otherwise.
DROM_PLATFORM_API void poll_interruption();

// The action of the poll points while it lives; the one before it comes back at its end.
class DROM_PLATFORM_API InterruptionAction {
 public:
  explicit InterruptionAction(std::function<void()> action);
  ~InterruptionAction();
  InterruptionAction(const InterruptionAction&) = delete;
  InterruptionAction& operator=(const InterruptionAction&) = delete;

 private:
  std::function<void()> previous_;
};

// Writes `text` on standard output with write(2) alone, as a signal handler may.
DROM_PLATFORM_API void write_raw(const char* text);

// Ends the process by the signal interruption_signal() names, with its default action (the
// caller sees the program ended by that signal); returns when none came.
DROM_PLATFORM_API void end_by_interruption_signal();

}  // namespace drom::platform
