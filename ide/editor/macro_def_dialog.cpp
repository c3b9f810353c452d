/*
 * Shows the macro library files and their definitions and leaves the user's choice on the
 * clipboard. choose_file reads a file through MacroReader into definitions_ and fills the list;
 * choose_macro displays one of them, and add or add_header appends it to the collected text.
 * Positions in the file box index file_names_ and rows in the macro list index definitions_, so
 * each list must be refilled together with its vector. In include mode ok() uses the file name, in
 * insert mode the collected text.
 */
#include "ide/editor/macro_def_dialog.hpp"

#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ide/editor/document_text.hpp"
#include "ide/editor/macro_create_dialog.hpp"
#include "ide/editor/macro_pane.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"

namespace drom::ide {
namespace {

QPushButton* button(const QString& caption, const QString& name, const QString& tip = {}) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  b->setToolTip(tip);
  return b;
}

void set_background(QTextEdit& edit, const QColor& color) {
  QPalette palette = edit.palette();
  palette.setColor(QPalette::Base, color);
  edit.setPalette(palette);
}

}  // namespace

MacroDefDialog::MacroDefDialog(ShellCommands& shell, QWidget* parent)
    : QDialog(parent),
      shell_(shell),
      files_(new QComboBox),
      macros_(new QListWidget),
      definition_(new QTextEdit),
      include_(new QRadioButton("Include the selected macro file in the source file.")),
      insert_(new QRadioButton("Insert the selected macro definitions into the source file.")),
      collected_(new QTextEdit),
      add_(button("&Add", "Add", "Add the currently selected macro to the Selected Macros list.")),
      remove_(button("&Remove", "Remove", "Remove the currently selected macro")),
      new_(button("&New ...", "New", "Create a new macro.")),
      ok_(button("OK", "OK")) {
  setObjectName("frmMacroDef");
  setWindowTitle("Insert Macro Definition");
  QGuiApplication::clipboard()->clear();

  files_->setObjectName("cmbFiles");
  files_->setToolTip("Available macro file. Must be included in the source file");
  macros_->setObjectName("lstMacros");
  definition_->setObjectName("txtDefinition");
  definition_->setReadOnly(true);
  definition_->setFont(editor_font(shell_.state()));
  include_->setObjectName("optIncludeFile");
  insert_->setObjectName("optInsertMacro");
  collected_->setObjectName("txtMacros");
  collected_->setAcceptRichText(false);
  // A text edit receives its mouse events through its viewport, so a filter on the edit itself
  // would not see the clicks.
  collected_->viewport()->installEventFilter(this);

  auto* selection = new QGroupBox("Macro Selection");
  selection->setObjectName("Frame2");
  auto* grid = new QGridLayout(selection);
  grid->addWidget(files_, 0, 0);
  grid->addWidget(new QLabel("File/Name"), 1, 0);
  grid->addWidget(macros_, 2, 0);
  grid->addWidget(new QLabel("Definition"), 1, 1);
  grid->addWidget(definition_, 2, 1);
  auto* options = new QGroupBox("Options");
  options->setObjectName("Frame1");
  auto* option_layout = new QVBoxLayout(options);
  option_layout->addWidget(include_);
  option_layout->addWidget(insert_);
  auto* chosen = new QGroupBox("Selected Macros");
  chosen->setObjectName("Frame3");
  auto* chosen_layout = new QVBoxLayout(chosen);
  chosen_layout->addWidget(collected_);
  auto* buttons = new QHBoxLayout;
  auto* cancel_button = button("Cancel", "Cancel");
  for (QPushButton* b : {add_, remove_, new_, ok_, cancel_button}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(selection);
  layout->addWidget(options);
  layout->addWidget(chosen);
  layout->addLayout(buttons);

  connect(files_, &QComboBox::currentIndexChanged, this, &MacroDefDialog::choose_file);
  connect(macros_, &QListWidget::currentRowChanged, this, &MacroDefDialog::choose_macro);
  connect(macros_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { add_header(macros_->row(item)); });
  // These listen to clicked, which setChecked does not emit, so set_insert_mode can set the
  // buttons without being called again.
  connect(include_, &QRadioButton::clicked, this, [this] { set_insert_mode(false); });
  connect(insert_, &QRadioButton::clicked, this, [this] { set_insert_mode(true); });
  connect(add_, &QPushButton::clicked, this, &MacroDefDialog::add);
  connect(remove_, &QPushButton::clicked, this, &MacroDefDialog::remove);
  connect(new_, &QPushButton::clicked, this, &MacroDefDialog::create_new);
  connect(ok_, &QPushButton::clicked, this, &MacroDefDialog::ok);
  connect(cancel_button, &QPushButton::clicked, this, &MacroDefDialog::cancel);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { shell_.show_help_keyword("Insert Macro Definition"); });

  // The mode is set before the checks below, because these may return early and the buttons should
  // agree with the mode in that case too.
  set_insert_mode(false);
  const QString directory = macro_directory(shell_.state());
  if (!QFileInfo(directory).isDir()) {
    shell_.dialogs().message("The Macro directory could not be found, unable to load macro files.",
                             app_title());
    disable_controls();
    return;
  }
  if (macro_files(directory).isEmpty()) {
    // chopped(1) drops the separator the directory name ends with.
    shell_.dialogs().message("No macro files found in " + directory.chopped(1), app_title());
    disable_controls();
    return;
  }
  load_macro_files();
  remove_->setEnabled(false);
}

void MacroDefDialog::disable_controls() {
  for (QWidget* w : findChildren<QWidget*>()) {
    // Only the dialog's direct children are disabled by hand, since a disabled group box takes the
    // widgets inside it along. Cancel is recognised by its object name, so renaming it would leave
    // no enabled button.
    if (w->objectName() != "Cancel" && w->parentWidget() == this) w->setEnabled(false);
  }
}

void MacroDefDialog::load_macro_files() {
  file_names_ = macro_files(macro_directory(shell_.state()));
  // Clearing and filling the box would emit currentIndexChanged for passing states. With the
  // signals held back, choose_file runs once, from the call at the end, and with -1 it empties the
  // lists when there are no files.
  const QSignalBlocker quiet(files_);
  files_->clear();
  for (const QString& name : file_names_) files_->addItem(macro_file_title(name));
  files_->setCurrentIndex(file_names_.isEmpty() ? -1 : 0);
  choose_file(files_->currentIndex());
}

void MacroDefDialog::choose_file(int index) {
  definitions_.clear();
  {
    // While the list is cleared, a row change must not reach choose_macro. The definition view is
    // emptied separately below, so an index out of range or a file that can't be read leaves
    // everything blank.
    const QSignalBlocker quiet(macros_);
    macros_->clear();
  }
  definition_->clear();
  if (index >= 0 && index < file_names_.size()) {
    std::string text;
    if (read_macro_file((macro_directory(shell_.state()) + file_names_[index]).toStdString(), text)) {
      MacroReader reader;
      reader.read_text(text);
      definitions_ = reader.definitions();
    }
    const QSignalBlocker quiet(macros_);
    for (const MacroDefinition& definition : definitions_)
      macros_->addItem(QString::fromLatin1(definition.name));
  }
  if (!definitions_.empty()) {
    macros_->setCurrentRow(0);
    // Called directly as well, so the first definition is shown whether or not setCurrentRow
    // reports a change.
    choose_macro(0);
  }
  // Remove deletes whatever is selected in the collected text, so choosing elsewhere drops that
  // selection and turns the button off. textCursor() returns a copy, which has to be set back to
  // take effect.
  QTextCursor caret = collected_->textCursor();
  caret.clearSelection();
  collected_->setTextCursor(caret);
  remove_->setEnabled(false);
}

void MacroDefDialog::choose_macro(int row) {
  // The list reports row -1 when it has no current item.
  if (row < 0 || row >= static_cast<int>(definitions_.size())) return;
  show_macro_definition(*definition_, definitions_[row]);
  QTextCursor caret = collected_->textCursor();
  caret.clearSelection();
  collected_->setTextCursor(caret);
  remove_->setEnabled(false);
}

void MacroDefDialog::set_insert_mode(bool insert) {
  insert_->setChecked(insert);
  include_->setChecked(!insert);
  // In include mode Add is off and the collected text turns grey, as ok() does not use it then.
  // The field itself stays editable, and a double-click on a macro still adds its header.
  add_->setEnabled(insert);
  set_background(*collected_, insert ? QColor(255, 255, 255) : QColor(192, 192, 192));
}

bool MacroDefDialog::already_added(int row) const {
  // The row must be valid here; add and add_header test its range first and rely on || to stop
  // before this call.
  return document_text(*collected_->document()).contains(QString::fromLatin1(definitions_[row].name));
}

void MacroDefDialog::add() {
  const int row = macros_->currentRow();
  if (row < 0 || row >= static_cast<int>(definitions_.size()) || already_added(row)) return;
  // A cursor of its own puts the text at the end of the document, wherever the user's caret
  // stands.
  QTextCursor end(collected_->document());
  end.movePosition(QTextCursor::End);
  // The definition text already ends with a line feed after "$MEND", so this adds a line holding
  // one blank as a divider.
  end.insertText(QString::fromLatin1(macro_definition_text(definitions_[row])) + " \n");
}

void MacroDefDialog::add_header(int row) {
  if (row < 0 || row >= static_cast<int>(definitions_.size()) || already_added(row)) return;
  const MacroDefinition& d = definitions_[row];
  QTextCursor end(collected_->document());
  end.movePosition(QTextCursor::End);
  end.insertText(QString::fromLatin1("$MACRO " + d.name + " " + d.args + " \n"));
}

void MacroDefDialog::select_line_at_caret() {
  QTextCursor cursor = collected_->textCursor();
  const QTextBlock line = cursor.block();
  cursor.setPosition(line.position());
  // The line with its line end, when it has one.
  const int end = std::min(line.position() + line.length(), collected_->document()->characterCount() - 1);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  collected_->setTextCursor(cursor);
  remove_->setEnabled(true);
}

bool MacroDefDialog::eventFilter(QObject* watched, QEvent* event) {
  // The press has placed the caret by the time the button is released, so the line under the click
  // is the one selected. The event is passed on afterwards, so the edit still handles it.
  if (watched == collected_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    select_line_at_caret();
  }
  return QDialog::eventFilter(watched, event);
}

void MacroDefDialog::remove() {
  // The cursor is a copy, but it edits the document it belongs to. With the line gone nothing is
  // selected, so Remove waits for the next click.
  collected_->textCursor().removeSelectedText();
  remove_->setEnabled(false);
}

void MacroDefDialog::ok() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Cleared first, so that include mode without a valid file leaves the clipboard empty and not
  // with older contents. With "math.mac" chosen it holds "$INCLUDE math.mac" and a line feed.
  clipboard->clear();
  if (include_->isChecked()) {
    const int index = files_->currentIndex();
    if (index >= 0 && index < file_names_.size()) clipboard->setText("$INCLUDE " + file_names_[index] + "\n");
  } else {
    clipboard->setText(document_text(*collected_->document()) + "\n");
  }
  accept();
}

void MacroDefDialog::cancel() { reject(); }

void MacroDefDialog::create_new() {
  create_macro(shell_, this);
  // create_macro returns when its dialog has closed, so a file made there is listed now. The
  // choice goes back to the first file even after a cancel, while the collected text is kept.
  load_macro_files();
}

}  // namespace drom::ide
