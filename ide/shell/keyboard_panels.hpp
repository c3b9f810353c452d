#pragma once
// The keyboard panels at the right of the main window's status bar: INS for the active
// editor window's typing mode and CAPS, NUM, SCRL for the keyboard's lock keys. A panel is
// lit while its state is on and dim while it is off; a state the display does not let the
// program read is shown as unknown ("CAPS?", dim, with a tip saying so), never as off.
#include <array>
#include <optional>
#include <string>

namespace drom::ide {

// What the panels show. A lock state is none when it cannot be read; the typing mode is
// none while no editor window is active.
struct KeyboardState {
  std::optional<bool> overwrite;  // the active editor types over the text (Insert toggles it)
  std::optional<bool> caps;
  std::optional<bool> num;
  std::optional<bool> scroll;
  bool operator==(const KeyboardState&) const = default;
};

struct KeyPanel {
  std::string text;
  bool lit = false;
  std::string tip;  // the panel's tool tip
  bool operator==(const KeyPanel&) const = default;
};

// INS, CAPS, NUM and SCRL, in this order. INS reads "OVR" while the editor types over the
// text; without an active editor it is dim.
std::array<KeyPanel, 4> keyboard_panels(const KeyboardState& state);

}  // namespace drom::ide
