// Opening documents: File Open, Open Project, the recently-used entries and the opening
// of a file (or a new untitled text) in a new editor window.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QTextEdit>

#include "ide/editor/document_text.hpp"
#include "ide/editor/editor_window.hpp"
#include "ide/editor/highlight_apply.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/main_window.hpp"
#include "ide/shell/project_window.hpp"
#include "ide/shell/shell_helpers.hpp"
#include "platform/gui/mdi_windows.hpp"

namespace drom::ide {
namespace {

constexpr char kAlreadyOpen[] = "File already open in editor. ";

// An empty work directory, or one that is not a directory, leaves the current directory as it is.
void change_to_work_dir(const std::string& work_dir) {
  if (!work_dir.empty() && QFileInfo(QString::fromStdString(work_dir)).isDir()) {
    QDir::setCurrent(QString::fromStdString(work_dir));
  }
}

}  // namespace

// Creates, numbers and registers the window before the file is read, so a window comes back even
// when the file cannot be read. An empty name gives an untitled text. The wait cursor is pushed
// once here, and each way out must restore it once, since Qt stacks override cursors.
EditorWindow* MainWindow::open_document(const QString& file) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  auto* window = new EditorWindow(*this);
  window->set_id(++state_.document_counter);
  documents_ << window;
  mdi_->addSubWindow(window);
  // With Auto Arrange the new window takes the editors' place above the message window;
  // otherwise it opens as the area's next new window, inside the area either way.
  if (state_.settings.auto_arrange && message_window_ != nullptr) {
    auto_arrange_windows();
  } else {
    gui::place_new_window(*mdi_, *window);
  }
  window->set_close_project_enabled(is_project_open());
  window->update_recent_files(state_.settings.mru_files);
  set_tb_menu(window);

  if (file.isEmpty()) {
    window->setWindowTitle(QStringLiteral("Untitled %1").arg(++state_.untitled_counter));
  } else {
    // Paths keep their case: the file system tells names apart by it.
    window->set_source_file(file);
    window->setWindowTitle(file);
    int error = 0;
    const auto text = read_text_file(file, error);
    // The window keeps the missing file's name and stays open for a new text. This way out skips
    // the project handling and the recently-used list.
    if (!text) {
      window->show();
      // Restored before the message, so the user does not answer it under a wait cursor.
      QApplication::restoreOverrideCursor();
      dialogs_.message("The file " + file + " doesn't exist. New File assumed", app_title());
      return window;
    }
    window->load_text(text->text);
    window->set_line_ends(text->ends);
    state_.text_color = value_from_color(window->text_control().palette().text().color());
    const std::string ext = get_extension_upper(file.toStdString());
    window->show();
    if (ext == "PLD") {
      window->load_symbols();
      window->highlight_syntax();
    }
    if (ext == "PLD" || ext == "SI" || ext == "VHD") {
      // Only the first design file sets the base: after "/w/a.pld", opening "/w/b.si" leaves it at
      // "/w/a". project_open clears the base first so that its file can set a new one.
      if (state_.design_base.empty()) state_.design_base = strip_extension(file.toStdString());
      show_project_window();
      window->set_project_checked(true);
      // Showing the project window may take the activation; this gives it back to the new editor.
      mdi_->setActiveSubWindow(window);
    }
    add_recent(file);
  }
  window->show();
  // Comes after loading and highlighting, so that neither leaves a freshly opened text marked as
  // changed.
  window->set_dirty(false);
  QApplication::restoreOverrideCursor();
  return window;
}

// Updates the shared list first, then the main window's menus and those of every open editor, so
// that they all show the same entries.
void MainWindow::add_recent(const QString& file) {
  add_recent_file(state_.settings.mru_files, state_.settings.last_dir, file.toStdString());
  update_recent_menus();
  for (EditorWindow* other : documents_) other->update_recent_files(state_.settings.mru_files);
}

// Compares window titles, which works because open_document sets the title to the full path. Code
// that changes the title of an editor with a file affects this test.
bool MainWindow::already_open(const QString& file) const {
  for (EditorWindow* window : documents_) {
    if (window->windowTitle().compare(file, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

void MainWindow::file_open() {
  change_to_work_dir(state_.settings.work_dir);
  platform::qt::FileChoice choice;
  choice.title = "Open";
  choice.filter =
      "PLD Files (*.pld);;VHDL Files (*.vhd);;Simulation File (*.si);;Doc Files (*.doc);;All Files (*)";
  // The first time, with no last directory stored, the dialog starts in the installation's
  // examples.
  choice.directory = QString::fromStdString(state_.settings.last_dir.empty() ? state_.layout.examples_dir
                                                                             : state_.settings.last_dir);
  const auto chosen = dialogs_.open_file(choice);
  if (!chosen || chosen->isEmpty()) return;
  if (already_open(*chosen)) {
    dialogs_.message(kAlreadyOpen, app_title());
    return;
  }
  open_document(*chosen);
}

// Closes the current project before asking for a file, so cancelling the dialog does not bring it
// back.
void MainWindow::project_open() {
  close_project();
  state_.design_base.clear();
  change_to_work_dir(state_.settings.work_dir);
  platform::qt::FileChoice choice;
  choice.title = "Open Project";
  choice.filter = "PLD Files (*.pld)";
  choice.directory = QString::fromStdString(state_.settings.work_dir);
  const auto chosen = dialogs_.open_file(choice);
  if (!chosen || chosen->isEmpty()) return;
  // The extension is compared in upper case, so "a.pld" and "a.Pld" both pass; the dialog's filter
  // alone does not rule out other files.
  if (get_extension_upper(chosen->toStdString()) != "PLD") {
    dialogs_.message("Only design files with .PLD as the file extension can be opened as a project.",
                     app_title());
    return;
  }
  if (already_open(*chosen)) {
    dialogs_.message(kAlreadyOpen, app_title());
    return;
  }
  open_document(*chosen);
}

void MainWindow::close_project() {
  // Closing the project window closes the project's editor windows; it may be refused.
  if (project_window_ != nullptr) {
    project_window_->close();
    return;
  }
  action("mnuCloseProject")->setEnabled(false);
  for (EditorWindow* window : documents_) window->set_close_project_enabled(false);
}

// Creates the project window on first use and enables the Close Project entries with it; later
// calls refresh the tree of the existing window and show it again.
void MainWindow::show_project_window() {
  if (project_window_ == nullptr) {
    project_window_ = new ProjectWindow(*this);
    mdi_->addSubWindow(project_window_);
    action("mnuCloseProject")->setEnabled(true);
    for (EditorWindow* window : documents_) {
      window->set_close_project_enabled(true);
      window->set_project_checked(true);
    }
    if (state_.settings.auto_arrange) auto_arrange_windows();
  } else {
    project_window_->update_tree_view();
  }
  project_window_->show();
}

void MainWindow::set_project_window_visible(bool visible) {
  if (project_window_ == nullptr) {
    // Without a current design there is nothing to show, so the request is ignored.
    if (visible && !state_.design_base.empty()) show_project_window();
    return;
  }
  project_window_->setVisible(visible);
}

void MainWindow::refresh_project_tree() {
  if (project_window_ != nullptr) project_window_->update_tree_view();
}

void MainWindow::reset_project_font() {
  if (project_window_ != nullptr) project_window_->reset_font();
}

void MainWindow::project_window_closed() {
  action("mnuCloseProject")->setEnabled(false);
  // deleteLater leaves the destruction to the event loop, so the window may still be inside its
  // own event handling when this is called. Clearing the pointer makes the next
  // show_project_window build a new window.
  project_window_->deleteLater();
  project_window_ = nullptr;
}

// The index must be a valid position in the list. The entry is converted to its own QString first,
// because add_recent changes the list while the file is being opened.
void MainWindow::open_recent(int index) {
  open_document(QString::fromStdString(state_.settings.mru_files[index]));
}

}  // namespace drom::ide
