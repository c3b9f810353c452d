/*
 * Runs the dialog that picks one signal at a time to add to the chart. Each show rebuilds the list
 * from the design's signals not yet displayed, and choosing an entry fills the name, bus count and
 * polarity fields. OK checks the typed name against the design, marks the signal as displayed and
 * leaves its results in the public members, which the caller reads after the dialog closes. The
 * design list is held by reference, so it must outlive the dialog.
 */
#include "waveform/view/add_signal_dialog.hpp"

#include <QCheckBox>
#include <QComboBox>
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
#include "waveform/view/signal_commands.hpp"

namespace drom::waveview {

std::string UnknownSignalMessage(const std::string& name) { return NotInDesignMessage(name); }

AddSignalDialog::AddSignalDialog(wavedoc::cSignals& design, platform::qt::DialogService& dialogs,
                                 std::function<void()> help, QWidget* parent)
    : QDialog(parent), design_(design), dialogs_(dialogs), help_(std::move(help)) {
  setWindowTitle(QStringLiteral("Add Signal"));
  auto* list_frame = new QGroupBox(QStringLiteral("Signal List"), this);
  list_frame->setObjectName(QStringLiteral("Frame1"));
  list_ = new QComboBox(list_frame);
  list_->setObjectName(QStringLiteral("ComboSignals"));
  list_->setEditable(true);
  list_->setInsertPolicy(QComboBox::NoInsert);
  // Typing in the list's box selects no entry, so it completes none either: an entry's
  // text completed in the box would take the next Enter for itself (accepting the
  // completion), and Enter is OK. The box holds the chosen entry's text selected each time
  // the dialog comes back.
  list_->setCompleter(nullptr);
  (new QVBoxLayout(list_frame))->addWidget(list_);

  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("txtSignal"));
  is_bus_ = new QCheckBox(QStringLiteral("Bus"), this);
  is_bus_->setObjectName(QStringLiteral("IsBus"));
  bus_label_ = new QLabel(QStringLiteral("Number of bus members:"), this);
  bus_label_->setObjectName(QStringLiteral("BusLabel"));
  bus_members_ = new QLineEdit(this);
  bus_members_->setObjectName(QStringLiteral("txtBusMembers"));
  // The count comes from the design through SelectEntry and is not meant for typing.
  bus_members_->setReadOnly(true);

  auto* polarity = new QGroupBox(QStringLiteral("Polarity"), this);
  polarity->setObjectName(QStringLiteral("Frame2"));
  high_ = new QRadioButton(QStringLiteral("Active High"), polarity);
  high_->setObjectName(QStringLiteral("optActiveHigh"));
  low_ = new QRadioButton(QStringLiteral("Active Low"), polarity);
  low_->setObjectName(QStringLiteral("optActiveLow"));
  auto* polarity_layout = new QVBoxLayout(polarity);
  polarity_layout->addWidget(high_);
  polarity_layout->addWidget(low_);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  auto* done = new QPushButton(QStringLiteral("Done"), this);
  done->setObjectName(QStringLiteral("Done"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(done);
  buttons->addStretch();

  auto* fields = new QGridLayout;
  fields->addWidget(list_frame, 0, 0, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("Signal Name:"), this), 1, 0);
  fields->addWidget(name_, 1, 1);
  fields->addWidget(is_bus_, 2, 0);
  fields->addWidget(bus_label_, 3, 0);
  fields->addWidget(bus_members_, 3, 1);
  fields->addWidget(polarity, 4, 0, 1, 2);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &AddSignalDialog::ok);
  connect(cancel, &QPushButton::clicked, this, &AddSignalDialog::cancel);
  connect(done, &QPushButton::clicked, this, &AddSignalDialog::cancel);
  // The activated signal comes from a choice by the user, not from setCurrentIndex; that is why
  // LoadComboBox and ok call SelectEntry themselves after moving the index.
  connect(list_, &QComboBox::activated, this, &AddSignalDialog::SelectEntry);
  // Affects the display alone: ok takes the member count from the design entry, not from these
  // controls.
  connect(is_bus_, &QCheckBox::toggled, this, [this](bool on) {
    bus_label_->setEnabled(on);
    bus_members_->setEnabled(on);
    if (!on) bus_members_->clear();
  });

  // The state a load gives; the list itself is built on every show.
  bus_label_->setEnabled(false);
  bus_members_->setEnabled(false);
  high_->setChecked(true);
}

// Filters on Displayed, the flag that ok sets, so an added signal stays out of later lists. With
// nothing left to offer, the list is empty and the name field keeps its text.
void AddSignalDialog::LoadComboBox() {
  list_->clear();
  for (const wavedoc::cSignal& s : design_) {
    if (s.Displayed) continue;
    list_->addItem(QString::fromStdString(s.Bus ? s.Name + "*" : s.Name));
  }
  if (list_->count() > 0) {
    list_->setCurrentIndex(0);
    SelectEntry(0);
  }
}

// Fills the fields from a list entry. "DATA*" loses its star before the lookup, because the design
// stores the plain name; the name field then shows "DATA" and the count box the number of its
// members. An index outside the list changes nothing.
void AddSignalDialog::SelectEntry(int index) {
  if (index < 0 || index >= list_->count()) return;
  QString text = list_->itemText(index);
  if (text.endsWith(QLatin1Char('*'))) {
    text.chop(1);
    if (const wavedoc::cSignal* bus = design_.Find(text.toStdString())) {
      bus_members_->setText(QString::number(bus->BusMembers.count()));
    }
  }
  name_->setText(text);
  const wavedoc::cSignal* entry = design_.Find(text.toStdString());
  // Polarity 1 selects Active Low; another value, or a name the design does not hold, selects
  // Active High.
  const bool low = entry != nullptr && entry->Polarity == 1;
  (low ? low_ : high_)->setChecked(true);
}

// Works from the name field, not from the list, so a typed name counts as much as a chosen one.
// Both refusals return before any result or design entry is changed, and the dialog stays open.
void AddSignalDialog::ok() {
  std::string name = name_->text().toStdString();
  // A bus typed as the list shows it ("Q*") stands for its plain name.
  if (name.size() > 1 && name.back() == '*') name.pop_back();
  if (name.empty()) {
    dialogs_.message(QString::fromLatin1(kNoSignalNameMessage), windowTitle());
    return;
  }
  wavedoc::cSignal* entry = design_.Find(name);
  // With a design list, only its signals can be added; without one, any typed name.
  if (entry == nullptr && design_.count() > 0) {
    dialogs_.message(QString::fromStdString(UnknownSignalMessage(name)), windowTitle());
    return;
  }
  // Cleared first because the dialog is reused: a bus added earlier must not leave its count to a
  // single signal, or to a typed name without a design entry.
  bus_members = 0;
  if (entry != nullptr) {
    // Written into the design itself, so the choice lasts beyond this dialog.
    entry->Displayed = true;
    if (entry->Bus) bus_members = entry->BusMembers.count();
  }
  // "RESET" with Active Low selected becomes "!RESET".
  signal = (low_->isChecked() ? "!" : "") + name;
  name_->clear();
  // The chosen entry leaves the list unless the user typed over the list's text.
  const int index = list_->currentIndex();
  // The box is editable, so its text can differ from the current entry; the comparison tells
  // whether that entry is still the one shown. An empty list has index -1.
  if (index >= 0 && list_->currentText() == list_->itemText(index)) {
    list_->removeItem(index);
    if (list_->count() > 0) {
      list_->setCurrentIndex(0);
      SelectEntry(0);
    }
  }
  // Undoes an earlier Cancel, so that the caller's loop goes on.
  cancelled = false;
  accept();
}

void AddSignalDialog::cancel() {
  cancelled = true;
  // Calls the base version by name: the override of reject calls cancel, so an unqualified call
  // would recurse without end.
  QDialog::reject();
}

void AddSignalDialog::showEvent(QShowEvent* event) {
  LoadComboBox();
  QDialog::showEvent(event);
}

void AddSignalDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    // F1 is consumed even when no help function was given; other keys go to QDialog, which handles
    // Enter and Esc.
    if (help_) help_();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace drom::waveview
