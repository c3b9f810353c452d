/*
 * Shows the compiler's option letters as widgets and turns the widgets back into letters. One
 * table drives both directions: the constructor builds a check box from each row, set_all_tabs
 * fills the boxes from the CompilerChoice, and read_tab copies them back by the same rows. Letters
 * are parsed into the choice once, on construction, and rebuilt from it by Apply and OK. The
 * letters, the library path and the choice are references to the caller's objects, which must
 * outlive the dialog.
 */
#include "ide/build/compiler_dialog.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/qt/dialog_service.hpp"

namespace drom::ide {

namespace {

// One check box. `letters` is the key of its flag in the CompilerChoice, and `name` is the object
// name by which box() finds the widget again, so each name must be unique within the dialog. An
// empty `frame` puts the box straight on its tab.
struct LetterBox {
  int tab;  // 0 Output Files, 2 Optimization, 3 General
  const char* frame;
  const char* letters;
  const char* name;
  const char* caption;
  const char* tip;
};

// Rows of one frame must stand together: the constructor starts a new group box whenever the title
// changes, so a "Download" row placed after the "General" ones would open a second "Download"
// frame. Tab 1 has no rows, since it holds the level buttons.
constexpr LetterBox kBoxes[] = {
    {0, "Download", "j", "chkJedec", "JEDEC/POF/PRG", "Create programming file"},
    {0, "Download", "h", "chkAscii", "ASCII/Hex", "Create an ASCII-Hex file. Proms only"},
    {0, "Download", "i", "chkHl", "HL", "Creates an HL file for Signetics IFL devices"},
    {0, "Doc File Options", "f", "chkFuse", "Fuse Plot", "Include jedec fuse information"},
    {0, "Doc File Options", "x", "chkEquations", "Equations", "Create doc file with reduced equations"},
    {0, "General", "a", "chkAbsolute", "Absolute", "Create an absolute file for simulation"},
    {0, "General", "l", "chkList", "List", "Create an error listing file"},
    {0, "General", "e", "chkExpanded", "Expanded Macro", "Create .mx file expanding macros and repeat statements"},
    {0, "General", "p", "chkPdif", "PDIF", "Generate a PDIF file for P-CAD"},
    {0, "General", "b", "chkPla", "PLA", "Create Berkeley PLA formatted file"},
    {0, "General", "c", "chkPalasm", "PALASM", "Create Palasm file for other design tool"},
    {0, "General", "t", "chkEdif", "EDIF", "Create an EDIF file for use with other design tools"},
    {0, "General", "zx", "chkXnf", "XNF", "Create an XNF file for Xilinx FPGAs"},
    {0, "General", "zq", "chkQdif", "QDIF", "QuickLogic's QDIF format"},
    {2, "", "kb", "chkBest", "Best For Polarity", "Optimize product term usage for pins and pinnodes"},
    {2, "", "kd", "chkDemorgan", "Demorgan", "Demorganize all pins and pinnodes. Overrides DEMORGAN statement"},
    {2, "", "ks", "chkShare", "P-Term Sharing", "Force product term sharing during minimization. Group reduction"},
    {2, "", "kx", "chkKeep", "Keep XOR Equations", "Do not expand XOR to AND-OR"},
    {3, "", "g", "chkSecure", "Secure Device", "Program the security fuse"},
    {3, "", "d", "chkDeactivate", "Deactivate Unused OR Terms", "Remove unused OR gates in IFL devices"},
    {3, "", "s", "chkSimulate", "Simulate", "Simulate after compilation"},
    {3, "", "w", "chkViewSimulation", "View Simulation Results", "Simulate after compilation"},
    {3, "", "o", "chkOnehot", "One-hot-bit State Machine", "Compile all state macines as one-hot"},
    {3, "", "n", "chkName", "JEDEC name = PLD name", "Jedec file name = pld file name"},
};

// The position is the level number stored in the choice, and it also ends the button's object
// name: "Presto" is level 3, button "optMinimization3".
constexpr const char* kLevels[] = {"None", "Quick", "Quine-McCluskey", "Presto", "Expresso"};

}  // namespace

CompilerDialog::CompilerDialog(std::string& letters, std::string& library, const std::string& work_dir,
                               CompilerChoice& choice, platform::qt::DialogService& dialogs, HelpCall help,
                               QWidget* parent)
    : HelpKeyDialog("Compiler", std::move(help), parent),
      letters_(letters),
      library_(library),
      work_dir_(work_dir),
      choice_(choice),
      dialogs_(dialogs),
      tabs_(new QTabWidget),
      library_text_(new QLineEdit) {
  setObjectName("frmCompiler");
  setWindowTitle("Compiler Options");
  tabs_->setObjectName("SSTab1");
  QWidget* pages[4];
  QVBoxLayout* layouts[4];
  for (int i = 0; i < 4; ++i) {
    pages[i] = new QWidget;
    layouts[i] = new QVBoxLayout(pages[i]);
  }
  QGroupBox* frame = nullptr;
  QVBoxLayout* inner = nullptr;
  for (const LetterBox& b : kBoxes) {
    QVBoxLayout* target = layouts[b.tab];
    if (*b.frame != '\0') {
      // Only the latest frame is remembered, and its title is compared with the row's to decide
      // whether the row joins it.
      if (frame == nullptr || frame->title() != b.frame) {
        frame = new QGroupBox(b.frame);
        inner = new QVBoxLayout(frame);
        layouts[b.tab]->addWidget(frame);
      }
      target = inner;
    }
    auto* check = new QCheckBox(b.caption);
    check->setObjectName(b.name);
    check->setToolTip(b.tip);
    target->addWidget(check);
  }
  for (int level = 0; level < 5; ++level) {
    auto* button = new QRadioButton(kLevels[level]);
    button->setObjectName(QString("optMinimization%1").arg(level));
    layouts[1]->addWidget(button);
  }
  auto* library_page = new QWidget;
  auto* row = new QHBoxLayout(library_page);
  library_text_->setObjectName("Library");
  auto* choose = new QPushButton("Library");
  choose->setObjectName("ChooseLibrary");
  connect(choose, &QPushButton::clicked, this, &CompilerDialog::choose_library);
  row->addWidget(library_text_);
  row->addWidget(choose);
  const char* titles[] = {"Output Files", "Minimization", "Optimization", "General"};
  for (int i = 0; i < 4; ++i) tabs_->addTab(pages[i], titles[i]);
  tabs_->addTab(library_page, "Library");
  tabs_->addTab(new QWidget, "Device");
  tabs_->setTabEnabled(5, false);  // device-specific options are not offered
  tabs_->setCurrentIndex(0);

  auto* layout = new QVBoxLayout(this);
  // This makes the tabs, and with them all boxes and buttons, descendants of the dialog. findChild
  // searches only descendants, so set_all_tabs must run after this step.
  layout->addWidget(tabs_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("Cancel");
  buttons->button(QDialogButtonBox::Apply)->setObjectName("cmdApply");
  connect(buttons, &QDialogButtonBox::accepted, this, &CompilerDialog::ok);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &CompilerDialog::apply);
  layout->addWidget(buttons);

  // The choice outlives the dialog, so the level of an earlier opening may still be in it. With
  // the mark cleared, set_all_tabs takes that level only if parsing the letters sets the mark
  // again.
  choice_.level_given = false;
  parse_compiler_options(choice_, letters_);
  set_all_tabs();
  watch_children();
}

// Null when no check box has the name. The loops over kBoxes use the result unchecked, which holds
// because the constructor made a box for every row.
QCheckBox* CompilerDialog::box(const QString& name) const { return findChild<QCheckBox*>(name); }
QRadioButton* CompilerDialog::level_button(int level) const {
  return findChild<QRadioButton*>(QString("optMinimization%1").arg(level));
}

void CompilerDialog::set_all_tabs() {
  for (const LetterBox& b : kBoxes) box(b.name)->setChecked(choice_.flag(b.letters));
  // Without a given level, or with one outside 0 to 4, level 1 ("Quick") is selected; a given 7
  // thus shows as Quick. One button is therefore checked whenever the tabs have been filled.
  const int level = choice_.level_given && choice_.level >= 0 && choice_.level <= 4 ? choice_.level : 1;
  level_button(level)->setChecked(true);
  library_text_->setText(QString::fromStdString(library_));
}

// Copies one tab's widgets into the choice and leaves the flags of other tabs alone. The letters
// do not change until the caller rebuilds them.
void CompilerDialog::read_tab(int tab) {
  if (tab == 1) {
    for (int level = 0; level < 5; ++level) {
      if (level_button(level)->isChecked()) {
        choice_.level = level;
        break;
      }
    }
    return;
  }
  for (const LetterBox& b : kBoxes)
    if (b.tab == tab) choice_.flag(b.letters) = box(b.name)->isChecked();
}

// Stores the front tab only. A box checked on Output Files is not yet in the letters if Apply is
// pressed on General; it stays checked on screen and is read by OK. Applied letters go straight
// into the caller's string, so a later Cancel does not take them back.
void CompilerDialog::apply() {
  const int tab = tabs_->currentIndex();
  if (tab > 3) return;  // the Library tab stores nothing
  read_tab(tab);
  letters_ = build_compiler_options(choice_);
}

// Reads all four option tabs, whichever is in front, before building the letters once. The library
// path is taken from its text box here, whether it was typed or chosen.
void CompilerDialog::ok() {
  for (int tab = 0; tab < 4; ++tab) read_tab(tab);
  letters_ = build_compiler_options(choice_);
  library_ = library_text_->text().toStdString();  // the path keeps its case
  accept();
}

void CompilerDialog::choose_library() {
  // Four characters is the shortest name with something before ".dl", as in "a.dl"; anything
  // shorter, the empty path included, is replaced by the default name.
  if (library_.size() < 4) library_ = "DROM.DL";
  platform::qt::FileChoice file;
  file.title = "Select Library File";
  file.default_suffix = "DL";
  file.file_name = QString::fromStdString(library_);
  file.filter = "Library Files (*.dl)";
  file.directory = QString::fromStdString(work_dir_);
  const auto chosen = dialogs_.open_file(file);
  // A chosen file goes only into the text box, and ok() carries it to the caller. Without a choice
  // the box keeps its text.
  if (chosen) library_text_->setText(*chosen);
}

}  // namespace drom::ide
