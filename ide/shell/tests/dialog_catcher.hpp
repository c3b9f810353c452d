#pragma once
// Test support: notes every dialog that a command shows (its object name) and closes it
// with Reject at once, after taking what the test reads from it; so a modal dialog that
// a key or a click opens never stops the test. The status window of a run is left alone.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace drom::ide::testing {

class DialogCatcher : public QObject {
 public:
  DialogCatcher() { qApp->installEventFilter(this); }
  ~DialogCatcher() override { qApp->removeEventFilter(this); }
  DialogCatcher(const DialogCatcher&) = delete;
  DialogCatcher& operator=(const DialogCatcher&) = delete;

  // The object names of the dialogs shown, in order.
  QStringList shown;
  // The texts of the one-line boxes of the last dialog shown, by their object names.
  QMap<QString, QString> boxes;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (event->type() == QEvent::Show && dialog != nullptr && dialog->objectName() != "frmStatus") {
      shown << dialog->objectName();
      boxes.clear();
      for (const QLineEdit* box : dialog->findChildren<QLineEdit*>()) boxes[box->objectName()] = box->text();
      QPointer<QDialog> guarded(dialog);
      QTimer::singleShot(0, dialog, [guarded] {
        if (guarded) guarded->reject();
      });
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace drom::ide::testing
