#pragma once
// The explanation of one numbered message ("Compile Message"): code, title, level,
// description and advice in read-only boxes. F1 opens the help topic "Errors".
#include <QDialog>
#include <functional>

#include "ide/build/error_messages.hpp"

namespace drom::ide {

class ErrorDialog : public QDialog {
 public:
  ErrorDialog(const QString& code, const ErrorMessageEntry& entry, std::function<void(const QString&)> help,
              QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const QString&)> help_;
};

}  // namespace drom::ide
