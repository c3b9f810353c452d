/*
 * Stores and loads a tool's window position as four numbers in the tool's settings key. Both
 * directions build the key's path with the same function, so a position is found again under the
 * tool name it was written with.
 */
#include "platform/qt/tool_window_position.hpp"

#include "platform/qt/registry_key.hpp"

namespace drom::platform::qt {

std::string tool_key_path(const std::string& tool) {
  return "Software\\Merovant\\" + tool + "\\1.0\\Settings";
}

bool write_tool_window_position(const std::string& tool, const WindowPosition& position) {
  auto key = RegistryKey::open(tool_key_path(tool), RegistryKey::Access::Write);
  if (!key) key = RegistryKey::create(tool_key_path(tool));
  if (!key) return false;
  key->write_dword("MainLeft", position.left);
  key->write_dword("MainTop", position.top);
  key->write_dword("MainWidth", position.width);
  key->write_dword("MainHeight", position.height);
  // The values count as written only once flush has brought them to the file.
  return key->flush();
}

std::optional<WindowPosition> read_tool_window_position(const std::string& tool) {
  auto key = RegistryKey::open(tool_key_path(tool), RegistryKey::Access::Read);
  if (!key) return std::nullopt;
  auto left = key->read_dword("MainLeft");
  auto top = key->read_dword("MainTop");
  auto width = key->read_dword("MainWidth");
  auto height = key->read_dword("MainHeight");
  // A partly stored position counts as none; missing values are not filled with zeros.
  if (!left || !top || !width || !height) return std::nullopt;
  return WindowPosition{*left, *top, *width, *height};
}

}  // namespace drom::platform::qt
