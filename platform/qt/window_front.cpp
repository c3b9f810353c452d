#include "platform/qt/window_front.hpp"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace drom::platform::qt {

void show_in_front(QWidget& window) {
  // A modal dialog holds back input to every window that is not its own; a window whose
  // transient parent it is counts as its own. A plain window's transient parent is no
  // hint to the window manager (only dialogs and tool windows carry one to it).
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == &window) modal = nullptr;
  window.winId();
  if (QWindow* handle = window.windowHandle()) {
    handle->setTransientParent(modal != nullptr ? modal->window()->windowHandle() : nullptr);
  }
  if (window.isMinimized()) {
    window.showNormal();
  } else {
    window.show();
  }
  window.raise();
  window.activateWindow();
}

}  // namespace drom::platform::qt
