#pragma once
// Runs pass 1 over a text in memory: $INCLUDE files come from a map keyed by directory
// and name, the messages are captured as the console prints them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/phases/preprocessor/pass1_pass.hpp"
#include "compiler/phases/preprocessor/preprocessor_context.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor::pass1_testing {

// Files by their path: the base directory and the name joined, '\' read as '/'.
class FileMap : public SourceFiles {
 public:
  explicit FileMap(std::map<std::string, std::string> files = {}) : files_(std::move(files)) {}
  std::optional<std::string> read(const std::string& name, const std::string& base_dir,
                                  std::string& found) override {
    std::string path = base_dir + name;
    std::replace(path.begin(), path.end(), '\\', '/');
    requests.push_back(path);
    const auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    found = path;
    return it->second;
  }
  std::vector<std::string> requests;  // every path asked for

 private:
  std::map<std::string, std::string> files_;
};

struct Pass1Result {
  std::string text;          // the macro-expansion text (empty after a fatal error)
  std::string printed;       // what the console shows
  std::optional<int> fatal;  // the code of a fatal error
  std::vector<FuseEntry> fuses;
};

inline Pass1Result run_pass1_on(std::string_view source, SourceFiles& files, const pass1::Limits& limits = {},
                                std::string source_dir = "") {
  common::MessageReporter reporter(preprocessor_dialect());
  std::FILE* printed = std::tmpfile();
  EXPECT_NE(printed, nullptr);
  reporter.set_output(printed);
  RunContext ctx{.reporter = reporter,
                 .files = files,
                 .source_dir = std::move(source_dir),
                 .source_path = "des.pld",
                 .fuses = {}};
  Pass1Result result;
  const int saved_console = common::wp_console();
  common::wp_set_console(1);
  try {
    result.text = pass1::run_pass1_with_limits(ctx, source, limits);
  } catch (const common::FatalError& e) {
    result.fatal = e.code();
  }
  common::wp_set_console(saved_console);
  std::rewind(printed);
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, printed)) > 0) result.printed.append(buffer, n);
  std::fclose(printed);
  result.fuses = ctx.fuses;
  return result;
}

inline Pass1Result run_pass1_on(std::string_view source) {
  FileMap none;
  return run_pass1_on(source, none);
}

}  // namespace drom::preprocessor::pass1_testing
