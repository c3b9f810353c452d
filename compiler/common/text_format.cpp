/*
 * Measures the formatted length first, then writes into a string sized for it.
 */
#include "compiler/common/text_format.hpp"

#include <cstdio>

namespace drom::common {

std::string vformat(const char* format, va_list args) {
  // Measuring uses up an argument list, so it gets a copy and args stays fresh for writing.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  // One more byte holds the terminator: "abc" takes 4, then is cut back to 3.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = vformat(fmt, args);
  va_end(args);
  return text;
}

}  // namespace drom::common
