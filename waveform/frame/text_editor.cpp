/*
 * Shows a file as Latin-1 text in a plain text widget with its own menu bar, and writes changed
 * text back to disk. Load and FileOpen fill the widget through LoadFile; later edits set dirty_,
 * which a load or a successful save clears. While dirty_ is set on a non-temporary file, FileOpen
 * and closeEvent ask first and may go through FileSave, which can also reload a waveform window
 * and then close this editor. The frame's toolbars, printer and waveform windows are reached
 * through host_.
 */
#include "waveform/frame/text_editor.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextDocument>
#include <string_view>

#include "platform/atomic_output.hpp"
#include "platform/process.hpp"
#include "waveform/document/text_file.hpp"
#include "waveform/view/child_close.hpp"
#include "waveform/view/document_window.hpp"

namespace drom::wavoria {

using platform::qt::Answer;
using platform::qt::Buttons;

// Latin-1 gives one character for each byte, so bytes of any value convert without a decoding
// error, and FileSave turns them back the same way.
QString EditorText(const std::string& bytes) {
  QString text;
  for (std::string_view line : wavedoc::SplitLines(bytes)) {
    // A lone CR ends a line too.
    std::size_t start = 0;
    // For a line "a\rb" the first pass finds the CR at 1, adds "a" and a line end and moves start
    // to 2; no further CR is found, so the rest, "b", is added below.
    for (std::size_t cr = line.find('\r'); cr != std::string_view::npos; cr = line.find('\r', start)) {
      text += QString::fromLatin1(line.substr(start, cr - start)) + '\n';
      start = cr + 1;
    }
    text += QString::fromLatin1(line.substr(start)) + '\n';
  }
  return text;
}

// Builds the widgets only; the file is not read until Load is called. The window title is not set
// here either, though the prompts, the file dialogs and the search for a waveform window all use
// it.
EditorWindow::EditorWindow(int id, std::string file, bool temporary, EditorHost& host,
                           platform::qt::DialogService& dialogs, QWidget* parent)
    : QWidget(parent), id_(id), file_(std::move(file)), temp_(temporary), host_(host), dialogs_(dialogs) {
  setObjectName("frmEditor");
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("txtText");
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (QFontDatabase::families().contains(QStringLiteral("Courier New")))
    font = QFont(QStringLiteral("Courier New"));
  text_->setFont(font);
  // Filling the widget from a file also emits textChanged, so loading_ masks those signals and
  // only later changes mark the text dirty.
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (!loading_) dirty_ = true;
  });
  // The menu bar and the text widget must both exist before a resize event arrives, because
  // resizeEvent uses them without a null check.
  BuildMenus();
  resize(640, 420);
}

// Searches below the menu bar rather than below the editor, so actions are still found after the
// bar has been given another parent. An unknown name gives null.
QAction* EditorWindow::action(const QString& name) const { return menu_bar_->findChild<QAction*>(name); }

void EditorWindow::BuildMenus() {
  menu_bar_ = new QMenuBar(this);
  struct Entry {
    const char* name;
    const char* caption;
    const char* shortcut;
  };
  // An entry with an empty name stands for a separator, and an empty shortcut leaves the action
  // without a key.
  const auto add = [this](const char* title, std::initializer_list<Entry> entries) {
    QMenu* menu = menu_bar_->addMenu(QString::fromLatin1(title));
    for (const Entry& e : entries) {
      if (*e.name == '\0') {
        menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(QString::fromLatin1(e.caption));
      a->setObjectName(QString::fromLatin1(e.name));
      a->setParent(menu_bar_);
      if (*e.shortcut != '\0') a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
    }
  };
  add("&File", {{"mnuFileOpen", "&Open", "Ctrl+O"},
                {"mnuFileClose", "&Close", ""},
                {"mnuFileSave", "&Save", "Ctrl+S"},
                {"mnuFileSaveAs", "Save &As", ""},
                {"", "", ""},
                {"mnuFilePrintSetup", "Print &Setup", ""},
                {"mnuFilePrint", "&Print", "Ctrl+P"},
                {"", "", ""},
                {"mnuFIleExit", "E&xit", ""}});
  add("&Edit", {{"mnuEditUndo", "&Undo", "Ctrl+Z"},
                {"", "", ""},
                {"mnuEditCut", "Cu&t", "Ctrl+X"},
                {"mnuEditCopy", "&Copy", "Ctrl+C"},
                {"mnuEditPaste", "&Paste", "Ctrl+V"},
                {"", "", ""},
                {"mnuEditFind", "&Find", "Ctrl+F"},
                {"mnuEditFindNext", "Find &Next", "F3"}});
  add("&View", {{"mnuViewToolbar", "&Toolbar", ""}, {"mnuViewStatusbar", "Status &Bar", ""}});
  add("&Help", {{"mnuHelpContents", "&Contents", ""},
                {"mnuHelpIndex", "&Index", ""},
                {"", "", ""},
                {"mnuHelpAbout", "&About", ""}});
  // The name must match a table entry above letter for letter, since the lookup is case-sensitive;
  // "mnuFIleExit" therefore has the same spelling in both places.
  const auto on = [this](const char* name, auto handler) {
    connect(action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  };
  on("mnuFileOpen", [this] { FileOpen(); });
  on("mnuFileClose", [this] { waveview::CloseChildWindow(*this); });
  on("mnuFIleExit", [this] { waveview::CloseChildWindow(*this); });
  on("mnuFileSave", [this] { FileSave(); });
  on("mnuFileSaveAs", [this] { FileSaveAs(); });
  on("mnuFilePrintSetup", [this] { FilePrintSetup(); });
  on("mnuFilePrint", [this] { FilePrint(); });
  on("mnuEditUndo", [this] { EditUndo(); });
  on("mnuEditCut", [this] { EditCut(); });
  on("mnuEditCopy", [this] { EditCopy(); });
  on("mnuEditPaste", [this] { EditPaste(); });
  // A checkable action flips its state before it emits triggered, so the two handlers below
  // receive the new state and pass it straight to the host.
  for (const char* name : {"mnuViewToolbar", "mnuViewStatusbar"})
    action(QString::fromLatin1(name))->setCheckable(true);
  on("mnuViewToolbar", [this](bool checked) { host_.SetToolbarVisible(checked); });
  on("mnuViewStatusbar", [this](bool checked) { host_.SetStatusBarVisible(checked); });
}

bool EditorWindow::LoadFile(const std::string& path) {
  loading_ = true;
  text_->clear();
  // The widget is already cleared at this point, so a file that cannot be read leaves an empty
  // text, not the previous one.
  const auto bytes = wavedoc::ReadTextFile(path);
  if (bytes) text_->setPlainText(EditorText(*bytes));
  // The flag drops before the message is shown, so it covers nothing but the fill itself.
  loading_ = false;
  if (!bytes) {
    dialogs_.message(QString::fromStdString("File: " + path + " not found."), QString(), Buttons::Ok);
    return false;
  }
  return true;
}

void EditorWindow::Load() {
  for (const char* name : {"mnuFileSave", "mnuFileSaveAs"})
    action(QString::fromLatin1(name))->setEnabled(!temp_);
  host_.EnableEditSave(!temp_);
  LoadFile(file_);
  dirty_ = false;
}

platform::qt::FileChoice EditorWindow::Choice(const QString& title) const {
  platform::qt::FileChoice choice;
  choice.title = title;
  choice.file_name = windowTitle();
  choice.filter = QStringLiteral("Simulation File (*.si);;All Files (*)");
  return choice;
}

void EditorWindow::FileOpen() {
  // Changed text is not dropped unasked.
  if (dirty_ && !temp_) {
    const Answer a =
        dialogs_.message("Save " + windowTitle() + "?", QStringLiteral("Save File"), Buttons::YesNoCancel);
    // Cancel stops the command, and so does a Yes whose save failed; No goes on and gives up the
    // changes.
    if (a == Answer::Cancel || (a == Answer::Yes && !FileSave())) return;
  }
  const auto name = dialogs_.open_file(Choice(QStringLiteral("Open")));
  if (!name || name->isEmpty()) return;
  file_ = name->toStdString();
  if (LoadFile(file_)) {
    setWindowTitle(*name);
  } else {
    setWindowTitle(QStringLiteral("No File"));
  }
  dirty_ = false;
}

// Returns true once the file is written, even if the user then declines the reload; false means
// that nothing was saved, and callers abandon their open or close.
bool EditorWindow::FileSave() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QByteArray bytes = text_->toPlainText().toLatin1();
  const int error = platform::save_file(file_, std::string_view(bytes.constData(), bytes.size()));
  QApplication::restoreOverrideCursor();
  if (error != 0) {
    // The old file (or whatever its link leads to) stays as it was; the text stays changed,
    // so closing still asks.
    dialogs_.message(QString::fromStdString("Unable to save " + file_ + ": " + platform::error_text(error)),
                     QStringLiteral("Save File"), Buttons::Ok);
    return false;
  }
  // The title takes the saved path before the lookup below, which compares captions with it; after
  // Save As, this finds a window showing the new file.
  setWindowTitle(QString::fromStdString(file_));
  // Must be cleared before the close further down, or closeEvent would ask to save text that has
  // just been written.
  dirty_ = false;
  waveview::DocumentWindow* shown = host_.DocumentShowing(windowTitle());
  if (shown == nullptr) return true;
  if (shown->document().bModified) {
    const Answer a = dialogs_.message(
        "The waveform window " + windowTitle() +
            " has changes that are not saved.  Read the saved file into it and lose those changes?",
        QStringLiteral("Save File"), Buttons::YesNo);
    if (a != Answer::Yes) return true;
  }
  // ReloadDocument expects an emptied window, so the old contents go first, and the redraw follows
  // once the new ones are in.
  shown->ClearCollections();
  host_.ReloadDocument(*shown, file_);
  shown->RedrawScreen(true);
  // When the save was started from closeEvent the window is already closing, and closing_ prevents
  // a second, nested close.
  if (!closing_ && waveview::CloseChildWindow(*this)) {
    // The window the text came from comes back, not the one the MDI area picks next.
    host_.ActivateDocument(*shown);
  }
  return true;
}

void EditorWindow::FileSaveAs() {
  const auto name = dialogs_.save_file(Choice(QStringLiteral("Save As")));
  if (!name || name->isEmpty()) return;
  file_ = name->toStdString();
  FileSave();
}

void EditorWindow::FilePrintSetup() { dialogs_.printer_setup(host_.Printer()); }

void EditorWindow::FilePrint() {
  QPrinter& printer = host_.Printer();
  // Cancelling the printer dialog ends the command before the status text or the cursor changes.
  if (!dialogs_.printer_setup(printer)) return;
  host_.SetStatusText("Printing...");
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The whole text, after one empty line, whatever range was chosen.
  QTextDocument page;
  page.setDefaultFont(text_->font());
  page.setPlainText("\n" + text_->toPlainText());
  page.print(&printer);
  QApplication::restoreOverrideCursor();
  host_.SetStatusText("");
}

void EditorWindow::EditCut() { text_->cut(); }
void EditorWindow::EditCopy() { text_->copy(); }
void EditorWindow::EditPaste() { text_->paste(); }
void EditorWindow::EditUndo() { text_->undo(); }

void EditorWindow::closeEvent(QCloseEvent* event) {
  closing_ = true;
  // The destructor resets closing_ on each way out, so after a cancelled close a later save can
  // close the editor again.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{closing_};
  if (dirty_ && !temp_) {
    const Answer a =
        dialogs_.message("Save " + windowTitle() + "?", QStringLiteral("Save File"), Buttons::YesNoCancel);
    if (a == Answer::Cancel || (a == Answer::Yes && !FileSave())) {
      event->ignore();
      return;
    }
  }
  event->accept();
  // The host hears of the close only after it is accepted; a refused close returns earlier and
  // leaves the editor registered.
  host_.EditorClosed(id_);
}

void EditorWindow::resizeEvent(QResizeEvent*) {
  // The bar takes space only while it is this window's child. With a bar 22 pixels high in a
  // window of 420, the text starts at 22 and is 398 high; with the bar elsewhere it fills the
  // window.
  const int top = menu_bar_->parentWidget() == this ? menu_bar_->sizeHint().height() : 0;
  text_->setGeometry(0, top, width(), height() - top);
}

}  // namespace drom::wavoria
