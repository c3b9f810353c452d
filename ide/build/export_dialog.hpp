#pragma once
// "Export Files": the outputs to produce for other tools, ticked in three frames. OK asks
// for confirmation, replaces the compiler letters by those of the ticked outputs (in a
// fixed order); the caller then runs the device-independent compilation.
#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::ide {

class ExportDialog : public QDialog {
 public:
  // `letters` are the compiler letters to replace; `help` opens a help topic. The dialog
  // is accepted when the compilation is to run (after it has closed).
  ExportDialog(platform::qt::DialogService& dialogs, std::string& letters,
               std::function<void(const QString&)> help, QWidget* parent = nullptr);

  QCheckBox* box(const QString& name) const;
  // OK: the question, then the letters and the compilation.
  void ok();
  // The letters of the ticked boxes in their fixed order.
  std::string ticked_letters() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  platform::qt::DialogService& dialogs_;
  std::string& letters_;
  std::function<void(const QString&)> help_;
};

}  // namespace drom::ide
