// The "Tools" page of the preferences: the built-in tools' menu and toolbar boxes, and
// the six custom tools, keystroke-macro slots among them, kept so that the used rows
// come first without gaps and item i of the list is row i.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/preferences_dialog.hpp"
#include "ide/shell/utility_layout.hpp"

namespace drom::ide {
namespace {

struct BuiltInRow {
  const char* label_name;
  const char* label;
  const char* menu_box;
  const char* toolbar_box;
};

// The row number is also the index into menu_boxes_ and toolbar_boxes_, and build_tools() walks
// exactly 7 rows, so this table, the loop and both arrays must change together.
constexpr BuiltInRow kBuiltIn[] = {
    {"Label6", "Calculator", "MenuCalculator", "TBCalculator"},
    {"Label7", "Explorer", "MenuExplorer", "TBExplorer"},
    {"Label8", "DOS Prompt", "MenuDOS", "TBDOS"},
    {"Label11", "Stavex", "MenuSM", "TBSM"},
    {"Label10", "Schematic", "MenuSchematic", "TBSchematic"},
    {"Label9", "Wavoria", "MenuWF", "TBWF"},
    {"Label12", "Programmer", "MenuProg", "TBProg"},
};

// Feeds the message text alone; the real limit is the length of custom_, so the two have to be
// changed together.
constexpr int kMostCustomTools = 6;

bool is_named_macro(const std::string& name) { return name.rfind("Macro ", 0) == 0; }

}  // namespace

QWidget* PreferencesDialog::build_tools() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  for (std::size_t row = 0; row < 7; ++row) {
    const BuiltInRow& r = kBuiltIn[row];
    auto* label = new QLabel(r.label);
    label->setObjectName(r.label_name);
    menu_boxes_[row] = new QCheckBox("Menu");
    menu_boxes_[row]->setObjectName(r.menu_box);
    toolbar_boxes_[row] = new QCheckBox("Toolbar");
    toolbar_boxes_[row]->setObjectName(r.toolbar_box);
    const int at = static_cast<int>(row);
    grid->addWidget(label, at, 0);
    grid->addWidget(menu_boxes_[row], at, 1);
    grid->addWidget(toolbar_boxes_[row], at, 2);
  }
  layout->addLayout(grid);

  auto* frame = new QGroupBox("Customize");
  frame->setObjectName("Frame6");
  auto* custom = new QGridLayout(frame);
  custom_list_ = new QListWidget;
  custom_list_->setObjectName("lstCustom");
  menu_custom_ = new QCheckBox("Menu");
  menu_custom_->setObjectName("MenuCustom");
  toolbar_custom_ = new QCheckBox("Toolbar");
  toolbar_custom_->setObjectName("TBCustom");
  add_ = new QPushButton("&Add Tool");
  add_->setObjectName("Add");
  edit_ = new QPushButton("&Edit Tool");
  edit_->setObjectName("Edit");
  remove_ = new QPushButton("&Remove");
  remove_->setObjectName("Remove");
  auto* macro = new QPushButton("&Macro");
  macro->setObjectName("Macro");
  custom->addWidget(custom_list_, 0, 0, 4, 1);
  custom->addWidget(menu_custom_, 0, 1);
  custom->addWidget(toolbar_custom_, 1, 1);
  custom->addWidget(add_, 0, 2);
  custom->addWidget(edit_, 1, 2);
  custom->addWidget(remove_, 2, 2);
  custom->addWidget(macro, 3, 2);
  layout->addWidget(frame);

  connect(custom_list_, &QListWidget::currentRowChanged, this, [this](int row) { select_custom(row); });
  // The box edits the selected row of the working copy at once. select_custom() can also set this
  // off when it loads a row, which writes back the value just read.
  connect(menu_custom_, &QCheckBox::toggled, this, [this](bool on) {
    if (const int i = custom_list_->currentRow(); i >= 0) custom_[static_cast<std::size_t>(i)].in_menu = on;
  });
  connect(toolbar_custom_, &QCheckBox::toggled, this, [this](bool on) {
    if (const int i = custom_list_->currentRow(); i >= 0)
      custom_[static_cast<std::size_t>(i)].on_toolbar = on;
  });
  connect(add_, &QPushButton::clicked, this, [this] { add_tool(); });
  connect(edit_, &QPushButton::clicked, this, [this] { edit_tool(); });
  connect(remove_, &QPushButton::clicked, this, [this] { remove_tool(); });
  connect(macro, &QPushButton::clicked, this, [this] { add_macro(); });
  return page;
}

// Unused rows have an empty program and are skipped. Item i matches custom_[i] only while the used
// rows are packed at the front, so a caller that empties a row has to close the gap first.
void PreferencesDialog::refresh_custom_list() {
  custom_list_->clear();
  for (const UtilityEntry& row : custom_) {
    if (!row.program.empty()) custom_list_->addItem(QString::fromStdString(row.name));
  }
  // With no tools left, the controls that act on a row are switched off;
  // enable_custom_controls_after_add() turns them on again.
  if (custom_list_->count() == 0) {
    for (QWidget* w : {static_cast<QWidget*>(remove_), static_cast<QWidget*>(edit_),
                       static_cast<QWidget*>(menu_custom_), static_cast<QWidget*>(toolbar_custom_)}) {
      w->setEnabled(false);
    }
    return;
  }
  custom_list_->setCurrentRow(0);
  select_custom(0);
}

// A macro slot can be selected and removed but not edited, so the Edit button follows
// is_macro_slot() at each change of row.
void PreferencesDialog::select_custom(int i) {
  if (i < 0 || custom_list_->count() == 0) return;
  const UtilityEntry& row = custom_[static_cast<std::size_t>(i)];
  menu_custom_->setChecked(row.in_menu);
  toolbar_custom_->setChecked(row.on_toolbar);
  edit_->setEnabled(!is_macro_slot(row.program));
  remove_->setEnabled(true);
}

// Also runs after a cancelled entry dialog, hence the test for an empty list. The selection goes
// to row 0 and not to the new entry.
void PreferencesDialog::enable_custom_controls_after_add() {
  if (custom_list_->count() == 0) return;
  custom_list_->setCurrentRow(0);
  // Row 0 may already be current, and then setCurrentRow() emits no signal; the direct call loads
  // its state either way.
  select_custom(0);
  remove_->setEnabled(true);
  edit_->setEnabled(!is_macro_slot(custom_[0].program));
  menu_custom_->setEnabled(true);
  toolbar_custom_->setEnabled(true);
}

void PreferencesDialog::add_tool() {
  const bool room =
      std::any_of(custom_.begin(), custom_.end(), [](const UtilityEntry& r) { return r.program.empty(); });
  if (!room) {
    shell_.dialogs().message(
        QStringLiteral("You can have a maximum of %1 custom utilities.").arg(kMostCustomTools), app_title());
    return;
  }
  if (const auto entry = ask_utility("", "")) {
    custom_list_->addItem(entry->second);
    // The list item was added first, so count - 1 is its row: with two tools in use the count
    // becomes 3 and custom_[2], the first free row, is filled.
    UtilityEntry& row = custom_[static_cast<std::size_t>(custom_list_->count() - 1)];
    row.program = entry->first.toStdString();
    row.name = entry->second.toStdString();
  }
  enable_custom_controls_after_add();
}

// A cancelled dialog leaves the list and the row as they were. Otherwise both change together, and
// the menu and toolbar flags stay.
void PreferencesDialog::edit_tool() {
  const int i = custom_list_->currentRow();
  if (i < 0) return;
  UtilityEntry& row = custom_[static_cast<std::size_t>(i)];
  const auto entry = ask_utility(QString::fromStdString(row.program), QString::fromStdString(row.name));
  if (!entry) return;
  custom_list_->item(i)->setText(entry->second);
  row.program = entry->first.toStdString();
  row.name = entry->second.toStdString();
}

void PreferencesDialog::remove_tool() {
  const int i = custom_list_->currentRow();
  if (i < 0) return;
  custom_[static_cast<std::size_t>(i)] = UtilityEntry{};
  // Copying the used rows forward closes the gap in unchanged order; the tail of kept is left as
  // default entries.
  std::array<UtilityEntry, 6> kept;
  std::size_t n = 0;
  for (const UtilityEntry& row : custom_) {
    if (!row.program.empty()) kept[n++] = row;
  }
  custom_ = kept;
  // Macros are numbered by position: with "Macro 1" gone, "Macro 2" becomes "Macro 1". This keeps
  // the numbers dense, which add_macro() relies on, and the list is rebuilt afterwards to show the
  // new names.
  int counter = 0;
  for (UtilityEntry& row : custom_) {
    if (is_named_macro(row.name)) row.name = "Macro " + std::to_string(++counter);
  }
  refresh_custom_list();
}

void PreferencesDialog::add_macro() {
  const auto free_row =
      std::find_if(custom_.begin(), custom_.end(), [](const UtilityEntry& r) { return r.program.empty(); });
  if (free_row == custom_.end()) {
    shell_.dialogs().message(
        QStringLiteral("You can have a maximum of %1 custom utilities.").arg(kMostCustomTools), app_title());
    return;
  }
  // The first free row follows the used ones, so counting up to it finds the macros in use. Two
  // tools and one macro give free row 3, a count of 1 and the name "Macro 2".
  const auto macros_before = std::count_if(custom_.begin(), free_row,
                                           [](const UtilityEntry& r) { return is_macro_slot(r.program); });
  free_row->program = kEmptyMacro;
  free_row->name = "Macro " + std::to_string(macros_before + 1);
  custom_list_->addItem(QString::fromStdString(free_row->name));
  enable_custom_controls_after_add();
}

}  // namespace drom::ide
