#include "platform/termination.hpp"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace drom::platform {
namespace {

constexpr std::array<int, 3> kTerminationSignals = {SIGINT, SIGTERM, SIGHUP};

// What a signal handler may touch: plain flags and the child's process id.
volatile std::sig_atomic_t relay_enabled = 0;
volatile std::sig_atomic_t child_pid = 0;
volatile std::sig_atomic_t taken_signal = 0;

extern "C" void pass_on(int signal_number) {
  if (taken_signal == 0) taken_signal = signal_number;
  const pid_t child = static_cast<pid_t>(child_pid);
  if (child > 0) ::kill(child, signal_number);
}

// The handler that takes the termination signals: every signal blocked while it runs.
struct sigaction taking_action() {
  struct sigaction action {};
  action.sa_handler = pass_on;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kTerminationSignals) sigaddset(&action.sa_mask, signal_number);
  action.sa_flags = SA_RESTART;
  return action;
}

}  // namespace

void pass_termination_to_children() { relay_enabled = 1; }

void take_termination() {
  relay_enabled = 1;
  const struct sigaction action = taking_action();
  for (const int signal_number : kTerminationSignals) {
    struct sigaction earlier {};
    if (::sigaction(signal_number, nullptr, &earlier) != 0) continue;
    if (earlier.sa_handler == SIG_IGN) continue;  // started ignored: stays so
    ::sigaction(signal_number, &action, nullptr);
  }
}

int termination_taken() { return static_cast<int>(taken_signal); }

void end_if_termination_taken() { end_by_signal(termination_taken()); }

void end_by_signal(int signal_number) {
  if (signal_number == 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);  // not reached: the default action of these signals ends the process
}

TerminationRelay::TerminationRelay() {
  if (relay_enabled == 0) return;
  active_ = true;
  const struct sigaction action = taking_action();
  for (std::size_t k = 0; k < kTerminationSignals.size(); ++k) {
    if (::sigaction(kTerminationSignals[k], nullptr, &saved_[k]) != 0) continue;
    if (saved_[k].sa_handler == SIG_IGN) continue;  // started ignored: stays so
    installed_[k] = ::sigaction(kTerminationSignals[k], &action, nullptr) == 0;
  }
}

TerminationRelay::~TerminationRelay() {
  child_pid = 0;
  for (std::size_t k = 0; k < kTerminationSignals.size(); ++k)
    if (installed_[k]) ::sigaction(kTerminationSignals[k], &saved_[k], nullptr);
}

void TerminationRelay::child_started(pid_t pid) {
  if (!active_) return;
  child_pid = pid;
  // A request that came while the child was being started goes to it now.
  if (const int taken = termination_taken(); taken != 0) ::kill(pid, taken);
}

}  // namespace drom::platform
