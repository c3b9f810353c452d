// The menu tree of the editor window. Entries whose commands belong to later parts of
// the IDE (edit and insert commands, find and replace, printing, the run and option
// dialogs, the utilities, importers and export) are present and disabled until then.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QTextEdit>

#include "ide/editor/editor_window.hpp"
#include "ide/editor/new_design_dialog.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"

namespace drom::ide {

// Makes one entry, gives it the object name by which action() finds it again, and ties it to its
// command. An empty run leaves the entry visible but disabled, so a caller that passes {} and
// wants a working entry has to enable it itself, as build_view_menu does. The action is returned
// so that a caller can chain setEnabled or setVisible, or keep it.
QAction* EditorWindow::add(QMenu* menu, const QString& name, const QString& caption,
                           std::function<void()> run, const QKeySequence& shortcut) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  // The key counts only while the focus is in this window or one of its children, so several
  // editor windows can each hold Ctrl+S without the keys becoming ambiguous. That context is
  // judged by the widgets the action belongs to, which is why it is added to the window as well as
  // to the menu.
  if (!shortcut.isEmpty()) {
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
  if (run) {
    // The signal carries a checked flag that run does not take, and the lambda drops it. With the
    // window as context, the connection ends when the window is destroyed.
    connect(action, &QAction::triggered, this, [run] { run(); });
  } else {
    action->setEnabled(false);
  }
  return action;
}

// Searches the whole object tree below the window, submenus included, which works because each
// menu here is a child of the window or of another menu. An unknown name gives null;
// set_project_checked and set_close_project_enabled use the result unchecked, so they need
// build_menus to have run.
QAction* EditorWindow::action(const QString& name) const { return findChild<QAction*>(name); }

// Each builder appends what it made to menus_, so the order of the calls is the order of the list:
// File, Edit, View, then Options, Run, Utilities, Window and Help.
void EditorWindow::build_menus() {
  build_file_menu();
  build_edit_menu();
  build_view_menu();
  build_other_menus();
}

// Whether an entry is enabled is settled from the shell's state at the moment the window is built.
// Close Project can be switched afterwards through set_close_project_enabled.
void EditorWindow::build_file_menu() {
  QMenu* file = new QMenu("&File", this);
  file->setObjectName("mnuFile");
  QMenu* file_new = file->addMenu("&New");
  add(file_new, "mnuNewDesign", "&Design File", [this] { new_design(shell_, parentWidget(), false); });
  add(file_new, "mnuNewProject", "&Project", [this] { new_design(shell_, parentWidget(), true); });
  add(file_new, "mnuNewText", "&Text File", [this] { shell_.open_document(); });
  add(
      file, "mnuFileOpen", "&Open", [this] { shell_.file_open(); }, QKeySequence("Ctrl+O"));
  add(file, "mnuFileClose", "&Close", [this] { close(); });
  file->addSeparator();
  add(
      file, "mnuFileSave", "&Save", [this] { save(); }, QKeySequence("Ctrl+S"));
  add(file, "mnuFileSaveAs", "Save &As", [this] { save_file_as(); });
  add(file, "mnuFileSaveAll", "Save A&ll", [this] {
    // Every window is saved, an untitled text through Save As.
    for (EditorWindow* window : shell_.documents()) window->save();
  });
  file->addSeparator();
  add(file, "mnuProjectOpen", "Open &Project", [this] { shell_.project_open(); });
  add(file, "mnuCloseProject", "Close Proj&ect", [this] {
    shell_.close_project();
  })->setEnabled(shell_.is_project_open());
  file->addSeparator();
  QMenu* import = file->addMenu("&Import");
  import->setObjectName("mnuImport");
  // The converters are programs outside the suite: an entry works when its converter is there.
  const auto importer = [this, import](const char* name, const char* caption) {
    // The name is both the entry's object name and the key by which the shell picks the converter.
    // The lambda keeps the bare pointer long after this function has returned, which holds because
    // the callers pass string literals; a name put together at run time would dangle.
    add(import, name, caption, [this, name] {
      shell_.import_design(name);
    })->setEnabled(shell_.importer_available(name));
  };
  importer("mnuImportAhdl", "&AHDL");
  importer("mnuImportPla", "P&LA");
  // The netlist converter is a program outside the suite: the entry works when it is there.
  add(import, "mnuImportParlnce", "&Schematic Netlist", [this] {
    import_netlist();
  })->setEnabled(QFileInfo(netlist_converter()).isExecutable());
  importer("mnuImportTessaly", "&Tessaly");
  importer("mnuImportPalasm", "&Palasm");
  // These two are added directly and not through add(), so they have no object name and action()
  // cannot find them.
  for (const char* entry : {"&Verilog", "V&HDL"}) import->addAction(entry)->setEnabled(false);
  // The importers live in the Utility directory.
  import->setEnabled(!shell_.state().layout.utility_dir.empty());
  // The project tree is refreshed once the export has returned, and only while the Project entry
  // in the View menu is ticked.
  add(file, "mnuExport", "&Export ", [this] {
    shell_.export_files();
    refresh_project_list();
  });
  file->addSeparator();
  add(file, "mnuFilePrintSetup", "Printe&r Setup", [this] { printer_setup(); });
  add(
      file, "mnuFilePrint", "&Print", [this] { print(); }, QKeySequence("Ctrl+P"));
  file->addSeparator();
  // The slots are made once, without caption and hidden, and update_recent_files fills them by
  // position. It runs over its whole list, so that list must not be longer than the six slots made
  // here. The lambda copies i: slot 3 opens mru_files[3] whatever caption it shows.
  for (int i = 0; i < 6; ++i) {
    recent_[i] = add(file, QStringLiteral("mnuFileMru%1").arg(i), "", [this, i] { open_recent(i); });
    recent_[i]->setVisible(false);
  }
  // Hidden like the slots: while there are no recent files, the separator above them already
  // divides Print from Exit.
  recent_bar_ = file->addSeparator();
  recent_bar_->setVisible(false);
  // The settings are saved before the exit begins, so they are stored whether or not the exit then
  // goes through.
  add(file, "mnuFileExit", "E&xit", [this] {
    shell_.save_settings();
    shell_.file_exit();
  });
  menus_ << file;
}

void EditorWindow::build_edit_menu() {
  // Kept in a member because the constructor also pops this menu up as the context menu of the
  // text.
  edit_menu_ = new QMenu("&Edit", this);
  edit_menu_->setObjectName("mnuEdit");
  add(
      edit_menu_, "mnuEditUndo", "&Undo", [this] { undo(); }, QKeySequence("Ctrl+Z"));
  // Redo makes again what Undo took back; the platform's other redo key (Ctrl+Shift+Z)
  // works too (the window's key filter).
  add(
      edit_menu_, "mnuEditRedo", "R&edo", [this] { redo(); }, QKeySequence("Ctrl+Y"));
  add(
      edit_menu_, "mnuEditCut", "Cu&t", [this] { cut(); }, QKeySequence("Ctrl+X"));
  add(
      edit_menu_, "mnuEditCopy", "&Copy", [this] { copy(); }, QKeySequence("Ctrl+C"));
  add(
      edit_menu_, "mnuEditPaste", "&Paste", [this] { paste(); }, QKeySequence("Ctrl+V"));
  edit_menu_->addSeparator();
  add(
      edit_menu_, "mnuFind", "&Find", [this] { find(); }, QKeySequence("Ctrl+F"));
  add(
      edit_menu_, "mnuNext", "Find &Next", [this] { find_next(); }, QKeySequence(Qt::Key_F3));
  add(
      edit_menu_, "mnuReplace", "&Replace", [this] { replace(); }, QKeySequence("Ctrl+R"));
  edit_menu_->addSeparator();
  add(
      edit_menu_, "mnuInsertMacroRef", "Insert DROM &Macro Reference", [this] { insert_macro_reference(); },
      QKeySequence("Ctrl+I"));
  add(edit_menu_, "mnuInsertMacroDef", "Insert DROM Macro &Definition", [this] { insert_macro_definition(); });
  add(edit_menu_, "mnuUpdateMacroSymbols", "Update Macro S&ymbol Table", [this] { update_symbols(); });
  edit_menu_->addSeparator();
  add(edit_menu_, "mnuInsertTable", "Insert T&able", [this] { insert_table(); });
  menus_ << edit_menu_;
}

void EditorWindow::build_view_menu() {
  QMenu* view = new QMenu("&View", this);
  view->setObjectName("mnuView");
  // The toggled signal passes on the new state, so the entry has no command and must be enabled by
  // hand. The tick is set before the connect, so that building the menu does not call the shell.
  QAction* toolbar = add(view, "mnuViewToolbar", "&Toolbar", {});
  toolbar->setEnabled(true);
  toolbar->setCheckable(true);
  toolbar->setChecked(true);
  connect(toolbar, &QAction::toggled, this, [this](bool on) { shell_.set_toolbar_visible(on); });
  QAction* status = add(view, "mnuViewStatusBar", "&Status Bar", {});
  status->setEnabled(true);
  status->setCheckable(true);
  status->setChecked(true);
  connect(status, &QAction::toggled, this, [this](bool on) { shell_.set_status_bar_visible(on); });
  add(view, "mnuFont", "&Font", [this] { choose_font(); });
  add(view, "mnuViewRefresh", "&Refresh", [this] { highlight_syntax(); });
  view->addSeparator();
  // This entry acts on triggered and not on toggled. Setting the tick from code raises only
  // toggled, so set_project_checked can adjust it without calling back into the shell. When the
  // user chooses the entry, the tick has already flipped by the time the command runs, and
  // isChecked() gives the wanted state.
  QAction* project = add(view, "mnuProject", "&Project",
                         [this] { shell_.set_project_window_visible(action("mnuProject")->isChecked()); });
  project->setCheckable(true);
  menus_ << view;
}

void EditorWindow::build_other_menus() {
  QMenu* options = new QMenu("&Options", this);
  options->setObjectName("mnuOptions");
  add(
      options, "mnuCompiler", "&Compiler", [this] { shell_.options_dialog("Compiler"); },
      QKeySequence(Qt::CTRL | Qt::Key_W));
  add(
      options, "mnuOptionsDevices", "&Devices", [this] { shell_.options_dialog("Devices"); },
      QKeySequence(Qt::CTRL | Qt::Key_D));
  add(
      options, "mnuSimulator", "&Simulator", [this] { shell_.options_dialog("Simulator"); },
      QKeySequence(Qt::CTRL | Qt::Key_L));
  add(
      options, "mnuVhdl", "&VHDL", [this] { shell_.options_dialog("VHDL"); }, QKeySequence(Qt::CTRL | Qt::Key_E));
  options->addSeparator();
  add(options, "mnuDromstudio", "&Dromstudio", [this] {
    shell_.preferences();
    shell_.set_tb_menu(this);  // the Tools page may have changed the utilities
  });
  menus_ << options;

  QMenu* run = new QMenu("&Run", this);
  run->setObjectName("mnuRun");
  // The number tells run_command which job to run: 1 and 2 compile, 3 and 4 simulate, and the odd
  // ones are device dependent. Only 1 goes through project_check before the run.
  add(
      run, "mnuRunDepCompile", "Device &Dependent Compile", [this] { run_command(1); }, QKeySequence(Qt::Key_F9));
  add(
      run, "mnuRunIndepCompile", "Device &Independent Compile", [this] { run_command(2); },
      QKeySequence(Qt::CTRL | Qt::Key_F9));
  add(
      run, "mnuRunDepSimulate", "Device Dependent &Simulate", [this] { run_command(3); }, QKeySequence(Qt::Key_F7));
  add(
      run, "mnuRunIndepSimulate", "Device Independent Sim&ulate", [this] { run_command(4); },
      QKeySequence(Qt::CTRL | Qt::Key_F7));
  // The VHDL front end is a program outside the suite and is not shipped.
  add(run, "mnuRunVhdlCompile", "&VHDL Compile", {}, QKeySequence(Qt::Key_F11))->setEnabled(false);
  add(run, "mnuRunVhdlAnalysis", "VHDL &Analysis", {}, QKeySequence(Qt::CTRL | Qt::Key_F11))->setEnabled(false);
  menus_ << run;

  QMenu* utilities = new QMenu("&Utilities", this);
  utilities->setObjectName("mnuUtilities");
  QMenu* padsync = utilities->addMenu("&PadSync");
  padsync->setObjectName("mnuPadSync");
  add(padsync, "mnuFloatAll", "&Float All Pins and Nodes", [this] { run_padsync('f'); });
  add(padsync, "mnuAssignAll", "&Assign Pins And Pinnodes", [this] { run_padsync('b'); });
  add(padsync, "mnuAssignPins", "Assign &Pins Only", [this] { run_padsync('p'); });
  // Padsync lives in the Utility directory.
  padsync->setEnabled(!shell_.state().layout.utility_dir.empty());
  QMenu* chipsplit = utilities->addMenu("&Chipsplit");
  // The submenu disables itself when there is no partitioning directory, so no setEnabled follows
  // here as it does for PadSync.
  build_chipsplit_menu(chipsplit);
  utilities->addSeparator();
  // These entries start without caption, hidden and disabled. utility_tool_click tells them apart
  // by the caption they carry when chosen, not by their place in the settings.
  build_utility_entries(utilities);
  add(utilities, "mnuAllDromTools", "&Drom Tools", [this] { shell_.tile_all_drom_tools(); });
  menus_ << utilities;

  QMenu* window = new QMenu("&Window", this);
  window->setObjectName("mnuWindow");
  add(window, "mnuWindowCascade", "&Cascade", [this] { shell_.arrange(0); });
  add(window, "mnuWindowTileHorizontal", "Tile &Horizontal", [this] { shell_.arrange(1); });
  add(window, "mnuWindowTileVertical", "Tile &Vertical", [this] { shell_.arrange(2); });
  add(window, "mnuWindowArrangeIcons", "&Arrange Icons", [this] { shell_.arrange(3); });
  window->addSeparator();
  add(window, "mnuWindowAuto", "&Auto Arrange", [this] { shell_.auto_arrange_windows(); });
  // Called after the fixed entries are in place, so that the window list can follow them.
  shell_.add_window_list(*window);
  menus_ << window;

  QMenu* help = new QMenu("&Help", this);
  help->setObjectName("mnuHelp");
  add(help, "mnuHelpContents", "&Contents", [this] { shell_.help_contents(); });
  add(help, "mnuHelpSearch", "&Search", [this] { shell_.help_search(); });
  help->addSeparator();
  add(help, "mnuHelpDROM", "DROM Programmers &Reference Guide",
      [this] { shell_.show_help_keyword("DROM Programmers Reference"); });
  add(help, "mnuHelpFitters", "&Fitters", [this] { shell_.show_help_keyword("Fitters"); });
  // The contents page is looked for once, while the window is built; one that is installed later
  // is noticed only by windows opened after that.
  add(help, "mnuHelpSimulator", "S&imulator", [this] { shell_.help_simulator(); })
      ->setEnabled(QFileInfo::exists(QString::fromStdString(shell_.state().layout.install_dir) +
                                     "/wavoria/help/contents.html"));
  QMenu* quarn = help->addMenu("Quarn &Info");
  quarn->menuAction()->setVisible(false);  // no chip maker's documents are shipped
  add(help, "mnuHelpSchematic", "S&chematic");
  add(help, "mnuHelpBubble", "&Bubble Entry");
  add(help, "mnuHelpVhdl", "&VHDL");
  add(help, "mnuHelpPartition", "&Chipsplit")->setVisible(false);
  help->addSeparator();
  add(help, "mnuHelpAbout", "&About", [this] { shell_.about(); });
  menus_ << help;
}

// Fills the slots by position. If only the first two names are set, slots 0 and 1 get their
// captions and are shown with the separator, and the other four stay as they were.
void EditorWindow::update_recent_files(const RecentFiles& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].empty()) continue;  // an entry once shown stays
    recent_[i]->setText(QString::fromStdString(files[i]));
    recent_[i]->setVisible(true);
    recent_bar_->setVisible(true);
  }
}

// The name comes from the settings by slot number and not from the caption, so both must keep the
// same order. Names are compared without regard to case; a file that is already open has its
// window raised and is not opened a second time.
void EditorWindow::open_recent(int index) {
  const QString file = QString::fromStdString(shell_.state().settings.mru_files[index]);
  for (EditorWindow* window : shell_.documents()) {
    if (window->source_file().compare(file, Qt::CaseInsensitive) == 0) {
      window->setFocus();
      window->raise();
      shell_.dialogs().message("File already open in editor. ", app_title());
      return;
    }
  }
  shell_.open_document(file);
}

void EditorWindow::set_project_checked(bool checked) { action("mnuProject")->setChecked(checked); }

void EditorWindow::set_close_project_enabled(bool enabled) { action("mnuCloseProject")->setEnabled(enabled); }

// Offers the font at the caret and gives the chosen one to the whole text; a cancelled dialog
// changes nothing. update_font takes whole points, so 10.5 becomes 11. It also paints everything
// in the one text colour, so the highlighting has to come after it.
void EditorWindow::choose_font() {
  const QFont current = text_->currentFont();
  const auto chosen = shell_.dialogs().font(current, "Font");
  if (!chosen) return;
  update_font(chosen->family(), static_cast<int>(std::lround(chosen->pointSizeF())),
              shell_.state().text_color, chosen->bold(), chosen->italic());
  highlight_syntax();
}

void EditorWindow::printer_setup() { shell_.dialogs().printer_setup(shell_.printer()); }

}  // namespace drom::ide
