// Commands to the suite's other tools through the command channel.
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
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

namespace drom::ide {

std::pair<double, double> MainWindow::screen_twips() const {
  if (screen_twips_) return *screen_twips_;
  const QScreen* screen = this->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QSize size = screen != nullptr ? screen->size() : QSize(800, 600);
  return {size.width() * twips_per_pixel_x(), size.height() * twips_per_pixel_y()};
}

// One tool of the tiling: a tool that answers on its topic is moved to its quarter and,
// when the design has its file, asked to open it; a tool that does not answer is started
// with its quarter written into its settings. A missing program is passed over silently.
void MainWindow::place_tool(const SuiteTool& tool, double w2, double h2, int row) {
  using platform::qt::CommandResult;
  const QString topic = tool.topic;
  const CommandResult tiled =
      platform::qt::send_command(topic, QString::fromStdString(tile_command(tool, w2, h2)));
  if (tiled == CommandResult::NoAnswer) {
    const std::string program = state_.layout.install_dir + "/" + tool.program;
    if (!QFileInfo(QString::fromStdString(program)).isFile()) return;
    const ToolQuarter q = tool_quarter(tool, w2, h2);
    save_tool_window_pos(tool.name, q.top, q.left, q.width, q.height, dialogs_);
    int error = 0;
    const std::string name = program.substr(program.find_last_of('/') + 1);
    state_.settings.standard_utilities[static_cast<std::size_t>(row)].process_id =
        children_.start(program, {name, "/NoSplash"}, error);
    return;
  }
  if (state_.design_base.empty()) return;
  if (!QFileInfo::exists(QString::fromStdString(state_.design_base + tool.design_ext))) return;
  platform::qt::send_command(topic, QString::fromStdString(open_command(tool, state_.design_base)));
}

void MainWindow::tile_all_drom_tools() {
  const auto [width, height] = screen_twips();
  const double w2 = static_cast<float>(width / 2.0);
  const double h2 = static_cast<float>(height / 2.0);
  if (isMinimized() || isMaximized()) showNormal();
  const double px = twips_per_pixel_x();
  const double py = twips_per_pixel_y();
  move(0, 0);
  resize(static_cast<int>(w2 / px), static_cast<int>(h2 / py));
  for (const SuiteTool& tool : suite_tools()) place_tool(tool, w2, h2, tool.standard_row);
  activateWindow();
}

void MainWindow::run_standard_utility(int row) {
  const auto [width, height] = screen_twips();
  const double w2 = static_cast<float>(width / 2.0);
  const double h2 = static_cast<float>(height / 2.0);
  UtilityEntry& entry = state_.settings.standard_utilities.at(static_cast<std::size_t>(row));
  if (const SuiteTool* tool = find_suite_tool(entry.name)) {
    place_tool(*tool, w2, h2, row);
    return;
  }
  // Any other utility: one this IDE started and that still runs is asked to come to the
  // front on its own topic; otherwise its topic is asked, and a program that does not
  // answer is started.
  using platform::qt::CommandResult;
  const QString topic = QString::fromStdString(entry.program) + "|frmMain";
  if (entry.process_id != 0 && children_.running(entry.process_id)) {
    platform::qt::send_command(topic, "Display");
    return;
  }
  if (platform::qt::send_command(topic, "Display") != CommandResult::NoAnswer) return;
  if (!QFileInfo(QString::fromStdString(entry.program)).isFile()) return;
  int error = 0;
  const std::string name = entry.program.substr(entry.program.find_last_of('/') + 1);
  const int pid = children_.start(entry.program, {name}, error);
  if (pid == 0) {
    dialogs_.message(QString::fromStdString("File " + entry.program + " cannot be found"), app_title());
    return;
  }
  entry.process_id = pid;
}

}  // namespace drom::ide
