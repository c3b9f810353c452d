// The Run menu's compile and simulate commands of the editor window: a changed text is
// offered for saving first (a save that fails is reported and nothing runs), the
// device-dependent compile makes sure the window's file is the current project, and the
// project window's tree follows the run.
#include <QAction>

#include "ide/editor/editor_window.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/shell_helpers.hpp"

namespace drom::ide {

using platform::qt::Answer;
using platform::qt::Buttons;

bool EditorWindow::save_check() {
  if (!dirty_) return true;
  const Answer answer =
      shell_.dialogs().message("File is not saved. Do you want to save now?", "Save editor file", Buttons::YesNo);
  if (answer != Answer::Yes) return true;  // the run takes the file on disk
  return save_file();                      // a failure was reported by the save
}

bool EditorWindow::project_check() {
  const std::string file = strip_extension(windowTitle().toStdString());
  std::string& project = shell_.state().design_base;
  if (file == project) return true;
  const Answer answer = shell_.dialogs().message(
      "The current PLD file is not part of the current project.  Do you wish to compile the current file and set "
      "it as the current project?",
      "Project", Buttons::YesNo);
  if (answer != Answer::Yes) return false;
  project = file;
  return true;
}

void EditorWindow::refresh_project_list() {
  QAction* project = action("mnuProject");
  if (project != nullptr && project->isChecked()) shell_.refresh_project_tree();
}

void EditorWindow::run_command(int kind) {
  if (!save_check()) return;
  if (kind == 1 && !project_check()) return;
  shell_.run_build(kind);
  refresh_project_list();
}

}  // namespace drom::ide
