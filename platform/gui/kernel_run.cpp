#include "platform/gui/kernel_run.hpp"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "platform/gui/message_list.hpp"
#include "platform/gui/status_window.hpp"
#include "platform/host_hooks.hpp"
#include "platform/process.hpp"
#include "platform/qt/dialog_service.hpp"

namespace drom::gui {

namespace {

// During the kernel call the windows repaint, but no key or click reaches the program, so
// no menu can start a second run inside the first. The hooks in place before come back.
class KernelCallHooks {
 public:
  KernelCallHooks() {
    platform::HostHooks hooks;
    hooks.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    hooks.wait_cursor_on = [] { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); };
    hooks.wait_cursor_off = [] { QApplication::restoreOverrideCursor(); };
    old_ = platform::set_host_hooks(std::move(hooks));
  }
  ~KernelCallHooks() { platform::set_host_hooks(std::move(old_)); }
  KernelCallHooks(const KernelCallHooks&) = delete;
  KernelCallHooks& operator=(const KernelCallHooks&) = delete;

 private:
  platform::HostHooks old_;
};

// A list inside the status window for a caller without a list of its own.
QListWidget* add_own_list(StatusWindow& status) {
  auto* list = new QListWidget(&status);
  list->setObjectName("lstMessages");
  list->setMinimumSize(480, 200);
  if (auto* grid = qobject_cast<QGridLayout*>(status.layout())) grid->addWidget(list, 5, 0, 1, 2);
  return list;
}

}  // namespace

bool KernelRun::run(const KernelCall& call, platform::qt::DialogService& dialogs, QWidget* parent,
                    const RecordMaker& make_record, const std::function<void()>& before_call) {
  if (running_) return false;
  running_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running_};

  auto status = std::make_unique<StatusWindow>(dialogs, parent, call.title);
  QListWidget* own_widget = call.list_box == 0 ? add_own_list(*status) : nullptr;
  std::unique_ptr<MessageList> own_list;
  if (own_widget != nullptr) own_list = std::make_unique<MessageList>(*own_widget, [](const QString&) {});
  const std::uint32_t list_box = own_list ? own_list->id() : call.list_box;

  run_record record{};
  if (const std::string refused = make_record(status->id(), list_box, record); !refused.empty()) {
    dialogs.message(QString::fromStdString(refused), call.title);
    return false;
  }
  std::string message;
  if (!libraries_.load(call.kind, call.shared_dir, message)) {
    // What did load goes at once: nothing of a failed run stays loaded.
    libraries_.free(call.kind);
    own_list.reset();
    status.reset();
    dialogs.message(QString::fromStdString(message), call.title);
    return false;
  }
  if (before_call) before_call();

  status->ok_button().setEnabled(false);
  status->setModal(false);
  status->show();
  {
    const bool compile = is_compile(call.kind);
    auto entry = reinterpret_cast<drom_record_proc>(
        libraries_.entry(compile ? "libdromk.so" : "libtvaxk.so", compile ? "DromkVB" : "TvaxkVB"));
    // The run's directory is current while the kernel works, so that the hand-over files
    // land beside the design; the caller's comes back afterwards.
    platform::SavedDirectory saved;
    platform::change_directory(call.directory);
    KernelCallHooks hooks;
    // The kernel reports the run in the status window; a failure it counted no error for
    // still shows one there.
    if (entry != nullptr) status->kernel_returned(entry(&record));
  }
  last_lines_.clear();
  if (own_widget != nullptr) {
    for (int i = 0; i < own_widget->count(); ++i) last_lines_ << own_widget->item(i)->text();
  }
  status->ok_button().setEnabled(true);
  status->hide();
  status->setModal(true);
  if (on_modal) QTimer::singleShot(0, status.get(), [this, window = status.get()] { on_modal(*window); });
  status->exec();
  own_list.reset();
  status.reset();
  libraries_.free(call.kind);
  return true;
}

}  // namespace drom::gui
