// The document window's commands that show a dialog of their own: Add Signal, ...
#include <QAction>

#include "waveform/view/add_signal_dialog.hpp"
#include "waveform/view/document_window.hpp"
#include "waveform/view/signal_commands.hpp"

namespace drom::waveview {

using platform::qt::Buttons;

void DocumentWindow::ConnectDialogCommands() {
  if (!run_dialog_) run_dialog_ = [](QDialog& dialog) { dialog.exec(); };
  connect(action(QStringLiteral("mnuSignalsAddSignal")), &QAction::triggered, this,
          [this] { AddSignalCommand(); });
}

void DocumentWindow::AddSignalCommand() {
  doc_->bModified = true;
  wavedoc::cSignals& design = frame_.DesignSignals();
  // The selected row's entry, where the signal added last goes; a member row moves nothing.
  std::string before;
  const auto rows = DisplayRows(doc_->collSignals);
  const int r = state_.sel_signal;
  if (r >= 1 && r <= static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(r - 1)].bus == nullptr) {
    before = rows[static_cast<std::size_t>(r - 1)].signal->Name;
  }
  // The names chosen one after another; a name the document holds ends the loop, and
  // AddSignals then reports it after adding the ones before it.
  std::vector<std::string> names;
  {
    AddSignalDialog dialog(design, dialogs_, [this] { frame_.HelpKeyword("Signals"); }, this);
    for (;;) {
      run_dialog_(dialog);
      if (dialog.cancelled) break;
      names.push_back(dialog.signal);
      if (doc_->collSignals.Exist(dialog.signal)) break;
    }
  }
  const AddSignalsResult result = AddSignals(*doc_, design, names, before);
  if (!result.message.empty()) dialogs_.message(QString::fromStdString(result.message), QString(), Buttons::Ok);
  if (!names.empty()) {
    action(QStringLiteral("mnuSignalsAddVector"))->setEnabled(true);
    frame_.EnableToolbarButton("AddVector", true);
  }
  SizePanes();
  RedrawScreen(true);
}

}  // namespace drom::waveview
