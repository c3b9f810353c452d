#pragma once
// Test support: notes every dialog that a command shows (its object name) and closes it
// with Reject at once, after taking what the test reads from it; so a modal dialog that
// a key or a click opens never stops the test. The status window of a run is left alone.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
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

// Clicks a line of a message list: the code, title and level of the explanation dialog
// it opened, nothing when it opened none (or another dialog).
inline QStringList explanation_of_line(QListWidget& list, int row) {
  DialogCatcher dialogs;
  QListWidgetItem* item = list.item(row);
  if (item == nullptr) return {};
  list.scrollToItem(item);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
  if (dialogs.shown != QStringList{"frmErrorMessage"}) return {};
  return {dialogs.boxes.value("txtCode"), dialogs.boxes.value("txtMessage"), dialogs.boxes.value("txtLevel")};
}

}  // namespace drom::ide::testing
