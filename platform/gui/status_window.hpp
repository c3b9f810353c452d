#pragma once
// The status window of one run ("Compilation Results"): the kernels' status, information
// and counters arrive as window messages to its id in the platform's window table, sent
// from inside the kernel call; each label repaints at once. OK ends the window.
#include <QDialog>

#include "platform/window_messages.hpp"

class QLabel;
class QPushButton;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::gui {

class StatusWindow : public QDialog {
 public:
  // `title` heads the message boxes the kernels ask for (message 384): the program's title.
  StatusWindow(platform::qt::DialogService& dialogs, QWidget* parent = nullptr, QString title = {});
  ~StatusWindow() override;

  // The id the kernels send to: the run number and the notify window of the run record.
  platform::WindowId id() const { return id_; }
  QString status() const;
  QString info() const;
  QString errors() const;
  QString warnings() const;
  QPushButton& ok_button() { return *ok_; }

  // The kernel's entry has returned `result`. A failed run whose kernel announced no error
  // ended on a fatal message that the simulator engines do not count (they print it and
  // stop): the window counts that message as the run's one error.
  void kernel_returned(std::int32_t result);

  // What the window does with one message; 0 for every message.
  std::intptr_t receive(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

 private:
  void count_one(QLabel* label);

  platform::qt::DialogService& dialogs_;
  QString title_;
  QLabel* status_;
  QLabel* info_;
  QLabel* errors_;
  QLabel* warnings_;
  QPushButton* ok_;
  platform::WindowId id_ = 0;
};

}  // namespace drom::gui
