/*
 * Lets the user type or choose a library path and writes it to the caller's string through
 * library_, a reference that must outlive the dialog. ChooseLibrary only fills the edit field;
 * OK_Click copies that field to the string.
 */
#include "waveform/frame/library_dialog.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace drom::wavoria {

LibraryDialog::LibraryDialog(platform::qt::DialogService& dialogs, std::string& library, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), library_(library) {
  setObjectName("frmLibrary");
  setWindowTitle("Select Library");
  library_edit_ = new QLineEdit(QString::fromStdString(library_), this);
  library_edit_->setObjectName("Library");
  library_edit_->setMinimumWidth(360);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(library_edit_);
  auto* buttons = new QHBoxLayout;
  const auto button = [&](const char* name, const char* caption, auto handler) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Keeps Enter in the edit field from pressing one of the buttons.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    buttons->addWidget(b);
  };
  button("ChooseLibrary", "Library", [this] { ChooseLibrary(); });
  button("OK", "OK", [this] { OK_Click(); });
  button("Cancel", "Cancel", [this] { reject(); });
  layout->addLayout(buttons);
}

void LibraryDialog::ChooseLibrary() {
  // Changes the caller's string itself, so the default remains even if the choice is then
  // cancelled.
  if (library_.size() < 4) library_ = "DROM.DL";
  platform::qt::FileChoice choice;
  choice.title = QStringLiteral("Select Library File");
  choice.file_name = QString::fromStdString(library_);
  choice.filter = QStringLiteral("Library Files (*.dl)");
  choice.default_suffix = QStringLiteral("dl");
  const auto name = dialogs_.open_file(choice);
  // A cancelled choice leaves the edit field as it was.
  if (!name) return;
  library_edit_->setText(*name);
}

void LibraryDialog::OK_Click() {
  // The text is stored unchecked, even when empty.
  library_ = library_edit_->text().toStdString();
  accept();
}

}  // namespace drom::wavoria
