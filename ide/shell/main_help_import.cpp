// The Help menu's books and the File menu's importers of the main window; the editor
// windows' entries of the same names call these.
#include <QAction>
#include <QFileInfo>
#include <QTextBrowser>

#include "ide/shell/app_title.hpp"
#include "ide/shell/importers.hpp"
#include "ide/shell/main_window.hpp"
#include "ide/shell/shell_process.hpp"

namespace drom::ide {

QString MainWindow::simulator_help() const {
  return QString::fromStdString(state_.layout.install_dir) + "/wavoria/help/contents.html";
}

void MainWindow::help_simulator() {
  const QString page = simulator_help();
  if (!QFileInfo::exists(page)) return;  // the entry is disabled then
  show_help_page(QUrl::fromLocalFile(page).toString());
}

bool MainWindow::importer_available(const QString& name) const {
  const Importer* importer = find_importer(name.toStdString());
  if (importer == nullptr) return false;
  const std::string program = importer_program(*importer, state_.layout);
  return !program.empty() && QFileInfo(QString::fromStdString(program)).isExecutable();
}

void MainWindow::import_design(const QString& name) {
  const Importer* importer = find_importer(name.toStdString());
  if (importer == nullptr) return;
  platform::qt::FileChoice choice;
  choice.title = importer->title;
  choice.filter = importer->filter;
  choice.directory = QString::fromStdString(state_.settings.work_dir);
  const auto chosen = dialogs_.open_file(choice);
  if (!chosen || chosen->isEmpty()) return;
  const std::string input = chosen->toStdString();
  const int result = shell_and_wait(importer_program(*importer, state_.layout),
                                    importer_arguments(*importer, input), dialogs_);
  // A converter that ran opens its design, written or not (a missing one says so).
  if (result < 1) open_document(QString::fromStdString(imported_design(input)));
}

}  // namespace drom::ide
