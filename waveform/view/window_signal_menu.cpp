// The document window's Signal menu: the commands that change the document's structure,
// asking through message and input boxes and repainting the whole window afterwards.
#include <QAction>
#include <QTextEdit>

#include "waveform/view/document_window.hpp"
#include "waveform/view/signal_commands.hpp"

namespace drom::waveview {

using platform::qt::Answer;
using platform::qt::Buttons;

// Entries are looked up by name in one helper, so each line only pairs a name with its command.
// The selection handler at the end keeps the definition text and the Show Bus entry in step with
// the selected row.
void DocumentWindow::ConnectSignalMenu() {
  const auto on = [this](const char* name, auto handler) {
    connect(action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  };
  on("mnuSignalsDeleteSignal", [this] { DeleteSignalCommand(); });
  on("mnuSignalsRenameSignal", [this] { RenameSignalCommand(); });
  on("mnuSignalsDeleteVector", [this] { DeleteVectorCommand(); });
  on("mnuSignalsMessage", [this] { AddMessageCommand(); });
  on("mnuSignalsShowBus", [this] { ShowBusCommand(); });
  connect(names_, &NameColumn::selectionChanged, this, [this] {
    // The rows are built afresh on each selection, since the commands change the signals they come
    // from. The selected row counts from 1, so 3 reads rows[2]; 0 or a number past the end passes
    // a null row, which empties the definition.
    const auto rows = DisplayRows(doc_->collSignals);
    const int r = state_.sel_signal;
    ShowDefinition(r >= 1 && r <= static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(r - 1)]
                                                                : nullptr);
    const bool bus =
        r >= 1 && r <= static_cast<int>(rows.size()) && IsBusRow(rows[static_cast<std::size_t>(r - 1)]);
    QAction* show = action(QStringLiteral("mnuSignalsShowBus"));
    show->setEnabled(bus);
    // Testing bus first also guards the index: with no valid row it is false and rows is not read.
    show->setChecked(bus && rows[static_cast<std::size_t>(r - 1)].bus == nullptr);
  });
}

// The signal's own equation wins; only when it is empty is the design's list searched by name.
// With a null row, or no equation in either place, the text box is cleared.
void DocumentWindow::ShowDefinition(const DisplayRow* row) {
  std::string text;
  if (row != nullptr) {
    text = row->signal->Equation;
    // A signal the document added itself has its definition in the design's list.
    if (const wavedoc::cSignal* entry =
            text.empty() ? frame_.DesignSignals(*this).Find(row->signal->Name) : nullptr)
      text = entry->Equation;
  }
  equation_->setPlainText(QString::fromStdString(text));
}

// Shared ending of the delete, rename and Show Bus commands. The selection is a row number, which
// may mean another signal once rows have come or gone, so it is dropped before the window is laid
// out and redrawn.
void DocumentWindow::AfterStructureChange() {
  names_->ClearSelection();
  if (doc_->collSignals.count() == 0) {
    action(QStringLiteral("mnuSignalsDeleteSignal"))->setEnabled(false);
    action(QStringLiteral("mnuSignalsRenameSignal"))->setEnabled(false);
    frame_.EnableToolbarButton("DeleteSignal", false);
  }
  SizePanes();
  RedrawScreen(true);
}

void DocumentWindow::DeleteSignalCommand() {
  doc_->bModified = true;
  const auto rows = DisplayRows(doc_->collSignals);
  if (wavedoc::cSignal* s = RowSignal(*doc_, rows, state_.sel_signal)) {
    // A signal with a Bus that is not itself Displayed is refused with a message, before any
    // question is asked.
    const bool members_shown = s->Bus && !s->Displayed;
    if (members_shown) {
      dialogs_.message(QString::fromLatin1(kBusMemberDeleteMessage), QString(), Buttons::Ok);
    } else if (dialogs_.message(QString::fromStdString(DeleteQuestion(*s)), QStringLiteral("Delete Signal"),
                                Buttons::YesNo) == Answer::Yes) {
      // Copied because s points into the document that DeleteSignal is about to change.
      const std::string name = s->Name;
      DeleteSignal(*doc_, frame_.DesignSignals(*this), name);
    }
  }
  AfterStructureChange();
}

void DocumentWindow::RenameSignalCommand() {
  doc_->bModified = true;
  const auto rows = DisplayRows(doc_->collSignals);
  if (wavedoc::cSignal* s = RowSignal(*doc_, rows, state_.sel_signal)) {
    const std::string name = s->Name;
    const auto answer =
        dialogs_.input(QStringLiteral("Enter the new name for signal: ") + QString::fromStdString(name),
                       QString(), QString());
    // A cancelled box and an empty name both skip the rename, yet still reach AfterStructureChange
    // and lose the selection.
    if (answer && !answer->isEmpty()) {
      const std::string message =
          RenameSignal(*doc_, frame_.DesignSignals(*this), name, answer->toStdString());
      if (!message.empty()) {
        // The selection stays for another try.
        dialogs_.message(QString::fromStdString(message), QString(), Buttons::Ok);
        return;
      }
    }
  }
  AfterStructureChange();
}

void DocumentWindow::DeleteVectorCommand() {
  doc_->bModified = true;
  const std::string message = DeleteVector(*doc_, state_.vectors.selected);
  if (!message.empty()) dialogs_.message(QString::fromStdString(message), QString(), Buttons::Ok);
  // The vector selection is reset whether or not a message came back, and the menu entry and
  // toolbar button go off with it.
  state_.vectors = {};
  state_.chart.sel_vector = -1;
  SizePanes();
  RedrawScreen(true);
  action(QStringLiteral("mnuSignalsDeleteVector"))->setEnabled(false);
  frame_.EnableToolbarButton("DeleteVector", false);
}

void DocumentWindow::AddMessageCommand() {
  doc_->bModified = true;
  if (menu_vector_ < 1) return;  // no vector chosen yet: no message
  const auto text = dialogs_.input(QStringLiteral("Enter the message for vector %1").arg(menu_vector_),
                                   QStringLiteral("Add Message"), QString());
  // Only a cancelled box is skipped; an empty text is still passed on.
  if (text) AddMessage(*doc_, menu_vector_, text->toStdString());
}

void DocumentWindow::ShowBusCommand() {
  const auto rows = DisplayRows(doc_->collSignals);
  wavedoc::cSignal* s = RowSignal(*doc_, rows, state_.sel_signal);
  // Without a signal, or when the toggle reports false, the selection and the menu entry stay as
  // they are.
  if (s == nullptr || !ToggleBusMembers(*s)) return;
  // Off until the selection handler finds a bus row selected again.
  action(QStringLiteral("mnuSignalsShowBus"))->setEnabled(false);
  AfterStructureChange();
}

}  // namespace drom::waveview
