#pragma once
// The fitter installs its signal handlers for the whole process: a test that runs it (or
// installs them itself) keeps the handlers it found in a SavedSignals and gets them back, with
// the interruption count cleared, when it ends, so that a later test's crash is still
// reported by the sanitizers.
#include <array>
#include <csignal>

#include "fitters/cpld/frame/fit_signals.hpp"

namespace drom::cpld {

class SavedSignals {
 public:
  SavedSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
  }
  ~SavedSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    FitResetInterrupts();
  }
  SavedSignals(const SavedSignals&) = delete;
  SavedSignals& operator=(const SavedSignals&) = delete;

 private:
  static constexpr std::array<int, 6> kSignals = {SIGSEGV, SIGABRT, SIGINT, SIGILL, SIGTERM, SIGHUP};
  std::array<struct sigaction, 6> saved_{};
};

}  // namespace drom::cpld
