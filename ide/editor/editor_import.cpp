// The editor's own importer: a schematic netlist converted into a design by the netlist
// converter "prl" of the Parlance directory, a program outside the suite. It writes the
// design of the netlist's base name with the extension ".PLD" beside the netlist.
#include <QDir>
#include <QFileInfo>

#include "ide/editor/editor_window.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/shell_helpers.hpp"
#include "ide/shell/shell_process.hpp"

namespace drom::ide {
namespace {

// The design the converter wrote: "<base>.PLD", found whatever the case of its name.
QString converted_design(const QString& netlist) {
  const QString wanted = QString::fromStdString(strip_extension(netlist.toStdString()) + ".PLD");
  const QFileInfo info(wanted);
  const QStringList same =
      info.dir().entryList({info.fileName()}, QDir::Files);  // case-blind on name filters
  for (const QString& name : same) {
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return info.dir().filePath(name);
  }
  return wanted;
}

}  // namespace

QString EditorWindow::netlist_converter() const {
  return QString::fromStdString(shell_.state().layout.parlance_dir + "prl");
}

void EditorWindow::import_netlist() {
  platform::qt::FileChoice choice;
  choice.title = "Import Schematic Netlist";
  choice.filter = "Orcad Capture (*.edn);;Orcad 386 (*.edf);;Protel (*.net)";
  choice.directory = QString::fromStdString(shell_.state().settings.work_dir);
  const auto chosen = shell_.dialogs().open_file(choice);
  if (!chosen || chosen->isEmpty()) return;
  const int result =
      shell_and_wait(netlist_converter().toStdString(), {chosen->toStdString()}, shell_.dialogs());
  // A converter that ran opens its design, written or not (a missing one says so).
  if (result < 1) shell_.open_document(converted_design(*chosen));
}

}  // namespace drom::ide
