#pragma once
// "Device Selection": the catalogue narrowed by manufacturer and package, the chosen
// device's mnemonic and information page, and "Device In File" for the design's own
// device statement. OK stores the mnemonic (or "&") in the device name.
#include <QDialog>
#include <string>

#include "ide/build/device_catalogue.hpp"

class QCheckBox;
class QListWidget;
class QLineEdit;
class QPlainTextEdit;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::ide {

class DevicesDialog : public QDialog {
 public:
  DevicesDialog(std::string& device_name, const std::string& shared_dir, platform::qt::DialogService& dialogs,
                QWidget* parent = nullptr);
  ~DevicesDialog() override;

  QListWidget& manufacturers() { return *manufacturers_; }
  QListWidget& packages() { return *packages_; }
  QListWidget& devices() { return *devices_; }
  QLineEdit& mnemonic() { return *mnemonic_; }
  QPlainTextEdit& info() { return *info_; }
  QCheckBox& in_file() { return *in_file_; }
  void ok();

 private:
  void fill(QListWidget& list, const std::vector<CatalogueRow>& rows, const char* name, const char* key);
  void fill_devices();
  void show_device();

  std::string& device_name_;
  DeviceCatalogue catalogue_;
  QListWidget* manufacturers_;
  QListWidget* packages_;
  QListWidget* devices_;
  QLineEdit* mnemonic_;
  QPlainTextEdit* info_;
  QCheckBox* in_file_;
};

}  // namespace drom::ide
