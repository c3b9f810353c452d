/*
 * Builds a dialog of four captioned rows and a disabled OK button, then registers a callback that
 * passes window messages to receive(). The counters live in their labels: the number is read back
 * from the text and raised by one. After the kernel call, kernel_returned() reconciles the error
 * count with the result. No method here enables OK; that is left to the holder through
 * ok_button().
 */
#include "platform/gui/status_window.hpp"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/dialog_service.hpp"

namespace drom::gui {

namespace {

// The integer carries a pointer to Latin-1 text, which is copied into the QString, so the sender's
// buffer need only last for the call; null gives an empty string.
QString text_of(std::uintptr_t pointer) {
  const char* text = reinterpret_cast<const char*>(pointer);
  return text == nullptr ? QString() : QString::fromLatin1(text);
}

QLabel* add_row(QGridLayout* grid, int row, const QString& caption, const QString& name,
                const QString& text) {
  grid->addWidget(new QLabel(caption), row, 0);
  auto* label = new QLabel(text);
  label->setObjectName(name);
  label->setMinimumWidth(260);
  grid->addWidget(label, row, 1);
  return label;
}

}  // namespace

StatusWindow::StatusWindow(platform::qt::DialogService& dialogs, QWidget* parent, QString title)
    : QDialog(parent),
      dialogs_(dialogs),
      title_(title.isEmpty() ? QGuiApplication::applicationDisplayName() : std::move(title)) {
  setObjectName("frmStatus");
  setWindowTitle("Compilation Results");
  auto* grid = new QGridLayout(this);
  status_ = add_row(grid, 0, "Status:", "lblStatus", "Initializing");
  info_ = add_row(grid, 1, "Information:", "lblInfo", "");
  errors_ = add_row(grid, 2, "Errors:", "lblErrors", "0");
  warnings_ = add_row(grid, 3, "Warnings:", "lblWarnings", "0");
  ok_ = new QPushButton("OK");
  ok_->setObjectName("OK");
  ok_->setEnabled(false);
  grid->addWidget(ok_, 4, 1, Qt::AlignRight);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  // Registered last, since receive() writes to the labels created above.
  id_ = platform::register_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    return receive(message, wparam, lparam);
  });
}

// Unregistering runs before the base class deletes the child labels, so no later message can reach
// them.
StatusWindow::~StatusWindow() { platform::unregister_window(id_); }

QString StatusWindow::status() const { return status_->text(); }
QString StatusWindow::info() const { return info_->text(); }
QString StatusWindow::errors() const { return errors_->text(); }
QString StatusWindow::warnings() const { return warnings_->text(); }

void StatusWindow::count_one(QLabel* label) {
  const std::int32_t count = label->text().toInt();
  label->setText(QString::number(count + 1));
  label->repaint();
}

void StatusWindow::kernel_returned(std::int32_t result) {
  // A failure with nothing counted becomes 1; with 2 already counted it stays 2.
  if (result != 0 && errors_->text().toInt() == 0) count_one(errors_);
}

std::intptr_t StatusWindow::receive(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  switch (message) {
    case platform::kNotifyStatus:
      status_->setText(text_of(wparam));
      status_->repaint();
      break;
    case platform::kNotifyTime:
      info_->setText(text_of(wparam));
      info_->repaint();
      break;
    case platform::kNotifyError:
      count_one(errors_);
      break;
    case platform::kNotifyWarning:
      count_one(warnings_);
      break;
    case platform::kListAddString:
      // The lparam text comes first: wparam "A" and lparam "B" show "B A".
      dialogs_.message(text_of(static_cast<std::uintptr_t>(lparam)) + " " + text_of(wparam), title_);
      break;
    default:  // 102 (memory) and 106 (keep-alive) change nothing
      break;
  }
  return 0;
}

}  // namespace drom::gui
