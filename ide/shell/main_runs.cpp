// The main window's part in the compile and simulate runs: the message window with its
// list, which the kernels write into, the explanation of a numbered line, and the run
// itself for the editor's Run menu.
#include <QEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ide/build/compiler_dialog.hpp"
#include "ide/build/devices_dialog.hpp"
#include "ide/build/error_dialog.hpp"
#include "ide/build/export_dialog.hpp"
#include "ide/build/option_dialogs.hpp"
#include "ide/shell/child_close_key.hpp"
#include "ide/shell/main_window.hpp"
#include "ide/shell/preferences_dialog.hpp"
#include "platform/gui/mdi_windows.hpp"

namespace drom::ide {

namespace {

// The message window's close box hides it: closing it would close (hide) its list too, and
// a window shown again would come back empty.
class HideOnClose : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    static_cast<QWidget*>(watched)->hide();
    return true;
  }
};

void apply_message_font(gui::MessageList& list, const FontSetting& font) {
  list.reset_font(QString::fromStdString(font.name), font.bold, font.italic);
}

}  // namespace

void MainWindow::create_message_window() {
  messages_ = new QListWidget;
  messages_->setObjectName("lstMessages");
  message_list_ =
      std::make_unique<gui::MessageList>(*messages_, [this](const QString& code) { explain_message(code); });
  apply_message_font(*message_list_, state_.settings.message_font);
  message_window_ = mdi_->addSubWindow(messages_);
  message_window_->setObjectName("frmMessage");
  message_window_->setWindowTitle("Messages");
  message_window_->setWindowFlag(Qt::WindowCloseButtonHint, false);
  // The window lives as long as the frame: its close box hides it, so the list the kernels
  // write into is never gone. The next run shows it again, and so does its entry in the
  // Window menu, which lists it while it is hidden.
  message_window_->setAttribute(Qt::WA_DeleteOnClose, false);
  message_window_->installEventFilter(new HideOnClose(message_window_));
  message_window_->setProperty(gui::kListedWhenHidden, true);
  keep_close_on_ctrl_f4(*message_window_);
  message_window_->show();
}

gui::MessageList& MainWindow::message_list() {
  if (!message_list_) create_message_window();
  if (message_window_->isHidden()) message_window_->show();
  return *message_list_;
}

void MainWindow::show_messages(const QStringList& lines) {
  QListWidget& list = message_list().list();
  list.clear();
  list.addItems(lines);
}

void MainWindow::run_build(int kind) { runs_.run(static_cast<gui::RunKind>(kind)); }

void MainWindow::export_files() {
  ExportDialog dialog(dialogs_, state_.options.options.compiler,
                      [this](const QString& topic) { show_help_keyword(topic); }, this);
  if (dialog.exec() == QDialog::Accepted) runs_.run(gui::RunKind::IndepCompile);
}

void MainWindow::options_dialog(const QString& name) {
  const HelpCall help = [this](const QString& topic) { show_help_keyword(topic); };
  if (name == "Compiler") {
    CompilerDialog dialog(state_.options.options.compiler, state_.settings.library_name, state_.settings.work_dir,
                          compiler_choice_, dialogs_, help, this);
    dialog.exec();
  } else if (name == "Simulator") {
    SimulatorDialog dialog(state_.options.options.simulator, help, this);
    dialog.exec();
  } else if (name == "Devices") {
    DevicesDialog dialog(state_.device_name, state_.layout.shared_dir, dialogs_, this);
    dialog.exec();
  } else if (name == "VHDL") {
    VhdlDialog dialog(state_.options.options.vhdl, vhdl_choice_, help, this);
    dialog.exec();
  }
}

void MainWindow::preferences() {
  PreferencesDialog::Hooks hooks;
  hooks.reset_message_font = [this] {
    if (message_list_) apply_message_font(*message_list_, state_.settings.message_font);
  };
  hooks.reset_project_font = [this] { reset_project_font(); };
  PreferencesDialog dialog(*this, std::move(hooks), this);
  dialog.exec();
}

void MainWindow::explain_message(const QString& code) {
  ErrorDialog dialog(code, lookup_error_message(error_table_, code.toStdString()),
                     [this](const QString& topic) { show_help_keyword(topic); }, this);
  dialog.exec();
}

}  // namespace drom::ide
