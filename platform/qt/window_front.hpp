#pragma once
// Bringing a window of the program to the front: the help window that F1 opens, from the
// main window or from inside a modal dialog.
class QWidget;

namespace drom::platform::qt {

// Shows the top-level `window` (restored when minimized) in front of the program's other
// windows and gives it the focus. Shown while a modal dialog is open (F1 in the dialog),
// it takes the user's keys and clicks while the dialog stays open, as if it were the
// dialog's own window; for the window manager it stays a window of its own, so it is not
// stacked with the dialog and its owner and stays where it is when the dialog closes.
void show_in_front(QWidget& window);

}  // namespace drom::platform::qt
