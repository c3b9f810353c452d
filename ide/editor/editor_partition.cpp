// Utilities, Chipsplit: the partitioning parameters, the partitioning window and the
// partition library viewer, shown modally over the editor window. The partitioning
// directory is not shipped: without it the submenu stays disabled.
#include <QAction>
#include <QMenu>

#include "ide/build/chipsplit_window.hpp"
#include "ide/build/device_choice.hpp"
#include "ide/build/partition_library_dialog.hpp"
#include "ide/build/partition_params_dialog.hpp"
#include "ide/editor/editor_window.hpp"
#include "ide/editor/shell_commands.hpp"

namespace drom::ide {

void EditorWindow::build_chipsplit_menu(QMenu* menu) {
  add(menu, "mnuSetupCsP", "&Setup Chipsplit", [this] { setup_partitioning(); });
  add(menu, "mnuCspDatabase", "Database Editor", [this] { show_partition_library(); });
  QAction* run = add(menu, "mnuRunCsp", "&Run Chipsplit", [this] { run_partitioning(); });
  const bool present = !shell_.state().layout.chipspl_dir.empty();
  menu->setEnabled(present);
  run->setEnabled(present);
}

void EditorWindow::setup_partitioning() {
  IdeState& state = shell_.state();
  PartitionParamsDialog dialog(
      state.options.options.partition, state.layout.chipspl_dir, state.layout.program_dir,
      partition_device_names(state.layout.shared_dir + "drom.dl"), shell_.dialogs(),
      [this] { shell_.show_help_keyword("Chipsplit"); }, this);
  dialog.exec();
}

void EditorWindow::run_partitioning() {
  const IdeState& state = shell_.state();
  ChipsplitWindow window(
      state.options.options.partition, state.design_base, state.layout.chipspl_dir, shell_.dialogs(),
      [this] { shell_.show_help_keyword("Chipsplit"); }, this);
  window.exec();
}

void EditorWindow::show_partition_library() {
  PartitionLibraryDialog dialog(shell_.state().layout.chipspl_dir, this);
  dialog.exec();
}

}  // namespace drom::ide
