/*
 * Records interruption signals in flags that ordinary code examines at its poll points, where the
 * installed action runs outside the handler. catch_interruptions() stores the last words and exit
 * status before it installs the handler. When the count reaches the limit, the handler itself ends
 * the process. InterruptionAction objects swap the current action and put the old one back, so
 * they must end in reverse order of creation.
 */
#include "platform/interruption.hpp"

#include "platform/termination.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

namespace drom::platform {
namespace {

// What the signal handler touches: plain flags and the texts set before it was installed.
volatile std::sig_atomic_t pending = 0;
volatile std::sig_atomic_t first_signal = 0;
// take_interruption() leaves this alone, so signals already dealt with still count towards the
// limit until clear_interruptions().
volatile std::sig_atomic_t count = 0;
const char* volatile limit_words = "";
volatile std::sig_atomic_t limit_exit = 1;

// The action of the poll points (never touched by the handler).
std::function<void()>& current_action() {
  static std::function<void()> action;
  return action;
}

void write_raw_impl(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

extern "C" void on_interruption(int signal_number) {
  // Put back at the end, since write() may change errno under the interrupted code.
  const int saved_errno = errno;
  if (first_signal == 0) first_signal = signal_number;
  pending = 1;
  count = count + 1;
  // write and _exit are async-signal-safe, while stdio output and exit are not.
  if (count >= kInterruptionLimit) {
    write_raw_impl(limit_words);
    ::_exit(limit_exit);
  }
  errno = saved_errno;
}

}  // namespace

// `last_words` is kept as a pointer, not copied, so it must stay valid while the handler is
// installed.
void catch_interruptions(const char* last_words, int limit_status) {
  limit_words = last_words;
  limit_exit = limit_status;
  struct sigaction action {};
  action.sa_handler = on_interruption;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal that is already ignored, as SIGHUP is under nohup, stays ignored.
    if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

void clear_interruptions() {
  pending = 0;
  first_signal = 0;
  count = 0;
}

bool interruption_pending() { return pending != 0; }

void take_interruption() { pending = 0; }

int interruption_signal() { return static_cast<int>(first_signal); }

void poll_interruption() {
  if (pending == 0) return;
  // The flag stays set here; until take_interruption() or clear_interruptions() resets it, each
  // poll runs the action again.
  const std::function<void()>& action = current_action();
  if (action) action();
}

InterruptionAction::InterruptionAction(std::function<void()> action)
    : previous_(std::exchange(current_action(), std::move(action))) {}

InterruptionAction::~InterruptionAction() { current_action() = std::move(previous_); }

void end_by_interruption_signal() { end_by_signal(interruption_signal()); }

void write_raw(const char* text) { write_raw_impl(text); }

}  // namespace drom::platform
