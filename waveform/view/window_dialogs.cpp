// The document window's commands that show a dialog of their own: Add Signal, Add Vector,
// Set Bus Value, Grid Size and Signal Colors.
#include <QAction>
#include <QTextEdit>

#include "waveform/view/add_signal_dialog.hpp"
#include "waveform/view/document_window.hpp"
#include "waveform/view/signal_commands.hpp"
#include "waveform/view/vector_dialogs.hpp"
#include "waveform/view/view_dialogs.hpp"

namespace drom::waveview {

using platform::qt::Buttons;

void DocumentWindow::ConnectDialogCommands() {
  if (!run_dialog_) run_dialog_ = [](QDialog& dialog) { dialog.exec(); };
  connect(action(QStringLiteral("mnuSignalsAddSignal")), &QAction::triggered, this,
          [this] { AddSignalCommand(); });
  connect(action(QStringLiteral("mnuSignalsAddVector")), &QAction::triggered, this,
          [this] { AddVectorCommand(); });
  connect(action(QStringLiteral("mnuContextValuesSetBus")), &QAction::triggered, this,
          [this] { SetBusValueCommand(); });
  connect(action(QStringLiteral("mnuViewGridSize")), &QAction::triggered, this,
          [this] { GridSizeCommand(); });
  connect(action(QStringLiteral("mnuviewColors")), &QAction::triggered, this, [this] { ColorsCommand(); });
}

void DocumentWindow::AddSignalCommand() {
  doc_->bModified = true;
  wavedoc::cSignals& design = frame_.DesignSignals(*this);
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
    AddSignalDialog dialog(
        design, dialogs_, [this] { frame_.HelpKeyword("Signals"); }, this);
    for (;;) {
      run_dialog_(dialog);
      if (dialog.cancelled) break;
      names.push_back(dialog.signal);
      if (doc_->collSignals.Exist(dialog.signal)) break;
    }
  }
  const AddSignalsResult result = AddSignals(*doc_, design, names, before);
  if (!result.message.empty())
    dialogs_.message(QString::fromStdString(result.message), QString(), Buttons::Ok);
  if (!names.empty()) {
    action(QStringLiteral("mnuSignalsAddVector"))->setEnabled(true);
    frame_.EnableToolbarButton("AddVector", true);
  }
  SizePanes();
  RedrawScreen(true);
}

void DocumentWindow::AddVectorCommand() {
  doc_->bModified = true;
  QString text;
  bool cancelled = true;
  {
    AddVectorDialog dialog(
        dialogs_, [this] { frame_.HelpKeyword("Vectors"); }, this);
    run_dialog_(dialog);
    cancelled = dialog.cancelled;
    text = dialog.text();
  }
  if (!cancelled) {
    const std::string message =
        AddVectors(*doc_, VectorCount(text.toStdString()).value_or(0), state_.vectors.selected);
    if (!message.empty()) dialogs_.message(QString::fromStdString(message), QString(), Buttons::Ok);
  }
  SizePanes();
  RedrawScreen(true);
}

void DocumentWindow::SetBusValueCommand() {
  const int vector = state_.vectors.selected;
  if (state_.sel_signal < 1 || vector == -1) return;
  doc_->bModified = true;
  const auto rows = DisplayRows(doc_->collSignals);
  wavedoc::cSignal* bus = RowSignal(*doc_, rows, state_.sel_signal);
  if (bus == nullptr) return;
  if (!bus->Bus) {
    dialogs_.message(QStringLiteral("Selected signal is not a bus."), QString(), Buttons::Ok);
    return;
  }
  const int base = doc_->DisplayBase;
  const BusEntry entry = BusValueEntry(*bus, vector, base);
  SetBusDialog dialog(base, dialogs_, this);
  if (entry.text) dialog.SetEntry(QString::fromStdString(*entry.text), entry.drive);
  run_dialog_(dialog);
  if (!dialog.cancelled) {
    // The dialog has checked the entry; blanks only stand for 0.
    const std::uint64_t value = ParseBusValue(dialog.text().toStdString(), base).value_or(0);
    WriteBusValue(*bus, vector, value, dialog.drive());
  }
  RedrawScreen(true);
}

void DocumentWindow::GridSizeCommand() {
  ViewSettings& settings = frame_.Settings();
  // Every step takes effect at once: the scroll ranges follow the cell size.
  GridSizeDialog dialog(
      settings.lGridWidth, settings.lGridHeight,
      [this] {
        RedrawScreen(true);  // takes the new steps from the settings
        SizePanes();
      },
      [this] { frame_.HelpKeyword("Grid"); }, this);
  run_dialog_(dialog);
}

void DocumentWindow::ColorsCommand() {
  ColorTable& table = SignalColors();  // the program-wide table: every window paints from it
  {
    SignalColorsDialog dialog(
        table, dialogs_, [this] { frame_.HelpKeyword("Colors"); }, this);
    run_dialog_(dialog);
  }
  // The signal-definitions box takes its colours from the table; the panes paint from it.
  QPalette palette = equation_->palette();
  palette.setColor(QPalette::Base, ToQColor(table[ColorDefBG].Color));
  palette.setColor(QPalette::Text, ToQColor(table[ColorDefFG].Color));
  equation_->setPalette(palette);
  RedrawScreen(true);
  for (QWidget* pane : std::initializer_list<QWidget*>{ruler_, names_, values_, chart_}) pane->update();
}

}  // namespace drom::waveview
