#include "waveform/view/child_close.hpp"

#include <QMdiSubWindow>

namespace drom::waveview {

bool CloseChildWindow(QWidget& window) {
  // The MDI window asks the inner widget first and stays when it refuses.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget())) return sub->close();
  return window.close();
}

}  // namespace drom::waveview
