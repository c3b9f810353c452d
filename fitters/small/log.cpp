/*
 * Formats messages and routes them to the attached streams. log_printf hands its arguments to
 * vlog_printf, which builds the text with vformat_text and passes it to write, where the channel
 * bits are resolved.
 */
#include "fitters/small/log.hpp"

#include <cstdio>
#include <vector>

namespace drom::small {

std::string vformat_text(const char* format, std::va_list args) {
  // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
  // second pass. For "%d" with 42, size is 2 and the buffer 3, with room for the terminating null.
  std::va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<std::size_t>(size));
}

std::string format_text(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = vformat_text(format, args);
  va_end(args);
  return text;
}

void Log::write(unsigned channels, std::string_view text) {
  if ((channels & channel::kDebugOnly) != 0 && !debug_) return;
  if ((channels & channel::kConsole) != 0) *out_ << text;
  if ((channels & channel::kStderr) != 0) *err_ << text;
  if ((channels & channel::kErrorFile) != 0 && error_file_ != nullptr) *error_file_ << text;
  if ((channels & channel::kReport) != 0 && report_ != nullptr) *report_ << text;
}

void Log::vlog_printf(unsigned channels, const char* format, std::va_list args) {
  // Tested here too, so that a held-back debug message costs no formatting.
  if ((channels & channel::kDebugOnly) != 0 && !debug_) return;
  write(channels, vformat_text(format, args));
}

void Log::log_printf(unsigned channels, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  vlog_printf(channels, format, args);
  va_end(args);
}

}  // namespace drom::small
