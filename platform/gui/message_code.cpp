/*
 * Recognises a bracketed message number at the start of a line; the two characters after the
 * digits pass unchecked.
 */
#include "platform/gui/message_code.hpp"

#include <cctype>

namespace drom::gui {

std::optional<std::string> numbered_message_code(std::string_view line) {
  if (line.size() < 8 || line[0] != '[' || line[7] != ']') return std::nullopt;
  for (std::size_t i = 1; i <= 4; ++i)
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return std::nullopt;
  return std::string(line.substr(1, 6));
}

}  // namespace drom::gui
