#pragma once
// Every message box, input box and file, font, colour and printer dialog of the graphical
// programs goes through this interface, so that a test can answer them. The programs
// hold one service for their life; `WidgetDialogs` shows the real dialogs and
// `AnsweringDialogs` (answering_dialogs.hpp) answers from a script.
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QPrinter;
class QWidget;

namespace drom::platform::qt {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };
// What a print dialog chose to print.
enum class PrintRange { All, Selection };

// A file dialog's settings; `filter` uses Qt's form "Text (*.txt);;All Files (*)".
struct FileChoice {
  QString title;
  QString directory;
  QString file_name;  // preset name (save dialogs)
  QString filter;
  QString default_suffix;  // added when the chosen name has no extension (without '.')
};

class DialogService {
 public:
  virtual ~DialogService() = default;

  // A message box with the given buttons; the window title is `title`.
  virtual Answer message(const QString& text, const QString& title, Buttons buttons = Buttons::Ok) = 0;
  // A one-line input box; nothing when cancelled.
  virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                       const QString& preset) = 0;
  // An existing file to open, a name to save under, a directory; nothing when cancelled.
  virtual std::optional<QString> open_file(const FileChoice& choice) = 0;
  virtual std::optional<QString> save_file(const FileChoice& choice) = 0;
  virtual std::optional<QString> directory(const QString& title, const QString& start) = 0;
  // A font (face, size, bold, italic); nothing when cancelled.
  virtual std::optional<QFont> font(const QFont& initial, const QString& title) = 0;
  // A colour, the dialog opening on `initial`; nothing when cancelled.
  virtual std::optional<QColor> color(const QColor& initial, const QString& title) = 0;
  // The printer set-up dialog over `printer`; false when cancelled.
  virtual bool printer_setup(QPrinter& printer) = 0;
  // The print dialog over `printer`, without page numbers; it offers to print the
  // selection only when `offer_selection`. Nothing when cancelled.
  virtual std::optional<PrintRange> print(QPrinter& printer, bool offer_selection) = 0;

  // The window the dialogs are modal to; none by default.
  void set_parent(QWidget* parent) { parent_ = parent; }
  QWidget* parent() const { return parent_; }

 private:
  QWidget* parent_ = nullptr;
};

// The real dialogs of Qt Widgets.
class WidgetDialogs : public DialogService {
 public:
  Answer message(const QString& text, const QString& title, Buttons buttons) override;
  std::optional<QString> input(const QString& prompt, const QString& title, const QString& preset) override;
  std::optional<QString> open_file(const FileChoice& choice) override;
  std::optional<QString> save_file(const FileChoice& choice) override;
  std::optional<QString> directory(const QString& title, const QString& start) override;
  std::optional<QFont> font(const QFont& initial, const QString& title) override;
  std::optional<QColor> color(const QColor& initial, const QString& title) override;
  bool printer_setup(QPrinter& printer) override;
  std::optional<PrintRange> print(QPrinter& printer, bool offer_selection) override;
};

}  // namespace drom::platform::qt
