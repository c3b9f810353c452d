/*
 * Shows the option string as named controls on tabbed pages and collects it from them again. The
 * constructor builds the pages first and loads the values afterwards, because loading, collecting
 * and the arrows find their widgets by object name. Values then travel from the widgets through
 * controls() into one entry of parts_ at a time, and joined() strings the entries together for the
 * caller's option string. That string and the directory are references, so a change is visible to
 * the caller at once and Cancel does not undo an earlier Apply.
 */
#include "ide/build/partition_params_dialog.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ide/build/device_choice.hpp"
#include "platform/qt/dialog_service.hpp"

namespace drom::ide {
namespace {

constexpr char kTitle[] = "ChipSplit Fitting Parameters";

// Object names and texts of one row. `arrows` is both the prefix of the two button names and the
// name the buttons hand to arrow().
struct NumberRow {
  const char* field;
  const char* arrows;
  const char* label_name;
  const char* label;
  const char* tip;
};
// The order must match kNumbers in arrow(), which uses one index for both tables.
constexpr NumberRow kNumberRows[] = {
    {"txtChips", "UpDownChips", "Label1", "Maximum number of chips",
     "Partition using no more chips than this number"},
    {"txtSolutions", "UpDownSolutions", "Label2", "Maximum number of solutions",
     "Stop searching after maximum number is reached"},
    {"txtUtilization", "UpDownProduct", "Label3", "% product term utilization",
     "Maximum product term usage for any given signal"},
    {"txtTime", "UpDownTime", "Label4", "Maximum running time", "Maximum running time in minutes"},
};
// The row index is the field number that step_rank takes: cost 0, power 1, devices 2.
constexpr NumberRow kRankRows[] = {
    {"txtCost", "UpDownCost", "Label5", "Sort based on cost", ""},
    {"txtPower", "UpDownPower", "Label6", "Sort based power", ""},
    {"txtDevices", "UpDownDevices", "Label7", "Sort based on number of devices", ""},
};

// A field with its label and a pair of arrows beside it.
void add_number_row(QGridLayout* grid, int row, const NumberRow& r, PartitionParamsDialog* dialog) {
  auto* label = new QLabel(r.label);
  label->setObjectName(r.label_name);
  if (*r.tip != '\0') label->setToolTip(r.tip);
  auto* field = new QLineEdit;
  field->setObjectName(r.field);
  field->setMaximumWidth(60);
  grid->addWidget(label, row, 0);
  grid->addWidget(field, row, 1);
  int column = 2;
  // Up goes into column 2 and Down into column 3, named for example "UpDownChipsUp" and
  // "UpDownChipsDown".
  for (const bool up : {true, false}) {
    auto* arrow = new QToolButton;
    arrow->setObjectName(QString(r.arrows) + (up ? "Up" : "Down"));
    arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    // Name and direction are captured by value because the click comes long after this function
    // has returned. The dialog as context object ends the connection when it is destroyed.
    QObject::connect(arrow, &QToolButton::clicked, dialog,
                     [dialog, name = QString(r.arrows), up] { dialog->arrow(name, up); });
    grid->addWidget(arrow, row, column++);
  }
}

QCheckBox* check_box(const char* name, const char* caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  return box;
}

}  // namespace

// The dialog keeps references to `options`, `chipspl_dir` and `dialogs`, so these must outlive it.
// `help` may be empty; F1 then does nothing.
PartitionParamsDialog::PartitionParamsDialog(std::string& options, std::string& chipspl_dir,
                                             const std::string& program_dir,
                                             const std::vector<std::string>& device_names,
                                             platform::qt::DialogService& dialogs, std::function<void()> help,
                                             QWidget* parent)
    : QDialog(parent),
      options_(options),
      chipspl_dir_(chipspl_dir),
      dialogs_(dialogs),
      help_(std::move(help)),
      tabs_(new QTabWidget) {
  setObjectName("frmCspParams");
  setWindowTitle(kTitle);
  tabs_->setObjectName("SSTab1");
  tabs_->addTab(build_fitting_page(), "Fitting");
  tabs_->addTab(build_files_page(), "Files");
  tabs_->addTab(build_priority_page(), "Priority");
  tabs_->addTab(build_devices_page(device_names), "Devices");
  auto* buttons = new QDialogButtonBox;
  // The one name is caption and object name. ActionRole keeps the button box from accepting or
  // rejecting by itself, so what a click does is decided by `run` alone.
  const auto button = [&](const char* name, auto run) {
    QPushButton* b = buttons->addButton(name, QDialogButtonBox::ActionRole);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, run);
  };
  button("Apply", [this] { apply(); });
  button("OK", [this] { ok(); });
  button("Cancel", [this] { reject(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);

  if (options_.empty()) options_ = kDefaultPartitionOptions;  // kept even when cancelled
  // The lookups search the dialog's descendants, so this must come after the tabs have joined the
  // layout, which makes them children of the dialog.
  load_controls(read_partition_options(options_));
  // Must precede load_device_choice, which reads from this directory. The caller's string is
  // changed too, and program_dir has to end with '/'.
  chipspl_dir_ = program_dir + "Chipspl/";
  load_device_choice();
  // Every part from the start: Apply on one page keeps the other pages' letters.
  for (int page = 0; page < 3; ++page) build_part(page);
  // A key press goes to the widget with the focus, so the filter sits on each child as well as on
  // the dialog. It comes last because findChildren sees only widgets that already exist; one added
  // later would need its own filter.
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// The three radio buttons share one parent, so Qt lets only one of them be selected. Their rows
// span four columns: the label, the field and the two arrows of the number rows below.
QWidget* PartitionParamsDialog::build_fitting_page() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  int row = 0;
  for (const auto& [name, caption] : {std::pair{"optBest", "Best Fit. Optimize pin usage"},
                                      {"optFirst", "First Fit. Optimize product term usage"},
                                      {"optHistory", "Design based on history file"}}) {
    auto* button = new QRadioButton(caption);
    button->setObjectName(name);
    grid->addWidget(button, row++, 0, 1, 4);
  }
  grid->addWidget(check_box("chkSplit", "Split product terms"), row++, 0, 1, 4);
  for (const NumberRow& r : kNumberRows) add_number_row(grid, row++, r, this);
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* PartitionParamsDialog::build_files_page() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(check_box("chkReport", "Generate a report file"));
  layout->addWidget(check_box("chkSolution", "Generate a text solution list"));
  layout->addWidget(check_box("chkPld", "Generate PLD files"));
  layout->addStretch(1);
  return page;
}

QWidget* PartitionParamsDialog::build_priority_page() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  int row = 0;
  for (const NumberRow& r : kRankRows) add_number_row(grid, row++, r, this);
  grid->setRowStretch(row, 1);
  return page;
}

// A box is created for each of the kDeviceBoxes places, even without a device, so devices_ has no
// null among them and the file functions can walk it without a test. Boxes run four to a row:
// index 5 lands in row 1, column 1.
QWidget* PartitionParamsDialog::build_devices_page(const std::vector<std::string>& names) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  for (int i = 0; i < kDeviceBoxes; ++i) {
    const std::size_t index = static_cast<std::size_t>(i);
    auto* box = new QCheckBox(index < names.size() ? QString::fromStdString(names[index]) : QString());
    box->setObjectName(QStringLiteral("Device%1").arg(i));
    box->setVisible(index < names.size());  // boxes beyond the library's devices stay hidden
    grid->addWidget(box, i / 4, i % 4);
    devices_[index] = box;
  }
  return page;
}

// These lookups give null when no widget of that type has the name, and the code here uses the
// result without a test, so renaming a control means changing each place that asks for it.
QCheckBox* PartitionParamsDialog::box(const QString& name) const { return findChild<QCheckBox*>(name); }
QLineEdit* PartitionParamsDialog::text(const QString& name) const { return findChild<QLineEdit*>(name); }
QRadioButton* PartitionParamsDialog::option(const QString& name) const {
  return findChild<QRadioButton*>(name);
}

void PartitionParamsDialog::load_controls(const PartitionControls& c) {
  // Reading only ever checks boxes and selects buttons.
  const char* method = c.method == FitMethod::Best    ? "optBest"
                       : c.method == FitMethod::First ? "optFirst"
                                                      : "optHistory";
  // Checking one button clears the other two, so the other methods need no reset.
  option(method)->setChecked(true);
  for (const auto& [name, on] : {std::pair{"chkSplit", c.split},
                                 {"chkReport", c.report},
                                 {"chkSolution", c.solution_list},
                                 {"chkPld", c.pld_files}}) {
    if (on) box(name)->setChecked(true);
  }
  for (const auto& [name, value] : {std::pair{"txtChips", &c.chips},
                                    {"txtSolutions", &c.solutions},
                                    {"txtUtilization", &c.utilization},
                                    {"txtTime", &c.time},
                                    {"txtCost", &c.cost},
                                    {"txtPower", &c.power},
                                    {"txtDevices", &c.devices}}) {
    text(name)->setText(QString::fromStdString(*value));
  }
}

// The counterpart of load_controls. History is what remains when neither of the first two buttons
// is selected. Texts are taken as typed, with no check of range or digits.
PartitionControls PartitionParamsDialog::controls() const {
  PartitionControls c;
  c.method = option("optBest")->isChecked()    ? FitMethod::Best
             : option("optFirst")->isChecked() ? FitMethod::First
                                               : FitMethod::History;
  c.split = box("chkSplit")->isChecked();
  c.report = box("chkReport")->isChecked();
  c.solution_list = box("chkSolution")->isChecked();
  c.pld_files = box("chkPld")->isChecked();
  const auto value = [this](const char* name) { return text(name)->text().toStdString(); };
  c.chips = value("txtChips");
  c.solutions = value("txtSolutions");
  c.utilization = value("txtUtilization");
  c.time = value("txtTime");
  c.cost = value("txtCost");
  c.power = value("txtPower");
  c.devices = value("txtDevices");
  return c;
}

// The controls are read afresh, but just one part is replaced. A page number outside 0 to 2, such
// as the Devices page's 3, changes nothing.
void PartitionParamsDialog::build_part(int page) {
  const PartitionControls c = controls();
  if (page == 0) parts_[0] = fitting_part(c);
  if (page == 1) parts_[1] = files_part(c);
  if (page == 2) parts_[2] = priority_part(c);
}

// The order is fitting, files, priority. The default string gives "ro" for the files part and
// "c2p3N1" for the priority part.
std::string PartitionParamsDialog::joined() const { return parts_[0] + parts_[1] + parts_[2]; }

// Looks for the name among the number rows, then among the rank rows; a name found in neither is
// ignored.
void PartitionParamsDialog::arrow(const QString& name, bool up) {
  static const std::pair<const char*, NumberField> kNumbers[] = {{"UpDownChips", NumberField::Chips},
                                                                 {"UpDownSolutions", NumberField::Solutions},
                                                                 {"UpDownProduct", NumberField::Utilization},
                                                                 {"UpDownTime", NumberField::Time}};
  for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
    if (name != kNumbers[i].first) continue;
    // The index found in kNumbers picks the row here, so a swapped row would step one field with
    // another field's limits.
    QLineEdit* field = text(kNumberRows[i].field);
    field->setText(QString::fromStdString(step_number(kNumbers[i].second, field->text().toStdString(), up)));
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (name != kRankRows[i].arrows) continue;
    std::array<std::string, 3> ranks;
    for (int k = 0; k < 3; ++k)
      ranks[static_cast<std::size_t>(k)] = text(kRankRows[k].field)->text().toStdString();
    // All three ranks are gathered and written back, because a step changes a second field along
    // with the one whose arrow was pressed.
    step_rank(ranks, i, up);
    for (int k = 0; k < 3; ++k)
      text(kRankRows[k].field)->setText(QString::fromStdString(ranks[static_cast<std::size_t>(k)]));
    return;
  }
}

// The tab index doubles as the part number, so the tabs must be added in the order of parts_.
// Edits on a page not in view stay out of the string until that page is applied or OK is pressed.
// The device choice is not written here.
void PartitionParamsDialog::apply() {
  build_part(tabs_->currentIndex());  // the Devices page has no part
  options_ = joined();
}

// A device file that cannot be written brings up a message, but the options are still stored and
// the dialog still closes as accepted.
void PartitionParamsDialog::ok() {
  for (int page = 0; page < 3; ++page) build_part(page);
  save_device_choice();
  options_ = joined();
  accept();
}

void PartitionParamsDialog::load_device_choice() {
  QFile file(QString::fromStdString(chipspl_dir_ + kDeviceChoiceFile));
  if (!file.open(QIODevice::ReadOnly)) return;  // the boxes stay as created
  std::vector<std::string> names;
  for (QCheckBox* box : devices_) names.push_back(box->text().toStdString());  // hidden boxes: empty
  const std::vector<bool> checked = read_device_choice(file.readAll().toStdString(), names);
  for (std::size_t i = 0; i < checked.size(); ++i) {
    // The test for an empty name keeps hidden boxes unchecked whatever the reader reports for
    // them; otherwise a device nobody can see could be written back as chosen.
    if (checked[i] && !names[i].empty()) devices_[i]->setChecked(true);
  }
}

void PartitionParamsDialog::save_device_choice() {
  std::vector<std::string> names;
  std::vector<bool> checked;
  for (QCheckBox* box : devices_) {
    names.push_back(box->text().toStdString());
    checked.push_back(box->isChecked());
  }
  // The qualifier is needed: inside the class the plain name means this member function, which
  // takes no arguments.
  if (!ide::save_device_choice(chipspl_dir_, device_choice_text(names, checked))) {
    dialogs_.message(QString::fromStdString("Unable to write " + chipspl_dir_ + kDeviceChoiceFile + "."),
                     kTitle);
  }
}

// Returning true ends the key press here. Passed on unhandled, it would climb to the parent
// widgets, which carry the same filter, and help could open again at each level.
bool PartitionParamsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (help_) help_();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace drom::ide
