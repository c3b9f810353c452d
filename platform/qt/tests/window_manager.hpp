#pragma once
// Test support of the desktop tests (tests/desktop/under_wm.sh runs them on an X display
// under openbox): what the window manager says about the program's windows, read with
// xprop as any other client reads it, and keys typed with xdotool, which go through the
// X server to the window that has the focus, as a user's keys go.
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

namespace drom::platform::qt::testing {

// The client window the window manager holds active (_NET_ACTIVE_WINDOW), if any.
std::optional<WId> wm_active_window();

// The managed client windows from the bottom to the top (_NET_CLIENT_LIST_STACKING).
std::vector<WId> wm_stacking();

// True when the window manager stacks `upper` above `lower`; false also when it does not
// manage one of them.
bool wm_stacked_above(WId upper, WId lower);

// The stacking order as text for failure messages: each window's id and Qt title, bottom
// first.
QString wm_stacking_text();

// Types `keys` (xdotool key names, such as "ctrl+l", "F1", "Return") one after the other
// into whatever window has the X input focus. False when xdotool failed.
bool type_keys(const QStringList& keys);

}  // namespace drom::platform::qt::testing
