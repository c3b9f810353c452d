/*
 * Builds the launchers' message lines and ends a launcher by exception: launcher_fatal() formats
 * through launcher_message(), prints, and throws the code for main to return.
 */
#include "tools/launchers/launcher_messages.hpp"

#include <array>
#include <cstdio>

namespace drom::launchers {
namespace {

// Indexed by message code, so the order must match LauncherMessage; 0 and 1 are not used there and
// only hold their places.
constexpr std::array<const char*, 8> kTexts = {
    "",
    "",
    "out of memory:  ",
    "could not execute program:  ",
    "could not find program:  ",
    "insufficient memory to execute program:  ",
    "could not find PATH in ENVIRONMENT",
    "could not change to directory:  ",
};

}  // namespace

std::string launcher_message(int code, std::string_view item) {
  // A code outside the table, negative ones included, gives an empty text but still prints its
  // number and item.
  const char* text = code >= 0 && static_cast<std::size_t>(code) < kTexts.size() ? kTexts[code] : "";
  char number[16];
  std::snprintf(number, sizeof number, "[%04dxl] ", code);
  return std::string(number) + text + std::string(item) + "\n";
}

void launcher_fatal(int code, std::string_view item, std::FILE* out) {
  const std::string line = launcher_message(code, item);
  std::fwrite(line.data(), 1, line.size(), out);
  // Flushed before the throw, so the message is out however the process ends afterwards.
  std::fflush(out);
  throw LauncherExit(code);
}

}  // namespace drom::launchers
