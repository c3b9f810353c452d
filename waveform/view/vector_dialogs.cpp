/*
 * Builds two modal entry forms and checks what is typed before they may close. Both take their
 * buttons from one helper, whose OK runs the dialog's ok() and whose Cancel runs its cancel(). A
 * refused entry shows a message and leaves the dialog open with the text in place; an accepted one
 * clears `cancelled` and closes. The caller looks at `cancelled` first and then reads the entry
 * through the accessors, as the dialogs change no document themselves.
 */
#include "waveform/view/vector_dialogs.hpp"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/dialog_service.hpp"
#include "waveform/document/text_utils.hpp"
#include "waveform/view/signal_commands.hpp"

namespace drom::waveview {

namespace {

// OK (the default button) and Cancel, stacked at the right of a dialog.
QVBoxLayout* ok_cancel(QDialog* dialog, std::function<void()> ok, std::function<void()> cancel) {
  auto* ok_button = new QPushButton(QStringLiteral("OK"), dialog);
  ok_button->setObjectName(QStringLiteral("OK"));
  ok_button->setDefault(true);
  auto* cancel_button = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel_button->setObjectName(QStringLiteral("Cancel"));
  // The dialog is the context object of both connections, so they end with it and the callbacks
  // may capture its `this`.
  QObject::connect(ok_button, &QPushButton::clicked, dialog, std::move(ok));
  QObject::connect(cancel_button, &QPushButton::clicked, dialog, std::move(cancel));
  // The layout has no parent yet; the caller must add it to the dialog's layout, which then owns
  // it.
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_button);
  buttons->addWidget(cancel_button);
  buttons->addStretch();
  return buttons;
}

}  // namespace

AddVectorDialog::AddVectorDialog(platform::qt::DialogService& dialogs, std::function<void()> help,
                                 QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), help_(std::move(help)) {
  setWindowTitle(QStringLiteral("Add Vector"));
  number_ = new QLineEdit(this);
  number_->setObjectName(QStringLiteral("txtNum"));
  auto* fields = new QHBoxLayout;
  fields->addWidget(new QLabel(QStringLiteral("Number of vectors to add:"), this));
  fields->addWidget(number_);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(ok_cancel(
      this, [this] { ok(); }, [this] { cancel(); }));
}

QString AddVectorDialog::text() const { return number_->text(); }

void AddVectorDialog::ok() {
  const std::string entry = number_->text().toStdString();
  // An empty entry passes and leaves text() empty, so the caller has to treat "" as no vectors.
  if (!entry.empty() && !wavedoc::IsDigitString(entry)) {
    dialogs_.message(QString::fromLatin1(kNotNumericMessage), windowTitle());
    return;
  }
  cancelled = false;
  accept();
}

// Escape and the window's close button arrive here too, through the overridden reject(). The base
// version is named explicitly because a plain reject() would call cancel() again without end.
void AddVectorDialog::cancel() {
  cancelled = true;
  QDialog::reject();
}

void AddVectorDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    // F1 is consumed even when no help callback was given; other keys go on to QDialog, which
    // handles Enter and Escape.
    if (help_) help_();
    return;
  }
  QDialog::keyPressEvent(event);
}

SetBusDialog::SetBusDialog(int base, platform::qt::DialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), base_(base) {
  setWindowTitle(QStringLiteral("Set Bus Value"));
  // A base other than 16 or 8 is labelled decimal, though ok() checks decimal digits for base 10
  // alone.
  radix_ = new QLabel(base == 16  ? QStringLiteral("(Hex)")
                      : base == 8 ? QStringLiteral("(Octal)")
                                  : QStringLiteral("(Decimal)"),
                      this);
  radix_->setObjectName(QStringLiteral("lblValue"));
  value_ = new QLineEdit(this);
  value_->setObjectName(QStringLiteral("txtValue"));
  in_ = new QRadioButton(QStringLiteral("Set Input"), this);
  in_->setObjectName(QStringLiteral("optIn"));
  out_ = new QRadioButton(QStringLiteral("Test Output"), this);
  out_->setObjectName(QStringLiteral("optOut"));
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Value:"), this), 0, 0);
  fields->addWidget(value_, 0, 1);
  fields->addWidget(radix_, 0, 2);
  fields->addWidget(in_, 1, 1);
  fields->addWidget(out_, 2, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(ok_cancel(
      this, [this] { ok(); }, [this] { cancel(); }));
}

void SetBusDialog::SetEntry(const QString& text, std::optional<bool> drive) {
  value_->setText(text);
  // Without a value for `drive` the buttons stay as they are. In a new dialog neither is selected,
  // and drive() then returns false, the same as for Test Output.
  if (drive) (*drive ? in_ : out_)->setChecked(true);
}

QString SetBusDialog::text() const { return value_->text(); }
bool SetBusDialog::drive() const { return in_->isChecked(); }

// The first rule that fails picks the message, and a null `refusal` means the entry is accepted.
// The digits are checked before the size, so a failed parse can be reported as too large:
// hexadecimal 1 followed by 16 zeros needs 65 bits. An entry of blanks alone skips the size check.
void SetBusDialog::ok() {
  const std::string entry = value_->text().toStdString();
  const char* refusal = nullptr;
  if (entry.empty()) {
    refusal = kNoValueMessage;
  } else if (base_ == 8 && !wavedoc::IsOctalString(entry)) {
    refusal = kBadOctalMessage;
  } else if (base_ == 10 && !wavedoc::IsDecimalString(entry)) {
    refusal = kBadDecimalMessage;
  } else if (base_ == 16 && !wavedoc::IsHexString(entry)) {
    refusal = kBadHexMessage;
  } else if (entry.find_first_not_of(' ') != std::string::npos &&
             (base_ == 8 || base_ == 10 || base_ == 16) && !ParseBusValue(entry, base_)) {
    // The members hold at most 64 bits.
    refusal = kValueTooLargeMessage;
  }
  if (refusal != nullptr) {
    dialogs_.message(QString::fromLatin1(refusal), windowTitle());
    return;
  }
  // Set on every acceptance, since an earlier cancel of the same dialog object would have left it
  // true.
  cancelled = false;
  accept();
}

void SetBusDialog::cancel() {
  cancelled = true;
  QDialog::reject();
}

}  // namespace drom::waveview
