#pragma once
// The code of a numbered message line: "[", four digits, the two letters of the module
// that wrote it, "]", a blank, the text.
#include <optional>
#include <string>
#include <string_view>

namespace drom::gui {

// The six-character code of a numbered line ("0105da"), nothing for any other line.
std::optional<std::string> numbered_message_code(std::string_view line);

}  // namespace drom::gui
