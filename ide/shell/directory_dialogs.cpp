/*
 * Builds two modal dialogs from plain widgets and leaves the outcome in their public members. The
 * directory dialog copies each move of the tree's current item into path at once, so after Cancel
 * path may hold a directory that was only looked at, and callers have to test cancelled. The
 * utility dialog sets program in browse and takes name from its line edit in ok, which accepts
 * only when both are filled. Its file chooser and messages go through a DialogService kept by
 * reference, which must outlive the dialog.
 */
#include "ide/shell/directory_dialogs.hpp"

#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ide/shell/app_title.hpp"
#include "ide/shell/shell_helpers.hpp"
#include "platform/qt/dialog_service.hpp"

namespace drom::ide {

SelectDirectoryDialog::SelectDirectoryDialog(const QString& preset, QWidget* parent)
    : QDialog(parent), path(preset), model_(new QFileSystemModel(this)), directories_(new QTreeView(this)) {
  setObjectName("frmSelectDirectory");
  setWindowTitle("Select Directory");
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setRootPath("/");
  directories_->setObjectName("DirList");
  directories_->setModel(model_);
  // Column 0 holds the directory's name; the size, type and date columns are hidden.
  for (int column = 1; column < model_->columnCount(); ++column) directories_->hideColumn(column);
  // Done before the connection below is made, so a preset stays in path exactly as given until the
  // user moves to another entry.
  if (!preset.isEmpty()) directories_->setCurrentIndex(model_->index(preset));
  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(directories_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { path = model_->filePath(current); });
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OK");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Cancel");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, [this] {
    cancelled = true;
    reject();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(directories_);
  layout->addLayout(buttons);
  resize(360, 320);
}

UtilityDialog::UtilityDialog(const QString& program_preset, const QString& name_preset,
                             platform::qt::DialogService& dialogs, QWidget* parent)
    : QDialog(parent),
      program(program_preset),
      name(name_preset),
      dialogs_(dialogs),
      program_edit_(new QLineEdit(program_preset, this)),
      name_edit_(new QLineEdit(name_preset, this)) {
  setObjectName("frmUtility");
  setWindowTitle("Add Utility");
  program_edit_->setObjectName("Program");
  name_edit_->setObjectName("ProgramName");
  auto* ok = new QPushButton("&OK", this);
  auto* cancel = new QPushButton("&Cancel", this);
  auto* browse_button = new QPushButton("&Browse ...", this);
  connect(ok, &QPushButton::clicked, this, &UtilityDialog::ok);
  connect(cancel, &QPushButton::clicked, this, [this] {
    cancelled = true;
    reject();
  });
  connect(browse_button, &QPushButton::clicked, this, &UtilityDialog::browse);
  auto* fields = new QFormLayout;
  fields->addRow("Program:", program_edit_);
  fields->addRow("Name:", name_edit_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(browse_button);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
}

// A cancelled or empty choice clears the program but keeps the name, so ok refuses until a program
// is chosen again. A successful choice overwrites the name too, including one typed before.
void UtilityDialog::browse() {
  platform::qt::FileChoice choice;
  choice.title = "Select Program";
  choice.filter = "Program Files (*)";
  choice.directory = "/";
  const auto chosen = dialogs_.open_file(choice);
  if (!chosen || chosen->isEmpty()) {
    program.clear();
    program_edit_->clear();
    return;
  }
  program = *chosen;
  program_edit_->setText(program);
  name = QString::fromStdString(get_base_name(program.toStdString()));
  name_edit_->setText(name);
}

void UtilityDialog::ok() {
  // Tests the member and not the line edit: text typed into the Program field does not reach
  // program.
  if (program.isEmpty()) {
    dialogs_.message("You must select a program file or Cancel to close.", app_title());
    return;
  }
  name = name_edit_->text();
  if (name.isEmpty()) {
    dialogs_.message("You must assign a name for the menu or toolbar tip or press Cancel to close.",
                     app_title());
    return;
  }
  accept();
}

}  // namespace drom::ide
