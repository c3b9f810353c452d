#pragma once
// Test support of the GUI tests: whether a window is wide enough for a window manager to
// show its whole title.
#include <QString>

class QWidget;

namespace drom::platform::qt::testing {

// The width a title bar of openbox's Clearlooks theme needs to show `title` whole: the text
// in the title font (the system's title font, bold) and, beside it, the window's icon and
// three buttons, each a square of the text's line height with two pixels of padding a
// side, three pixels before, between and after them, and a one-pixel border at each end.
int title_bar_width(const QString& title);

// True when `window` (shown) is at least as wide as its title bar needs; otherwise false
// with what was measured in `why`.
bool shows_whole_title(const QWidget& window, QString* why = nullptr);

}  // namespace drom::platform::qt::testing
