/*
 * Implements two settings dialogs that write straight into storage owned by the caller. The grid
 * dialog binds each number field to an int by reference, and the colour dialog keeps a reference
 * to the table, so both targets must outlive the dialogs. OK merely closes them, and closing in
 * another way undoes nothing. In the colour dialog a click runs a swatch's callback, which asks
 * for a colour, stores it under the entry's index and repaints the swatches that show it.
 */
#include "waveform/view/view_dialogs.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/dialog_service.hpp"

namespace drom::waveview {

QColor ToQColor(Rgb color) { return QColor(Red(color), Green(color), Blue(color)); }
// Only red, green and blue are kept; an alpha value in the QColor is lost.
Rgb FromQColor(const QColor& color) { return MakeRgb(color.red(), color.green(), color.blue()); }

namespace {

QPushButton* ok_button(QDialog* dialog) {
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  return ok;
}

// Ties one number field to one setting. The setting is captured by reference and the repaint
// callback by copy, so the caller's int has to live as long as the field, while the callback
// passed in need not.
QSpinBox* step_field(const char* name, int& setting, const std::function<void()>& repaint, QWidget* parent) {
  auto* field = new QSpinBox(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setRange(kGridStepMin, kGridStepMax);
  field->setSingleStep(kGridStep);
  // The clamped value goes back into the setting itself, so that setting and field agree from the
  // start: a stored 150 becomes 200 on opening. The step of 50 applies to the arrows only, so a
  // typed 225 is kept.
  setting = std::clamp(setting, kGridStepMin, kGridStepMax);
  field->setValue(setting);
  // Connected after setValue, so that filling the field on opening triggers no repaint.
  QObject::connect(field, &QSpinBox::valueChanged, parent, [&setting, repaint](int value) {
    setting = value;
    if (repaint) repaint();
  });
  return field;
}

// Entries 1 to 12 on the Signals tab: swatch name and label.
struct SignalEntry {
  const char* swatch;
  const char* label;
};
// The order is part of the data: the element at position k stands for colour table entry k + 1, so
// "Bus" at position 10 edits entry 11. Moving a line would tie its label to another colour.
constexpr std::array<SignalEntry, 12> kSignalEntries = {{
    {"picColor0", "0 - Drive Input Low"},
    {"picColor1", "1 - Drive Input High"},
    {"picColorL", "L - Test Output Low"},
    {"picColorH", "H - Test Output High"},
    {"picColorC", "C - Clock LO,HI,LO"},
    {"picColorK", "K - Clock HI,LO,HI"},
    {"picColorZ", "Z - Test output for high impedence"},
    {"picColorX", "X - Untested"},
    {"picColorSim", "* - Simulator Determined"},
    {"picColorP", "Preload internal registers"},
    {"picColorBus", "Bus"},
    {"picColorError", "Error"},
}};

// The Screen tab: the panes with a background and a text colour, then the chart's three.
struct PanePair {
  const char* label;
  int bg, fg;
  const char* bg_name;
  const char* fg_name;
};
// Each text colour's index must be one above its background's, because UpdateSwatch finds the
// background swatch at index - 1.
constexpr std::array<PanePair, 4> kPanePairs = {{
    {"Signal Names", ColorNamesBG, ColorNamesFG, "ColorNamesBG", "ColorNamesFG"},
    {"Signal Values", ColorValuesBG, ColorValuesFG, "ColorValuesBG", "ColorValuesFG"},
    {"Ruler", ColorRulerBG, ColorRulerFG, "ColorRulerBG", "ColorRulerFG"},
    {"Signal Definitions", ColorDefBG, ColorDefFG, "ColorDefBG", "ColorDefFG"},
}};
struct ChartEntry {
  const char* label;
  int index;
  const char* name;
};
constexpr std::array<ChartEntry, 3> kChartEntries = {{
    {"Signals Background", ColorSignal, "ColorSignal"},
    {"Signals Grid", ColorGrid, "ColorGrid"},
    {"Selected Vector", ColorSel, "ColorSel"},
}};

// Tells which entries also colour the "FG" sample on a neighbouring swatch. A new pane pair has to
// be added here as well, or its sample would not appear.
bool is_foreground(int index) {
  return index == ColorNamesFG || index == ColorValuesFG || index == ColorRulerFG || index == ColorDefFG;
}

}  // namespace

GridSizeDialog::GridSizeDialog(int& width, int& height, std::function<void()> repaint,
                               std::function<void()> help, QWidget* parent)
    : QDialog(parent), help_(std::move(help)) {
  setWindowTitle(QStringLiteral("Grid Size"));
  // The dialog keeps no copy of the settings; the references go directly into the fields' change
  // handlers.
  width_ = step_field("txtWidth", width, repaint, this);
  height_ = step_field("txtHeight", height, repaint, this);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Width:"), this), 0, 0);
  fields->addWidget(width_, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Height:"), this), 1, 0);
  fields->addWidget(height_, 1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_button(this));
  buttons->addStretch();
  layout->addLayout(buttons);
}

void GridSizeDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help_) help_();
    return;
  }
  QDialog::keyPressEvent(event);
}

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
  setFixedSize(40, 20);
  setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::SetBackground(const QColor& color) {
  background_ = color;
  // Only schedules the painting, so several changes in a row can end in a single paintEvent.
  update();
}

void ColorSwatch::SetText(const QColor& color) {
  text_ = color;
  // Nothing resets this flag, so a swatch that has once been given a text colour keeps its sample.
  sample_ = true;
  update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), background_);
  p.setPen(Qt::gray);
  // A one-pixel pen draws the right and lower edges just outside the given size. Shrinking 40 x 20
  // to 39 x 19 keeps the whole frame visible.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (sample_) {
    p.setPen(text_);
    p.drawText(rect().adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("FG"));
  }
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
  // Reacts to the press, not the release, and does nothing while no callback is set.
  if (event->button() == Qt::LeftButton && clicked) clicked();
}

SignalColorsDialog::SignalColorsDialog(ColorTable& table, platform::qt::DialogService& dialogs,
                                       std::function<void()> help, QWidget* parent)
    : QDialog(parent), table_(table), dialogs_(dialogs), help_(std::move(help)) {
  setWindowTitle(QStringLiteral("Signal Colors"));
  // Creates a swatch and records it under its table index. The callback copies `index`, since it
  // runs long after this constructor has returned; its `this` stays valid because the swatch is a
  // descendant of the dialog.
  const auto make = [this](int index, const char* name, QWidget* parent_widget) {
    auto* s = new ColorSwatch(parent_widget);
    s->setObjectName(QString::fromLatin1(name));
    s->clicked = [this, index] { ChooseColor(index); };
    swatches_[static_cast<std::size_t>(index)] = s;
    return s;
  };
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("SSTab1"));
  auto* signals_tab = new QWidget(tabs);
  auto* signals_grid = new QGridLayout(signals_tab);
  for (std::size_t k = 0; k < kSignalEntries.size(); ++k) {
    // Fills two blocks of six rows, each block taking a column for swatches and one for labels.
    // For k = 7 this gives row 1 and column 2, with the label in column 3.
    const int row = static_cast<int>(k % 6), column = static_cast<int>(k / 6) * 2;
    signals_grid->addWidget(make(static_cast<int>(k) + 1, kSignalEntries[k].swatch, signals_tab), row,
                            column);
    signals_grid->addWidget(new QLabel(QString::fromLatin1(kSignalEntries[k].label), signals_tab), row,
                            column + 1);
  }
  tabs->addTab(signals_tab, QStringLiteral("Signals"));

  auto* screen_tab = new QWidget(tabs);
  auto* screen_grid = new QGridLayout(screen_tab);
  screen_grid->addWidget(new QLabel(QStringLiteral("BG"), screen_tab), 0, 1);
  screen_grid->addWidget(new QLabel(QStringLiteral("FG"), screen_tab), 0, 2);
  // Row 0 holds the BG and FG headings. The counter runs on through both loops, which puts the
  // chart's entries below the panes.
  int row = 1;
  for (const PanePair& pair : kPanePairs) {
    screen_grid->addWidget(new QLabel(QString::fromLatin1(pair.label), screen_tab), row, 0);
    screen_grid->addWidget(make(pair.bg, pair.bg_name, screen_tab), row, 1);
    screen_grid->addWidget(make(pair.fg, pair.fg_name, screen_tab), row, 2);
    ++row;
  }
  for (const ChartEntry& entry : kChartEntries) {
    screen_grid->addWidget(new QLabel(QString::fromLatin1(entry.label), screen_tab), row, 0);
    screen_grid->addWidget(make(entry.index, entry.name, screen_tab), row, 1);
    ++row;
  }
  tabs->addTab(screen_tab, QStringLiteral("Screen"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_button(this));
  layout->addLayout(buttons);
  // Runs once all swatches exist, because updating a text colour also reaches for the background
  // swatch beside it.
  for (int index = 1; index < kColorCount; ++index) UpdateSwatch(index);
}

// Entry 0 has no swatch. Any index outside the table gives null too, which the callers use as
// their range check.
ColorSwatch* SignalColorsDialog::swatch(int index) const {
  return index >= 1 && index < kColorCount ? swatches_[static_cast<std::size_t>(index)] : nullptr;
}

void SignalColorsDialog::UpdateSwatch(int index) {
  ColorSwatch* own = swatch(index);
  if (own == nullptr) return;
  // Reads the colour back from the table, so the table must be written before this is called.
  const QColor color = ToQColor(table_[static_cast<std::size_t>(index)].Color);
  own->SetBackground(color);
  // A pane's text colour is also the sample's colour on the pane's background swatch.
  if (is_foreground(index)) swatch(index - 1)->SetText(color);
}

void SignalColorsDialog::ChooseColor(int index) {
  // This check also guards the table access below, which has no range check of its own.
  if (swatch(index) == nullptr) return;
  const auto chosen = dialogs_.color(QColor(Qt::black), windowTitle());
  if (!chosen) return;
  // The new colour is in the caller's table at once, but no callback tells the caller; just this
  // dialog's swatches are refreshed here.
  table_[static_cast<std::size_t>(index)].Color = FromQColor(*chosen);
  UpdateSwatch(index);
}

void SignalColorsDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help_) help_();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace drom::waveview
