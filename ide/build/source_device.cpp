#include "ide/build/source_device.hpp"

#include <cstdio>
#include <memory>

#include "compiler/common/file_names.hpp"
#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/parser/target_device.hpp"
#include "compiler/phases/preprocessor/preprocessor_context.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"
#include "compiler/phases/preprocessor/source_files.hpp"

namespace drom::ide {

std::optional<std::string> source_device(const std::string& text, const std::string& source_path) {
  // The preprocessor's messages are counted, never printed: the compile reports them.
  common::MessageReporter reporter(preprocessor::preprocessor_dialect());
  reporter.set_silent(true);
  preprocessor::DiskFiles files;
  preprocessor::RunContext ctx{reporter, files, common::dir_part(source_path), source_path, {}};
  std::string hand_over;
  try {
    hand_over = preprocessor::run_pass2(ctx, preprocessor::run_pass1(ctx, text));
  } catch (const common::FatalError&) {
    return std::nullopt;
  }
  // A preprocessor error ends the compile before its parse.
  if (reporter.error_count() != 0) return std::nullopt;
  return parser::target_device(hand_over);
}

std::optional<std::string> source_device(const std::string& source_path) {
  // The file as the compile finds it: each part of the path in any letter case.
  const std::string found = preprocessor::resolve_path(source_path);
  if (found.empty()) return std::nullopt;
  const std::optional<std::string> text = preprocessor::read_text_file(found);
  if (!text) return std::nullopt;
  return source_device(*text, found);
}

}  // namespace drom::ide
