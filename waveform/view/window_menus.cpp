// The document window's menu bar, its File, View and Help commands and its keys.
#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryFile>

#include "waveform/document/si_writer.hpp"
#include "waveform/document/text_utils.hpp"
#include "waveform/view/document_window.hpp"

namespace drom::waveview {

namespace {

// One menu line as plain text. Unused strings are empty, not null, because BuildMenus reads their
// first character.
struct Entry {
  const char* name;     // the entry's object name; empty for a separator
  const char* caption;  // "&" marks the access key
  const char* shortcut;
  bool checkable;
};

// A top-level menu and its entries, which appear in the order listed.
struct MenuSpec {
  const char* name;
  const char* caption;
  std::vector<Entry> entries;
};

// The table is built on the first call and shared by every window after that, so it holds only
// fixed text; ticks, recent files and enabled states are set on each window's own actions in
// BuildMenus.
const std::vector<MenuSpec>& menu_specs() {
  static const std::vector<MenuSpec> specs = {
      {"mnuFile",
       "&File",
       {{"mnuFileNew", "&New", "Ctrl+N", false},
        {"mnuFileOpen", "&Open", "Ctrl+O", false},
        {"mnuFileClose", "&Close", "", false},
        {"", "", "", false},
        {"mnuFileSave", "&Save", "Ctrl+S", false},
        {"mnuFileSaveAs", "Save &As...", "", false},
        {"mnuFileSaveAll", "Save A&ll", "", false},
        {"", "", "", false},
        {"mnuFilePageSetup", "Print Set&up...", "", false},
        {"mnuFilePrintColors", "P&rint Colors", "", true},
        {"mnuFilePrint", "&Print", "Ctrl+P", false},
        {"", "", "", false},
        {"mnuFileMRU0", "", "", false},
        {"mnuFileMRU1", "", "", false},
        {"mnuFileMRU2", "", "", false},
        {"mnuFileMRU3", "", "", false},
        {"", "", "", false},
        {"mnuFIleExit", "E&xit", "", false}}},
      {"mnuView",
       "&View",
       {{"mnuViewToolbar", "&Toolbar", "", true},
        {"mnuViewStatusBar", "Status &Bar", "", true},
        {"", "", "", false},
        {"mnuViewSource", "Sour&ce", "", false},
        {"", "", "", false},
        {"mnuViewSignalDef", "&Signal Definitions", "", true},
        {"", "", "", false},
        {"mnuViewGrid", "&Grid", "", true},
        {"mnuViewGridSize", "Grid Si&ze", "", false},
        {"", "", "", false},
        {"mnuviewColors", "&Colors", "", false},
        {"mnuViewWideSignals", "&Wide Signals", "", true},
        {"", "", "", false},
        {"mnuViewRefresh", "&Refresh", "", false}}},
      {"mnuSignals",
       "Signal",
       {{"mnuSignalsAddSignal", "&Add Signal", "", false},
        {"mnuSignalsDeleteSignal", "&Delete Signal", "", false},
        {"mnuSignalsRenameSignal", "&Rename Signal", "", false},
        {"mnuSignalsAddVector", "Add &Vector", "", false},
        {"mnuSignalsDeleteVector", "Delete V&ector", "", false},
        {"", "", "", false},
        {"mnuSignalsMessage", "Add &Message", "", false},
        {"", "", "", false},
        {"mnuSignalsShowBus", "&Bus Members", "", true}}},
      {"mnuSimulator",
       "Si&mulator",
       {{"mnuSimulatorRun", "&Run Simulator", "", false},
        {"mnuSimulatorCompile", "&Compile And Simulate", "", false},
        {"", "", "", false},
        {"mnuSimulatorAssign", "&Assign Simulator Results", "", false},
        {"", "", "", false},
        {"mnuSimulatorSetLibrary", "Set &Library", "", false}}},
      {"mnuHelp",
       "&Help",
       {{"mnuHelpContents", "&Contents", "", false},
        {"mnuHelpSearch", "&Search For Help On..", "", false},
        {"", "", "", false},
        {"mnuHelpAbout", "&About Wavoria", "", false}}},
  };
  return specs;
}

}  // namespace

// Finds an entry by its exact object name, letter case included, so odd spellings such as
// mnuFIleExit and mnuviewColors must match wherever they are used. The menu bar is searched first,
// then the pop-up menus. Callers mostly use the result without a test, so a misspelt name means a
// null pointer there.
QAction* DocumentWindow::action(const QString& name) const {
  for (QObject* owner : std::initializer_list<QObject*>{menu_bar_, cell_menu_, values_menu_, names_menu_, ruler_menu_}) {
    // The menus are built by separate methods, so a lookup may come while some of them do not
    // exist yet.
    if (owner == nullptr) continue;
    if (auto* a = owner->findChild<QAction*>(name)) return a;
  }
  return nullptr;
}

// Works in two passes: first it creates all the entries from the table, then it connects and
// initialises them by name through action(). The Signal menu's entries and a few others get no
// handler here; Add Signal and Add Vector, for example, are connected in ConnectDialogCommands.
void DocumentWindow::BuildMenus() {
  menu_bar_ = new QMenuBar(this);
  for (const MenuSpec& spec : menu_specs()) {
    QMenu* menu = menu_bar_->addMenu(QString::fromLatin1(spec.caption));
    menu->setObjectName(QString::fromLatin1(spec.name));
    for (const Entry& e : spec.entries) {
      // An empty name marks a separator, which gets no object name and so cannot be found through
      // action().
      if (*e.name == '\0') {
        menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(QString::fromLatin1(e.caption));
      a->setObjectName(QString::fromLatin1(e.name));
      // The menu bar becomes the owner, while the entry stays in the list of the menu it was added
      // to.
      a->setParent(menu_bar_);
      if (*e.shortcut != '\0') a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
      a->setCheckable(e.checkable);
    }
  }
  // Connects a handler to an entry by name. Handlers may take the checked state or nothing, since
  // Qt drops the signal argument for a functor that does not accept it.
  const auto on = [this](const char* name, auto handler) {
    connect(action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  };
  on("mnuFileNew", [this] { frame_.FileNew(); });
  on("mnuFileOpen", [this] { frame_.FileOpen(); });
  on("mnuFileClose", [this] { Exit(); });
  on("mnuFIleExit", [this] { Exit(); });
  on("mnuFileSave", [this] { Save(); });
  on("mnuFileSaveAs", [this] { SaveAs(); });
  // The four recent-file entries always exist, and those without a file are hidden. The handler
  // keeps the index, not the path, and asks the frame for the file when it is chosen.
  for (int i = 0; i < 4; ++i) {
    QAction* mru = action(QStringLiteral("mnuFileMRU%1").arg(i));
    const std::string file = frame_.RecentFile(i);
    mru->setText(QString::fromStdString(file));
    mru->setVisible(!file.empty());
    connect(mru, &QAction::triggered, this, [this, i] { frame_.OpenFile(frame_.RecentFile(i)); });
  }
  // setChecked emits toggled but not triggered, so setting these first ticks does not run the
  // handlers below.
  action(QStringLiteral("mnuViewToolbar"))->setChecked(frame_.ToolbarVisible());
  action(QStringLiteral("mnuViewStatusBar"))->setChecked(frame_.StatusBarVisible());
  action(QStringLiteral("mnuViewSignalDef"))->setChecked(frame_.Settings().Equations);
  action(QStringLiteral("mnuViewGrid"))->setChecked(frame_.Settings().Grid);
  on("mnuViewToolbar", [this](bool checked) { frame_.SetToolbarVisible(checked); });
  on("mnuViewStatusBar", [this](bool checked) { frame_.SetStatusBarVisible(checked); });
  on("mnuViewSource", [this] { ViewSource(); });
  // The new setting has to be stored before LayOut runs, since showing the definition box changes
  // the height of the other panes.
  on("mnuViewSignalDef", [this](bool checked) {
    frame_.Settings().Equations = checked;
    LayOut();
  });
  // The flag is kept twice: in the frame's settings, from which the tick is set when a window is
  // built, and in this window's chart state. Both must change together.
  on("mnuViewGrid", [this](bool checked) {
    frame_.Settings().Grid = checked;
    state_.chart.show_grid = checked;
    chart_->update();
  });
  // Unlike the grid, this is held only in the window's chart state and not in the settings.
  on("mnuViewWideSignals", [this](bool checked) {
    state_.chart.wide = checked;
    chart_->update();
  });
  on("mnuViewRefresh", [this] { RedrawScreen(true); });
  on("mnuHelpContents", [this] { HelpContents(); });
  on("mnuSimulatorRun", [this] { frame_.RunSimulator(*this); });
  on("mnuSimulatorCompile", [this] { frame_.CompileAndSimulate(*this); });
  on("mnuSimulatorAssign", [this] { AssignResults(); });
  on("mnuSimulatorSetLibrary", [this] { frame_.SetLibrary(); });
  ConnectPrintMenu();
  on("mnuHelpAbout", [this] { frame_.ShowAbout(); });
  // These start disabled because a new window has no selection. Add Vector is switched on by
  // AddSignalCommand once a name has been chosen there.
  for (const char* name : {"mnuSignalsDeleteSignal", "mnuSignalsRenameSignal", "mnuSignalsAddVector",
                           "mnuSignalsDeleteVector", "mnuSignalsShowBus"}) {
    action(QString::fromLatin1(name))->setEnabled(false);
  }
}

// Returns true only when the document has been written, so a caller can tell whether it may go on.
// An untitled document has no file yet and goes through SaveAs, whose result is passed on, a
// cancelled dialog included.
bool DocumentWindow::Save() {
  if (doc_->bUntitled) return SaveAs();
  const wavedoc::WriteResult r = wavedoc::SaveSIFile(*doc_, frame_.DesignSignals(*this), "");
  if (!r.written) {
    // The document stays changed, so closing still asks.
    Report(r.message.empty() ? "Could not write " + r.path : r.message, QStringLiteral("Save File"));
    return false;
  }
  setWindowTitle(Caption());
  return true;
}

// Asks for a file name, starting in the working directory with the current caption as the
// suggestion. Cancelling and a failed write both return false, but only the failure shows a
// message.
bool DocumentWindow::SaveAs() {
  platform::qt::FileChoice choice;
  choice.title = QStringLiteral("Save As");
  choice.directory = QString::fromStdString(frame_.Settings().WorkDir);
  choice.file_name = Caption();
  choice.filter = QStringLiteral("Simulation Files (*.si);;All Files (*)");
  const auto name = dialogs_.save_file(choice);
  // A missing name and an empty one both count as cancelled, so nothing is written.
  if (!name || name->isEmpty()) return false;
  // The document takes the new name only once it is written there.
  const wavedoc::WriteResult r = wavedoc::SaveSIFile(*doc_, frame_.DesignSignals(*this), name->toStdString());
  if (!r.written) {
    Report(r.message.empty() ? "Could not write " + r.path : r.message, QStringLiteral("Save File"));
    return false;
  }
  // Caption() is asked again after the write, so that the title shows the name the document now
  // has.
  setWindowTitle(Caption());
  return true;
}

// Opens the document's text in the editor. A saved document is opened from its own file; an
// untitled one is written to a temporary file after the user agrees, and edits to that copy do not
// come back into the simulation.
void DocumentWindow::ViewSource() {
  if (!doc_->bUntitled) {
    frame_.LoadEditor(Caption().toStdString(), false);
    return;
  }
  const QString text = QStringLiteral(
      "The simulation has never been saved.  You may view the source without saving the simulation, however, "
      "any "
      "changes made in the source editor will not update  the simulation.  \r\n\r\nIf you wish to make "
      "changes in "
      "the source editor and have those changes reflected in the simulation, first save the simulation  and "
      "then "
      "edit the source.\r\n\r\nDo you wish to view the source now even though you will be unable to save any "
      "changes?");
  if (dialogs_.message(text, QStringLiteral("Simulation Editor"), platform::qt::Buttons::YesNo) !=
      platform::qt::Answer::Yes) {
    return;
  }
  // QTemporaryFile replaces the run of X's with characters that make the name unique, so several
  // windows can each have a copy.
  QTemporaryFile temp(QDir::temp().filePath(QStringLiteral("~SMXXXXXX.tmp")));
  // With automatic removal on, the file would vanish when temp goes out of scope at the end of
  // this method, while the editor still needs it.
  temp.setAutoRemove(false);
  if (!temp.open()) {
    Report("Could not create a temporary file", QStringLiteral("Simulation Editor"));
    return;
  }
  const std::string path = temp.fileName().toStdString();
  // Closed before the write because CreateSIFile is given only the path. The object is needed just
  // to reserve a unique name.
  temp.close();
  const wavedoc::WriteResult r = wavedoc::CreateSIFile(*doc_, frame_.DesignSignals(*this), path);
  if (!r.written) {
    // Since automatic removal is off, a file left by a failed write has to be deleted by hand.
    QFile::remove(temp.fileName());
    Report(r.message, QStringLiteral("Simulation Editor"));
    return;
  }
  frame_.LoadEditor(path, true);
}

void DocumentWindow::HelpContents() {
  if (!frame_.HelpContents()) {
    dialogs_.message(
        QStringLiteral("Unable to display Help Contents. There is no Help associated with this project."),
        Caption(), platform::qt::Buttons::Ok);
  }
}

// Sends presses and moves over the chart to ChartMouse, and key presses from any watched widget to
// keyPressEvent, so the keys work whichever of them has the focus. Mouse releases are not caught
// here.
bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chart_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
    return ChartMouse(static_cast<QMouseEvent*>(event), event->type() == QEvent::MouseButtonPress);
  }
  if (event->type() == QEvent::KeyPress) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    // keyPressEvent accepts the keys it handles and ignores the others, so an unknown key still
    // reaches the widget it was meant for.
    if (event->isAccepted()) return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Plain arrow keys move the selected row or vector, and with Shift, Ctrl or Alt they scroll
// instead. For Home, End and the page keys, a modifier picks the horizontal bar in place of the
// vertical one. In both selections -1 stands for none and numbering starts at 1, so 0 is skipped.
void DocumentWindow::keyPressEvent(QKeyEvent* event) {
  const bool modifier =
      (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
  QScrollBar& v = *vscroll_;
  QScrollBar& h = *hscroll_;
  const int rows = static_cast<int>(DisplayRows(doc_->collSignals).size());
  // The sum is held between 0 and the bar's maximum: from 3, a step of -10 ends at 0.
  const auto step = [](QScrollBar& bar, int delta) {
    bar.setValue(std::clamp(bar.value() + delta, 0, bar.maximum()));
  };
  switch (event->key()) {
    case Qt::Key_Down:
      if (modifier) {
        step(v, v.singleStep());
      } else {
        // With 3 rows, repeated presses go from -1 to 1, 2 and 3, and then stay at 3.
        if (state_.sel_signal < 1) {
          state_.sel_signal = 1;
        } else if (state_.sel_signal < rows) {
          ++state_.sel_signal;
        }
        names_->update();
      }
      break;
    case Qt::Key_Up:
      if (modifier) {
        step(v, -v.singleStep());
      } else {
        // Going up from row 1 clears the selection; with none selected the key changes nothing.
        if (state_.sel_signal == 1) {
          state_.sel_signal = -1;
        } else if (state_.sel_signal > 1) {
          --state_.sel_signal;
        }
        names_->update();
      }
      break;
    case Qt::Key_Left:
      if (modifier) {
        step(h, -h.singleStep());
      } else {
        // A reference, so the changes below go straight into the window's state.
        int& sel = state_.vectors.selected;
        if (sel == 1) {
          sel = -1;
        } else if (sel > 1) {
          --sel;
        }
        // When the selection is cleared, shown keeps the last vector and never becomes -1 here.
        if (sel != -1) state_.vectors.shown = sel;
        // The chart paints from its own copy of the selected vector, so it must be set along with
        // the ruler's before the panes are repainted.
        state_.chart.sel_vector = sel;
        ruler_->update();
        chart_->update();
        values_->update();
      }
      break;
    case Qt::Key_Right:
      if (modifier) {
        step(h, h.singleStep());
      } else {
        int& sel = state_.vectors.selected;
        // With none selected the first vector is taken; at the last one, nVectors, the selection
        // stays put.
        if (sel < 1) {
          sel = 1;
        } else if (sel < doc_->nVectors) {
          ++sel;
        }
        state_.vectors.shown = sel;
        state_.chart.sel_vector = sel;
        ruler_->update();
        chart_->update();
        values_->update();
      }
      break;
    case Qt::Key_Home:
      (modifier ? h : v).setValue(0);
      break;
    case Qt::Key_End:
      (modifier ? h : v).setValue((modifier ? h : v).maximum());
      break;
    case Qt::Key_PageUp:
      step(modifier ? h : v, -(modifier ? h : v).pageStep());
      break;
    case Qt::Key_PageDown:
      step(modifier ? h : v, (modifier ? h : v).pageStep());
      break;
    case Qt::Key_F1:
      frame_.HelpKeyword("Wavoria Overview");
      break;
    default:
      // Returning here skips the accept below, which is how eventFilter learns that the key was
      // not used.
      event->ignore();
      return;
  }
  // Reached by every handled key, so the commands that depend on the selection are brought up to
  // date after each move.
  UpdateSelectionCommands();
  event->accept();
}

}  // namespace drom::waveview
