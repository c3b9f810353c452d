/*
 * Learns the window manager's view by running xprop on the root window and picking the hexadecimal
 * ids out of its output, and types keys by running xdotool. Each query starts xprop anew, so two
 * calls may see different states. The calls block until the tool ends, without a time limit.
 */
#include "platform/qt/tests/window_manager.hpp"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>

namespace drom::platform::qt::testing {
namespace {

// The window ids of one root window property as xprop prints it
// ("_NET_ACTIVE_WINDOW(WINDOW): window id # 0x400010, 0x400016").
std::vector<WId> root_windows(const QString& property) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), property});
  // An xprop that cannot start or fails gives an empty list, the same as a property without ids.
  if (!xprop.waitForFinished(-1) || xprop.exitCode() != 0) return {};
  const QString text = QString::fromLocal8Bit(xprop.readAllStandardOutput());
  std::vector<WId> ids;
  static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
  for (auto match = hex.globalMatch(text); match.hasNext();) {
    bool ok = false;
    const WId id = match.next().captured().toULongLong(&ok, 16);
    if (ok) ids.push_back(id);
  }
  return ids;
}

}  // namespace

std::optional<WId> wm_active_window() {
  const std::vector<WId> ids = root_windows(QStringLiteral("_NET_ACTIVE_WINDOW"));
  // Id 0 is X's None: no window is active.
  if (ids.empty() || ids.front() == 0) return std::nullopt;
  return ids.front();
}

std::vector<WId> wm_stacking() { return root_windows(QStringLiteral("_NET_CLIENT_LIST_STACKING")); }

bool wm_stacked_above(WId upper, WId lower) {
  const std::vector<WId> order = wm_stacking();
  const auto up = std::find(order.begin(), order.end(), upper);
  const auto low = std::find(order.begin(), order.end(), lower);
  // The list runs from bottom to top, so the later position is the higher window.
  return up != order.end() && low != order.end() && up > low;
}

QString wm_stacking_text() {
  QStringList names;
  for (WId id : wm_stacking()) {
    QString title = QStringLiteral("?");
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // internalWinId, unlike winId, creates no native window for a widget that has none. Ids that
      // match no widget of this program keep the "?".
      if (window->internalWinId() == id) title = window->windowTitle();
    }
    names << QStringLiteral("0x%1 '%2'").arg(id, 0, 16).arg(title);
  }
  return names.join(QStringLiteral(" < "));
}

bool type_keys(const QStringList& keys) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
  return xdotool.waitForFinished(-1) && xdotool.exitStatus() == QProcess::NormalExit &&
         xdotool.exitCode() == 0;
}

}  // namespace drom::platform::qt::testing
