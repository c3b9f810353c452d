#pragma once
// Test support of the desktop tests: a program's windows on a real X display under a
// window manager, driven step by step. Each step waits for a state of the windows (a
// dialog placed by the window manager and holding the focus, a key handled) and then acts
// (types keys, checks, closes). The steps run from a timer, so they go on inside the modal
// loops that the program's commands run. A step waits a generous number of polls at most:
// one whose state never comes fails the test, naming the step and what the desktop shows,
// and the script then closes every modal dialog so that the commands return.
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace drom::platform::qt::testing {

// Where a dialog opens: its frame inside the available area of the screen, its middle over
// the middle of its owner's frame within `tolerance` pixels on each axis, except where the
// screen's edge stops it (it then lies against that edge, as close as it can come). The
// reason when it does not, else empty.
QString placement_fault(const QRect& dialog_frame, const QRect& owner_frame, const QRect& available,
                        int tolerance);

// The frame of the top-level `window` as the window manager has drawn it around the
// window (Qt's widget keeps its own record of the frame, which it renews only when the
// window moves or changes its size).
QRect frame_of(const QWidget& window);

// Whether top-level windows have come to rest: shown, framed by the window manager (their
// frame is known), holding the focus, and with the same frame at `polls` successive looks.
class Settling {
 public:
  explicit Settling(int polls = 3) : polls_(polls) {}
  // True once `window` has come to rest as above; false for no window.
  bool settled(QWidget* window);
  // True once `window` is shown, framed and unmoved as above, with or without the focus.
  bool placed(QWidget* window);

 private:
  struct Seen {
    QRect frame;
    int times = 0;
  };
  int polls_;
  // By window id: a dialog made after another may take the other's address.
  std::map<unsigned long long, Seen> seen_;
};

class DesktopScript {
 public:
  // At most this many polls (20 ms apart, more on a busy machine) for a step's state.
  explicit DesktopScript(int polls_per_step = 1500) : polls_per_step_(polls_per_step) {}

  // A step: once `ready` holds (at once when it is empty), `act` runs and the next step
  // waits. `act` must not block: a command that opens a modal dialog is posted (post()).
  DesktopScript& then(QString what, std::function<bool()> ready, std::function<void()> act = {});
  // A step that waits until the modal dialog on top has come to rest (Settling) and then
  // gives it to `act`.
  DesktopScript& on_dialog(QString what, std::function<void(QWidget&)> act);

  // Runs the steps to the end; true when every step ran and no modal dialog is left open.
  bool run();

 private:
  struct Step {
    QString what;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  int polls_per_step_;
  std::vector<Step> steps_;
  Settling settling_;
};

// Runs `command` from the event loop after the current step (a command that opens a modal
// dialog does not return until the dialog closes).
void post(std::function<void()> command);

// The modal dialog on top, if any.
QWidget* modal_dialog();

}  // namespace drom::platform::qt::testing
