#pragma once
// The dialogs of Find ("Find Text") and Replace ("Replace Text"): the text to find (and
// the replacement), the options, and the direction, scope and origin choices, which the
// search does not use (it always runs over the whole text from its start). OK and
// "Change All" store the settings the editor's commands read; F1 opens the help page.
#include <QDialog>

class QCheckBox;
class QComboBox;

namespace drom::ide {

class ShellCommands;

class FindDialog : public QDialog {
 public:
  // `replace` gives the Replace dialog, else the Find dialog.
  FindDialog(ShellCommands& shell, bool replace, QWidget* parent = nullptr);

  // The buttons.
  void ok();
  void change_all();
  void cancel();

  bool cancelled() const { return cancelled_; }
  bool replace_all() const { return replace_all_; }
  QString find_text() const;
  QString replace_text() const;
  // 4 for "Case sensitive", plus 2 for "Whole words only".
  int options() const;
  bool prompt() const;

 private:
  void store();

  ShellCommands& shell_;
  bool replace_;
  bool cancelled_ = false;
  bool replace_all_ = false;
  QComboBox* find_;
  QComboBox* replacement_ = nullptr;
  QCheckBox* case_;
  QCheckBox* whole_;
  QCheckBox* prompt_ = nullptr;
};

}  // namespace drom::ide
