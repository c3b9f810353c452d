#include "ide/build/compile_runs.hpp"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "compiler/common/entries.h"
#include "ide/build/design_outputs.hpp"
#include "ide/build/message_list.hpp"
#include "ide/build/status_window.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/ide_state.hpp"
#include "platform/host_hooks.hpp"
#include "platform/qt/dialog_service.hpp"

namespace drom::ide {

namespace fs = std::filesystem;

namespace {

// During a kernel call the windows repaint, but no key or click reaches the program, so
// no menu can start a second run inside the first.
void install_run_hooks() {
  platform::HostHooks hooks;
  hooks.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  hooks.wait_cursor_on = [] { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); };
  hooks.wait_cursor_off = [] { QApplication::restoreOverrideCursor(); };
  platform::set_host_hooks(std::move(hooks));
}

// The project's directory is the current directory while the kernel runs.
class ProjectDirectory {
 public:
  explicit ProjectDirectory(const std::string& design_base) {
    std::error_code error;
    old_ = fs::current_path(error);
    const fs::path directory = fs::path(design_base).parent_path();
    if (!directory.empty()) fs::current_path(directory, error);
  }
  ~ProjectDirectory() {
    std::error_code error;
    if (!old_.empty()) fs::current_path(old_, error);
  }

 private:
  fs::path old_;
};

std::string without_slash(std::string directory) {
  if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

}  // namespace

void CompileRuns::run(RunKind kind) {
  if (running_) return;
  IdeState& state = host_.state();
  platform::qt::DialogService& dialogs = host_.dialogs();

  const std::string failed =
      check_run_inputs(state.settings.library_name, state.settings.device_catalog, state.design_base);
  if (!failed.empty()) {
    dialogs.message(QString::fromStdString(failed), app_title());
    return;
  }
  running_ = true;

  const bool compile = is_compile(kind);
  std::string letters = compile ? state.options.options.compiler : state.options.options.simulator;
  if (kind == RunKind::DepCompile) {
    std::error_code error;
    letters = dep_compile_options(letters, fs::exists(state.design_base + ".si", error));
  }

  auto status = std::make_unique<StatusWindow>(dialogs, host_.run_parent());
  RunFields fields;
  fields.status_window = status->id();
  fields.list_box = host_.message_list().id();
  fields.program_dir = state.layout.shared_dir;
  fields.options = letters;
  fields.library = state.settings.library_name;
  fields.device = is_device_dependent(kind) ? state.device_name : "virtual";
  fields.source = state.design_base;
  fields.tail = without_slash(state.layout.program_dir);
  run_record record = make_run_record(fields);

  std::string message;
  if (!libraries_.load(kind, state.layout.shared_dir, message)) {
    libraries_.free(kind);
    status.reset();
    running_ = false;
    dialogs.message(QString::fromStdString(message), app_title());
    return;
  }
  if (compile) delete_design_outputs(state.design_base);

  status->ok_button().setEnabled(false);
  status->setModal(false);
  status->show();
  {
    const char* entry = compile ? "DromkVB" : "TvaxkVB";
    const char* file = compile ? "libdromk.so" : "libtvaxk.so";
    auto call = reinterpret_cast<drom_record_proc>(libraries_.entry(file, entry));
    ProjectDirectory directory(state.design_base);
    install_run_hooks();
    if (call != nullptr) call(&record);  // the result is the status window's business
    platform::set_host_hooks({});
  }
  status->ok_button().setEnabled(true);
  status->hide();
  status->setModal(true);
  if (on_modal) QTimer::singleShot(0, status.get(), [this, window = status.get()] { on_modal(*window); });
  status->exec();
  status.reset();
  libraries_.free(kind);
  running_ = false;

  const bool hand_off = compile ? has_letter(letters, 'w') : has_letter(letters, 'd');
  if (hand_off) host_.dde_open_file("Wavoria", QString::fromStdString(state.design_base) + ".SI");
}

}  // namespace drom::ide
