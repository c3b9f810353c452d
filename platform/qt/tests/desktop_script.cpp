/*
 * Drives a program's real windows from a timer and judges where its dialogs open. Steps queued
 * with then and on_dialog run in order inside run, whose timer keeps ticking in the nested loops
 * of modal dialogs; on_dialog waits on the script's Settling, which counts looks at an unchanged
 * frame. After the last step or a failed one, the same timer closes what is still modal and ends
 * the run. placement_fault stands apart and only computes on rectangles.
 */
#include "platform/qt/tests/desktop_script.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/qt/tests/window_manager.hpp"

namespace drom::platform::qt::testing {

namespace {

// One axis of placement_fault: the middle the dialog should have, the owner's middle
// moved just far enough that the dialog's `length` fits between `low` and `high`.
int wanted_middle(int owner_middle, int length, int low, int high) {
  // For a 300 pixel dialog on a 1000 pixel screen the caller passes doubled values, length 600
  // between 0 and 2000: the middle may lie from 300 to 1700, so an owner middle of 100 gives 300.
  // A dialog longer than the room has least above most, where std::clamp is undefined, and goes
  // against the low edge.
  const int least = low + length / 2;
  const int most = high - (length - length / 2);
  return least > most ? least : std::clamp(owner_middle, least, most);
}

QString text(const QRect& r) {
  return QStringLiteral("%1x%2 at (%3,%4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QString title_of(const QWindow* window) {
  return window != nullptr ? QStringLiteral("'%1'").arg(window->title()) : QStringLiteral("none");
}

}  // namespace

QString placement_fault(const QRect& dialog_frame, const QRect& owner_frame, const QRect& available,
                        int tolerance) {
  if (!available.contains(dialog_frame))
    return QStringLiteral("the dialog's frame %1 reaches past the screen's area %2")
        .arg(text(dialog_frame), text(available));
  // Middles in doubled coordinates: a rectangle's middle may lie between two pixels.
  const auto doubled_middle = [](int start, int length) { return 2 * start + length; };
  const int want_x =
      wanted_middle(doubled_middle(owner_frame.x(), owner_frame.width()), 2 * dialog_frame.width(),
                    2 * available.x(), 2 * (available.x() + available.width()));
  const int want_y =
      wanted_middle(doubled_middle(owner_frame.y(), owner_frame.height()), 2 * dialog_frame.height(),
                    2 * available.y(), 2 * (available.y() + available.height()));
  const int dx = doubled_middle(dialog_frame.x(), dialog_frame.width()) - want_x;
  const int dy = doubled_middle(dialog_frame.y(), dialog_frame.height()) - want_y;
  // Both differences are doubled, hence twice the tolerance here and the halving in the message.
  // An owner at 100, 301 wide, has the doubled middle 501; a 200 wide dialog at 150 has 500, half
  // a pixel off.
  if (std::abs(dx) > 2 * tolerance || std::abs(dy) > 2 * tolerance)
    return QStringLiteral(
               "the dialog's frame %1 is not over the middle of its owner's frame %2 (off by %3,%4)")
        .arg(text(dialog_frame), text(owner_frame))
        .arg(dx / 2)
        .arg(dy / 2);
  return {};
}

QRect frame_of(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle != nullptr ? handle->frameGeometry() : window.frameGeometry();
}

bool Settling::placed(QWidget* window) {
  if (window == nullptr || !window->isVisible() || window->windowHandle() == nullptr ||
      !window->windowHandle()->isExposed())
    return false;
  const QRect frame = frame_of(*window);
  // Before the window manager has framed it, the frame is the window itself.
  if (frame == window->geometry()) return false;
  Seen& seen = seen_[window->internalWinId()];
  if (seen.frame == frame) {
    ++seen.times;
  } else {
    // A moved or resized window starts again at 1, this look included; with polls_ at 3 two more
    // equal looks must follow.
    seen = {frame, 1};
  }
  return seen.times >= polls_;
}

// Focus is tested first, so calls made while another window holds it add no look towards coming to
// rest.
bool Settling::settled(QWidget* window) {
  if (window == nullptr || QGuiApplication::focusWindow() != window->windowHandle()) return false;
  return placed(window);
}

DesktopScript& DesktopScript::then(QString what, std::function<bool()> ready, std::function<void()> act) {
  steps_.push_back({std::move(what), std::move(ready), std::move(act)});
  return *this;
}

DesktopScript& DesktopScript::on_dialog(QString what, std::function<void(QWidget&)> act) {
  // The lambda keeps this, so the script has to stay at its address until the steps have run.
  return then(
      std::move(what), [this] { return settling_.settled(modal_dialog()); },
      [act = std::move(act)] {
        if (QWidget* dialog = modal_dialog()) act(*dialog);
      });
}

bool DesktopScript::run() {
  QTimer timer;
  timer.setInterval(20);
  std::size_t next = 0;
  int polls = 0;
  bool failed = false;
  bool finished = false;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!failed && next < steps_.size()) {
      const Step& step = steps_[next];
      if (step.ready && !step.ready()) {
        // With the default of 1500 polls at 20 ms a step gets at least about 30 seconds; the next
        // poll after that fails it.
        if (++polls <= polls_per_step_) return;
        QWidget* modal = modal_dialog();
        ADD_FAILURE()
            << "step " << next + 1 << " (" << step.what.toStdString() << ") did not come; the focus is on "
            << title_of(QGuiApplication::focusWindow()).toStdString() << ", the modal dialog on top is "
            << (modal != nullptr ? title_of(modal->windowHandle()) : QStringLiteral("none")).toStdString()
            << ", the window manager stacks " << wm_stacking_text().toStdString();
        save_screen_picture("step" + std::to_string(next + 1) + "_failed");
        failed = true;
        return;
      }
      polls = 0;
      ++next;
      if (step.act) step.act();
      return;
    }
    // The end, or a failure: the dialogs still open are closed, the one on top first, so
    // that the commands that opened them return.
    if (QWidget* modal = modal_dialog()) {
      if (!failed) {
        ADD_FAILURE() << "the script ended with the dialog " << title_of(modal->windowHandle()).toStdString()
                      << " still open";
        failed = true;
      }
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
      // One dialog is closed at each tick; the next tick looks again for a modal one beneath it.
      return;
    }
    finished = true;
    timer.stop();
  });
  timer.start();
  while (!finished) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();
  return !failed;
}

void post(std::function<void()> command) { QTimer::singleShot(0, qApp, std::move(command)); }

QWidget* modal_dialog() { return QApplication::activeModalWidget(); }

}  // namespace drom::platform::qt::testing
