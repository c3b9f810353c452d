#pragma once
// "Insert Macro Definition": pick a macro library file, look at its definitions, and
// either include the whole file (one "$INCLUDE" line) or collect chosen definitions to
// insert. OK leaves the text on the clipboard (emptied when the dialog opens) for the
// editor to paste; Cancel leaves it empty. New creates a macro in a library file.
#include <QDialog>
#include <vector>

#include "ide/editor/macro_library.hpp"

class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace drom::ide {

class ShellCommands;

class MacroDefDialog : public QDialog {
 public:
  explicit MacroDefDialog(ShellCommands& shell, QWidget* parent = nullptr);

  // Lists the library files again and chooses the first.
  void load_macro_files();
  void choose_file(int index);
  void choose_macro(int row);
  void set_insert_mode(bool insert);
  // The buttons, and a double-click on a macro (its header line only).
  void add();
  void add_header(int row);
  void remove();
  void ok();
  void cancel();
  void create_new();
  // A click in the collected text selects the caret's whole line for Remove.
  void select_line_at_caret();

  const std::vector<MacroDefinition>& definitions() const { return definitions_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void disable_controls();
  bool already_added(int row) const;

  ShellCommands& shell_;
  QComboBox* files_;
  QListWidget* macros_;
  QTextEdit* definition_;
  QRadioButton* include_;
  QRadioButton* insert_;
  QTextEdit* collected_;
  QPushButton* add_;
  QPushButton* remove_;
  QPushButton* new_;
  QPushButton* ok_;
  QStringList file_names_;
  std::vector<MacroDefinition> definitions_;
};

}  // namespace drom::ide
