#pragma once
// The simulator and VHDL option dialogs. Each turns the stored option string into its
// controls when it opens and back into a string on OK (the VHDL dialog also on Apply, for
// the visible tab only); Cancel stores nothing. F1 opens the dialog's help topic.
#include <QDialog>
#include <functional>
#include <string>

#include "ide/build/option_letters.hpp"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace drom::ide {

using HelpCall = std::function<void(const QString&)>;

class HelpKeyDialog : public QDialog {
 public:
  HelpKeyDialog(QString topic, HelpCall help, QWidget* parent);

 protected:
  void watch_children();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString topic_;
  HelpCall help_;
};

class SimulatorDialog : public HelpKeyDialog {
 public:
  SimulatorDialog(std::string& letters, HelpCall help, QWidget* parent = nullptr);
  QCheckBox* box(const QString& name) const;
  void ok();

 private:
  std::string& letters_;
};

class VhdlDialog : public HelpKeyDialog {
 public:
  // `choice` is the dialog's state, kept by the caller between openings.
  VhdlDialog(std::string& options, VhdlChoice& choice, HelpCall help, QWidget* parent = nullptr);
  QCheckBox* box(const QString& name) const;
  QLineEdit* text(const QString& name) const;
  QRadioButton* option(const QString& name) const;
  QTabWidget& tabs() { return *tabs_; }
  // A spinner of a number box: "UpDownProduct", "UpDownAnd", "UpDownOptimization".
  void spin(const QString& spinner, bool up);
  void apply();
  void ok();

 private:
  void set_synthesis_tab();
  void set_debug_tab();
  void read_synthesis_tab();
  void read_debug_tab();

  std::string& options_;
  VhdlChoice& choice_;
  QTabWidget* tabs_;
};

}  // namespace drom::ide
