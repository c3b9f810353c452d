/*
 * Builds the two option dialogs in code and moves values between their controls and the stored
 * option strings. Opening parses the string into a choice and sets the controls; OK reads the
 * controls back and rebuilds the string. Controls are found again by object name, so the names
 * given while building must match those used in the lookups. The shared base class catches F1 on
 * the dialog and its child widgets, which requires the children to exist before watch_children()
 * runs.
 */
#include "ide/build/option_dialogs.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace drom::ide {

namespace {

// The object name is the key for the later findChild lookups. The box gets its parent from the
// layout, at once or when that layout is attached to a widget.
QCheckBox* check(QLayout* layout, const char* name, const char* caption, const char* tip) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  box->setToolTip(tip);
  layout->addWidget(box);
  return box;
}

// Cancel is wired here, while OK and Apply are left for the caller to connect, since what they
// store differs by dialog.
QDialogButtonBox* buttons(QDialog* dialog, bool apply) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                   (apply ? QDialogButtonBox::Apply : QDialogButtonBox::NoButton));
  box->button(QDialogButtonBox::Ok)->setObjectName("OK");
  box->button(QDialogButtonBox::Cancel)->setObjectName("Cancel");
  if (apply) box->button(QDialogButtonBox::Apply)->setObjectName("Apply");
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

}  // namespace

HelpKeyDialog::HelpKeyDialog(QString topic, HelpCall help, QWidget* parent)
    : QDialog(parent), topic_(std::move(topic)), help_(std::move(help)) {}

// A key press goes first to the widget with the focus, so each child needs the filter as well as
// the dialog. The search is recursive but sees only widgets that exist now, hence the call at the
// end of each constructor.
void HelpKeyDialog::watch_children() {
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

bool HelpKeyDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (help_) help_(topic_);
    // F1 is consumed even when there is no help callback, so it does not travel on to the parent
    // widget.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The caller's string is kept by reference and must outlive the dialog; it is written only in
// ok().
SimulatorDialog::SimulatorDialog(std::string& letters, HelpCall help, QWidget* parent)
    : HelpKeyDialog("Simulator", std::move(help), parent), letters_(letters) {
  setObjectName("frmSimulator");
  setWindowTitle("Simulator Options");
  auto* layout = new QVBoxLayout(this);
  check(layout, "chkListing", "Listing File", "Create listing file with simulation results");
  check(layout, "chkAppend", "Append Vectors", "Append simulation results to jedec file");
  check(layout, "chkDisplay", "Display Results", "Show simulation reults after compilation");
  QDialogButtonBox* box = buttons(this, false);
  connect(box, &QDialogButtonBox::accepted, this, &SimulatorDialog::ok);
  layout->addWidget(box);
  const SimulatorChoice choice = parse_simulator_options(letters_);
  // The local button box hides the member function box(), so the lookups need this->.
  this->box("chkListing")->setChecked(choice.listing);
  this->box("chkAppend")->setChecked(choice.append);
  this->box("chkDisplay")->setChecked(choice.display);
  watch_children();
}

QCheckBox* SimulatorDialog::box(const QString& name) const { return findChild<QCheckBox*>(name); }

// The string is rebuilt from the three boxes, not edited, so unknown characters disappear and the
// order becomes fixed: a stored "dxl" comes back as "ld" if nothing is changed.
void SimulatorDialog::ok() {
  letters_ = build_simulator_options({box("chkListing")->isChecked(), box("chkAppend")->isChecked(),
                                      box("chkDisplay")->isChecked()});
  accept();
}

// Both the string and the choice belong to the caller and must outlive the dialog. Closing with
// Cancel leaves them as they were at the last Apply, apart from the parsing done below on opening.
VhdlDialog::VhdlDialog(std::string& options, VhdlChoice& choice, HelpCall help, QWidget* parent)
    : HelpKeyDialog("VHDL", std::move(help), parent), options_(options), choice_(choice), tabs_(new QTabWidget) {
  setObjectName("frmVhdl");
  setWindowTitle("VHDL Options");
  tabs_->setObjectName("SSTab1");
  auto* synthesis = new QWidget;
  auto* s = new QVBoxLayout(synthesis);
  check(s, "chkAnalyze", "Analyze Only", "Test vhdl file for syntax. Do not generate pld file");
  check(s, "chkPinnodes", "Use Pinnodes", "Create a hierarchical design. Pins become pinnodes");
  check(s, "chkSync", "No synchronous Presets or Resets", "Registers use asynchronous presets and resets");
  check(s, "chkClock", "Use Clock Enable", "Allow clock enable on flip flops");
  check(s, "chkForce", "Force Registers with Presets to use Resets", "Changes preset to reset");
  auto* grid = new QGridLayout;
  s->addLayout(grid);
  const struct {
    const char* text;
    const char* spinner;
    const char* label;
    const char* tip;
  } numbers[] = {
      {"txtProduct", "UpDownProduct", "Maximum Product Terms", "Limit the number of product terms for each variable"},
      {"txtAnd", "UpDownAnd", "Maximum AND Inputs", "Maximum number of AND terms on each variable"},
      {"txtOptimize", "UpDownOptimization", "Optimization Level", "Set the VHDL compiler optimization level"},
  };
  int row = 0;
  for (const auto& n : numbers) {
    auto* edit = new QLineEdit;
    edit->setObjectName(n.text);
    edit->setToolTip(n.tip);
    grid->addWidget(edit, row, 0);
    // Each number box gets two buttons named after its spinner, for example UpDownProductUp and
    // UpDownProductDown, in columns 1 and 2.
    for (bool up : {true, false}) {
      auto* button = new QToolButton;
      button->setObjectName(QString(n.spinner) + (up ? "Up" : "Down"));
      button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      // The spinner name and direction are captured by value because the handler runs long after
      // these loop variables are gone.
      connect(button, &QToolButton::clicked, this, [this, spinner = QString(n.spinner), up] { spin(spinner, up); });
      grid->addWidget(button, row, up ? 1 : 2);
    }
    grid->addWidget(new QLabel(n.label), row, 3);
    ++row;
  }
  tabs_->addTab(synthesis, "Synthesis");

  auto* debug = new QWidget;
  auto* d = new QVBoxLayout(debug);
  check(d, "chkCreate", "Create Log File", "Create an error report file");
  check(d, "chkDisplay", "Display Register and Macrocell Inference", "Display register and pin synthesis information");
  auto* frame = new QGroupBox("Window");
  // The radio buttons share the group box as parent, which is what makes them exclude one another.
  auto* f = new QVBoxLayout(frame);
  const struct {
    const char* name;
    const char* caption;
    const char* tip;
  } modes[] = {{"optNever", "Never Close", "User must close the VHDL window"},
               {"optSuccess", "Close On Success", "Close VHDL window if no errors are found"},
               {"OptAlways", "Always Close", "Close VHDL compiler window in all cases"}};
  for (const auto& m : modes) {
    auto* button = new QRadioButton(m.caption);
    button->setObjectName(m.name);
    button->setToolTip(m.tip);
    f->addWidget(button);
  }
  d->addWidget(frame);
  tabs_->addTab(debug, "Debug");

  auto* layout = new QVBoxLayout(this);
  // This puts the tab pages under the dialog. Before it, findChild on the dialog would not reach
  // their controls, so the setters must come later.
  layout->addWidget(tabs_);
  QDialogButtonBox* box = buttons(this, true);
  connect(box, &QDialogButtonBox::accepted, this, &VhdlDialog::ok);
  connect(box->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &VhdlDialog::apply);
  layout->addWidget(box);

  // Parsing resets the numbers but only ever turns flags on. A flag already set in the caller's
  // choice therefore shows as checked even if the string does not name it.
  parse_vhdl_options(choice_, options_);
  set_synthesis_tab();
  set_debug_tab();
  watch_children();
}

QCheckBox* VhdlDialog::box(const QString& name) const { return findChild<QCheckBox*>(name); }
QLineEdit* VhdlDialog::text(const QString& name) const { return findChild<QLineEdit*>(name); }
QRadioButton* VhdlDialog::option(const QString& name) const { return findChild<QRadioButton*>(name); }

void VhdlDialog::set_synthesis_tab() {
  box("chkAnalyze")->setChecked(choice_.analyze);
  box("chkPinnodes")->setChecked(choice_.pinnodes);
  box("chkSync")->setChecked(choice_.sync);
  box("chkClock")->setChecked(choice_.clock);
  box("chkForce")->setChecked(choice_.force);
  text("txtProduct")->setText(QString::number(choice_.product));
  text("txtAnd")->setText(QString::number(choice_.and_inputs));
  text("txtOptimize")->setText(QString::number(choice_.optimize));
}

void VhdlDialog::set_debug_tab() {
  box("chkCreate")->setChecked(choice_.create_log);
  box("chkDisplay")->setChecked(choice_.display);
  // Exclusive buttons cannot all be cleared while exclusive: a mode outside 0 to 2
  // selects none.
  const char* names[] = {"optNever", "optSuccess", "OptAlways"};
  for (const char* name : names) {
    option(name)->setAutoExclusive(false);
    option(name)->setChecked(false);
  }
  if (choice_.close_mode >= 0 && choice_.close_mode <= 2) option(names[choice_.close_mode])->setChecked(true);
  for (const char* name : names) option(name)->setAutoExclusive(true);
}

// A box without a usable number falls back to the value parsing starts from: "abc" or "120" in
// txtProduct gives 16. The text in the box itself is not changed.
void VhdlDialog::read_synthesis_tab() {
  choice_.analyze = box("chkAnalyze")->isChecked();
  choice_.pinnodes = box("chkPinnodes")->isChecked();
  choice_.sync = box("chkSync")->isChecked();
  choice_.clock = box("chkClock")->isChecked();
  choice_.force = box("chkForce")->isChecked();
  choice_.product = box_number(text("txtProduct")->text().toStdString(), 16);
  choice_.and_inputs = box_number(text("txtAnd")->text().toStdString(), 8);
  choice_.optimize = box_number(text("txtOptimize")->text().toStdString(), 0);
}

void VhdlDialog::read_debug_tab() {
  choice_.create_log = box("chkCreate")->isChecked();
  choice_.display = box("chkDisplay")->isChecked();
  // With no button selected the mode becomes 0, so a stored "-x7" turns into "-x0" on OK unless
  // the user picks a button.
  choice_.close_mode = option("OptAlways")->isChecked() ? 2 : option("optSuccess")->isChecked() ? 1 : 0;
}

// Steps from the number now in the box, not from choice_, so typed text counts at once; an empty
// product box stepped up goes from 16 to 17. Only the box changes, and choice_ follows on Apply or
// OK.
void VhdlDialog::spin(const QString& spinner, bool up) {
  if (spinner == "UpDownOptimization") {
    QLineEdit* box = text("txtOptimize");
    const int value = box_number(box->text().toStdString(), 0);
    box->setText(QString::number(spin_optimize(value, up)));
    return;
  }
  // A name other than the two tested falls through to the AND inputs box.
  const bool product = spinner == "UpDownProduct";
  QLineEdit* box = text(product ? "txtProduct" : "txtAnd");
  const int value = box_number(box->text().toStdString(), product ? 16 : 8);
  box->setText(QString::number(spin_count(value, up)));
}

// Only the visible tab is read; index 0 is Synthesis because it was added first. The string is
// still built from the whole choice, so the other tab contributes its last read or parsed values,
// and its unsaved edits stay in the controls.
void VhdlDialog::apply() {
  if (tabs_->currentIndex() == 0)
    read_synthesis_tab();
  else
    read_debug_tab();
  options_ = build_vhdl_options(choice_);
}

// Unlike apply(), this reads both tabs, so edits on the hidden one are stored too. Both reads must
// come before the string is built.
void VhdlDialog::ok() {
  read_synthesis_tab();
  read_debug_tab();
  options_ = build_vhdl_options(choice_);
  accept();
}

}  // namespace drom::ide
