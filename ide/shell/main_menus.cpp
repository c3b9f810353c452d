// The menu tree of the main window, and the swap to the active editor window's menus.
// Entries whose commands belong to later parts of the IDE (new design, importers, the
// option dialogs, printing, the help books) are present and disabled until then.
#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "ide/editor/editor_window.hpp"
#include "ide/shell/importers.hpp"
#include "ide/editor/new_design_dialog.hpp"
#include "ide/shell/main_window.hpp"

namespace drom::ide {
namespace {

// Builds the frame's five menus once and swaps what the menu bar shows as child windows are
// activated. Each menu is a child of the main window and is collected in frame_menus_, whose order
// is the order on the bar; show_menus_of puts up either these or the active editor's own. The add
// helper names each action, and MainWindow::action finds it later by that name, so renaming an
// entry breaks the code that enables or triggers it. An entry given no function starts disabled.
QAction* add(QMenu* menu, const QString& name, const QString& caption, QObject* context,
             std::function<void()> run = {}, const QKeySequence& shortcut = {}) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  if (run) {
    // The wrapper drops the checked flag that triggered sends. With context as receiver, the
    // connection ends when that object is destroyed.
    QObject::connect(action, &QAction::triggered, context, [run] { run(); });
  } else {
    action->setEnabled(false);
  }
  return action;
}

}  // namespace

void MainWindow::build_menus() {
  auto* f1 = new QAction(this);
  f1->setShortcut(QKeySequence::HelpContents);
  // F1 opens the page of the active window.
  connect(f1, &QAction::triggered, this, [this] {
    // The cast also gives null when no child is active, so that case and a project or message
    // window both open the main window's page.
    if (dynamic_cast<EditorWindow*>(mdi_->activeSubWindow()) != nullptr) {
      show_help_keyword("Editor Window");
    } else {
      show_help_keyword("Main Window");
    }
  });
  // F1 belongs to no menu; adding it to the window itself is what makes its shortcut work.
  addAction(f1);
  build_file_menu();
  build_other_menus();
  // Comes last because it reads frame_menus_, which the two builders fill.
  show_frame_menus();
}

void MainWindow::build_file_menu() {
  QMenu* file = new QMenu("&File", this);
  file->setObjectName("mnuFile");
  QMenu* file_new = file->addMenu("&New");
  file_new->setObjectName("mnuFileNew");
  add(file_new, "mnuNewDesign", "&Design File", this, [this] { new_design(*this, this, false); });
  add(file_new, "mnuNewProject", "&Project", this, [this] { new_design(*this, this, true); });
  add(file_new, "mnuNewText", "&Text File", this, [this] { open_document(); });
  add(
      file, "mnuFileOpen", "&Open", this, [this] { file_open(); }, QKeySequence("Ctrl+O"));
  add(file, "mnuClose", "&Close", this, [this] { close_active(); });
  file->addSeparator();
  add(file, "mnuProjectOpen", "Open &Project", this, [this] { project_open(); });
  add(file, "mnuCloseProject", "Close Proj&ect", this, [this] { close_project(); });
  file->addSeparator();
  QMenu* import = file->addMenu("&Import");
  import->menuAction()->setObjectName("mnuImport");
  // The converters are programs outside the suite: an entry works when its converter is there.
  for (const Importer& importer : importers()) {
    // The click handler captures this copy, so it doesn't depend on the loop's reference.
    const QString name = importer.name;
    // Availability is looked up once, while the menu is built. MainWindow::load can still disable
    // the whole submenu when there is no utility directory.
    add(import, name, importer.caption, this, [this, name] {
      import_design(name);
    })->setEnabled(importer_available(name));
  }
  for (const char* entry : {"&Verilog", "V&HDL"}) import->addAction(entry)->setEnabled(false);
  file->addSeparator();
  add(file, "mnuFilePrintSetup", "Printer S&etup", this, [this] { printer_setup(); });
  add(file, "mnuFilePrint", "&Print", this, {}, QKeySequence("Ctrl+P"));
  file->addSeparator();
  // Six hidden slots, mnuFileMru0 to mnuFileMru5, are made up front so that they keep their place
  // above Exit; update_recent_menus fills and shows them. The index is captured by value and is
  // what open_recent receives.
  for (int i = 0; i < 6; ++i) {
    recent_[i] = add(file, QStringLiteral("mnuFileMru%1").arg(i), "", this, [this, i] { open_recent(i); });
    recent_[i]->setVisible(false);
  }
  recent_bar_ = file->addSeparator();
  recent_bar_->setObjectName("mnuFileBar6");
  recent_bar_->setVisible(false);
  add(file, "mnuFileExit", "E&xit", this, [this] { file_exit(); });
  frame_menus_ << file;
}

void MainWindow::build_other_menus() {
  QMenu* view = new QMenu("&View", this);
  view->setObjectName("mnuView");
  // The empty function keeps add from disabling the entry; the work hangs on toggled. That signal
  // is connected after setChecked, so setting the first tick does not call set_toolbar_visible.
  QAction* toolbar = add(view, "mnuViewToolbar", "&Toolbar", this, [] {});
  toolbar->setCheckable(true);
  toolbar->setChecked(true);
  connect(toolbar, &QAction::toggled, this, [this](bool on) { set_toolbar_visible(on); });
  QAction* status = add(view, "mnuViewStatusBar", "&Status Bar", this, [] {});
  status->setCheckable(true);
  status->setChecked(true);
  connect(status, &QAction::toggled, this, [this](bool on) { set_status_bar_visible(on); });
  frame_menus_ << view;

  QMenu* options = new QMenu("&Options", this);
  options->setObjectName("mnuOptions");
  // Ctrl+W is Options, Compiler here too, as in the editor windows, whichever child is active.
  add(
      options, "mnuCompiler", "&Compiler", this, [this] { options_dialog("Compiler"); },
      QKeySequence(Qt::CTRL | Qt::Key_W));
  add(options, "mnuOptionsDevices", "&Devices", this, [this] { options_dialog("Devices"); });
  add(options, "mnuSimulator", "&Simulator", this, [this] { options_dialog("Simulator"); });
  add(options, "mnuVhdl", "&VHDL", this, [this] { options_dialog("VHDL"); });
  options->addSeparator();
  add(options, "mnuDromstudio", "&Dromstudio", this, [this] { preferences(); });
  frame_menus_ << options;

  QMenu* window = new QMenu("&Window", this);
  window->setObjectName("mnuWindow");
  // The numbers 0 to 3 are the codes that arrange passes on to gui::arrange_windows.
  add(window, "mnuWindowCascade", "&Cascade", this, [this] { arrange(0); });
  add(window, "mnuWindowTileHorizontal", "Tile &Horizontal", this, [this] { arrange(1); });
  add(window, "mnuWindowTileVertical", "Tile &Vertical", this, [this] { arrange(2); });
  add(window, "mnuWindowArrangeIcons", "&Arrange Icons", this, [this] { arrange(3); });
  window->addSeparator();
  add(window, "mnuWindowAuto", "&Auto Arrange", this, [this] { auto_arrange_windows(); });
  add_window_list(*window);
  frame_menus_ << window;

  QMenu* help = new QMenu("&Help", this);
  help->setObjectName("mnuHelp");
  add(help, "mnuHelpContents", "&Contents", this, [this] { help_contents(); });
  add(help, "mnuHelpSearch", "&Search", this, [this] { help_search(); });
  help->addSeparator();
  add(help, "mnuHelpDROM", "DROM Programmers &Reference", this,
      [this] { show_help_keyword("DROM Programmers Reference"); });
  add(help, "mnuHelpFitters", "&Fitters", this, [this] { show_help_keyword("Fitters"); });
  QMenu* quarn = help->addMenu("Quarn &Info");
  quarn->menuAction()->setObjectName("mnuHelpQuarn");
  quarn->menuAction()->setVisible(false);  // no chip maker's documents are shipped
  // The page is looked for once, at start, to set the enabled state; help_simulator checks again
  // on the click, in case the file has gone since.
  add(help, "mnuHelpSimulator", "S&imulator", this, [this] {
    help_simulator();
  })->setEnabled(QFileInfo::exists(simulator_help()));
  // The help books of the schematic tool, the state-machine tool, the VHDL front end and
  // the partitioner belong to programs outside the suite and stay disabled.
  add(help, "mnuHelpSchematic", "S&chematic", this);
  add(help, "mnuHelpBubble", "&Bubble Entry", this);
  add(help, "mnuHelpVhdl", "&VHDL", this);
  add(help, "mnuHelpPartition", "&Chipsplit", this)->setVisible(false);
  help->addSeparator();
  add(help, "mnuHelpAbout", "&About", this, [this] { about(); });
  frame_menus_ << help;
}

void MainWindow::show_frame_menus() {
  // Clearing takes the menus off the bar without deleting them, because the main window owns them.
  // They can therefore be put back any number of times.
  menuBar()->clear();
  for (QMenu* menu : frame_menus_) menuBar()->addMenu(menu);
}

// Runs on the MDI area's subWindowActivated signal. The panels are refreshed first because the
// branch for other windows returns early; a null window takes that branch too.
void MainWindow::show_menus_of(QMdiSubWindow* window) {
  update_position_panel();
  update_keyboard_panels();
  auto* editor = dynamic_cast<EditorWindow*>(window);
  if (editor == nullptr) {
    show_frame_menus();
    return;
  }
  menuBar()->clear();
  for (QMenu* menu : editor->menus()) menuBar()->addMenu(menu);
}

void MainWindow::update_recent_menus() {
  const RecentFiles& files = state_.settings.mru_files;
  // An empty first slot counts as an empty list, and the slots and their separator stay hidden.
  if (files[0].empty()) return;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].empty()) continue;
    // Slot i shows file i even after a gap, so the index given to open_recent still fits. With
    // files 0 and 2 set and 1 empty, mnuFileMru0 and mnuFileMru2 appear. The build made six slots,
    // so the list must not be longer.
    recent_[i]->setText(QString::fromStdString(files[i]));
    recent_[i]->setVisible(true);
  }
  recent_bar_->setVisible(true);
}

}  // namespace drom::ide
