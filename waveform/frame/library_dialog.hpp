#pragma once
// "Select Library": the device library every run hands to the kernel. "Library" chooses
// a ".dl" file; OK stores the text as it stands, Cancel keeps the old path.
#include <QDialog>
#include <string>

#include "platform/qt/dialog_service.hpp"

class QLineEdit;

namespace drom::wavoria {

class LibraryDialog : public QDialog {
 public:
  // `library` is the program's library path: the file dialog may set it to "DROM.DL"
  // when it is shorter than four characters, and OK stores the text in it.
  LibraryDialog(platform::qt::DialogService& dialogs, std::string& library, QWidget* parent = nullptr);

  QLineEdit& Library() const { return *library_edit_; }
  void ChooseLibrary();
  void OK_Click();

 private:
  platform::qt::DialogService& dialogs_;
  std::string& library_;
  QLineEdit* library_edit_;
};

}  // namespace drom::wavoria
