#pragma once
// The keyboard's lock states (Caps Lock, Num Lock, Scroll Lock) as the display reports them:
// on an X11 display the keyboard's named indicators of the XKB extension ("Caps Lock",
// "Num Lock", "Scroll Lock"), which follow the lock keys as the keyboard's lights do. Qt
// itself offers no way to read them; where the program runs on another display (Wayland,
// the offscreen platform of the tests) or the indicator is missing, a state is unknown.
#include "ide/shell/keyboard_panels.hpp"

namespace drom::ide {

struct LockStates {
  std::optional<bool> caps;
  std::optional<bool> num;
  std::optional<bool> scroll;
  bool operator==(const LockStates&) const = default;
};

// The lock states of the display the application runs on.
LockStates read_keyboard_locks();

// The lock states of an X11 display connection (an Xlib Display*); all unknown for null or
// in a build without X11.
LockStates read_x11_keyboard_locks(void* display);

}  // namespace drom::ide
