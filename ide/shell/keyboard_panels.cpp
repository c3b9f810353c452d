/*
 * Turns a keyboard state into the text, lit flag and tip of each status bar panel, without
 * touching a widget.
 */
#include "ide/shell/keyboard_panels.hpp"

namespace drom::ide {
namespace {

KeyPanel lock_panel(const char* text, const char* key, const std::optional<bool>& on) {
  // Unknown must not look like off: "CAPS" becomes "CAPS?", while off keeps the plain text and is
  // only dim.
  if (!on)
    return {std::string(text) + "?", false,
            std::string("The state of ") + key + " cannot be read on this display"};
  return {text, *on, std::string(key) + (*on ? " is on" : " is off")};
}

}  // namespace

std::array<KeyPanel, 4> keyboard_panels(const KeyboardState& state) {
  KeyPanel typing{"INS", false, "No editor window is active"};
  if (state.overwrite) {
    typing = *state.overwrite ? KeyPanel{"OVR", true, "Typing replaces the text (Insert switches)"}
                              : KeyPanel{"INS", true, "Typing inserts (Insert switches)"};
  }
  return {typing, lock_panel("CAPS", "Caps Lock", state.caps), lock_panel("NUM", "Num Lock", state.num),
          lock_panel("SCRL", "Scroll Lock", state.scroll)};
}

}  // namespace drom::ide
