/*
 * Runs one editor window: its text, change tracking, colouring, searching, saving and closing. An
 * edit reaches text_changed through the document's contentsChange signal, is compared with
 * shadow_, sets dirty_ and goes into history_. The colouring alters the same document, so it works
 * with highlighting_ set and is not taken for an edit. Keys pass through eventFilter before the
 * text control sees them, and the text at the caret is coloured when a key is released. A
 * successful plain save clears dirty_; while it is set, closing first asks whether to save.
 */
#include "ide/editor/editor_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

#include "ide/editor/document_text.hpp"
#include "ide/editor/highlight_apply.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/editor/text_search.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/child_close_key.hpp"
#include "ide/shell/keyword_table.hpp"

namespace drom::ide {
namespace {

using platform::qt::Answer;
using platform::qt::Buttons;

// Lends out the string's UTF-16 units without a copy, so the view is good only while that string
// lives unchanged. Callers hold the text in a named local, or use the view within the same
// expression.
std::u16string_view view_of(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

// Turns a Qt key into the number that is_non_edit_key is given. Keys that are not listed, such as
// letters, digits, Backspace and Delete, give 0.
int platform_key_code(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Cancel:
      return 3;
    case Qt::Key_Clear:
      return 12;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Select:
      return 41;
    case Qt::Key_Print:
      return 42;
    case Qt::Key_Execute:
      return 43;
    case Qt::Key_SysReq:
      return 44;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Help:
      return 47;
    case Qt::Key_NumLock:
      return 144;
    default:
      return 0;
  }
}

EditorWindow::EditorWindow(ShellCommands& shell, QWidget* parent)
    : QMdiSubWindow(parent), shell_(shell), text_(new QTextEdit(this)), status_timer_(new QTimer(this)) {
  setObjectName("frmDocument");
  // A close that goes through deletes the window, so a pointer kept beyond it goes stale;
  // run_macro hands its playback a QPointer for this reason.
  setAttribute(Qt::WA_DeleteOnClose);
  text_->setObjectName("txtText");
  text_->setAcceptRichText(false);
  text_->setLineWrapMode(QTextEdit::NoWrap);
  text_->installEventFilter(this);
  text_->setContextMenuPolicy(Qt::CustomContextMenu);
  setWidget(text_);
  build_menus();
  connect(text_, &QTextEdit::customContextMenuRequested, this,
          [this](const QPoint& at) { edit_menu_->popup(text_->viewport()->mapToGlobal(at)); });
  // The window keeps its own history of the text (EditHistory): the text control's would
  // hold the colouring too.
  text_->document()->setUndoRedoEnabled(false);
  connect(text_->document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
    // Format changes of the highlighting come as equal removals and additions too.
    if (!highlighting_ && (removed != 0 || added != 0)) text_changed(from);
  });
  keep_close_on_ctrl_f4(*this);

  const FontSetting& font = shell_.state().settings.editor_font;
  QFont face(QString::fromStdString(font.name), font.size);
  face.setBold(font.bold);
  face.setItalic(font.italic);
  text_->setFont(face);
  // setFont sets the control's default, setCurrentFont the format at the caret, which choose_font
  // later reads back as the current font.
  text_->setCurrentFont(face);

  status_timer_->setInterval(1000);
  connect(status_timer_, &QTimer::timeout, this, &EditorWindow::status_tick);
  status_timer_->start();
}

EditorWindow::~EditorWindow() = default;

// The caption doubles as the file name: save_file writes to windowTitle(), and a caption
// containing "Untitled" sends save() to Save As.
bool EditorWindow::untitled() const { return windowTitle().contains("Untitled"); }

// Puts in a new text without counting it as an edit. As highlighting_ silences text_changed,
// shadow_ has to be set by hand, or the next keystroke would be compared with the former text. The
// history is emptied because its steps belong to that former text. dirty_ is left as it was.
void EditorWindow::load_text(const QString& text) {
  highlighting_ = true;
  text_->setPlainText(text);
  highlighting_ = false;
  shadow_ = this->text();
  history_.clear();
}

// The history needs the text from before and after the change, so shadow_ may be replaced only
// after record(). While replaying_ is set nothing is recorded, but dirty_ and shadow_ still follow
// the text.
void EditorWindow::text_changed(int from) {
  const QString now = text();
  if (now == shadow_) return;  // a change of format only
  dirty_ = true;
  if (!replaying_) history_.record(shadow_, now, from);
  shadow_ = now;
}

// find_next and find_text use offsets into this string as cursor positions, so it must keep one
// character for each position in the document.
QString EditorWindow::text() const { return document_text(*text_->document()); }

void EditorWindow::apply(const std::vector<ColorSpan>& spans) {
  if (spans.empty()) return;
  highlighting_ = true;
  QTextCursor block(text_->document());
  block.beginEditBlock();  // one layout pass for all the spans
  apply_spans(*text_->document(), spans, shell_.state().options.keywords,
              color_from_value(shell_.state().text_color));
  // The document reports the changes of an edit block when the block ends, so highlighting_ may be
  // cleared only after this call.
  block.endEditBlock();
  highlighting_ = false;
}

// Colours a design text, within start and end if they are given, and puts the caret and the scroll
// position back. Other captions return before the wait cursor and the status text are touched. A
// selection is not kept: only its caret end is restored.
void EditorWindow::highlight_syntax(std::optional<int> start, std::optional<int> end) {
  const QString caption = windowTitle();
  if (!is_design_caption(view_of(caption))) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  shell_.set_status_text(1, "Updating Syntax Highlight...");
  const int top = text_->verticalScrollBar()->value();
  const int caret = text_->textCursor().position();
  text_->setUpdatesEnabled(false);
  const QString current = text();
  apply(highlight_text(view_of(current), shell_.state().options.keywords, shell_.state().settings.syntax,
                       {start, end}));
  text_->setUpdatesEnabled(true);
  QTextCursor cursor = text_->textCursor();
  cursor.setPosition(std::min(caret, static_cast<int>(current.size())));
  // Setting the cursor scrolls the caret into view, so the saved scroll value goes back after it.
  text_->setTextCursor(cursor);
  text_->verticalScrollBar()->setValue(top);
  QApplication::restoreOverrideCursor();
  shell_.set_status_text(1, " ");
}

void EditorWindow::highlight_at_caret() {
  const QString current = text();
  // The ide:: is needed, as the bare name would find this method itself. The spans are applied
  // through a cursor of their own, so only the scroll position has to be saved.
  const auto spans = ide::highlight_at_caret(view_of(current), text_->textCursor().position(), typing_,
                                             shell_.state().options.keywords, shell_.state().settings.syntax,
                                             is_design_caption(view_of(windowTitle())));
  if (spans.empty()) return;
  const int top = text_->verticalScrollBar()->value();
  apply(spans);
  text_->verticalScrollBar()->setValue(top);
}

// Counts disabled entries too, unlike run_shortcut: the question is only whether a menu holds the
// key.
bool EditorWindow::has_menu_shortcut(const QKeySequence& keys) const {
  const QList<QAction*> entries = findChildren<QAction*>();
  return std::any_of(entries.begin(), entries.end(),
                     [&keys](const QAction* entry) { return entry->shortcuts().contains(keys); });
}

// Lets a macro playback run menu commands by key. The first enabled entry holding the key is
// triggered; false tells the caller that no command took it.
bool EditorWindow::run_shortcut(const QKeySequence& keys) {
  for (QAction* entry : findChildren<QAction*>()) {
    if (entry->isEnabled() && entry->shortcuts().contains(keys)) {
      entry->trigger();
      return true;
    }
  }
  return false;
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && event->type() == QEvent::ShortcutOverride) {
    // The menus' keys run the menus' commands, never the text control's own: Ctrl+D is
    // Options, Devices and not a deletion, Ctrl+V and Ctrl+Z are Edit, Paste and Undo.
    auto* key = static_cast<QKeyEvent*>(event);
    // Qt sends this event first, to ask whether the focused widget wants the key for itself.
    // Leaving it ignored and returning true keeps the text control from claiming the key, so that
    // the menu's shortcut can fire.
    if (has_menu_shortcut(QKeySequence(key->keyCombination()))) {
      event->ignore();
      return true;
    }
  }
  if (watched == text_ && event->type() == QEvent::KeyPress) {
    // The platform's other undo and redo keys work on the window's history too.
    auto* key = static_cast<QKeyEvent*>(event);
    // The test for no modifiers leaves Shift+Insert and Ctrl+Insert to the text control.
    if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
      // Insert switches between inserting and typing over the text, as in a text box of the
      // platform the program comes from; the status bar's INS panel shows which.
      text_->setOverwriteMode(!text_->overwriteMode());
      shell_.keyboard_state_changed();
      return true;
    }
    if (key->matches(QKeySequence::Undo)) {
      undo();
      return true;
    }
    if (key->matches(QKeySequence::Redo)) {
      redo();
      return true;
    }
  }
  if (watched == text_ && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // By the release the text control has already taken in the character. Releases that come from
    // auto-repeat are skipped, so a key held down colours once, when it is let go.
    if (!key->isAutoRepeat() && !is_non_edit_key(platform_key_code(key->key()))) highlight_at_caret();
  }
  return QMdiSubWindow::eventFilter(watched, event);
}

void EditorWindow::update_font(const QString& name, int size, std::int32_t color, bool bold, bool italic) {
  text_->setUpdatesEnabled(false);
  QFont face(name, size);
  face.setBold(bold);
  face.setItalic(italic);
  text_->setFont(face);
  QTextCharFormat format;
  format.setFont(face, QTextCharFormat::FontPropertiesAll);
  format.setForeground(color_from_value(color));
  highlighting_ = true;
  QTextCursor all(text_->document());
  all.select(QTextCursor::Document);
  all.setCharFormat(format);
  highlighting_ = false;
  text_->setTextCursor(all);
  text_->setUpdatesEnabled(true);
}

// Writes to the file named by the caption. A refused replacement or a failed write returns false
// with dirty_ and confirm_replace_ unchanged, so the text still counts as unsaved and the replace
// question comes again. After the first success it is no longer asked.
bool EditorWindow::save_file() {
  if (confirm_replace_) {
    if (shell_.dialogs().message(windowTitle() + " already exists. Do you want to replace it?", "Save File",
                                 Buttons::YesNo) != Answer::Yes) {
      return false;
    }
  }
  const int error = write_text_file(windowTitle(), text(), line_ends_);
  if (error != 0) {
    shell_.dialogs().message(save_error_text(error, windowTitle()), kSaveErrorTitle);
    return false;
  }
  dirty_ = false;
  confirm_replace_ = false;
  return true;
}

// Writes the text under the chosen name and has the shell open that file. A cancelled dialog, an
// empty name or a failed write returns false before the project is closed.
bool EditorWindow::save_file_as() {
  platform::qt::FileChoice choice;
  choice.title = "Save As";
  choice.file_name = source_file_;
  choice.filter = "PLD Files (*.pld);;Simulation File (*.si);;Doc Files (*.doc);;All Files (*)";
  const auto chosen = shell_.dialogs().save_file(choice);
  if (!chosen || chosen->isEmpty()) return false;
  const int error = write_text_file(*chosen, text(), line_ends_);
  if (error != 0) {
    // Reported as a plain save reports it.
    shell_.dialogs().message(save_error_text(error, *chosen), kSaveErrorTitle);
    return false;
  }
  shell_.close_project();
  shell_.open_document(*chosen);
  return true;
}

bool EditorWindow::save() { return untitled() ? save_file_as() : save_file(); }

void EditorWindow::find_next() {
  const QString wanted = QString::fromLatin1(shell_.state().find_string);
  QTextCursor cursor = text_->textCursor();
  const int from = cursor.selectionStart() + (cursor.selectionEnd() - cursor.selectionStart()) + 1;
  const QString current = text();
  const int found = wanted.isEmpty()
                        ? -1
                        : current.indexOf(wanted, std::min(from, int(current.size())), Qt::CaseInsensitive);
  // There is no wrapping round to the top. An empty search string also ends here, as its result
  // was set to -1.
  if (found < 0 || from > current.size()) {
    cursor.setPosition(std::min(from, static_cast<int>(current.size())));
    text_->setTextCursor(cursor);
    shell_.dialogs().message("Search string " + wanted + " not found", app_title());
    return;
  }
  cursor.setPosition(found);
  cursor.setPosition(found + wanted.size(), QTextCursor::KeepAnchor);
  text_->setTextCursor(cursor);
}

// Returns the position of the match, or a negative number with the selection left alone. With
// kNoSelect set, a match is only reported and not selected.
int EditorWindow::find_text(const QString& wanted, int start, int end, int options) {
  const int at = find_in_text(text(), wanted, start, end, options);
  if (at >= 0 && (options & kNoSelect) == 0) {
    QTextCursor cursor = text_->textCursor();
    cursor.setPosition(at);
    cursor.setPosition(at + wanted.size(), QTextCursor::KeepAnchor);
    text_->setTextCursor(cursor);
  }
  return at;
}

void EditorWindow::status_tick() {
  // The position is the active window's: a window behind it leaves the panel alone (the
  // frame empties it while no editor window is active).
  if (mdiArea() == nullptr || mdiArea()->currentSubWindow() == this) show_position(false);
  // The message stands until the next tick, about a second at most. The comparison is exact, so
  // the wording must match what was put in the panel.
  if (shell_.status_text(1) == "Macro recording stopped.") shell_.set_status_text(1, "");
}

void EditorWindow::show_position(bool always) {
  const QTextCursor cursor = text_->textCursor();
  // The column of the selection's end, whichever way the selection was made.
  const int end = cursor.selectionEnd();
  const QTextBlock line = text_->document()->findBlock(end);
  // Counts the characters before the position on its line, but shows at least 1: on a line
  // starting at 20, position 25 gives Col:5 and position 20 gives Col:1.
  const int column = std::max(1, end - line.position());
  const QString status = QStringLiteral(" Line:%1 Col:%2 ").arg(line.blockNumber() + 1).arg(column);
  // status_text_ is what this window last wrote, not what the panel holds now. After another
  // window or the frame has changed the panel, always is needed to write the same position again.
  if (always || status != status_text_) {
    status_text_ = status;
    shell_.set_status_text(2, status);
  }
}

bool EditorWindow::ask_to_close() { return query_unload(); }

// Closes without the save question, by letting query_unload pass on asked_. If the close is
// refused all the same, the flag is taken back so that a later close asks again.
void EditorWindow::close_unasked() {
  asked_ = true;
  if (!close()) asked_ = false;
}

// True means that the window may close: nothing is unsaved, asked_ is set, the answer was No, or
// the save succeeded.
bool EditorWindow::query_unload() {
  if (asked_ || !dirty_) return true;
  // The window asked about is the one in front while the question is open (Exit asks each
  // changed window in turn, whichever was in front).
  if (mdiArea() != nullptr && mdiArea()->activeSubWindow() != this) {
    if (isMinimized()) showNormal();
    mdiArea()->setActiveSubWindow(this);
  }
  switch (
      shell_.dialogs().message("Save changes to " + windowTitle() + "?", "Save File", Buttons::YesNoCancel)) {
    case Answer::Cancel:
      return false;
    case Answer::Yes:
      // A save that failed or was cancelled keeps the window and its text.
      return untitled() ? save_file_as() : save_file();
    default:
      return true;
  }
}

// An ignored event keeps the window open and makes close() return false, which close_unasked
// relies on. The timer stops before the shell is told, so that no tick writes to the status bar
// for a window on its way out.
void EditorWindow::closeEvent(QCloseEvent* event) {
  if (!query_unload()) {
    event->ignore();
    return;
  }
  status_timer_->stop();
  shell_.document_closed(this);
  QMdiSubWindow::closeEvent(event);
}

}  // namespace drom::ide
