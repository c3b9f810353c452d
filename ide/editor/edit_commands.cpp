// The Edit menu's commands: Undo and Redo over the window's history of the text, Cut,
// Copy and Paste (a schematic sheet replaces the sheet of its name), Find and Replace, the
// symbol list, and the insert commands, whose dialogs leave their text on the clipboard
// for the editor to paste at the caret.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <optional>
#include <string>

#include "ide/editor/editor_window.hpp"
#include "ide/editor/find_dialog.hpp"
#include "ide/editor/highlight_apply.hpp"
#include "ide/editor/macro_def_dialog.hpp"
#include "ide/editor/macro_library.hpp"
#include "ide/editor/macro_ref_dialog.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/editor/text_search.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/shell_helpers.hpp"
#include "platform/atomic_output.hpp"
#include "platform/regular_file.hpp"

namespace drom::ide {
namespace {

using platform::qt::Answer;
using platform::qt::Buttons;

// The clipboard's text, nothing when it holds none.
std::optional<QString> clipboard_text() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText()) return std::nullopt;
  return data->text();
}

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void EditorWindow::undo() { apply_changes(history_.undo()); }
void EditorWindow::redo() { apply_changes(history_.redo()); }

void EditorWindow::apply_changes(const std::vector<TextChange>& changes) {
  if (changes.empty()) return;
  // Text put back takes the plain format; the colouring pass below gives it its colours.
  QTextCharFormat plain;
  plain.setFont(text_->font(), QTextCharFormat::FontPropertiesAll);
  plain.setForeground(color_from_value(shell_.state().text_color));
  replaying_ = true;
  QTextCursor cursor(text_->document());
  for (const TextChange& change : changes) {
    const int limit = text_->document()->characterCount() - 1;
    const int start = std::clamp(change.position, 0, limit);
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + static_cast<int>(change.removed.size()), start, limit),
                       QTextCursor::KeepAnchor);
    cursor.insertText(change.added, plain);
  }
  replaying_ = false;
  text_->setTextCursor(cursor);
  highlight_syntax();
}

void EditorWindow::cut() { text_->cut(); }
void EditorWindow::copy() { text_->copy(); }

void EditorWindow::paste() {
  const auto clip = clipboard_text();
  if (!clip) return;
  EditStep step(*this);
  QTextCursor cursor = text_->textCursor();
  const int caret = cursor.selectionStart();
  if (!clip->contains("/*## Begin Schematic Sheet:")) {
    text_->paste();
    return;
  }
  const auto span = schematic_sheet_span(text(), *clip);
  if (!span) {
    text_->paste();
  } else {
    text_->setUpdatesEnabled(false);
    cursor.setPosition(span->first);
    cursor.setPosition(span->second, QTextCursor::KeepAnchor);
    cursor.insertText(*clip);
    cursor.setPosition(std::min(caret, static_cast<int>(text().size())));
    text_->setTextCursor(cursor);
    text_->setUpdatesEnabled(true);
  }
  highlight_syntax();
}

void EditorWindow::paste_inserted() {
  if (!clipboard_text()) return;
  EditStep step(*this);
  const int start = text_->textCursor().selectionStart();
  text_->paste();
  const int end = text_->textCursor().position();
  highlight_syntax(start, end);
  QTextCursor cursor = text_->textCursor();
  cursor.setPosition(start);
  text_->setTextCursor(cursor);
}

void EditorWindow::insert_from_dialog(QDialog& dialog) {
  dialog.exec();
  if (!clipboard_text()) return;
  EditStep step(*this);
  text_->paste();
  highlight_syntax();
}

void EditorWindow::find() {
  FindDialog dialog(shell_, false, this);
  dialog.exec();
  if (dialog.cancelled() || dialog.result() != QDialog::Accepted) return;
  const QString wanted = QString::fromLatin1(shell_.state().find_string);
  if (find_text(wanted, 0, static_cast<int>(text().size()), shell_.state().find_options) == -1) {
    shell_.dialogs().message("Search string " + wanted + " not found", app_title());
  }
}

void EditorWindow::replace() {
  FindDialog dialog(shell_, true, this);
  dialog.exec();
  if (dialog.cancelled() || dialog.result() != QDialog::Accepted) return;
  // The questions show the text as it is at each occurrence; Undo takes back the whole.
  EditStep step(*this);
  const IdeState& state = shell_.state();
  const QString wanted = QString::fromLatin1(state.find_string);
  const QString replacement = QString::fromLatin1(state.replace_string);
  const QString current = text();
  // The question shows the occurrence selected in the text as it stands at that moment.
  const auto ask = [this, &wanted](const QString& now, int position) {
    if (now != text()) set_whole_text(now);
    const int length = static_cast<int>(wanted.size());
    QTextCursor cursor = text_->textCursor();
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    text_->setTextCursor(cursor);
    return shell_.dialogs().message("Do you want to replace this occurence?", "Search and Replace",
                                    Buttons::YesNo) == Answer::Yes;
  };
  ReplaceResult result;
  if (dialog.replace_all()) {
    // "Change All" offers the first occurrence, after the question.
    result = replace_occurrences(current, wanted, replacement, state.find_options, ask, 1);
    if (!result.found) {
      shell_.dialogs().message("Search string " + wanted + " not found", app_title());
      return;
    }
  } else {
    if (current.isEmpty()) return;
    using Confirm = std::function<bool(const QString&, int)>;
    result = replace_occurrences(current, wanted, replacement, state.find_options,
                                 state.prompt_on_replace ? Confirm(ask) : Confirm());
    shell_.dialogs().message("Search string " + wanted + " replaced with " + replacement + " " +
                                 QString::number(result.count) + " times",
                             app_title());
  }
  if (result.text != text()) set_whole_text(result.text);
}

void EditorWindow::set_whole_text(const QString& replacement) {
  // The whole text is set anew, as one undo step: it loses its colours and the document
  // counts as changed.
  QTextCursor all(text_->document());
  all.select(QTextCursor::Document);
  all.insertText(replacement, QTextCharFormat());
  text_->setTextCursor(all);
}

void EditorWindow::load_symbols() {
  WaitCursor wait;
  shell_.set_status_text(1, "Loading Symbol Table...");
  symbols_.load(text().toLatin1().toStdString(), [this](const std::string& message) {
    shell_.dialogs().message(QString::fromStdString(message), app_title());
  });
  shell_.set_status_text(1, " ");
}

void EditorWindow::update_symbols() {
  shell_.set_status_text(1, "Resetting Symbol Table...");
  symbols_.clear();
  load_symbols();
}

void EditorWindow::insert_macro_reference() {
  MacroRefDialog dialog(shell_, text(), windowTitle(), this);
  if (shell_.state().settings.auto_symbol_update) update_symbols();
  QStringList symbols;
  for (const std::string& name : symbols_.names()) symbols << QString::fromLatin1(name);
  if (!symbols_.contains("NC")) symbols << "NC";
  dialog.set_symbols(symbols);
  dialog.exec();
  paste_inserted();
}

void EditorWindow::insert_macro_definition() {
  MacroDefDialog dialog(shell_, this);
  dialog.exec();
  const auto clip = clipboard_text();
  if (!clip) return;
  if (clip->startsWith("$INCLUDE"))
    copy_macro_library(QString::fromStdString(include_name(clip->toStdString())));
  paste_inserted();
}

void EditorWindow::copy_macro_library(const QString& name) {
  // Only a plain file name, and only beside a source that has a file: an untitled
  // caption names no directory.
  if (untitled() || !is_plain_file_name(name.toStdString())) return;
  const QString target = QFileInfo(windowTitle()).dir().filePath(name);
  if (QFileInfo::exists(target)) return;
  const QString library = QString::fromStdString(shell_.state().layout.program_dir) + "Macro/" + name;
  // Copied as a user's file is saved: only from a regular file, and through a link at the
  // target only to a regular file or where none is.
  const std::optional<std::string> bytes =
      platform::read_regular_file(QFile::encodeName(library).toStdString());
  if (!bytes || platform::save_file(QFile::encodeName(target).toStdString(), *bytes) != 0) {
    shell_.dialogs().message("Unable to copy the macro file " + library + " to " + target + ".", app_title());
  }
}

}  // namespace drom::ide
