#include "ide/shell/child_close_key.hpp"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

namespace drom::ide {

void keep_close_on_ctrl_f4(QMdiSubWindow& window) {
  QMenu* menu = window.systemMenu();
  if (menu == nullptr) return;
  const QKeySequence close(Qt::CTRL | Qt::Key_F4);
  for (QAction* entry : menu->actions()) {
    if (entry->shortcuts().contains(close)) entry->setShortcut(close);
  }
}

}  // namespace drom::ide
