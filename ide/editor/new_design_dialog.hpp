#pragma once
// "Design Properties": the header of a new design and the numbers of its input pins,
// output pins and pin nodes. OK opens a new editor window named "<WorkDir>/<name>.pld"
// holding the header statements and one empty declaration line per signal; with no
// design current, the new one becomes the current design. Nothing is saved: the window's
// first save asks before it replaces a file of that name.
#include <QDialog>

class QLineEdit;

namespace drom::ide {

class EditorWindow;
class ShellCommands;

class NewDesignDialog : public QDialog {
 public:
  explicit NewDesignDialog(ShellCommands& shell, QWidget* parent = nullptr);

  void ok();
  void cancel();
  bool cancelled() const { return cancelled_; }
  // The window OK opened, none before.
  EditorWindow* window() const { return window_; }

 private:
  QLineEdit* field(const char* name) const;
  void write_template(int inputs, int outputs, int nodes);

  ShellCommands& shell_;
  bool cancelled_ = false;
  EditorWindow* window_ = nullptr;
};

// File, New, Design File (`project` false) and File, New, Project (`project` true: the
// current design is given up first and a cancel is seen in the result). False when
// cancelled.
bool new_design(ShellCommands& shell, QWidget* parent, bool project);

}  // namespace drom::ide
