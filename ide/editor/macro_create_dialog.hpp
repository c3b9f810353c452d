#pragma once
// Creating a text macro: the name, the number of arguments and their names are asked in
// input boxes, then "Create Drom Macro" shows a skeleton definition to complete and the
// library file to append it to (an existing one, or a new one named on OK).
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QTextEdit;

namespace drom::ide {

class ShellCommands;

// The macro's name and argument names as the input boxes gave them; nothing when one of
// them was left empty or cancelled.
struct NewMacro {
  std::string name;
  std::vector<std::string> arguments;
};
std::optional<NewMacro> ask_new_macro(ShellCommands& shell);

// The whole flow: the questions, then the dialog, modal to `parent`.
void create_macro(ShellCommands& shell, QWidget* parent);

class MacroCreateDialog : public QDialog {
 public:
  MacroCreateDialog(ShellCommands& shell, const NewMacro& macro, QWidget* parent = nullptr);

  void ok();
  void cancel() { reject(); }
  QTextEdit& text() { return *text_; }
  QComboBox& files() { return *files_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Colours "$MACRO", the argument list and "$MEND" and puts the caret on the first body
  // line, once, when the dialog is first shown with syntax colouring on.
  void colour_skeleton();

  ShellCommands& shell_;
  QComboBox* files_;
  QTextEdit* text_;
  QStringList file_names_;
  bool painted_ = false;
};

}  // namespace drom::ide
