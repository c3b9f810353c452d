#pragma once
// Test support of padsync: a reporter whose output is caught, and the run of a
// unit under it that tells a fatal error apart from a finished run.
#include <functional>
#include <string>

#include "compiler/common/message_reporter.hpp"
#include "tests/support/captured_output.hpp"
#include "tools/padsync/padsync_messages.hpp"

namespace drom::padsync::test {

// The output of a PadsyncReporter, caught in a temporary stream.
class CaughtOutput {
 public:
  CaughtOutput() : reporter_(output_.stream()) {}

  PadsyncReporter& reporter() { return reporter_; }
  std::string text() const { return output_.text(); }

 private:
  test_support::CapturedOutput output_;
  PadsyncReporter reporter_;
};

// Runs `body`; true when it ended with a fatal error.
inline bool ends_fatally(const std::function<void()>& body) {
  try {
    body();
    return false;
  } catch (const common::FatalError&) {
    return true;
  }
}

}  // namespace drom::padsync::test
