#pragma once
// The window position another suite tool starts with: the IDE writes it under the tool's
// own key ("Software\Merovant\<tool>\1.0\Settings", values MainLeft, MainTop, MainWidth,
// MainHeight in twips) right before it starts the tool, and the tool reads it at start.
#include <optional>
#include <string>

namespace drom::platform::qt {

struct WindowPosition {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

std::string tool_key_path(const std::string& tool);

// Writes the position under the tool's key (created when missing); false when the key
// cannot be created or written.
bool write_tool_window_position(const std::string& tool, const WindowPosition& position);

// The stored position; nothing when the key or one of its four values is missing.
std::optional<WindowPosition> read_tool_window_position(const std::string& tool);

}  // namespace drom::platform::qt
