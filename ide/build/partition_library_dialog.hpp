#pragma once
// "Chipsplit Database Editor": lists the partition library "cslib.db" of the
// partitioning directory, one line an entry (name, third and second value). Nothing in
// the window changes an entry, so Update has nothing to write and stays disabled: the
// file is only ever read.
#include <QDialog>
#include <string>

#include "ide/build/partition_library.hpp"

class QListWidget;

namespace drom::ide {

class PartitionLibraryDialog : public QDialog {
 public:
  explicit PartitionLibraryDialog(const std::string& chipspl_dir, QWidget* parent = nullptr);
  QListWidget& list() { return *list_; }
  const PartitionLibrary& library() const { return library_; }

 private:
  PartitionLibrary library_;
  QListWidget* list_;
};

}  // namespace drom::ide
