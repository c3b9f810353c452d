#pragma once
// Two small dialogs of the preferences: the choice of a directory, and the entry of one
// user-defined tool of the Utilities menu (its program, chosen with Browse, and the name
// its menu entry and toolbar tip show). The callers preset the public values, show the
// dialog modally and read the values afterwards.
#include <QDialog>
#include <QString>

class QLineEdit;
class QTreeView;
class QFileSystemModel;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::ide {

class SelectDirectoryDialog : public QDialog {
 public:
  explicit SelectDirectoryDialog(const QString& preset, QWidget* parent = nullptr);
  QString path;  // the chosen directory; the preset when the list was not used
  bool cancelled = false;

 private:
  QFileSystemModel* model_;
  QTreeView* directories_;
};

class UtilityDialog : public QDialog {
 public:
  UtilityDialog(const QString& program, const QString& name, platform::qt::DialogService& dialogs,
                QWidget* parent = nullptr);
  QString program;  // only a program chosen with Browse (or preset) counts
  QString name;
  bool cancelled = false;

  void browse();
  // OK: stays open with a message while the program or the name is missing.
  void ok();

 private:
  platform::qt::DialogService& dialogs_;
  QLineEdit* program_edit_;
  QLineEdit* name_edit_;
};

}  // namespace drom::ide
