/*
 * Builds a macro call from the definitions a source can reach and leaves it on the clipboard. The
 * constructor reads the definitions and shows the first one; choosing a macro refills the argument
 * list, choosing an argument loads its symbol into the symbol box, and editing that box writes the
 * symbol back. The list rows, each "argument:symbol", are the only place the assignments are kept,
 * and ok() reads them from there. Signal blockers keep these steps from setting each other off.
 */
#include "ide/editor/macro_ref_dialog.hpp"

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ide/editor/macro_pane.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/shell_helpers.hpp"

namespace drom::ide {

MacroRefDialog::MacroRefDialog(ShellCommands& shell, const QString& source, const QString& source_file,
                               QWidget* parent)
    : QDialog(parent),
      shell_(shell),
      macros_(new QComboBox),
      definition_(new QTextEdit),
      arguments_(new QListWidget),
      symbols_(new QComboBox) {
  setObjectName("frmMacroRef");
  setWindowTitle("Insert Macro Reference");
  // The clipboard is emptied at the start as well as in ok(), so after a cancel it holds no call,
  // and whatever was copied before is gone.
  QGuiApplication::clipboard()->clear();
  macros_->setObjectName("cmbMacros");
  definition_->setObjectName("txtDefinition");
  definition_->setReadOnly(true);
  definition_->setFont(editor_font(shell_.state()));
  arguments_->setObjectName("lstArgs");
  symbols_->setObjectName("cmbSymbols");
  symbols_->setEditable(true);
  symbols_->setMinimumWidth(160);

  auto* choose = new QGroupBox("Select Drom Macro");
  choose->setObjectName("Frame2");
  auto* choose_layout = new QGridLayout(choose);
  choose_layout->addWidget(new QLabel("Defined Macros:"), 0, 0);
  choose_layout->addWidget(macros_, 0, 1);
  choose_layout->addWidget(definition_, 1, 0, 1, 2);
  auto* assign_box = new QGroupBox("Assign Arguments");
  assign_box->setObjectName("Frame1");
  auto* assign_layout = new QGridLayout(assign_box);
  assign_layout->addWidget(new QLabel("Argument List"), 0, 0);
  assign_layout->addWidget(arguments_, 1, 0);
  assign_layout->addWidget(new QLabel("Variable"), 0, 1);
  assign_layout->addWidget(symbols_, 1, 1, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  auto* ok_button = new QPushButton("OK");
  ok_button->setObjectName("OK");
  auto* cancel_button = new QPushButton("Cancel");
  cancel_button->setObjectName("Cancel");
  buttons->addStretch();
  buttons->addWidget(ok_button);
  buttons->addWidget(cancel_button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(choose);
  layout->addWidget(assign_box);
  layout->addLayout(buttons);

  const std::string source_dir = get_path_dir(source_file.toStdString());
  // A source path without a directory part has its includes looked up in the current directory.
  const SourceMacros found = read_source_macros(source.toLatin1().toStdString(),
                                                source_dir.empty() ? "./" : source_dir, read_macro_file);
  // A missing include is only reported; the definitions that were found are still offered.
  for (const std::string& missing : found.missing) {
    shell_.dialogs().message("Unable to locate the include file: " + QString::fromStdString(missing) +
                                 "\nMake sure the specified file is present.",
                             app_title());
  }
  // The combo box is filled in the order of definitions_, so its index is also the index into that
  // vector. Sorting or filtering one without the other would show and insert the wrong macro.
  definitions_ = found.definitions;
  for (const MacroDefinition& definition : definitions_)
    macros_->addItem(QString::fromLatin1(definition.name));
  if (definitions_.empty()) {
    shell_.dialogs().message(
        "The source file " + source_file + " contains no macro definitions.  " +
            "Drom Macros must be defined within the source file before they can be "
            "referenced.  \n\nSelect Edit-Insert Macro Definition to define a Drom macro.",
        app_title());
  } else {
    // Adding the first item already made it current, but the signals are connected only further
    // down, so the first macro has to be shown by hand.
    choose_macro(0);
  }

  connect(macros_, &QComboBox::currentIndexChanged, this, &MacroRefDialog::choose_macro);
  connect(arguments_, &QListWidget::currentRowChanged, this, &MacroRefDialog::choose_argument);
  connect(symbols_, &QComboBox::currentTextChanged, this, &MacroRefDialog::assign);
  connect(ok_button, &QPushButton::clicked, this, &MacroRefDialog::ok);
  connect(cancel_button, &QPushButton::clicked, this, &MacroRefDialog::cancel);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { shell_.show_help_keyword("Insert Macro Reference"); });
}

// Refilling the box changes its text. Without the blocker each change would reach assign() and
// overwrite the symbol of the selected argument.
void MacroRefDialog::set_symbols(const QStringList& symbols) {
  const QSignalBlocker quiet(symbols_);
  symbols_->clear();
  symbols_->addItems(symbols);
  symbols_->setCurrentIndex(-1);
}

// The range check also covers the index -1 that a combo box reports when nothing is selected.
// Choosing a macro starts every argument at "NC" again, so symbols assigned earlier are lost: the
// arguments "A B" give the rows "A:NC" and "B:NC".
void MacroRefDialog::choose_macro(int index) {
  if (index < 0 || index >= static_cast<int>(definitions_.size())) return;
  show_macro_definition(*definition_, definitions_[index]);
  const QSignalBlocker quiet(arguments_);
  arguments_->clear();
  for (const std::string& argument : macro_arguments(definitions_[index].args)) {
    arguments_->addItem(QString::fromLatin1(argument) + ":NC");
  }
}

// Shows what follows the first colon, so "A:NC" puts "NC" into the box. The blocker keeps this
// from coming back through assign() as if the user had typed it.
void MacroRefDialog::choose_argument(int row) {
  if (row < 0) return;
  const QString line = arguments_->item(row)->text();
  const QSignalBlocker quiet(symbols_);
  symbols_->setEditText(line.mid(line.indexOf(':') + 1));
}

// Keeps the row up to and including its first colon and replaces the rest: "A:NC" with the symbol
// "X1" becomes "A:X1". An emptied box leaves "A:".
void MacroRefDialog::assign(const QString& symbol) {
  QListWidgetItem* item = arguments_->currentItem();
  if (item == nullptr) return;  // no argument chosen: nothing to give the symbol to
  const QString line = item->text();
  item->setText(line.left(line.indexOf(':') + 1) + symbol);
}

// Symbols are collected in row order, which is the order of the macro's arguments: the rows "A:X1"
// and "B:NC" pass "X1" and "NC" to macro_reference. Without a macro the dialog is still accepted,
// with the clipboard left empty.
void MacroRefDialog::ok() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  const int index = macros_->currentIndex();
  if (index >= 0 && index < static_cast<int>(definitions_.size())) {
    std::vector<std::string> symbols;
    for (int row = 0; row < arguments_->count(); ++row) {
      const QString line = arguments_->item(row)->text();
      symbols.push_back(line.mid(line.indexOf(':') + 1).toLatin1().toStdString());
    }
    clipboard->setText(QString::fromLatin1(macro_reference(definitions_[index].name, symbols)));
  }
  accept();
}

}  // namespace drom::ide
