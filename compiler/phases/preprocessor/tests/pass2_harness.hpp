#pragma once
// Runs pass 2 over a text in memory: $include files come from a map, the messages are
// captured as the console shows them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/phases/preprocessor/preprocessor_context.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor::testing {

// Files by their exact name; remembers every name asked for.
class MemoryFiles : public SourceFiles {
 public:
  MemoryFiles() = default;
  explicit MemoryFiles(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<std::string> read(const std::string& name, const std::string& base_dir,
                                  std::string& found) override {
    requests.push_back(name);
    base_dirs.push_back(base_dir);
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    found = name;
    return it->second;
  }
  std::vector<std::string> requests;
  std::vector<std::string> base_dirs;

 private:
  std::map<std::string, std::string> files_;
};

struct Pass2Result {
  std::string text;     // the hand-over text (empty after a fatal error)
  std::string printed;  // the console output
  int errors = 0;
  std::optional<int> fatal;  // the code of a fatal error
};

inline Pass2Result run_pass2_on(std::string_view text, SourceFiles& files) {
  common::MessageReporter reporter(preprocessor_dialect());
  RunContext ctx{
      .reporter = reporter, .files = files, .source_dir = "", .source_path = "des.pld", .fuses = {}};
  Pass2Result result;
  const int saved_console = common::wp_console();
  common::wp_set_console(1);
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  try {
    result.text = run_pass2(ctx, text);
  } catch (const common::FatalError& e) {
    result.fatal = e.code();
  }
  std::fflush(stdout);
  result.printed = ::testing::internal::GetCapturedStdout();
  common::wp_set_console(saved_console);
  result.errors = reporter.error_count();
  return result;
}

inline Pass2Result run_pass2_on(std::string_view text) {
  MemoryFiles none;
  return run_pass2_on(text, none);
}

}  // namespace drom::preprocessor::testing
