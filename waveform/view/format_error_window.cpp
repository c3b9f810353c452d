/*
 * Builds the whole dialog from a data description in one pass. The constructor walks the labels in
 * order and stacks a widget for each in a vertical layout, either a fixed-height example field or
 * a wrapping label, then adds the OK button. Strings from the description are converted as
 * Latin-1, one byte to one character. Example text first goes through ExampleFieldText, so that
 * the line count used for sizing matches what is shown.
 */
#include "waveform/view/format_error_window.hpp"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace drom::waveview {

namespace {

QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A read-only field sized to show all its lines, in the system's fixed-pitch font.
QPlainTextEdit* example_field(const QString& text, QWidget* parent) {
  auto* field = new QPlainTextEdit(parent);
  field->setReadOnly(true);
  field->setFocusPolicy(Qt::NoFocus);  // Enter goes to the OK button
  field->setLineWrapMode(QPlainTextEdit::NoWrap);
  field->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  field->setPlainText(text);
  // Measured with the field's own font, set above. The frame covers both borders and document
  // margins plus 4 spare pixels: with a border of 1 and a margin of 4 it is 2 * (1 + 4) + 4 = 14,
  // so three lines of 15 pixels give a height of 59.
  const QFontMetrics fm(field->font());
  const QStringList lines = text.split('\n');
  int width = 0;
  for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
  const int frame = 2 * (field->frameWidth() + static_cast<int>(field->document()->documentMargin())) + 4;
  field->setFixedHeight(static_cast<int>(lines.size()) * fm.lineSpacing() + frame);
  field->setMinimumWidth(width + frame);
  return field;
}

}  // namespace

QString ExampleFieldText(std::string_view text) {
  QString shown = latin1(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Only one break goes: "a\r\nb\r\n" becomes two lines, while a deliberate blank line at the end
  // survives.
  if (shown.endsWith('\n')) shown.chop(1);
  return shown;
}

FormatErrorWindow::FormatErrorWindow(const wavedoc::ErrorWindow& window, QWidget* parent) : QDialog(parent) {
  setObjectName(latin1(window.form));
  setWindowTitle(latin1(window.caption));
  auto* layout = new QVBoxLayout(this);
  for (const wavedoc::WindowLabel& label : window.labels) {
    QWidget* shown = nullptr;
    if (label.control.starts_with("Text")) {
      shown = example_field(ExampleFieldText(label.text), this);
    } else {
      auto* text = new QLabel(latin1(label.text), this);
      text->setWordWrap(true);
      // Without this QLabel guesses the format and could take text containing tags for rich text.
      text->setTextFormat(Qt::PlainText);
      shown = text;
    }
    shown->setObjectName(latin1(label.control));
    layout->addWidget(shown);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName("cmdOK");
  ok->setDefault(true);
  ok->setFocus();
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // Wide enough for the longest label to wrap into a few lines.
  setMinimumWidth(std::max(minimumSizeHint().width(), fontMetrics().averageCharWidth() * 72));
}

}  // namespace drom::waveview
