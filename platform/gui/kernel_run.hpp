#pragma once
// One call of a kernel library as both graphical programs make it: the status window
// ("Compilation Results") opens, the run's kernel libraries load from the shared
// directory, the kernel's run-record entry is called with the given directory current and
// the host hooks set (the windows repaint but take no input), the status window then
// waits for OK, and the libraries are freed. Whatever happens on the way, the current
// directory and the host hooks are put back as they were.
//
// The kernel writes its lines into a list box: the caller's (the IDE's message window) or,
// when the caller has none, a list inside the status window.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>

#include "compiler/common/entries.h"
#include "platform/gui/kernel_libraries.hpp"
#include "platform/gui/run_record_fill.hpp"

class QWidget;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::gui {

class StatusWindow;

struct KernelCall {
  RunKind kind = RunKind::IndepSimulate;
  std::string shared_dir;      // where the kernel libraries are loaded from
  std::string directory;       // the current directory during the call (empty: unchanged)
  std::uint32_t list_box = 0;  // the list the kernel writes to; 0: one inside the status window
  QString title;               // the program's title, heading every message box of the run
};

class KernelRun {
 public:
  // Fills the record for the status window's and the list's ids; returns the message that
  // refuses the run, empty to go on.
  using RecordMaker =
      std::function<std::string(std::uint32_t status_window, std::uint32_t list_box, run_record& record)>;

  // One run; false when the record was refused or a library did not load (the message
  // shown), or when a run is under way already. `before_call` runs once the libraries are
  // loaded, right before the status window shows.
  bool run(const KernelCall& call, platform::qt::DialogService& dialogs, QWidget* parent,
           const RecordMaker& make_record, const std::function<void()>& before_call = {});
  bool running() const { return running_; }

  // Called with the status window when the kernel has returned and the window waits for
  // OK (tests read it and press OK from here).
  std::function<void(StatusWindow&)> on_modal;
  // The lines of the last run's own list (empty when the caller's list was used).
  const QStringList& last_lines() const { return last_lines_; }
  const KernelLibraries& libraries() const { return libraries_; }

 private:
  KernelLibraries libraries_;
  bool running_ = false;
  QStringList last_lines_;
};

}  // namespace drom::gui
