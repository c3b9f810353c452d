#pragma once
// Closing a child window of the frame from its own menus the way its close box does:
// through the MDI window that holds it. The MDI area then activates the next window in
// its own size, maximized when the closed one was; closing only the inner widget left the
// next window restored from maximized. A window outside an MDI area closes itself.
class QWidget;

namespace drom::waveview {

// False when the window refused to close (its question was answered Cancel).
bool CloseChildWindow(QWidget& window);

}  // namespace drom::waveview
