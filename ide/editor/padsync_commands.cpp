// Utilities, PadSync: the pin back-annotation program "padsync" of the Utility directory
// writes the fitter's pin and node numbers into the design source; the window then shows
// its file again. Padsync keeps the old source as "<design>.bak".
#include <QTextEdit>

#include "ide/editor/document_text.hpp"
#include "ide/editor/editor_window.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/shell_process.hpp"

namespace drom::ide {

std::vector<std::string> padsync_arguments(char option, const std::string& device,
                                           const std::string& design) {
  const bool none = device.empty() || device == "&";
  return {std::string("-") + option, none ? "virtual" : device, design};
}

QString EditorWindow::padsync_program() const {
  return QString::fromStdString(shell_.state().layout.utility_dir + "padsync");
}

void EditorWindow::run_padsync(char option) {
  IdeState& state = shell_.state();
  if (dirty_) {
    // Padsync rewrites the file and the window reloads it: unsaved edits are saved first
    // or the command does not run.
    const auto answer =
        shell_.dialogs().message("Save changes to " + windowTitle() + " before Padsync rewrites the design?",
                                 "PadSync", platform::qt::Buttons::YesNo);
    if (answer != platform::qt::Answer::Yes || !save()) return;
  }
  int status = 0;
  const int failed = shell_and_wait(padsync_program().toStdString(),
                                    padsync_arguments(option, state.device_name, state.design_base),
                                    shell_.dialogs(), &status);
  if (failed == 0 && status != 0) {
    shell_.dialogs().message(
        QStringLiteral("Padsync ended with exit status %1: the design source is left as it "
                       "was; the copy made before the run is %2.bak.")
            .arg(status)
            .arg(QString::fromStdString(state.design_base)),
        app_title());
  }
  if (source_file_.isEmpty()) return;
  int error = 0;
  const auto reloaded = read_text_file(source_file_, error);
  if (!reloaded) return;
  load_text(reloaded->text);
  crlf_ = reloaded->crlf;
  highlight_syntax();
}

}  // namespace drom::ide
