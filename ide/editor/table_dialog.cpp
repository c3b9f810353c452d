/*
 * Runs the Create Table dialog: boxes for the names, widths, row count and fill mode above a drawn
 * ruler and a clickable grid. Leaving a width or row box submits its text: eventFilter notices the
 * loss of focus, box_left passes the text to table_, and show_entry carries out the answer. The
 * table's values live in table_, while data_ holds the names and geometry for painting and must be
 * refreshed before the surfaces are repainted. Table geometry is in twips and becomes pixels at
 * the widget calls. OK puts the finished statement on the clipboard and closes the dialog.
 */
#include "ide/editor/table_dialog.hpp"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "platform/qt/dialog_service.hpp"

namespace drom::ide {
namespace {

constexpr char kTableDialogTitle[] = "Create Table";

// One radio button of the input frame. build_modes creates the buttons from these rows and
// selected_mode walks the same rows, so a mode needs a row here to be chosen.
struct ModeButton {
  FillMode mode;
  const char* name;
  const char* caption;
  int row;
  int column;
};
// Two rows: the counting modes left of "From:", then Zero and Set, the one-hot and the
// filling modes, each with its mirror below it.
constexpr ModeButton kModeButtons[] = {
    {FillMode::Increasing, "optInc", "Increasing Value", 0, 0},
    {FillMode::Decreasing, "optDec", "Decreasing Value", 1, 0},
    {FillMode::Zero, "optZero", "Zero", 0, 3},
    {FillMode::Set, "optSet", "Set", 1, 3},
    {FillMode::OneHotLeft, "optOneHotL", "One Hot Left", 0, 4},
    {FillMode::OneHotRight, "optOneHotR", "One Hot Right", 1, 4},
    {FillMode::FillLeft, "optFillL", "Fill Left", 0, 5},
    {FillMode::FillRight, "optFillR", "Fill Right", 1, 5},
};

int to_pixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

}  // namespace

TableDialog::TableDialog(platform::qt::DialogService& dialogs, std::function<void()> help, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), help_(std::move(help)) {
  setObjectName("frmTable");
  setWindowTitle(kTableDialogTitle);
  data_.table = &table_;
  // Opening empties the clipboard and cancel() does so again; ok() is the handler that fills it.
  QApplication::clipboard()->clear();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(build_entries());
  layout->addWidget(build_modes());
  layout->addWidget(build_panes(), 1);
  setFixedSize(720, 560);

  // From here on the widgets must exist: set_font_size touches both surfaces, choose_mode the From
  // box and the grid. setChecked emits no clicked signal, so the starting mode is applied by an
  // explicit call.
  set_font_size(10);
  mode_button(FillMode::Increasing)->setChecked(true);
  choose_mode(FillMode::Increasing);
  for (QScrollBar* bar : {hscroll_, vscroll_}) {
    bar->setSingleStep(1);
    bar->setPageStep(4);
    bar->setTracking(false);  // only the settled value scrolls
    bar->setEnabled(false);
  }
  connect(hscroll_, &QScrollBar::valueChanged, this, [this](int v) { scroll_horizontally(v); });
  connect(vscroll_, &QScrollBar::valueChanged, this, [this](int v) { scroll_vertically(v); });
  installEventFilter(this);
  // findChildren returns just the widgets that exist now, so this has to follow the build calls; a
  // box added later would not report being left.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

QWidget* TableDialog::build_entries() {
  auto* area = new QWidget;
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(0, 0, 0, 0);
  const auto entry = [&](const char* name, const char* label, int row, int column) {
    auto* box = new QLineEdit;
    box->setObjectName(name);
    grid->addWidget(new QLabel(label), row, column);
    grid->addWidget(box, row, column + 1);
    return box;
  };
  // Created in the order the focus moves through them.
  input_ = entry("txtInput", "Input:", 0, 0);
  in_width_ = entry("txtInWidth", "Width:", 0, 2);
  output_ = entry("txtOutput", "Output:", 1, 0);
  out_width_ = entry("txtOutWidth", "Width:", 1, 2);
  rows_ = entry("txtRows", "Rows:", 2, 0);
  in_width_->setMaximumWidth(60);
  out_width_->setMaximumWidth(60);
  font_size_ = new QSpinBox;
  font_size_->setObjectName("txtFontSize");
  font_size_->setRange(6, 14);
  font_size_->setSingleStep(2);
  // The value is set before the connect below, because set_font_size uses ruler_ and grid_, which
  // build_panes has yet to create.
  font_size_->setValue(10);
  grid->addWidget(new QLabel("Font Size:"), 2, 2);
  grid->addWidget(font_size_, 2, 3);
  connect(font_size_, &QSpinBox::valueChanged, this, [this](int points) { set_font_size(points); });

  auto* ok = new QPushButton("OK");
  ok->setObjectName("OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("Cancel");
  connect(ok, &QPushButton::clicked, this, [this] { this->ok(); });
  connect(cancel, &QPushButton::clicked, this, [this] { this->cancel(); });
  grid->setColumnStretch(4, 1);
  grid->addWidget(ok, 0, 5);
  grid->addWidget(cancel, 1, 5);
  return area;
}

QWidget* TableDialog::build_modes() {
  auto* frame = new QGroupBox("Set Input");
  frame->setObjectName("Frame1");
  auto* grid = new QGridLayout(frame);
  for (const ModeButton& b : kModeButtons) {
    auto* button = new QRadioButton(b.caption);
    button->setObjectName(b.name);
    grid->addWidget(button, b.row, b.column);
    modes_[static_cast<std::size_t>(b.mode)] = button;
    connect(button, &QRadioButton::clicked, this, [this, mode = b.mode] { choose_mode(mode); });
  }
  from_label_ = new QLabel("From:");
  from_label_->setObjectName("lblFrom");
  from_ = new QLineEdit("0");
  from_->setObjectName("txtFrom");
  from_->setMaximumWidth(90);
  // Columns 1 and 2 are the ones kModeButtons leaves free; label and box both span the two button
  // rows.
  grid->addWidget(from_label_, 0, 1, 2, 1);
  grid->addWidget(from_, 0, 2, 2, 1);
  return frame;
}

QWidget* TableDialog::build_panes() {
  panes_ = new QWidget;
  // Each surface sits in a frame that clips it, so scrolling means moving the surface inside its
  // frame. The ruler has a frame of its own and thus stays in view when the grid moves up.
  ruler_frame_ = new QWidget(panes_);
  ruler_frame_->setObjectName("picParentRuler");
  grid_frame_ = new QWidget(panes_);
  grid_frame_->setObjectName("picParentGrid");
  ruler_ = new TableSurface(TableSurface::Kind::Ruler, data_, ruler_frame_);
  ruler_->setObjectName("picRuler");
  grid_ = new TableSurface(TableSurface::Kind::Grid, data_, grid_frame_);
  grid_->setObjectName("picGrid");
  grid_->on_press = [this](double x, double y) { grid_pressed(x, y); };
  hscroll_ = new QScrollBar(Qt::Horizontal, panes_);
  hscroll_->setObjectName("HScroll");
  vscroll_ = new QScrollBar(Qt::Vertical, panes_);
  vscroll_->setObjectName("VScroll");
  return panes_;
}

void TableDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  arrange_panes();
}

// Places by hand what no layout manages inside panes_. With panes 700 pixels wide and a bar extent
// of 16, both frames are 684 wide and the vertical bar starts at 684; the horizontal bar takes the
// bottom 16 likewise.
void TableDialog::arrange_panes() {
  if (panes_ == nullptr) return;
  const int width = panes_->width();
  const int height = panes_->height();
  const int bar_width = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const TextMetrics metrics = table_pane_metrics(ruler_->font());
  const int ruler_height = to_pixels(2 * metrics.height + 40);
  ruler_frame_->setGeometry(0, 0, width - bar_width, ruler_height);
  ruler_->setGeometry(0, 0, to_pixels(kSurfaceTwips), ruler_height);
  const int grid_top = ruler_height + to_pixels(24);
  grid_frame_->setGeometry(0, grid_top, width - bar_width, height - grid_top - bar_width);
  grid_->setGeometry(0, 0, to_pixels(kSurfaceTwips), to_pixels(kSurfaceTwips));
  vscroll_->setGeometry(width - bar_width, grid_top, bar_width, grid_frame_->height());
  hscroll_->setGeometry(0, height - bar_width, grid_frame_->width(), bar_width);
}

QLineEdit* TableDialog::box(const QString& name) const { return findChild<QLineEdit*>(name); }

FillMode TableDialog::selected_mode() const {
  for (const ModeButton& b : kModeButtons) {
    if (mode_button(b.mode)->isChecked()) return b.mode;
  }
  return FillMode::Increasing;
}

void TableDialog::show_entry(const TableEntry& entry, QLineEdit* box) {
  if (entry.box_text) box->setText(QString::fromStdString(*entry.box_text));
  if (!entry.message.empty()) dialogs_.message(QString::fromStdString(entry.message), kTableDialogTitle);
  if (entry.focus_back) {
    // The box that had taken the focus is not being left by the user: its own check
    // waits, so that two refused boxes do not hand the focus to and fro.
    QTimer::singleShot(0, box, [this, box] {
      // setFocus delivers FocusOut to the box losing the focus before it returns, so the flag has
      // to be up around this very call for eventFilter to skip that box.
      refocusing_ = true;
      box->setFocus();
      refocusing_ = false;
    });
  }
  if (entry.repaint) repaint_panes();
}

// Names need just a repaint here, since table_ is given them at OK. Widths and rows go to table_
// at once and may be refused; rows are entered with the mode and From text as they stand at this
// moment.
void TableDialog::box_left(QLineEdit* box) {
  const std::string text = box->text().toStdString();
  if (box == input_ || box == output_) {
    repaint_panes();
  } else if (box == in_width_ || box == out_width_) {
    show_entry(table_.enter_width(box == in_width_ ? TableHalf::Inputs : TableHalf::Outputs, text), box);
  } else if (box == rows_) {
    show_entry(table_.enter_rows(text, selected_mode(), from_->text().toStdString()), box);
  } else if (box == from_) {
    grid_->update();  // From itself is read when a fill runs
  }
}

void TableDialog::choose_mode(FillMode mode) {
  mode_button(mode)->setChecked(true);
  const bool counting = mode == FillMode::Increasing || mode == FillMode::Decreasing;
  from_label_->setEnabled(counting);
  from_->setEnabled(counting);
  const std::string message = table_.fill(mode, from_->text().toStdString());
  if (!message.empty()) dialogs_.message(QString::fromStdString(message), kTableDialogTitle);
  grid_->update();
  update_scroll_bars();
}

// Names and geometry go into data_ first, as update_scroll_bars reads the geometry and update()
// merely schedules the painting. Until both widths and the rows are set, the old geometry stays
// and the scroll bars are left alone.
void TableDialog::repaint_panes() {
  data_.input_name = input_->text();
  data_.output_name = output_->text();
  if (table_.complete()) {
    data_.geometry =
        table_geometry(table_pane_metrics(ruler_->font()), table_.input_width(), table_.output_width());
  }
  ruler_->update();
  grid_->update();
  update_scroll_bars();
}

void TableDialog::update_scroll_bars() {
  if (!table_.complete()) return;
  const TableGeometry& g = data_.geometry;
  const double frame_height = grid_frame_->height() * kTwipsPerPixel;
  const double frame_width = grid_frame_->width() * kTwipsPerPixel;
  // The grid's position turns negative once scrolled, so subtracting it gives the visible edge in
  // surface coordinates: a frame of 3000 twips with the grid at -600 shows down to 3600.
  const double top = grid_->y() * kTwipsPerPixel;
  const double left = grid_->x() * kTwipsPerPixel;
  const ScrollRange rows = grid_scroll_range(frame_height - top, table_.rows() * g.row_height, top < 0,
                                             table_.rows(), frame_height, g.row_height, 3);
  vscroll_->setEnabled(rows.enabled);
  // If the new maximum lies below the bar's value, Qt lowers the value and emits valueChanged,
  // which moves the grid back through scroll_vertically.
  if (rows.enabled) vscroll_->setMaximum(rows.maximum);
  const ScrollRange columns =
      grid_scroll_range(frame_width - left, g.right_x, left < 0, table_.input_width() + table_.output_width(),
                        frame_width, g.cell_width, 10);
  hscroll_->setEnabled(columns.enabled);
  if (columns.enabled) hscroll_->setMaximum(columns.maximum);
}

// The bar counts cells, not pixels. The product is rounded once, so the error stays within half a
// pixel however far the table is scrolled. The ruler moves along to keep its columns over the
// grid's.
void TableDialog::scroll_horizontally(int value) {
  const int x = -to_pixels(value * data_.geometry.cell_width);
  ruler_->move(x, 0);
  grid_->move(x, grid_->y());
}

void TableDialog::scroll_vertically(int value) {
  grid_->move(grid_->x(), -to_pixels(value * data_.geometry.row_height));
}

// The fonts come first, since arrange_panes sizes the ruler from its font; the repaint comes last,
// since the scroll ranges depend on the frame sizes just set.
void TableDialog::set_font_size(int points) {
  const QFont font = table_pane_font(this->font(), points);
  ruler_->setFont(font);
  grid_->setFont(font);
  arrange_panes();
  repaint_panes();
}

void TableDialog::grid_pressed(double x, double y) {
  if (!table_.complete()) return;
  const TableGeometry& g = data_.geometry;
  const GridHit hit = grid_hit(g, table_.input_width(), table_.output_width(), table_.rows(), x, y);
  const bool inputs = hit.target == GridTarget::InputValue || hit.target == GridTarget::InputBit;
  const TableHalf half = inputs ? TableHalf::Inputs : TableHalf::Outputs;
  switch (hit.target) {
    case GridTarget::None:
      return;
    case GridTarget::InputValue:
    case GridTarget::OutputValue: {
      const QString prompt = inputs ? "Enter the new input value as a hexadecimal number"
                                    : "Enter the new output value as a hexadecimal number";
      const std::optional<QString> answer = dialogs_.input(prompt, kTableDialogTitle, QString());
      if (!answer) return;
      const std::string message = table_.enter_value(half, hit.row, answer->toStdString());
      if (!message.empty()) {
        dialogs_.message(QString::fromStdString(message), kTableDialogTitle);
      } else {
        grid_->update();
      }
      return;
    }
    // A flip repaints one strip: row 2 at a row height of 240 covers twips 480 to 720, from the
    // left edge to right_x. When flip returns false nothing is painted.
    case GridTarget::InputBit:
    case GridTarget::OutputBit:
      // Only the row's value column and the cell change.
      if (table_.flip(half, hit.row, hit.column))
        grid_->update_twips(0, hit.row * g.row_height, g.right_x, g.row_height);
      return;
  }
}

void TableDialog::ok() {
  const std::optional<std::string> text =
      table_.statement(input_->text().toStdString(), output_->text().toStdString());
  if (!text) return;  // a size not set: the dialog stays open
  // Override cursors stack in Qt, so each set needs its restore; the early return above comes
  // before the set.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(QString::fromStdString(*text));
  QApplication::restoreOverrideCursor();
  accept();
}

void TableDialog::cancel() {
  QApplication::clipboard()->clear();
  reject();
}

// Sees the events of the dialog and its children before they do. F1 is consumed whether or not a
// help function was given; a loss of focus is noted and then passed on.
bool TableDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (help_) help_();
    return true;
  }
  // The layout can resize panes_ apart from the dialog's own resize event, so that resize is
  // caught too.
  if (watched == panes_ && event->type() == QEvent::Resize) arrange_panes();
  if (event->type() == QEvent::FocusOut) {
    // A message box or another window taking the focus is no leaving of the box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // The cast gives null for anything but a line edit, so buttons and scroll bars losing the
    // focus submit nothing.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box != nullptr && !refocusing_ && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason) {
      box_left(box);
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace drom::ide
