#pragma once
// Where the run-set-up stages (absolute-file reader, device loader, connection set-up)
// send a fatal message. In the engine this is the message queue's fatal path, which
// prints the message, closes the run's files and throws common::FatalError; a plain
// reporter serves where no queue exists. A sink that returns is treated as one that
// threw: the stage throws common::FatalError itself, so it never goes on after a fatal.
#include <string>
#include <string_view>

#include "compiler/common/message_reporter.hpp"

namespace drom::sim {

class FatalSink {
 public:
  virtual ~FatalSink() = default;
  virtual void fatal(int code, std::string_view item) = 0;
};

// Reports through a common::MessageReporter (which throws).
class ReporterFatal : public FatalSink {
 public:
  explicit ReporterFatal(common::MessageReporter& reporter) : reporter_(reporter) {}
  void fatal(int code, std::string_view item) override { reporter_.fatal(code, item); }

 private:
  common::MessageReporter& reporter_;
};

[[noreturn]] inline void raise_fatal(FatalSink& sink, int code, std::string_view item = {}) {
  sink.fatal(code, item);
  throw common::FatalError(code);
}

}  // namespace drom::sim
