/*
 * Puts the dialog service on screen with Qt's modal dialogs, so a call returns only once the user
 * has closed its dialog. Each method turns Qt's own sign of a cancel (a flag, an empty name, an
 * invalid colour or a dialog code) into the service's plain results. Nothing is kept between
 * calls; the printer dialogs work on the caller's QPrinter.
 */
#include "platform/qt/dialog_service.hpp"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace drom::platform::qt {
namespace {

QMessageBox::StandardButtons standard_buttons(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return QMessageBox::Ok;
    case Buttons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  // Reached only by a value that no case names; the box then still has a button.
  return QMessageBox::Ok;
}

}  // namespace

Answer WidgetDialogs::message(const QString& text, const QString& title, Buttons buttons) {
  QMessageBox box(buttons == Buttons::Ok ? QMessageBox::Information : QMessageBox::Question, title, text,
                  standard_buttons(buttons), parent());
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
  }
}

std::optional<QString> WidgetDialogs::input(const QString& prompt, const QString& title,
                                            const QString& preset) {
  bool ok = false;
  QString text = QInputDialog::getText(parent(), title, prompt, QLineEdit::Normal, preset, &ok);
  // The flag tells a cancel from an empty text that was confirmed, which is returned as an empty
  // string and not as nullopt.
  if (!ok) return std::nullopt;
  return text;
}

std::optional<QString> WidgetDialogs::open_file(const FileChoice& choice) {
  QString name = QFileDialog::getOpenFileName(parent(), choice.title, choice.directory, choice.filter);
  // Qt returns an empty name on cancel; there is no separate flag.
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<QString> WidgetDialogs::save_file(const FileChoice& choice) {
  // Built by hand because the static getSaveFileName takes no default suffix. With the suffix
  // "txt", a typed "report" comes back as "report.txt", while a name that already has a suffix
  // keeps it.
  QFileDialog dialog(parent(), choice.title, choice.directory, choice.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(choice.default_suffix);
  if (!choice.file_name.isEmpty()) dialog.selectFile(choice.file_name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

std::optional<QString> WidgetDialogs::directory(const QString& title, const QString& start) {
  QString name = QFileDialog::getExistingDirectory(parent(), title, start);
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<QFont> WidgetDialogs::font(const QFont& initial, const QString& title) {
  bool ok = false;
  QFont chosen = QFontDialog::getFont(&ok, initial, parent(), title);
  // On cancel getFont still returns a usable font, the initial one, so only the flag shows that
  // nothing was chosen.
  if (!ok) return std::nullopt;
  return chosen;
}

std::optional<QColor> WidgetDialogs::color(const QColor& initial, const QString& title) {
  const QColor chosen = QColorDialog::getColor(initial, parent(), title);
  // An invalid colour is how getColor reports a cancel.
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

bool WidgetDialogs::printer_setup(QPrinter& printer) {
  QPrintDialog dialog(&printer, parent());
  // Accepting stores the choices in the caller's printer; nothing is printed here.
  return dialog.exec() == QDialog::Accepted;
}

std::optional<PrintRange> WidgetDialogs::print(QPrinter& printer, bool offer_selection) {
  QPrintDialog dialog(&printer, parent());
  // Page ranges are switched off because the result can only say selection or all.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, offer_selection);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Anything other than a chosen selection counts as the whole document.
  return dialog.printRange() == QAbstractPrintDialog::Selection ? PrintRange::Selection : PrintRange::All;
}

}  // namespace drom::platform::qt
