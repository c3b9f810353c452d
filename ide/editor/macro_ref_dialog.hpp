#pragma once
// "Insert Macro Reference": the macros a source can call (those of the library files it
// includes, then its own), one chosen, a design symbol given to each argument ("NC" for
// none), and OK leaves the call on the clipboard for the editor to paste at the caret.
#include <QDialog>
#include <vector>

#include "ide/editor/macro_library.hpp"

class QComboBox;
class QListWidget;
class QTextEdit;

namespace drom::ide {

class ShellCommands;

class MacroRefDialog : public QDialog {
 public:
  // `source` is the text of the source, `source_file` its path (the window's caption);
  // includes are looked up beside it.
  MacroRefDialog(ShellCommands& shell, const QString& source, const QString& source_file,
                 QWidget* parent = nullptr);

  // The symbols offered for the arguments.
  void set_symbols(const QStringList& symbols);
  void choose_macro(int index);
  void choose_argument(int row);
  // Gives the selected argument the text of the symbol box.
  void assign(const QString& symbol);
  void ok();
  void cancel() { reject(); }

  const std::vector<MacroDefinition>& definitions() const { return definitions_; }

 private:
  ShellCommands& shell_;
  QComboBox* macros_;
  QTextEdit* definition_;
  QListWidget* arguments_;
  QComboBox* symbols_;
  std::vector<MacroDefinition> definitions_;
};

}  // namespace drom::ide
