// The "Syntax" page of the preferences: the highlighting switch (in force at once), and
// the keyword list with its colours and styles, edited on the dialog's working copy
// except for Defaults, which restores the built-in list program-wide at once.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/editor/highlight_apply.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/keyword_table.hpp"
#include "ide/shell/preferences_dialog.hpp"

namespace drom::ide {
namespace {

// Packs red into the lowest byte, green into the next and blue into the third, so rgb(0, 0, 128)
// is 128 * 65536 = 8388608. Each part has to stay within 0 to 255, or it spills into its
// neighbour.
constexpr std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

void set_background(QPushButton* button, std::int32_t color) {
  button->setStyleSheet("background-color: " + color_from_value(color).name() + ";");
}

}  // namespace

// The position in this table is the button number: build_syntax() hands i to pick_color(), and
// fill_keyword_page() paints colors_[i] from entry i. Keywords store the colour value and not its
// position, so a new order leaves them unchanged.
const std::array<std::int32_t, 16>& syntax_palette() {
  static const std::array<std::int32_t, 16> palette{
      rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
      rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
      rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
      rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255)};
  return palette;
}

// Builds and wires the widgets but loads no keywords and paints no colours; fill_keyword_page()
// does that and needs colors_ and keyword_list_ to exist. control() searches by object name, so
// the names must stay unique within the dialog.
QWidget* PreferencesDialog::build_syntax() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  enable_highlight_ = new QCheckBox("Enable Syntax Highlighting");
  enable_highlight_->setObjectName("EnableHighlight");
  keyword_list_ = new QListWidget;
  keyword_list_->setObjectName("KeywordList");

  auto* frame1 = new QGroupBox("Colors:");
  frame1->setObjectName("Frame1");
  auto* palette = new QGridLayout(frame1);
  for (int i = 0; i < 16; ++i) {
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("Colors%1").arg(i));
    button->setFixedSize(20, 20);
    connect(button, &QPushButton::clicked, this, [this, i] { pick_color(i); });
    colors_[static_cast<std::size_t>(i)] = button;
    // Two rows of eight: button 11 lands in row 1, column 3. Row 2 is left for the current colour.
    palette->addWidget(button, i / 8, i % 8);
  }
  auto* label1 = new QLabel("Current:");
  label1->setObjectName("Label1");
  selected_ = new QPushButton;
  selected_->setObjectName("Selected");
  selected_->setFixedSize(40, 20);
  palette->addWidget(label1, 2, 0, 1, 3);
  palette->addWidget(selected_, 2, 3, 1, 3);

  auto* frame2 = new QGroupBox("Attribute:");
  frame2->setObjectName("Frame2");
  auto* attributes = new QVBoxLayout(frame2);
  bold_ = new QCheckBox("Bold");
  bold_->setObjectName("Bold");
  italic_ = new QCheckBox("Italic");
  italic_->setObjectName("Italic");
  underline_ = new QCheckBox("Underline");
  underline_->setObjectName("Underline");
  for (QCheckBox* box : {bold_, italic_, underline_}) {
    attributes->addWidget(box);
    // Reads the three boxes together rather than the one that changed, so the sample shows their
    // combined style. The keyword itself stays as it is until apply_keyword().
    connect(box, &QCheckBox::toggled, this, [this] {
      QFont font = sample_->font();
      font.setBold(bold_->isChecked());
      font.setItalic(italic_->isChecked());
      font.setUnderline(underline_->isChecked());
      sample_->setFont(font);
    });
  }
  auto* label2 = new QLabel("Sample Text");
  label2->setObjectName("Label2");
  sample_ = new QLineEdit;
  sample_->setObjectName("txtSample");
  sample_->setReadOnly(true);
  auto* label3 = new QLabel("Current Text");
  label3->setObjectName("Label3");
  current_ = new QLineEdit;
  current_->setObjectName("txtCurrent");
  current_->setReadOnly(true);
  auto* add = new QPushButton("&Add");
  add->setObjectName("AddWord");
  auto* del = new QPushButton("&Remove");
  del->setObjectName("DelWord");
  auto* apply = new QPushButton("&Apply");
  apply->setObjectName("Apply");
  auto* defaults = new QPushButton("&Defaults");
  defaults->setObjectName("Defaults");

  layout->addWidget(enable_highlight_, 0, 0, 1, 3);
  layout->addWidget(keyword_list_, 1, 0, 6, 1);
  layout->addWidget(frame1, 1, 1, 1, 2);
  layout->addWidget(frame2, 2, 1, 1, 2);
  layout->addWidget(label2, 3, 1);
  layout->addWidget(sample_, 3, 2);
  layout->addWidget(label3, 4, 1);
  layout->addWidget(current_, 4, 2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add, del, apply, defaults}) buttons->addWidget(b);
  layout->addLayout(buttons, 7, 0, 1, 3);

  // Disabling a group box also disables its children, so the two frames cover the colour buttons
  // and style boxes. The highlighting switch is left out because it could not be turned back on
  // otherwise; the Defaults button also stays usable.
  syntax_controls_ = {keyword_list_, label1, label2, label3, current_, sample_,
                      add,           del,    apply,  frame1, frame2};
  connect(enable_highlight_, &QCheckBox::toggled, this, [this](bool on) { set_highlight_enabled(on); });
  connect(keyword_list_, &QListWidget::currentRowChanged, this, [this](int row) { select_keyword(row); });
  connect(add, &QPushButton::clicked, this, [this] { add_word(); });
  connect(del, &QPushButton::clicked, this, [this] { delete_word(); });
  connect(apply, &QPushButton::clicked, this, [this] { apply_keyword(); });
  // The this-> is needed because the local button pointer named defaults hides the method.
  connect(defaults, &QPushButton::clicked, this, [this] { this->defaults(); });
  return page;
}

void PreferencesDialog::set_syntax_controls_enabled(bool on) {
  for (QWidget* w : syntax_controls_) w->setEnabled(on);
}

void PreferencesDialog::set_highlight_enabled(bool on) {
  state_.settings.syntax = on;
  set_syntax_controls_enabled(on);
}

void PreferencesDialog::set_sample_style(QLineEdit* box, std::int32_t color, bool bold, bool italic,
                                         bool underline) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, color_from_value(color));
  box->setPalette(palette);
  QFont font = box->font();
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  box->setFont(font);
}

void PreferencesDialog::fill_keyword_page() {
  for (std::size_t i = 0; i < colors_.size(); ++i) set_background(colors_[i], syntax_palette()[i]);
  // The list stays silent while it is refilled, since clear() and setCurrentRow() would otherwise
  // call select_keyword() through currentRowChanged. Row 0 is therefore loaded by an explicit call
  // below. With no keywords, the sample fields keep their last content.
  const QSignalBlocker block(keyword_list_);
  keyword_list_->clear();
  for (const KeywordEntry& entry : keywords_) keyword_list_->addItem(QString::fromStdString(entry.word));
  if (keyword_list_->count() > 0) {
    keyword_list_->setCurrentRow(0);
    select_keyword(0);
  }
}

// Row i of the list is entry i of keywords_, which holds because both are filled and extended in
// the same order. A list without a current row reports -1, which the range check drops.
void PreferencesDialog::select_keyword(int index) {
  if (index < 0 || index >= static_cast<int>(keywords_.size())) return;
  const KeywordEntry& entry = keywords_[static_cast<std::size_t>(index)];
  const QString word = QString::fromStdString(entry.word);
  sample_->setText("Sample " + word);
  set_sample_style(sample_, entry.color, entry.bold, entry.italic, entry.underline);
  current_->setText("Current " + word);
  set_sample_style(current_, entry.color, entry.bold, entry.italic, entry.underline);
  {
    // Without the blockers, setting one box would run the toggled handler and restyle the sample
    // from a mix of the new keyword's flags and the previous one's.
    const QSignalBlocker b1(bold_), b2(italic_), b3(underline_);
    bold_->setChecked(entry.bold);
    italic_->setChecked(entry.italic);
    underline_->setChecked(entry.underline);
  }
  selected_color_ = entry.color;
  set_background(selected_, entry.color);
}

// Changes the pending colour and the sample, while the "Current" text keeps the stored colour
// until apply_keyword(). The index must lie in 0 to 15, which the sixteen buttons ensure.
void PreferencesDialog::pick_color(int index) {
  selected_color_ = syntax_palette()[static_cast<std::size_t>(index)];
  set_background(selected_, selected_color_);
  QPalette palette = sample_->palette();
  palette.setColor(QPalette::Text, color_from_value(selected_color_));
  sample_->setPalette(palette);
  sample_->setText(sample_->text());
}

void PreferencesDialog::apply_keyword() {
  const int k = keyword_list_->currentRow();
  if (k < 0 || k >= static_cast<int>(keywords_.size())) return;  // nothing selected: nothing to apply
  KeywordEntry& entry = keywords_[static_cast<std::size_t>(k)];
  entry.color = selected_color_;
  entry.bold = bold_->isChecked();
  entry.italic = italic_->isChecked();
  entry.underline = underline_->isChecked();
  set_sample_style(current_, entry.color, entry.bold, entry.italic, entry.underline);
}

// Cancel and a blank reply both end as an empty word, which passes through the loop and is dropped
// after it.
void PreferencesDialog::add_word() {
  const auto reply = shell_.dialogs().input("Enter the new keyword", "Add Keyword", "");
  const QString word = reply ? reply->trimmed() : QString();
  for (const QChar c : word) {
    if (c.unicode() > 255 || is_delimiter_code(c.unicode())) {
      shell_.dialogs().message(
          "A keyword cannot contain or be a DROM language operator or any character that "
          "cannot be used in a DROM variable name.",
          app_title());
      return;
    }
  }
  if (word.isEmpty()) return;
  // Colour 0 is black. The entry goes to the end of both keywords_ and the list, which keeps their
  // positions equal; the selection does not move to it.
  keywords_.push_back({word.toStdString(), 0});
  keyword_list_->addItem(word);
}

void PreferencesDialog::delete_word() {
  const int k = keyword_list_->currentRow();
  if (k < 0) return;  // nothing selected: nothing to remove
  const std::string word = keyword_list_->item(k)->text().toStdString();
  // Matches by text, so every entry with the same word goes, not just the selected row. Refilling
  // then moves the selection to row 0.
  std::erase_if(keywords_, [&](const KeywordEntry& e) { return e.word == word; });
  fill_keyword_page();
}

// Edits pending in the working copy are lost, and a later OK starts from the list restored here.
void PreferencesDialog::defaults() {
  state_.options.keywords = default_keywords();
  keywords_ = state_.options.keywords;
  fill_keyword_page();
}

}  // namespace drom::ide
