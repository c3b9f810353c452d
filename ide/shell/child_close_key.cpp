#include "ide/shell/child_close_key.hpp"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

namespace drom::ide {

void keep_close_on_ctrl_f4(QMdiSubWindow& window) {
  QMenu* menu = window.systemMenu();
  if (menu == nullptr) return;
  // The platform's Close keys: Ctrl+W alone on some desktops, Ctrl+F4 and Ctrl+W on others.
  const QKeySequence ctrl_w(Qt::CTRL | Qt::Key_W);
  for (QAction* entry : menu->actions()) {
    if (entry->shortcuts().contains(ctrl_w)) entry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  }
}

}  // namespace drom::ide
