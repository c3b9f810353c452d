#pragma once
// Test support of padsync: a reporter whose output is caught in memory, and the run of a
// unit under it that tells a fatal error apart from a finished run.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "compiler/common/message_reporter.hpp"
#include "tools/padsync/padsync_messages.hpp"

namespace drom::padsync::test {

// The output of a PadsyncReporter, caught in memory.
class CaughtOutput {
 public:
  CaughtOutput() : file_(open_memstream(&buffer_, &size_)), reporter_(file_) {}
  ~CaughtOutput() {
    std::fclose(file_);
    std::free(buffer_);
  }
  CaughtOutput(const CaughtOutput&) = delete;
  CaughtOutput& operator=(const CaughtOutput&) = delete;

  PadsyncReporter& reporter() { return reporter_; }
  std::string text() {
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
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
