/*
 * Reads the library file once, in the constructor, and shows each parsed entry as one row in
 * directory order. The parsed library stays in library_, and Done closes the window as accepted.
 */
#include "ide/build/partition_library_dialog.hpp"

#include <QFile>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

namespace drom::ide {

// chipspl_dir must end with '/', because the file name is appended to it directly.
PartitionLibraryDialog::PartitionLibraryDialog(const std::string& chipspl_dir, QWidget* parent)
    : QDialog(parent), list_(new QListWidget) {
  setObjectName("frmCspEditor");
  setWindowTitle("Chipsplit Database Editor");
  list_->setObjectName("cmbDevices");
  list_->setFont(QFont("Times New Roman"));
  auto* done = new QPushButton("Done");
  done->setObjectName("Done");
  auto* update = new QPushButton("Update");
  update->setObjectName("Update");
  update->setEnabled(false);
  auto* grid = new QGridLayout(this);
  grid->addWidget(list_, 0, 0, 3, 1);
  grid->addWidget(done, 0, 1);
  grid->addWidget(update, 1, 1);
  resize(420, 320);
  connect(done, &QPushButton::clicked, this, [this] { accept(); });

  // A missing or unreadable library lists nothing.
  QFile file(QString::fromStdString(chipspl_dir + kPartitionLibraryFile));
  if (file.open(QIODevice::ReadOnly)) library_ = read_partition_library(file.readAll().toStdString());
  for (const PartitionLibraryEntry& entry : library_.entries) {
    // Latin-1 turns each byte into one character, so a byte above 127 in a name cannot shift the
    // columns after it.
    list_->addItem(QString::fromLatin1(partition_library_line(entry)));
  }
}

}  // namespace drom::ide
