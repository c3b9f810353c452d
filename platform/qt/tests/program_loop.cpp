/*
 * Runs the Qt event loop under a guard timer and tells by the loop's exit code whether it ended by
 * itself or was cut off.
 */
#include "platform/qt/tests/program_loop.hpp"

#include <QApplication>
#include <QTimer>

namespace drom::platform::qt::testing {

bool event_loop_ends_after(const std::function<void()>& action, int timeout_ms) {
  constexpr int kStillRunning = 77;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(kStillRunning); });
  guard.start(timeout_ms);
  // A zero timer fires only once exec is running, so windows closed by the action can end the
  // loop.
  QTimer::singleShot(0, qApp, action);
  const bool quit_on_last = QGuiApplication::quitOnLastWindowClosed();
  QGuiApplication::setQuitOnLastWindowClosed(true);
  const int result = QApplication::exec();
  QGuiApplication::setQuitOnLastWindowClosed(quit_on_last);
  return result != kStillRunning;
}

}  // namespace drom::platform::qt::testing
