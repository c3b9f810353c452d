/*
 * Lets the user edit the IDE's settings on four tabbed pages and puts them in force on OK. The
 * constructor builds the pages first, then fills their controls from the shared IDE state and
 * takes working copies of the fonts, the keyword table and the custom utilities. Browsing for a
 * directory and choosing a font change just the controls and those copies. ok() carries them over
 * into the state, has the message, project and editor windows take up the new fonts, and closes
 * the dialog unless a custom utility bears a standard utility's name.
 */
#include "ide/shell/preferences_dialog.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ide/editor/editor_window.hpp"
#include "ide/editor/highlight_apply.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/directory_dialogs.hpp"

namespace drom::ide {
namespace {

// Maps the font index used throughout the dialog to the live setting: 0 editor, 1 message window,
// any other value project window. The result is a reference into the settings, so writing through
// it takes effect at once.
FontSetting& setting_of(IdeSettings& s, int which) {
  return which == 0 ? s.editor_font : which == 1 ? s.message_font : s.project_font;
}

// Up to six significant digits without trailing zeros: 10.0 gives "10", 9.75 gives "9.75".
QString size_text(double size) { return QString::number(size, 'g', 6); }

}  // namespace

const std::array<const char*, 4>& schematic_tools() {
  static const std::array<const char*, 4> names{"Protel For Windows", "Orcad For Windows", "Orcad For DOS",
                                                "Tango"};
  return names;
}

// Builds the text of a font field, e.g. "Courier", 10, bold and not italic give "Courier-10pt
// Bold".
QString font_description(const QString& name, double size, bool bold, bool italic) {
  QString text = name + "-" + size_text(size) + "pt";
  if (bold) text += " Bold";
  if (italic) text += " Italic";
  return text;
}

// The build functions must run before the loading part below, because they create the controls
// that it fills.
PreferencesDialog::PreferencesDialog(ShellCommands& shell, Hooks hooks, QWidget* parent)
    : QDialog(parent),
      shell_(shell),
      state_(shell.state()),
      hooks_(std::move(hooks)),
      tabs_(new QTabWidget(this)) {
  setObjectName("frmDromstudio");
  setWindowTitle("DROMSTUDIO Settings");
  setModal(true);
  tabs_->setObjectName("SSTab1");
  tabs_->addTab(build_general(), "General");
  tabs_->addTab(build_tools(), "Tools");
  tabs_->addTab(build_syntax(), "Syntax");
  tabs_->addTab(build_fonts(), "Fonts");
  auto* ok_button = new QPushButton("&OK", this);
  ok_button->setObjectName("OK");
  ok_button->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("Cancel");
  connect(ok_button, &QPushButton::clicked, this, [this] { ok(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_button);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);

  // Opening: the controls from the settings, the working copies made.
  const IdeSettings& s = state_.settings;
  working_->setText(QString::fromStdString(s.work_dir));
  const int match =
      schematic_->findText(QString::fromStdString(s.schematic), Qt::MatchExactly | Qt::MatchCaseSensitive);
  schematic_->setCurrentIndex(match < 0 ? 0 : match);
  auto_arrange_->setChecked(s.auto_arrange);
  macro_symbols_->setChecked(s.auto_symbol_update);
  enable_highlight_->setChecked(s.syntax);
  // Called directly because setChecked emits no signal when the box already has that state.
  set_syntax_controls_enabled(s.syntax);
  // A working copy: the table in the state stays as it is until ok() stores this one.
  keywords_ = state_.options.keywords;
  for (int which = 0; which < 3; ++which) {
    const FontSetting& font = setting_of(state_.settings, which);
    fonts_[static_cast<std::size_t>(which)] = font;
    show_font_description(
        which, font_description(QString::fromStdString(font.name), font.size, font.bold, font.italic),
        font.color);
  }
  // Used rows first, in their order, so that item i of the custom list is row i even
  // when the stored rows had gaps.
  custom_ = s.custom_utilities;
  // Rows A, empty, B become A, B, empty. A row counts as used by its program, not its name, and
  // the list must be filled after this step for its positions to match.
  std::stable_partition(custom_.begin(), custom_.end(),
                        [](const UtilityEntry& r) { return !r.program.empty(); });
  refresh_custom_list();
  // Box i belongs to standard utility i; ok() reads the boxes back by the same index.
  for (std::size_t row = 0; row < 7; ++row) {
    menu_boxes_[row]->setChecked(s.standard_utilities[row].in_menu);
    toolbar_boxes_[row]->setChecked(s.standard_utilities[row].on_toolbar);
  }
  fill_keyword_page();
}

QWidget* PreferencesDialog::build_general() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* label4 = new QLabel("Working Directory:");
  label4->setObjectName("Label4");
  label4->setToolTip("Specify default working directory");
  working_ = new QLineEdit;
  working_->setObjectName("txtWorking");
  auto* browse = new QPushButton("&Browse...");
  browse->setObjectName("Browse");
  // The explicit this-> is needed: the local button named browse hides the method of that name.
  connect(browse, &QPushButton::clicked, this, [this] { this->browse(); });
  auto* row = new QHBoxLayout;
  row->addWidget(working_);
  row->addWidget(browse);
  auto* label5 = new QLabel("Schematic:");
  label5->setObjectName("Label5");
  label5->setToolTip("Specify schematic capture program being used");
  schematic_ = new QComboBox;
  schematic_->setObjectName("Schematic");
  schematic_->setEditable(true);
  for (const char* name : schematic_tools()) schematic_->addItem(name);
  auto_arrange_ = new QCheckBox("Auto arrange windows on main window resize");
  auto_arrange_->setObjectName("AutoArrange");
  macro_symbols_ = new QCheckBox("Always update symbols when adding macro");
  macro_symbols_->setObjectName("MacroSymTable");
  layout->addWidget(label4);
  layout->addLayout(row);
  layout->addWidget(label5);
  layout->addWidget(schematic_);
  layout->addWidget(auto_arrange_);
  layout->addWidget(macro_symbols_);
  layout->addStretch();
  return page;
}

// The three arrays run in the index order of setting_of() and fonts_, so they must be reordered
// together. Index 0 yields the object names "EFontDesc" and "ChooseEFont".
QWidget* PreferencesDialog::build_fonts() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  const char* frames[] = {"Editor Windows", "Message Window", "Project Window"};
  const char* letters[] = {"E", "M", "P"};
  const char* frame_names[] = {"Frame3", "Frame4", "Frame5"};
  for (int which = 0; which < 3; ++which) {
    auto* frame = new QGroupBox(frames[which]);
    frame->setObjectName(frame_names[which]);
    auto* row = new QHBoxLayout(frame);
    auto* desc = new QLineEdit;
    desc->setReadOnly(true);
    desc->setObjectName(QStringLiteral("%1FontDesc").arg(letters[which]));
    auto* choose = new QPushButton("Font:");
    choose->setObjectName(QStringLiteral("Choose%1Font").arg(letters[which]));
    // The index is captured by value, since the loop variable is gone when the button is clicked.
    connect(choose, &QPushButton::clicked, this, [this, which] { choose_font(which); });
    row->addWidget(choose);
    row->addWidget(desc, 1);
    font_desc_[static_cast<std::size_t>(which)] = desc;
    layout->addWidget(frame);
  }
  layout->addStretch();
  return page;
}

void PreferencesDialog::show_font_description(int which, const QString& text, std::int32_t color) {
  QLineEdit* desc = font_desc_[static_cast<std::size_t>(which)];
  desc->setText(text);
  QPalette palette = desc->palette();
  palette.setColor(QPalette::Text, color_from_value(color));
  desc->setPalette(palette);
}

// A cancelled directory dialog leaves the field as it was; a chosen path reaches the settings
// through ok().
void PreferencesDialog::browse() {
  const auto chosen = shell_.dialogs().directory("Select Directory", working_->text());
  if (chosen) working_->setText(*chosen);
}

// Starts the font dialog from the working copy, so a second choice builds on the first. The copy's
// colour is left alone, and cancelling changes nothing.
void PreferencesDialog::choose_font(int which) {
  FontSetting& copy = fonts_[static_cast<std::size_t>(which)];
  QFont initial(QString::fromStdString(copy.name), copy.size);
  initial.setBold(copy.bold);
  initial.setItalic(copy.italic);
  const auto chosen = shell_.dialogs().font(initial, "Font");
  if (!chosen) return;
  const double size = chosen->pointSizeF();
  copy.name = chosen->family().toStdString();
  // The setting holds whole points: 10.5 is stored as 10 and 11.5 as 12.
  copy.size = static_cast<int>(std::nearbyint(size));  // halves to the even neighbour
  copy.bold = chosen->bold();
  copy.italic = chosen->italic();
  // The description shows the size as chosen, in the colour of the setting in force.
  show_font_description(which, font_description(chosen->family(), size, copy.bold, copy.italic),
                        setting_of(state_.settings, which).color);
}

// The order matters: the fonts are stored before the hooks run, since the hooks get no arguments
// and have to find the new values in the settings. The utility tables are written last, after the
// name check has passed.
void PreferencesDialog::ok() {
  IdeSettings& s = state_.settings;
  s.work_dir = working_->text().toStdString();
  s.schematic = schematic_->currentText().toStdString();
  s.auto_arrange = auto_arrange_->isChecked();
  s.auto_symbol_update = macro_symbols_->isChecked();
  s.editor_font = fonts_[0];
  s.message_font = fonts_[1];
  s.project_font = fonts_[2];
  if (hooks_.reset_message_font) hooks_.reset_message_font();
  // The project font is reset just while a design is open, which a non-empty design base tells.
  if (!state_.design_base.empty() && hooks_.reset_project_font) hooks_.reset_project_font();
  for (EditorWindow* window : shell_.documents()) {
    const FontSetting& f = s.editor_font;
    window->update_font(QString::fromStdString(f.name), f.size, f.color, f.bold, f.italic);
    // Recolours the windows whose title ends in "PLD" in any case, such as "adder.pld".
    if (window->windowTitle().right(3).compare("PLD", Qt::CaseInsensitive) == 0) window->highlight_syntax();
  }
  // The colouring above still used the list as it was; the edited one counts from now.
  state_.options.keywords = keywords_;
  // Names are compared exactly, case included. Unnamed rows are skipped, so an unused row cannot
  // clash. The first clash is reported and leaves the dialog open with the utility tables
  // unwritten.
  for (const UtilityEntry& custom : custom_) {
    if (custom.name.empty()) continue;
    for (const UtilityEntry& standard : s.standard_utilities) {
      if (custom.name != standard.name) continue;
      shell_.dialogs().message(
          QString::fromStdString("The custom utility " + custom.name +
                                 " must be changed, this is a reserved name for a standard "
                                 "utility."),
          app_title());
      return;
    }
  }
  // Standard utilities take over their two check marks; their names and programs are not editable
  // here.
  for (std::size_t row = 0; row < 7; ++row) {
    s.standard_utilities[row].in_menu = menu_boxes_[row]->isChecked();
    s.standard_utilities[row].on_toolbar = toolbar_boxes_[row]->isChecked();
  }
  // Empty rows are written too, which clears the old place of a row that moved up when the gaps
  // were closed. The target is indexed by the copy's row, so the copy must not grow longer than
  // the stored table.
  for (std::size_t row = 0; row < custom_.size(); ++row) {
    UtilityEntry& target = s.custom_utilities[row];
    target.program = custom_[row].program;
    target.name = custom_[row].name;
    target.in_menu = custom_[row].in_menu;
    target.on_toolbar = custom_[row].on_toolbar;
  }
  accept();
}

// F1 is consumed here; other keys go to QDialog, which handles Escape and Enter.
void PreferencesDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell_.show_help_keyword("Dromstudio");
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Gives the edited program and name, in that order, or nothing when the user cancelled. A handler
// set in ask_utility_ answers in place of the dialog. The dialog's own cancelled flag decides, not
// the result of exec().
std::optional<std::pair<QString, QString>> PreferencesDialog::ask_utility(const QString& program,
                                                                          const QString& name) {
  if (ask_utility_) return ask_utility_(program, name);
  UtilityDialog dialog(program, name, shell_.dialogs(), this);
  dialog.exec();
  if (dialog.cancelled) return std::nullopt;
  return std::make_pair(dialog.program, dialog.name);
}

}  // namespace drom::ide
