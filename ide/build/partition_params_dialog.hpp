#pragma once
// "ChipSplit Fitting Parameters": the partitioning option string on three pages (fitting
// method and limits, the files to write, the order of the solutions) and, on a fourth,
// the device types the partitioner may use, one box per device of the device library.
// Opening reads the string (the default string when it is empty, stored at once) and the
// device choice file, and builds all three parts of the string from the controls, so
// that Apply, which rebuilds only the part of the page on view, keeps the other pages'
// letters. OK rebuilds all three, stores the string and writes the device choice file.
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ide/build/partition_options.hpp"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::ide {

class PartitionParamsDialog : public QDialog {
 public:
  // `options` is the stored option string and `chipspl_dir` the partitioning directory,
  // which opening sets to <program_dir>Chipspl/; `device_names` caption the boxes.
  PartitionParamsDialog(std::string& options, std::string& chipspl_dir, const std::string& program_dir,
                        const std::vector<std::string>& device_names, platform::qt::DialogService& dialogs,
                        std::function<void()> help, QWidget* parent = nullptr);

  QTabWidget& tabs() { return *tabs_; }
  QCheckBox* box(const QString& name) const;
  QLineEdit* text(const QString& name) const;
  QRadioButton* option(const QString& name) const;
  QCheckBox* device(int index) const { return devices_.at(static_cast<std::size_t>(index)); }

  // An arrow pair: "UpDownChips", "UpDownSolutions", "UpDownProduct", "UpDownTime",
  // "UpDownCost", "UpDownPower", "UpDownDevices".
  void arrow(const QString& name, bool up);
  void apply();
  void ok();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* build_fitting_page();
  QWidget* build_files_page();
  QWidget* build_priority_page();
  QWidget* build_devices_page(const std::vector<std::string>& names);
  void load_controls(const PartitionControls& c);
  PartitionControls controls() const;
  void build_part(int page);
  std::string joined() const;
  void load_device_choice();
  void save_device_choice();

  std::string& options_;
  std::string& chipspl_dir_;
  platform::qt::DialogService& dialogs_;
  std::function<void()> help_;
  QTabWidget* tabs_;
  std::array<std::string, 3> parts_;  // fitting, files, priority
  std::array<QCheckBox*, 56> devices_{};
};

}  // namespace drom::ide
