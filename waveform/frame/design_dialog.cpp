/*
 * Runs the properties form from one table: kFields drives the creation, reading and filling of the
 * edits, which are found again by object name. The constructor builds the edits and then shows the
 * starting values. Choosing a design file merges its header lines into the current fields, and OK
 * closes the dialog only when the design name is accepted. The caller reads the outcome from
 * bCancel, sNewFile and fields().
 */
#include "waveform/frame/design_dialog.hpp"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "waveform/document/text_utils.hpp"

namespace drom::wavoria {

namespace {

struct FieldRow {
  const char* name;
  const char* label;
  // Pointer to member: it names which string of a DesignFields the row stands for, so one loop can
  // serve all rows.
  std::string DesignFields::*member;
};

// The order here is the order on the form. A new row is created, read and shown without further
// code, but OK_Click looks up "ProjectName" by its literal name, so that one must stay.
const FieldRow kFields[] = {
    {"ProjectName", "Name:", &DesignFields::name},      {"PartNo", "PartNo:", &DesignFields::part_no},
    {"ProjDate", "Date:", &DesignFields::date},         {"Revision", "Revision:", &DesignFields::revision},
    {"Designer", "Designer:", &DesignFields::designer}, {"Company", "Company:", &DesignFields::company},
    {"Assembly", "Assembly:", &DesignFields::assembly}, {"Location", "Location:", &DesignFields::location},
    {"Device", "Device:", &DesignFields::device},
};

}  // namespace

DesignDialog::DesignDialog(platform::qt::DialogService& dialogs, std::string work_dir,
                           const std::string& organization, std::function<void()> help, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), work_dir_(std::move(work_dir)), help_(std::move(help)) {
  setObjectName("frmNewDesign");
  setWindowTitle("Design Properties");
  auto* form = new QFormLayout;
  for (const FieldRow& row : kFields) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(row.name);
    form->addRow(row.label, edit);
  }
  auto* buttons = new QHBoxLayout;
  const auto button = [&](const char* name, const char* caption, auto handler) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Buttons in a QDialog are auto-default, so Enter would press whichever has the focus. With
    // this off, Enter goes to OK, the one button made default below.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    buttons->addWidget(b);
    return b;
  };
  button("OK", "OK", [this] { OK_Click(); })->setDefault(true);
  button("Cancel", "Cancel", [this] { Cancel_Click(); });
  button("DesignFile", "Design File ...", [this] { DesignFile_Click(); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  DesignFields initial;
  initial.date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
  initial.company = organization;
  // Must come after the loop that creates the edits, since show_fields looks them up. Fields other
  // than date and company start empty.
  show_fields(initial);
}

QLineEdit* DesignDialog::field(const char* name) const {
  // Gives null for a name that no edit has; callers here use only names from kFields and do not
  // test the result.
  return findChild<QLineEdit*>(QString::fromLatin1(name));
}

DesignFields DesignDialog::fields() const {
  DesignFields f;
  for (const FieldRow& row : kFields) f.*row.member = field(row.name)->text().toStdString();
  return f;
}

void DesignDialog::show_fields(const DesignFields& f) {
  for (const FieldRow& row : kFields) field(row.name)->setText(QString::fromStdString(f.*row.member));
}

void DesignDialog::OK_Click() {
  // An empty string means the name is accepted; otherwise it is the message to show, and the
  // dialog stays open for a correction.
  const std::string refused = check_design_name(field("ProjectName")->text().toStdString());
  if (!refused.empty()) {
    dialogs_.message(QString::fromStdString(refused), windowTitle(), platform::qt::Buttons::Ok);
    return;
  }
  // Clears what an earlier Cancel may have left, in case the same dialog is shown again.
  bCancel = false;
  accept();
}

void DesignDialog::Cancel_Click() {
  bCancel = true;
  reject();
}

void DesignDialog::DesignFile_Click() {
  platform::qt::FileChoice choice;
  choice.title = QStringLiteral("Design File");
  choice.directory = QString::fromStdString(work_dir_);
  choice.filter = QStringLiteral("Design Files (*.pld);;All Files (*)");
  const auto name = dialogs_.open_file(choice);
  if (!name || name->isEmpty()) return;
  const std::string path = name->toStdString();
  // "/w/adder.pld" is remembered as "/w/adder".
  sNewFile = wavedoc::StripExtension(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    dialogs_.message(QString::fromStdString("Unable to find file " + path), windowTitle(),
                     platform::qt::Buttons::Ok);
    return;
  }
  // Starts from the fields as typed, so items that the header lines do not set keep their present
  // text.
  DesignFields f = fields();
  std::string line;
  while (std::getline(in, line)) {
    // Lines of a file with CR LF endings still carry the '\r' after getline, which would otherwise
    // end up in the last value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    apply_header_line(f, line);
  }
  show_fields(f);
}

void DesignDialog::keyPressEvent(QKeyEvent* event) {
  // Without a help function, F1 falls through to QDialog.
  if (event->key() == Qt::Key_F1 && help_) {
    help_();
    return;
  }
  // QDialog would close on Escape by itself but leave bCancel alone, so the key is sent through
  // Cancel_Click.
  if (event->key() == Qt::Key_Escape) {
    Cancel_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace drom::wavoria
