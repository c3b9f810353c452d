// The editor window's Utilities entries and macro slots: choosing an entry starts its
// program or runs its macro slot, "Clear Macro" empties the next slot chosen, SetMacro
// defines a slot (the selected text as a text macro, or a keystroke recording when
// nothing is selected) and RunMacro runs one.
#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include "ide/editor/editor_window.hpp"
#include "ide/editor/keystroke_macros.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/utility_layout.hpp"

namespace drom::ide {
namespace {

constexpr int kLongestTextMacro = 255;
constexpr char kRecordingText[] = "Recording keystroke macro, press CTRL+BREAK to end recording.";

// Playback and recording start with the pointer in the middle of the screen.
void center_pointer() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) QCursor::setPos(screen->geometry().center());
}

}  // namespace

void EditorWindow::build_utility_entries(QMenu* utilities) {
  for (int i = 1; i <= kUtilityEntries; ++i) {
    QAction* entry =
        add(utilities, QStringLiteral("mnuUtilTool%1").arg(i), "", [this, i] { utility_tool_click(i); });
    entry->setVisible(false);
    entry->setEnabled(false);
  }
  add(utilities, "mnuUtilClearMacro", "Clear Macro", [this] { clear_macro_click(); })->setVisible(false);
  QAction* bottom = utilities->addSeparator();
  bottom->setObjectName("mnuUtilBarBottom");
  bottom->setVisible(false);
}

void EditorWindow::start_program_of(const std::string& program) {
  if (!shell_.start_program(program)) {
    shell_.dialogs().message(QString::fromStdString("File " + program + " cannot be found"), app_title());
  }
}

void EditorWindow::utility_tool_click(int index) {
  const QString caption = action(QStringLiteral("mnuUtilTool%1").arg(index))->text();
  IdeSettings& settings = shell_.state().settings;
  for (const UtilityEntry& entry : settings.standard_utilities) {
    if (QString::fromStdString(entry.name) == caption) {
      start_program_of(entry.program);
      return;
    }
  }
  for (int n = 0; n < static_cast<int>(settings.custom_utilities.size()); ++n) {
    UtilityEntry& entry = settings.custom_utilities[static_cast<std::size_t>(n)];
    if (QString::fromStdString(entry.name) != caption) continue;
    if (!is_macro_slot(entry.program)) {
      start_program_of(entry.program);
    } else if (clear_macro_) {
      entry.program = kEmptyMacro;
      clear_macro_ = false;
      shell_.dialogs().message("Macro cleared.", app_title());
    } else if (entry.program != kEmptyMacro) {
      run_macro(n);
    } else {
      set_macro(n);
      shell_.set_tb_menu(this);
    }
    return;
  }
}

void EditorWindow::clear_macro_click() {
  clear_macro_ = true;
  shell_.dialogs().message("From the Utilities menu, select the macro you wish to clear.", app_title());
}

void EditorWindow::set_macro(int slot) {
  // A playback never starts a macro, a recording included.
  if (KeystrokeMacros* macros = shell_.keystroke_macros(); macros != nullptr && macros->playing()) return;
  UtilityEntry& entry = shell_.state().settings.custom_utilities.at(static_cast<std::size_t>(slot));
  const auto name = shell_.dialogs().input("Macro name", "Macro", QString::fromStdString(entry.name));
  if (!name || name->isEmpty()) return;
  entry.name = name->toStdString();

  QTextCursor cursor = text_->textCursor();
  if (cursor.hasSelection()) {
    const QString selected = cursor.selection().toPlainText();
    if (selected.size() <= kLongestTextMacro) {
      entry.program = kTextMacroPrefix + selected.toStdString();
      cursor.setPosition(cursor.selectionStart());
      text_->setTextCursor(cursor);
    } else {
      shell_.dialogs().message(
          QStringLiteral("Selected text is too long.\r\nMaximum length is 255 characters, "
                         "you have selected %1.")
              .arg(selected.size()),
          "Operation Cancelled");
    }
    return;
  }
  shell_.dialogs().message(kRecordingText, app_title());
  shell_.set_status_text(1, kRecordingText);
  center_pointer();
  text_->setFocus();
  entry.program = kKeystrokeMacroPrefix + std::to_string(slot);
  if (KeystrokeMacros* macros = shell_.keystroke_macros()) {
    macros->start_recording(slot);
  } else {
    shell_.dialogs().message("Unable to record keystroke macro.", app_title());
  }
}

void EditorWindow::run_macro(int slot) {
  const std::string& program =
      shell_.state().settings.custom_utilities.at(static_cast<std::size_t>(slot)).program;
  KeystrokeMacros* macros = shell_.keystroke_macros();
  // A playback never starts a macro: one that replays the choice of a macro (its own, say)
  // would run for ever.
  if (macros != nullptr && macros->playing()) return;
  if (program.rfind(kTextMacroPrefix, 0) == 0) {
    EditStep step(*this);
    text_->insertPlainText(QString::fromStdString(program.substr(std::string(kTextMacroPrefix).size())));
  } else if (macros != nullptr && macros->recording()) {
    // The input that chose the macro is no part of the recording.
    macros->forget_menu_choice();
    shell_.dialogs().message("A Macro is currently being recorded, press CTRL+BREAK to end recording.",
                             app_title());
  } else {
    center_pointer();
    text_->setFocus();
    if (macros != nullptr) {
      // A recorded menu key runs its command, as it did when it was recorded.
      const QPointer<EditorWindow> self(this);
      macros->start_playback(slot, text_, [self](const QKeySequence& keys) {
        return !self.isNull() && self->run_shortcut(keys);
      });
    }
  }
  highlight_syntax();
}

}  // namespace drom::ide
