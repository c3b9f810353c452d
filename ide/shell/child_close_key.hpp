#pragma once
// Ctrl+W is Options, Compiler in every window of the IDE. A child window's own Close (its
// window menu, Qt's Ctrl+W) would take the key from the menu entry, or make it ambiguous
// while another child is active: the child's Close keeps Ctrl+F4 only.
class QMdiSubWindow;

namespace drom::ide {

void keep_close_on_ctrl_f4(QMdiSubWindow& window);

}  // namespace drom::ide
