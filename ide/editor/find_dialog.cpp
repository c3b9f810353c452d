/*
 * Builds one dialog in two shapes, Find and Replace, and turns its widgets into the search
 * settings kept in the shell's state. The constructor makes the fields and connects the buttons;
 * the widgets only Replace has stay null in the Find shape, so the getters that read them test for
 * null first. OK and Change All both go through the same storing step before they close the
 * dialog, while Cancel closes it and leaves the stored settings as they were.
 */
#include "ide/editor/find_dialog.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ide/editor/shell_commands.hpp"
#include "ide/editor/text_search.hpp"

namespace drom::ide {
namespace {

// Radio buttons with the same parent exclude each other, so each pair needs a group box of its
// own: choosing a direction then leaves scope and origin alone. The first button starts checked,
// so a pair is never without a choice.
QGroupBox* choice(const QString& title, const QString& first, const QString& first_name,
                  const QString& second, const QString& second_name) {
  auto* box = new QGroupBox(title);
  auto* layout = new QVBoxLayout(box);
  auto* a = new QRadioButton(first);
  a->setObjectName(first_name);
  a->setChecked(true);
  auto* b = new QRadioButton(second);
  b->setObjectName(second_name);
  layout->addWidget(a);
  layout->addWidget(b);
  return box;
}

QComboBox* text_box(const QString& name) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  box->setEditable(true);
  box->setMinimumWidth(260);
  return box;
}

}  // namespace

// The widgets are made without a parent. Adding their layouts to the dialog's layout makes the
// dialog their owner, which deletes them with itself.
FindDialog::FindDialog(ShellCommands& shell, bool replace, QWidget* parent)
    : QDialog(parent), shell_(shell), replace_(replace), find_(text_box("Combo1")) {
  setObjectName(replace ? "frmReplace" : "frmFindText");
  setWindowTitle(replace ? "Replace Text" : "Find Text");
  auto* layout = new QVBoxLayout(this);
  auto* texts = new QGridLayout;
  texts->addWidget(new QLabel("Text to find:"), 0, 0);
  texts->addWidget(find_, 0, 1);
  if (replace) {
    replacement_ = text_box("Combo2");
    texts->addWidget(new QLabel("Replace with:"), 1, 0);
    texts->addWidget(replacement_, 1, 1);
  }
  layout->addLayout(texts);

  auto* options = new QGroupBox("Options:");
  auto* option_layout = new QVBoxLayout(options);
  case_ = new QCheckBox("Case sensitive");
  case_->setObjectName("chkCase");
  whole_ = new QCheckBox("Whole words only");
  whole_->setObjectName("chkWhole");
  auto* regular = new QCheckBox("Regular expression");
  regular->setObjectName("chkRegular");
  option_layout->addWidget(case_);
  option_layout->addWidget(whole_);
  option_layout->addWidget(regular);
  if (replace) {
    prompt_ = new QCheckBox("Prompt on replace");
    prompt_->setObjectName("chkPrompt");
    option_layout->addWidget(prompt_);
  }
  auto* choices = new QGridLayout;
  choices->addWidget(options, 0, 0);
  choices->addWidget(choice("Direction:", "Forward", "optForward", "Backward", "optBackward"), 0, 1);
  choices->addWidget(choice("Scope:", "Global", "optGlobal", "Selected text", "optSelected"), 1, 0);
  choices->addWidget(choice("Origin:", "From cursor", "optCursor", "Entire scope", "optScope"), 1, 1);
  layout->addLayout(choices);

  auto* buttons = new QHBoxLayout;
  auto* ok_button = new QPushButton("OK");
  ok_button->setObjectName("OK");
  ok_button->setDefault(true);
  connect(ok_button, &QPushButton::clicked, this, &FindDialog::ok);
  buttons->addWidget(ok_button);
  if (replace) {
    auto* all = new QPushButton("Change &All");
    all->setObjectName("ChangeAll");
    connect(all, &QPushButton::clicked, this, &FindDialog::change_all);
    buttons->addWidget(all);
  }
  auto* cancel_button = new QPushButton("Cancel");
  cancel_button->setObjectName("Cancel");
  connect(cancel_button, &QPushButton::clicked, this, &FindDialog::cancel);
  buttons->addWidget(cancel_button);
  layout->addLayout(buttons);

  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] {
    if (replace_) {
      shell_.show_help_keyword("Replace");
    } else {
      shell_.show_help_keyword("Find");
    }
  });
}

QString FindDialog::find_text() const { return find_->currentText(); }

QString FindDialog::replace_text() const {
  return replacement_ != nullptr ? replacement_->currentText() : QString();
}

// The two values are separate bits, so the sum keeps both answers: case sensitive with whole words
// gives 4 + 2 = 6, neither gives 0.
int FindDialog::options() const {
  return (case_->isChecked() ? kFindMatchCase : 0) + (whole_->isChecked() ? kFindWholeWord : 0);
}

bool FindDialog::prompt() const { return prompt_ != nullptr && prompt_->isChecked(); }

// The Find shape leaves the stored replacement and prompt setting untouched, so they survive a
// Find made between two Replaces. The texts are stored as Latin-1 bytes.
void FindDialog::store() {
  IdeState& state = shell_.state();
  state.find_string = find_text().toLatin1().toStdString();
  state.find_options = options();
  if (replace_) {
    state.replace_string = replace_text().toLatin1().toStdString();
    state.prompt_on_replace = prompt();
  }
}

void FindDialog::ok() {
  store();
  accept();
}

// Closes with the same accepted result as OK, so the flag is what tells the caller the two apart.
// It is set before the dialog closes.
void FindDialog::change_all() {
  store();
  replace_all_ = true;
  accept();
}

void FindDialog::cancel() {
  cancelled_ = true;
  reject();
}

}  // namespace drom::ide
