/*
 * Shows one message entry in read-only boxes and routes F1 to the help callback. The key is caught
 * in two places: the event filter takes it from the child widgets, and keyPressEvent takes it when
 * the dialog itself receives it.
 */
#include "ide/build/error_dialog.hpp"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace drom::ide {

namespace {

// Latin-1 maps each byte to one character, so 8-bit text cannot fail to decode; block() relies on
// the same.
QLineEdit* line(const QString& name, const std::string& text) {
  auto* box = new QLineEdit(QString::fromLatin1(text.c_str()));
  box->setObjectName(name);
  box->setReadOnly(true);
  return box;
}

QPlainTextEdit* block(const QString& name, const std::string& text) {
  auto* box = new QPlainTextEdit(QString::fromLatin1(text.c_str()));
  box->setObjectName(name);
  box->setReadOnly(true);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return box;
}

}  // namespace

ErrorDialog::ErrorDialog(const QString& code, const ErrorMessageEntry& entry,
                         std::function<void(const QString&)> help, QWidget* parent)
    : QDialog(parent), help_(std::move(help)) {
  setObjectName("frmErrorMessage");
  setWindowTitle("Compile Message");
  auto* form = new QFormLayout(this);
  form->addRow("Code:", line("txtCode", code.toStdString()));
  form->addRow("Message:", line("txtMessage", entry.message));
  form->addRow("Description:", block("txtDescription", entry.description));
  form->addRow("Information:", block("txtInfo", entry.information));
  form->addRow("Level:", line("txtLevel", entry.level));
  auto* ok = new QPushButton("OK");
  ok->setObjectName("OK");
  ok->setDefault(true);
  form->addRow(ok);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // This must follow the creation of the widgets, as findChildren sees just those that exist now.
  // It searches recursively, so the inner parts of the text boxes are covered too.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  resize(460, 360);
}

void ErrorDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    // The callback may be empty; F1 is then swallowed without effect.
    if (help_) help_("Errors");
    return;
  }
  QDialog::keyPressEvent(event);
}

bool ErrorDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (help_) help_("Errors");
    return true;  // the boxes never see it
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace drom::ide
