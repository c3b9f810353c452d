/*
 * Offers the export outputs as check boxes and turns the ticked ones into compiler letters. One
 * table drives the whole dialog: the constructor builds frames and boxes from it, and
 * ticked_letters() finds the letters in it again by object name. A second table sets the order of
 * the letters, which differs from the order on screen. The caller's string changes just when the
 * user confirms in ok(), before the dialog is accepted.
 */
#include "ide/build/export_dialog.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/dialog_service.hpp"

namespace drom::ide {

namespace {

// One check box: the frame it sits in, the object name that identifies it, its caption, the one or
// two letters it adds, and its tooltip.
struct ExportBox {
  const char* frame;
  const char* name;
  const char* caption;
  const char* letters;
  const char* tip;
};

// In the order of the frames on screen.
constexpr ExportBox kExportBoxes[] = {
    {"General", "chkQdif", "QDIF", "zq", "QuickLogic's QDIF format"},
    {"General", "chkXnf", "XNF", "zx", "Create an XNF file for Xilinx FPGAs"},
    {"General", "chkEdif", "EDIF", "t", "Create an EDIF file for use with other design tools"},
    {"General", "chkPalasm", "PALASM", "c", "Create Palasm file for other design tool"},
    {"General", "chkPla", "PLA", "b", "Create Berkeley PLA formatted file"},
    {"General", "chkPdif", "PDIF", "p", "Generate a PDIF file for P-CAD"},
    {"General", "chkExpanded", "Expanded Macro", "e", "Create .mx file expanding macros and repeat statements"},
    {"General", "chkList", "List", "l", "Create an error listing file"},
    {"General", "chkAbsolute", "Absolute", "a", "Create an absolute file for simulation"},
    {"Download", "chkJedec", "JEDEC/POF/PRG", "j", "Create programming file"},
    {"Download", "chkHl", "HL", "i", "Creates an HL file for Signetics IFL devices"},
    {"Download", "chkAscii", "Ascii/Hex", "h", "Create an ASCII-Hex file. Proms only"},
    {"Doc File Options", "chkFuse", "Fuse Plot", "f", "Include jedec fuse information"},
    {"Doc File Options", "chkEquations", "Equations", "x", "Create doc file with reduced equations"},
};

// The order the letters are written in.
constexpr const char* kLetterOrder[] = {"chkJedec", "chkAscii",    "chkHl",  "chkFuse", "chkEquations",
                                        "chkAbsolute", "chkList", "chkExpanded", "chkPdif", "chkPla",
                                        "chkPalasm", "chkEdif", "chkXnf", "chkQdif"};

}  // namespace

ExportDialog::ExportDialog(platform::qt::DialogService& dialogs, std::string& letters,
                           std::function<void(const QString&)> help, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), letters_(letters), help_(std::move(help)) {
  setObjectName("frmExport");
  setWindowTitle("Export Files");
  auto* layout = new QVBoxLayout(this);
  QGroupBox* group = nullptr;
  QVBoxLayout* inner = nullptr;
  for (const ExportBox& b : kExportBoxes) {
    // A new frame starts when the title differs from that of the current group. Rows of one frame
    // must therefore stand together in the table, or the frame would appear twice.
    if (group == nullptr || group->title() != b.frame) {
      group = new QGroupBox(b.frame);
      inner = new QVBoxLayout(group);
      layout->addWidget(group);
    }
    auto* check = new QCheckBox(b.caption);
    // This name is the key for box() and for the letter order, so a renamed box must be changed in
    // both tables.
    check->setObjectName(b.name);
    check->setToolTip(b.tip);
    inner->addWidget(check);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("Cancel");
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialog::ok);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Installed last, because findChildren returns only widgets that already exist. It lets F1 work
  // whichever box or button has the focus.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// Gives null for an unknown name.
QCheckBox* ExportDialog::box(const QString& name) const { return findChild<QCheckBox*>(name); }

// Walks the letter order, not the screen order: with QDIF and JEDEC ticked the result is "jzq",
// although QDIF is shown first. With nothing ticked it is empty.
std::string ExportDialog::ticked_letters() const {
  std::string letters;
  for (const char* name : kLetterOrder) {
    // The result of box() is used unchecked, so each name in the letter order needs a row in the
    // box table.
    if (!box(name)->isChecked()) continue;
    // The names are compared as text through string_view; comparing the two pointers would not be
    // reliable.
    for (const ExportBox& b : kExportBoxes)
      if (std::string_view(b.name) == name) letters += b.letters;
  }
  return letters;
}

void ExportDialog::ok() {
  using platform::qt::Answer;
  const Answer answer =
      dialogs_.message("DROMSTUDIO is about to create the export files. Do you want to continue",
                       "Run DROMSTUDIO Compiler?", platform::qt::Buttons::YesNo);
  // Any answer but Yes closes the dialog as rejected and leaves the caller's letters alone; the
  // user does not return to the boxes.
  if (answer != Answer::Yes) {
    reject();
    return;
  }
  // Replaces the old letters, not adds to them, and does so before accept() so that the caller
  // finds them ready.
  letters_ = ticked_letters();
  accept();
}

bool ExportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (help_) help_("Export");
    // Returning true ends the handling here, so the focused widget does not receive F1.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace drom::ide
