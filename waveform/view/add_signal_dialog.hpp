#pragma once
// The Add Signal dialog: offers the design's signals that the document does not show yet
// (buses with a trailing "*") and gives the caller, on each OK, the chosen name ("!" in
// front when Active Low is selected) and a bus's member count. The caller shows it again
// and again until `cancelled`; OK marks the chosen entry of the design list as shown, so it
// is not offered again.
#include <QDialog>
#include <functional>
#include <string>

#include "waveform/document/signals.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::waveview {

class AddSignalDialog : public QDialog {
 public:
  // `help` opens the help topic of F1.
  AddSignalDialog(wavedoc::cSignals& design, platform::qt::DialogService& dialogs, std::function<void()> help,
                  QWidget* parent = nullptr);

  bool cancelled = false;  // Cancel or Done: the caller ends its loop
  std::string signal;      // the chosen name, "!" in front for Active Low
  int bus_members = 0;     // 0 for a single signal, else the bus's member count

  // Rebuilds the list from the design list; the first entry is selected.
  void LoadComboBox();
  // OK: refuses an empty name and a name the (non-empty) design list does not hold, with a
  // message, and stays; otherwise sets the results and hides the dialog.
  void ok();
  // Cancel and Done (and Esc).
  void cancel();
  void reject() override { cancel(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SelectEntry(int index);

  wavedoc::cSignals& design_;
  platform::qt::DialogService& dialogs_;
  std::function<void()> help_;
  QComboBox* list_;
  QLineEdit* name_;
  QCheckBox* is_bus_;
  QLabel* bus_label_;
  QLineEdit* bus_members_;
  QRadioButton* high_;
  QRadioButton* low_;
};

inline constexpr const char* kNoSignalNameMessage = "You must provide a signal name.";
// The message for a typed name that the design's signal list does not hold.
std::string UnknownSignalMessage(const std::string& name);

}  // namespace drom::waveview
