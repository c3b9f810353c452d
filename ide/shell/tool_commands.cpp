// Commands to the suite's other tools through the command channel.
#include <QFileInfo>
#include <QStatusBar>

#include "ide/shell/app_title.hpp"
#include "ide/shell/main_window.hpp"
#include "platform/qt/command_channel.hpp"

namespace drom::ide {

void MainWindow::dde_open_file(const QString& tool, const QString& file) {
  using platform::qt::CommandResult;
  const QString loading = "Loading Program " + tool + " ...";
  set_status_text(1, loading);
  statusBar()->repaint();
  const CommandResult result = platform::qt::send_command(tool + "|frmMain", "Open " + file);
  set_status_text(1, "");
  if (result != CommandResult::NoAnswer) return;  // a refusal is not reported

  // Nobody answers the topic: start the tool, which opens nothing this time.
  set_status_text(1, loading);
  statusBar()->repaint();
  const QString name = tool.toLower();
  const QString program = QString::fromStdString(state_.layout.install_dir) + "/" + name + "/" + name;
  if (!QFileInfo(program).isFile()) {
    set_status_text(1, "");
    dialogs_.message("Unable To Launch " + program, app_title());
    return;
  }
  int error = 0;
  children_.start(program.toStdString(), {name.toStdString(), "/NoSplash"}, error);
  set_status_text(1, "");
}

}  // namespace drom::ide
