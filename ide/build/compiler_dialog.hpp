#pragma once
// "Compiler Options": the compiler letters as check boxes on four tabs and the
// minimization level as five option buttons, with the device library path on a fifth
// tab. The flags live in a CompilerChoice the caller keeps between openings.
#include <string>

#include "ide/build/option_dialogs.hpp"

namespace drom::platform::qt {
class DialogService;
}

namespace drom::ide {

class CompilerDialog : public HelpKeyDialog {
 public:
  CompilerDialog(std::string& letters, std::string& library, const std::string& work_dir, CompilerChoice& choice,
                 platform::qt::DialogService& dialogs, HelpCall help, QWidget* parent = nullptr);
  QCheckBox* box(const QString& name) const;
  QRadioButton* level_button(int level) const;
  QLineEdit& library_text() { return *library_text_; }
  QTabWidget& tabs() { return *tabs_; }
  void apply();
  void ok();
  void choose_library();

 private:
  void set_all_tabs();
  void read_tab(int tab);

  std::string& letters_;
  std::string& library_;
  std::string work_dir_;
  CompilerChoice& choice_;
  platform::qt::DialogService& dialogs_;
  QTabWidget* tabs_;
  QLineEdit* library_text_;
};

}  // namespace drom::ide
