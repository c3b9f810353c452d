// The frame's menus (shown while no child is active), its two toolbars and the timer
// that keeps them in step with the active child, and "Return to DromStudio".
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>

#include "platform/gui/mdi_windows.hpp"
#include "platform/qt/command_channel.hpp"
#include "waveform/frame/about_box.hpp"
#include "waveform/frame/frame_window.hpp"

namespace drom::wavoria {

using platform::qt::Answer;
using platform::qt::Buttons;

namespace {

// Adds a named entry that belongs to the owner instead of the menu. The menu still lists the
// action; the name is what findChild looks for later. An empty shortcut leaves the entry without
// one.
QAction* add_entry(QMenu* menu, QObject* owner, const char* name, const char* caption,
                   const char* shortcut = "") {
  QAction* a = menu->addAction(QString::fromLatin1(caption));
  a->setObjectName(QString::fromLatin1(name));
  a->setParent(owner);
  if (*shortcut != '\0') a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
  return a;
}

}  // namespace

// Finds a menu entry by the object name add_entry or BuildMenus gave it; null when no entry has
// that name, so a changed name must be changed at the callers too.
QAction* FrameWindow::frame_action(const QString& name) const {
  return frame_menus_->findChild<QAction*>(name);
}

// Builds the menus once into frame_menus_. The handlers capture this and read the settings when
// they run, not when the menu is built.
void FrameWindow::BuildMenus() {
  QMenuBar* bar = frame_menus_;
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  connect(add_entry(file, bar, "mnuFileNew", "&New", "Ctrl+N"), &QAction::triggered, this,
          [this] { NewDesign(); });
  connect(add_entry(file, bar, "mnuFileOpen", "&Open", "Ctrl+O"), &QAction::triggered, this,
          [this] { FileOpen(); });
  add_entry(file, bar, "mnuFileClose", "&Close");
  add_entry(file, bar, "mnuFileSave", "&Save", "Ctrl+S");
  add_entry(file, bar, "mnuFileSaveAs", "Save &As...");
  // The four places for recent files are made in advance, without caption and hidden. A click
  // looks up its file by the index j at that moment, so the entries need no new connection when
  // the list changes. The index must stay within both mru_ and the list of files.
  for (int j = 0; j < 4; ++j) {
    QAction* a = file->addAction(QString());
    a->setObjectName(QStringLiteral("mnuFileMRU%1").arg(j));
    a->setParent(bar);
    a->setVisible(false);
    connect(a, &QAction::triggered, this,
            [this, j] { OpenFile(settings_.recent.files[static_cast<std::size_t>(j)]); });
    mru_[static_cast<std::size_t>(j)] = a;
  }
  // The separator under the recent files is kept in a field and starts hidden like them, so that
  // no stray line shows while the list is empty.
  mru_bar_ = file->addSeparator();
  mru_bar_->setObjectName("mnuFileBar4");
  mru_bar_->setVisible(false);
  connect(add_entry(file, bar, "mnuFIleExit", "E&xit"), &QAction::triggered, this, [this] { close(); });

  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  QAction* toolbar = add_entry(view, bar, "mnuViewToolbar", "&Toolbar");
  QAction* statusbar = add_entry(view, bar, "mnuViewStatusbar", "Status &Bar");
  for (QAction* a : {toolbar, statusbar}) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  // Connected to triggered, which reports the user's choice and not a setChecked from code:
  // setting the check mark elsewhere does not call these handlers again.
  connect(toolbar, &QAction::triggered, this, [this](bool on) { SetToolbarVisible(on); });
  connect(statusbar, &QAction::triggered, this, [this](bool on) { SetStatusBarVisible(on); });

  bar->addMenu(WindowMenu(bar));

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  // Contents and Search share this handler. The message appears only when ShowContents returns
  // false.
  const auto contents = [this] {
    if (!help_.ShowContents()) {
      dialogs_.message(
          QStringLiteral("Unable to display Help Contents. There is no Help associated with this project."),
          windowTitle(), Buttons::Ok);
    }
  };
  connect(add_entry(help, bar, "mnuHelpContents", "&Contents"), &QAction::triggered, this, contents);
  connect(add_entry(help, bar, "mnuHelpSearch", "&Search For Help On.."), &QAction::triggered, this,
          contents);
  connect(add_entry(help, bar, "mnuHelpAbout", "&About Wavoria"), &QAction::triggered, this,
          [this] { ShowAbout(); });
}

// Builds the Window menu with the bar as its parent and hands it back for the caller to insert;
// creating it does not yet put it in the bar.
QMenu* FrameWindow::WindowMenu(QMenuBar* bar) {
  auto* window = new QMenu(QStringLiteral("&Window"), bar);
  window->setObjectName("mnuWindow");
  // A second view of one document is not offered: the entry stays, disabled.
  add_entry(window, bar, "mnuWindowNewWindow", "&New Window")->setEnabled(false);
  const std::pair<const char*, const char*> arrangements[] = {{"mnuWindowCascade", "&Cascade"},
                                                              {"mnuWindowTileHorizontal", "Tile &Horizontal"},
                                                              {"mnuWindowTileVertical", "Tile &Vertical"},
                                                              {"mnuWindowArrangeIcons", "&Arrange Icons"}};
  // The position in the table is the code passed to arrange_windows: 0 cascades, 1 tiles
  // horizontally, 2 tiles vertically and 3 arranges the icons. Reordering the table would change
  // what the entries do.
  for (int code = 0; code < 4; ++code) {
    connect(add_entry(window, bar, arrangements[code].first, arrangements[code].second), &QAction::triggered,
            this, [this, code] { gui::arrange_windows(*mdi_, code); });
  }
  // Comes last so that the list of open windows follows the fixed entries.
  gui::add_window_list(*window, *mdi_);
  return window;
}

// Builds both toolbars from tables of buttons. The key of a button is its object name, by which
// button and edit_button find it, and also the text its handler receives. The toolbar for text
// starts hidden; TimerTick swaps the two as the active child changes.
void FrameWindow::BuildToolbars() {
  struct Button {
    const char* key;
    const char* tip;
    QStyle::StandardPixmap icon;
  };
  const auto fill = [this](QToolBar* bar, std::initializer_list<Button> buttons, bool edit) {
    for (const Button& b : buttons) {
      // An empty key stands for a separator; its tip and icon are not used.
      if (*b.key == '\0') {
        bar->addSeparator();
        continue;
      }
      QAction* a = bar->addAction(style()->standardIcon(b.icon), QString::fromLatin1(b.tip));
      a->setObjectName(QString::fromLatin1(b.key));
      a->setToolTip(QString::fromLatin1(b.tip));
      // The handler outlives this loop and the table, so it holds its own copy of the key instead
      // of a reference to b.
      const QString key = QString::fromLatin1(b.key);
      connect(a, &QAction::triggered, this, [this, key, edit] {
        // Both toolbars have Open, Save and Print, so the key alone does not tell which child is
        // meant; the flag picks the handler.
        if (edit) {
          EditToolbarButton(key);
        } else {
          ToolbarButton(key);
        }
      });
    }
  };
  toolbar_ = addToolBar(QStringLiteral("Waveform"));
  toolbar_->setObjectName("tbToolBar");
  fill(toolbar_,
       {{"New", "New", QStyle::SP_FileIcon},
        {"Open", "Open", QStyle::SP_DialogOpenButton},
        {"Save", "Save", QStyle::SP_DialogSaveButton},
        {"", "", QStyle::SP_CustomBase},
        {"Print", "Print", QStyle::SP_FileDialogDetailedView},
        {"", "", QStyle::SP_CustomBase},
        {"AddSignal", "Add Signal", QStyle::SP_FileDialogNewFolder},
        {"DeleteSignal", "Delete Signal", QStyle::SP_TrashIcon},
        {"AddVector", "Add Vector", QStyle::SP_ArrowRight},
        {"DeleteVector", "Delete Vector", QStyle::SP_ArrowLeft},
        {"", "", QStyle::SP_CustomBase},
        {"Simulate", "Simulate", QStyle::SP_MediaPlay},
        {"Compile", "Compile/Simulate", QStyle::SP_MediaSeekForward},
        {"", "", QStyle::SP_CustomBase},
        {"PHGrid", "Increase horizontal grid size", QStyle::SP_ToolBarHorizontalExtensionButton},
        {"MHGrid", "Decrease horizontal grid size", QStyle::SP_ArrowBack},
        {"PVGrid", "Increase vertical grid size", QStyle::SP_ToolBarVerticalExtensionButton},
        {"MVGrid", "Decrease vertical grid size", QStyle::SP_ArrowUp},
        {"", "", QStyle::SP_CustomBase},
        {"ReturnDROM", "Return to DromStudio", QStyle::SP_ComputerIcon}},
       false);
  edit_toolbar_ = addToolBar(QStringLiteral("Text"));
  edit_toolbar_->setObjectName("tbEditToolBar");
  fill(edit_toolbar_,
       {{"Open", "Open", QStyle::SP_DialogOpenButton},
        {"Save", "Save", QStyle::SP_DialogSaveButton},
        {"", "", QStyle::SP_CustomBase},
        {"Print", "Print", QStyle::SP_FileDialogDetailedView},
        {"", "", QStyle::SP_CustomBase},
        {"Cut", "Cut", QStyle::SP_DialogDiscardButton},
        {"Copy", "Copy", QStyle::SP_FileDialogContentsView},
        {"Paste", "Paste", QStyle::SP_DialogApplyButton}},
       true);
  edit_toolbar_->hide();
}

// The search stays within one toolbar because some keys occur in both. An unknown key gives null,
// and TimerTick uses the result unchecked: a key named there must exist in the table of
// BuildToolbars.
QAction* FrameWindow::button(const QString& key) const { return toolbar_->findChild<QAction*>(key); }
QAction* FrameWindow::edit_button(const QString& key) const {
  return edit_toolbar_->findChild<QAction*>(key);
}

namespace {

// The buttons that need a waveform document. New, Open and ReturnDROM are left out, so they stay
// usable with no child open.
const char* const kDocumentButtons[] = {"Save",      "Print",        "AddSignal", "DeleteSignal",
                                        "AddVector", "DeleteVector", "Simulate",  "Compile",
                                        "PHGrid",    "MHGrid",       "PVGrid",    "MVGrid"};

}  // namespace

// Brings the toolbars in line with the active child: nothing open, a document or an editor.
// ToolbarButton also calls it directly after a grid change. It may run often, so it only sets
// states and asks nothing.
void FrameWindow::TimerTick() {
  waveview::DocumentWindow* doc = ActiveDocument();
  EditorWindow* editor = ActiveEditor();
  const waveview::ViewSettings& s = settings_.view;
  // The same limits as the steps in ToolbarButton: at a width of 1200 the increase button is off
  // and the decrease button on, at 200 the other way round. Width and height are judged
  // separately.
  const auto grid_rule = [&](bool on) {
    button("PHGrid")->setEnabled(on && s.lGridWidth < 1200);
    button("MHGrid")->setEnabled(on && s.lGridWidth > 200);
    button("PVGrid")->setEnabled(on && s.lGridHeight < 1200);
    button("MVGrid")->setEnabled(on && s.lGridHeight > 200);
  };
  if (doc == nullptr && editor == nullptr) {
    edit_toolbar_->hide();
    for (const char* key : kDocumentButtons) button(QString::fromLatin1(key))->setEnabled(false);
    SetStatusText("");
    return;
  }
  if (doc != nullptr) {
    // A document whose test program could not be used keeps only its grid buttons; saving, editing
    // and running are switched off.
    if (doc->document().bBadSIFile) {
      for (const char* key :
           {"Save", "Print", "AddSignal", "DeleteSignal", "AddVector", "DeleteVector", "Simulate", "Compile"})
        button(QString::fromLatin1(key))->setEnabled(false);
    } else {
      edit_toolbar_->hide();
      toolbar_->show();
      for (const char* key : {"Save", "Print", "AddSignal", "Simulate", "Compile"})
        button(QString::fromLatin1(key))->setEnabled(true);
    }
    grid_rule(true);
    return;
  }
  // From here on the editor is not null: the cases of no child and of a document have returned
  // above.
  toolbar_->hide();
  edit_toolbar_->show();
  const bool selected = editor->text().textCursor().hasSelection();
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  // The clipboard may offer no data at all, so the pointer is tested before its text. The result
  // drives the menu entry and the button alike, which keeps the two in agreement.
  const bool paste = clip != nullptr && clip->hasText();
  for (const char* name : {"mnuEditCut", "mnuEditCopy"})
    editor->action(QString::fromLatin1(name))->setEnabled(selected);
  editor->action(QStringLiteral("mnuEditPaste"))->setEnabled(paste);
  edit_button("Cut")->setEnabled(selected);
  edit_button("Copy")->setEnabled(selected);
  edit_button("Paste")->setEnabled(paste);
}

// Carries out a button of the waveform toolbar. The first three keys work without a document; the
// others do nothing unless one is active.
void FrameWindow::ToolbarButton(const QString& key) {
  if (key == "New") return NewDesign();
  if (key == "Open") return FileOpen();
  if (key == "ReturnDROM") return ReturnDROM();
  waveview::DocumentWindow* doc = ActiveDocument();
  if (doc == nullptr) return;
  const std::map<QString, QString> by_menu = {{"Save", "mnuFileSave"},
                                              {"Print", "mnuFilePrint"},
                                              {"AddSignal", "mnuSignalsAddSignal"},
                                              {"DeleteSignal", "mnuSignalsDeleteSignal"},
                                              {"AddVector", "mnuSignalsAddVector"},
                                              {"DeleteVector", "mnuSignalsDeleteVector"},
                                              {"Simulate", "mnuSimulatorRun"},
                                              {"Compile", "mnuSimulatorCompile"}};
  // These buttons trigger the document's own menu entry instead of repeating its work, so a button
  // and its entry cannot drift apart. A name the document does not know is skipped.
  if (const auto it = by_menu.find(key); it != by_menu.end()) {
    if (QAction* a = doc->action(it->second)) a->trigger();
    return;
  }
  // A reference into the frame's settings: the new size is kept there and TimerTick reads it from
  // there. For example, a width of 1150 goes to 1200, not 1250, and one of 250 goes down to 200,
  // not 150.
  waveview::ViewSettings& s = settings_.view;
  // Each step stays within 200 to 1200 twips, however quickly the buttons are pressed.
  if (key == "PHGrid") s.lGridWidth = std::min(1200, s.lGridWidth + 100);
  if (key == "MHGrid") s.lGridWidth = std::max(200, s.lGridWidth - 100);
  if (key == "PVGrid") s.lGridHeight = std::min(1200, s.lGridHeight + 100);
  if (key == "MVGrid") s.lGridHeight = std::max(200, s.lGridHeight - 100);
  if (key.endsWith("Grid")) {
    // Both sizes are copied to the active document's chart before its panes are sized and redrawn,
    // since those steps come to work with the new grid. Other open documents are not touched here.
    doc->state().chart.grid.gw = static_cast<float>(s.lGridWidth);
    doc->state().chart.grid.gh = static_cast<float>(s.lGridHeight);
    doc->SizePanes();
    doc->RedrawScreen(true);
    // Updates the grid buttons at once, so that a button that has reached its limit goes off
    // without waiting for the timer.
    TimerTick();
  }
}

// Passes a button of the text toolbar to the active editor; without an editor, or with a key not
// listed, nothing happens.
void FrameWindow::EditToolbarButton(const QString& key) {
  EditorWindow* editor = ActiveEditor();
  if (editor == nullptr) return;
  if (key == "Open") editor->FileOpen();
  if (key == "Save") editor->FileSave();
  if (key == "Print") editor->FilePrint();
  if (key == "Cut") editor->EditCut();
  if (key == "Copy") editor->EditCopy();
  if (key == "Paste") editor->EditPaste();
}

// Asks a running DromStudio to show itself and is done when the command is acknowledged. Any other
// result leads to the offer to start the program.
void FrameWindow::ReturnDROM() {
  if (platform::qt::send_command(QStringLiteral("Dromstudio|frmMain"), QStringLiteral("Display"), 2000) ==
      platform::qt::CommandResult::Acknowledged)
    return;
  // busy_ is a count, not a flag: raising it here and lowering it after the answer is right even
  // when a caller has raised it already. RunQueue holds back commands meanwhile.
  ++busy_;
  const Answer a = dialogs_.message(
      QStringLiteral("DromStudio is not currently running, do you wish to open DromStudio now?"),
      QStringLiteral("Open DromStudio"), Buttons::YesNo);
  --busy_;
  if (a != Answer::Yes) return;
  int error = 0;
  // A start_program_ that is set replaces the real start and reports success itself; otherwise a
  // result of 0 from start means failure.
  const bool started = start_program_ ? start_program_(paths_.ide_program)
                                      : started_.start(paths_.ide_program, {paths_.ide_program}, error) != 0;
  if (!started) {
    dialogs_.message(QString::fromStdString("Unable to start " + paths_.ide_program), wave_title(),
                     Buttons::Ok);
  }
}

}  // namespace drom::wavoria
