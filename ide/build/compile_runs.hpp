#pragma once
// The four runs of the Run menu: check the inputs, load the kernel libraries from the
// shared directory, fill the run record, call the kernel with the status window shown,
// keep the window until the user dismisses it, free the libraries and hand the
// simulation input to the waveform editor when the letters ask for it.
#include <QString>
#include <functional>

#include "platform/gui/kernel_run.hpp"
#include "platform/gui/run_record_fill.hpp"

class QWidget;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::gui {
class MessageList;
class StatusWindow;
}  // namespace drom::gui

namespace drom::ide {

struct IdeState;

// What a run needs of the main window.
class RunHost {
 public:
  virtual ~RunHost() = default;
  virtual IdeState& state() = 0;
  virtual platform::qt::DialogService& dialogs() = 0;
  // The message list of a run: its window created when it does not exist, and shown.
  virtual gui::MessageList& message_list() = 0;
  virtual void dde_open_file(const QString& tool, const QString& file) = 0;
  virtual QWidget* run_parent() = 0;
};

class CompileRuns {
 public:
  explicit CompileRuns(RunHost& host) : host_(host) {}

  // One run; returns when the user has closed the status window, or at once when a check
  // fails or a run is already under way (the kernels cannot be entered twice).
  void run(gui::RunKind kind);
  bool running() const { return kernel_.running(); }

  // Called with the status window once the kernel has returned and the window is about
  // to wait for OK (tests look at it and press OK from here).
  std::function<void(gui::StatusWindow&)> on_modal;

 private:
  RunHost& host_;
  gui::KernelRun kernel_;
};

}  // namespace drom::ide
