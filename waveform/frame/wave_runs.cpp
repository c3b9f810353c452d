#include "waveform/frame/wave_runs.hpp"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "compiler/common/entries.h"
#include "ide/build/message_list.hpp"
#include "ide/build/status_window.hpp"
#include "platform/host_hooks.hpp"
#include "platform/qt/dialog_service.hpp"

namespace drom::wavoria {

namespace fs = std::filesystem;

namespace {

// The design's directory is the current directory while the kernel runs, so its
// hand-over files land beside the design.
class DesignDirectory {
 public:
  explicit DesignDirectory(const std::string& design) {
    std::error_code error;
    old_ = fs::current_path(error);
    const fs::path directory = fs::path(design).parent_path();
    if (!directory.empty()) fs::current_path(directory, error);
  }
  ~DesignDirectory() {
    std::error_code error;
    if (!old_.empty()) fs::current_path(old_, error);
  }
  DesignDirectory(const DesignDirectory&) = delete;
  DesignDirectory& operator=(const DesignDirectory&) = delete;

 private:
  fs::path old_;
};

// During the kernel call the windows repaint but take no key or click.
class KernelCallHooks {
 public:
  KernelCallHooks() {
    platform::HostHooks hooks;
    hooks.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    hooks.wait_cursor_on = [] { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); };
    hooks.wait_cursor_off = [] { QApplication::restoreOverrideCursor(); };
    platform::set_host_hooks(std::move(hooks));
  }
  ~KernelCallHooks() { platform::set_host_hooks({}); }
  KernelCallHooks(const KernelCallHooks&) = delete;
  KernelCallHooks& operator=(const KernelCallHooks&) = delete;
};

}  // namespace

bool WaveRuns::run(const Request& request, QWidget* parent) {
  if (running_) return false;
  const std::string failed = check_wave_run_inputs(request.library, request.design);
  if (!failed.empty()) {
    dialogs_.message(QString::fromStdString(failed), title_);
    return false;
  }
  running_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running_};

  const ide::RunKind kind = run_kind(request.run);
  auto status = std::make_unique<ide::StatusWindow>(dialogs_, parent, title_);
  auto* list_widget = new QListWidget(status.get());
  list_widget->setObjectName("lstMessages");
  list_widget->setMinimumSize(480, 200);
  if (auto* grid = qobject_cast<QGridLayout*>(status->layout())) grid->addWidget(list_widget, 5, 0, 1, 2);
  auto list = std::make_unique<ide::MessageList>(*list_widget, [](const QString&) {});

  WaveRunInputs inputs;
  inputs.run = request.run;
  inputs.status_window = status->id();
  inputs.list_box = list->id();
  inputs.shared_dir = request.shared_dir;
  inputs.program_dir = request.program_dir;
  inputs.library = request.library;
  inputs.design = request.design;
  const ide::RunFields fields = wave_run_fields(inputs);
  if (const std::string too_long = record_text_too_long(fields); !too_long.empty()) {
    dialogs_.message(QString::fromStdString(too_long), title_);
    return false;
  }
  run_record record = ide::make_run_record(fields);
  record.number = next_run_number();

  std::string message;
  if (!libraries_.load(kind, request.shared_dir, message)) {
    // What did load goes at once: nothing of a failed run stays loaded.
    libraries_.free(kind);
    dialogs_.message(QString::fromStdString(message), title_);
    return false;
  }

  status->ok_button().setEnabled(false);
  status->setModal(false);
  status->show();
  {
    const bool compile = request.run == WaveRun::Compile;
    auto call = reinterpret_cast<drom_record_proc>(
        libraries_.entry(compile ? "libdromk.so" : "libtvaxk.so", compile ? "DromkVB" : "TvaxkVB"));
    DesignDirectory directory(request.design);
    KernelCallHooks hooks;
    if (call != nullptr) call(&record);  // the result shows in the status window
  }
  last_lines_.clear();
  for (int i = 0; i < list_widget->count(); ++i) last_lines_ << list_widget->item(i)->text();
  status->ok_button().setEnabled(true);
  status->hide();
  status->setModal(true);
  if (on_modal) QTimer::singleShot(0, status.get(), [this, window = status.get()] { on_modal(*window); });
  status->exec();
  list.reset();
  status.reset();
  libraries_.free(kind);
  return true;
}

}  // namespace drom::wavoria
