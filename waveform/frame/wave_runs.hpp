#pragma once
// The compile and simulate runs of the waveform editor, in its own process: the inputs
// are checked, the kernel libraries load from the shared directory, the status window
// ("Compilation Results", with the run's lines in its list) shows while the kernel works
// in the design's directory, then waits for OK, and the libraries are freed.
//
// While the kernel runs, the host's windows repaint but take no input, and `running()`
// holds so the frame starts no other command (commands from other programs wait).
#include <QString>

#include "platform/gui/kernel_run.hpp"
#include "waveform/frame/wave_run_setup.hpp"

class QWidget;

namespace drom::platform::qt {
class DialogService;
}
namespace drom::gui {
class StatusWindow;
}

namespace drom::wavoria {

class WaveRuns {
 public:
  WaveRuns(platform::qt::DialogService& dialogs, QString title)
      : dialogs_(dialogs), title_(std::move(title)) {}

  struct Request {
    WaveRun run = WaveRun::Simulate;
    std::string library;
    std::string design;  // simulation: without extension; compile: the source file
    std::string shared_dir;
    std::string program_dir;
  };
  // One run; false when a check or a library load stopped it before the kernel (its
  // message shown) or when a run is under way already.
  bool run(const Request& request, QWidget* parent);
  bool running() const { return kernel_.running(); }

  // Called with the status window when the kernel has returned and the window waits for
  // OK (tests read it and press OK from here).
  std::function<void(gui::StatusWindow&)> on_modal;
  // The lines of the last run's list.
  const QStringList& last_lines() const { return kernel_.last_lines(); }
  const gui::KernelLibraries& libraries() const { return kernel_.libraries(); }

 private:
  platform::qt::DialogService& dialogs_;
  QString title_;
  gui::KernelRun kernel_;
};

}  // namespace drom::wavoria
