#pragma once
// The Add Vector dialog (how many vectors to add) and the Set Bus Value dialog (a bus's
// value at one vector, in the document's display radix, and whether it drives an input or
// tests an output). Each only collects and checks its entry; OK stays open with a message
// while the entry is invalid. The calling command reads the results afterwards.
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::waveview {

class AddVectorDialog : public QDialog {
 public:
  // `help` opens the help topic of F1.
  AddVectorDialog(platform::qt::DialogService& dialogs, std::function<void()> help,
                  QWidget* parent = nullptr);
  bool cancelled = false;
  QString text() const;  // the entry ("" when empty)

  // OK: an entry of other than the digits 0 to 9 is refused; an empty entry adds nothing.
  void ok();
  void cancel();
  void reject() override { cancel(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  platform::qt::DialogService& dialogs_;
  std::function<void()> help_;
  QLineEdit* number_;
};

class SetBusDialog : public QDialog {
 public:
  // `base`: the radix the value is typed in (8, 10 or 16; others are not checked).
  SetBusDialog(int base, platform::qt::DialogService& dialogs, QWidget* parent = nullptr);
  bool cancelled = false;
  int base() const { return base_; }

  // What the caller presets: the value's text and Set Input (true) or Test Output (false).
  void SetEntry(const QString& text, std::optional<bool> drive);
  QString text() const;
  bool drive() const;  // Set Input selected

  // OK: refuses an empty entry and one that is no number of the radix or beyond 64 bits.
  void ok();
  void cancel();
  void reject() override { cancel(); }

 private:
  platform::qt::DialogService& dialogs_;
  int base_;
  QLabel* radix_;
  QLineEdit* value_;
  QRadioButton* in_;
  QRadioButton* out_;
};

inline constexpr const char* kNotNumericMessage = "The number must be numeric.";
inline constexpr const char* kNoValueMessage = "You must enter a value.";
inline constexpr const char* kBadOctalMessage = "You must enter a valid octal value.";
inline constexpr const char* kBadDecimalMessage = "You must enter a valid integral value.";
inline constexpr const char* kBadHexMessage = "You must enter a valid hexadecimal value.";
inline constexpr const char* kValueTooLargeMessage = "The value does not fit in 64 bits.";

}  // namespace drom::waveview
