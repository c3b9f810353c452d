#pragma once
// "Design Properties": the header items of a new simulation document. "Design File ..."
// fills the fields from a design source's header statements and remembers the design's
// path without extension, which the new document belongs to.
#include <QDialog>
#include <functional>
#include <string>

#include "platform/qt/dialog_service.hpp"
#include "waveform/frame/design_header.hpp"

class QLineEdit;

namespace drom::wavoria {

class DesignDialog : public QDialog {
 public:
  DesignDialog(platform::qt::DialogService& dialogs, std::string work_dir, const std::string& organization,
               std::function<void()> help, QWidget* parent = nullptr);

  bool bCancel = false;
  std::string sNewFile;  // the chosen design without its extension; empty when none

  // The fields as they stand.
  DesignFields fields() const;
  QLineEdit* field(const char* name) const;

  void OK_Click();
  void Cancel_Click();
  void DesignFile_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void show_fields(const DesignFields& f);

  platform::qt::DialogService& dialogs_;
  std::string work_dir_;
  std::function<void()> help_;
};

}  // namespace drom::wavoria
