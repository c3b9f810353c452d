/*
 * Asks for a new design's header and pin counts, then fills a fresh editor window with the
 * template made from them. ok() checks the name, asks the three counts, makes the design current
 * if there is none, opens the window and hands over to write_template(), which needs that window.
 * The edit fields are found by object name through one table, which also fixes the order in which
 * their values go into the header.
 */
#include "ide/editor/new_design_dialog.hpp"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ide/editor/design_template.hpp"
#include "ide/editor/editor_window.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"

namespace drom::ide {
namespace {

// `name` becomes the edit's object name and is the key field() looks it up by; `label` is only
// shown.
struct Field {
  const char* name;
  const char* label;
};
// The order is shared with the values array in write_template(), so a row added or moved here
// needs the same change there.
constexpr Field kFields[] = {
    {"ProjectName", "Name:"},  {"PartNo", "PartNo:"},     {"ProjDate", "Date:"},
    {"Revision", "Revision:"}, {"Designer", "Designer:"}, {"Company", "Company:"},
    {"Assembly", "Assembly:"}, {"Location", "Location:"}, {"Device", "Device:"},
};

}  // namespace

NewDesignDialog::NewDesignDialog(ShellCommands& shell, QWidget* parent) : QDialog(parent), shell_(shell) {
  setObjectName("frmNewDesign");
  setWindowTitle("Design Properties");
  auto* form = new QFormLayout;
  for (const Field& f : kFields) {
    // The dialog is given as parent at once, since the form layout is attached to it only later
    // and field() searches the dialog's children before that.
    auto* edit = new QLineEdit(this);
    edit->setObjectName(f.name);
    form->addRow(f.label, edit);
  }
  field("ProjectName")->setText("Name");
  field("PartNo")->setText("00");
  field("ProjDate")->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
  field("Revision")->setText("01");
  field("Designer")->setText("Engineer");
  field("Company")->setText(QString::fromStdString(shell_.state().settings.company));
  field("Assembly")->setText("None");
  field("Location")->setText("None");
  field("Device")->setText("virtual");
  auto* buttons = new QHBoxLayout;
  auto* ok_button = new QPushButton("OK");
  ok_button->setObjectName("OK");
  ok_button->setDefault(true);
  auto* cancel_button = new QPushButton("Cancel");
  cancel_button->setObjectName("Cancel");
  buttons->addStretch();
  buttons->addWidget(ok_button);
  buttons->addWidget(cancel_button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(ok_button, &QPushButton::clicked, this, &NewDesignDialog::ok);
  connect(cancel_button, &QPushButton::clicked, this, &NewDesignDialog::cancel);
}

// Gives null for a name that is not in kFields; the callers use the result unchecked.
QLineEdit* NewDesignDialog::field(const char* name) const { return findChild<QLineEdit*>(name); }

// A bad name is reported and leaves the dialog open, before any question is asked or state is
// changed.
void NewDesignDialog::ok() {
  const QString name = field("ProjectName")->text();
  if (const auto problem = design_name_problem(name.toStdString())) {
    shell_.dialogs().message(QString::fromStdString(*problem), app_title());
    return;
  }
  // A cancelled question counts as 0 and does not stop the command.
  const auto count = [this](const char* question, const char* title) {
    const auto answer = shell_.dialogs().input(question, title, "0");
    return answer ? leading_count(answer->toStdString()) : 0;
  };
  const int inputs = count("How many input pins are there", "INPUT PINS");
  const int outputs = count("How many output pins are there", "OUTPUT PINS");
  const int nodes = count("How many pinnodess are there", "PINNODES");
  IdeState& state = shell_.state();
  // A design that is already current stays so; the new one then only gets its window. The base
  // path carries no extension.
  if (state.design_base.empty()) {
    state.design_base = QDir(QString::fromStdString(state.settings.work_dir)).filePath(name).toStdString();
    shell_.refresh_project_tree();
  }
  window_ = shell_.open_document();
  write_template(inputs, outputs, nodes);
  accept();
}

void NewDesignDialog::cancel() {
  cancelled_ = true;
  reject();
}

void NewDesignDialog::write_template(int inputs, int outputs, int nodes) {
  IdeState& state = shell_.state();
  // With no work directory set, the file is placed in the current directory.
  const QString work_dir =
      state.settings.work_dir.empty() ? QDir::currentPath() : QString::fromStdString(state.settings.work_dir);
  const QString path = QDir(work_dir).filePath(field("ProjectName")->text() + ".pld");
  window_->setWindowTitle(path);
  window_->set_source_file(path);
  // The design's file may be there already: the first save must not silently replace it.
  window_->set_confirm_replace(QFileInfo::exists(path));
  DesignHeader header;
  // Matched with kFields by index: values[1] is part_no and takes the text of "PartNo".
  std::string* values[] = {&header.name,     &header.part_no,  &header.date,
                           &header.revision, &header.designer, &header.company,
                           &header.assembly, &header.location, &header.device};
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    *values[i] = field(kFields[i].name)->text().toLatin1().toStdString();
  }
  QTextEdit& text = window_->text_control();
  text.setUpdatesEnabled(false);
  QTextCursor end(text.document());
  end.movePosition(QTextCursor::End);
  end.insertText(QString::fromLatin1(design_template(header, inputs, outputs, nodes)));
  text.setUpdatesEnabled(true);
  // Highlighting comes after the insertion, as it works on the text now in the window.
  window_->highlight_syntax();
  window_->raise();
  window_->setFocus();
  shell_.add_recent(path);
}

// For a project, design_base is cleared before the dialog runs so that ok() makes the new design
// the current one. A cancel does not bring the closed project back.
bool new_design(ShellCommands& shell, QWidget* parent, bool project) {
  if (project) {
    shell.close_project();
    shell.state().design_base.clear();
  }
  NewDesignDialog dialog(shell, parent);
  dialog.exec();
  // Both tests are needed to tell how the dialog ended: Escape goes to reject() without passing
  // through cancel(), so cancelled() stays false and only the result shows it.
  return !dialog.cancelled() && dialog.result() == QDialog::Accepted;
}

}  // namespace drom::ide
