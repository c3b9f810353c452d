/*
 * Ties the panes of one document to a shared view state and to the frame around them. Signals from
 * the panes and scroll bars change that state or the document, after which the affected panes
 * repaint from it. Layout runs in twips and is turned into pixels only when widgets are placed,
 * and the scroll ranges are then worked out from the result. Closing goes through closeEvent,
 * which may refuse; Exit asks its own question first and then takes the same path with a flag set.
 */
#include "waveform/view/document_window.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <algorithm>

#include "waveform/document/text_utils.hpp"
#include "waveform/view/child_close.hpp"
#include "waveform/view/status_text.hpp"

namespace drom::waveview {

namespace {

// A pane's frame: a plain widget that clips the pane inside it.
QWidget* make_frame(QWidget* parent) {
  auto* frame = new QWidget(parent);
  frame->setAutoFillBackground(false);
  return frame;
}

}  // namespace

DocumentWindow::DocumentWindow(std::unique_ptr<wavedoc::Document> doc, FrameServices& frame,
                               platform::qt::DialogService& dialogs, QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), frame_(frame), dialogs_(dialogs) {
  // A screen that reports no resolution is taken as 96 dpi, which gives 1440 / 96 = 15 twips per
  // pixel.
  const double dpi_x = logicalDpiX() > 0 ? logicalDpiX() : 96;
  const double dpi_y = logicalDpiY() > 0 ? logicalDpiY() : 96;
  state_.chart.twips_per_pixel_x = 1440.0 / dpi_x;
  state_.chart.twips_per_pixel_y = 1440.0 / dpi_y;
  const ViewSettings& s = frame_.Settings();
  state_.chart.grid = GridMetrics{static_cast<float>(s.lGridWidth), static_cast<float>(s.lGridHeight), 0.8};
  state_.chart.show_grid = s.Grid;
  setFocusPolicy(Qt::StrongFocus);
  // The panes and menus have to exist before RedrawScreen and the action lookup below, which use
  // them directly.
  BuildPanes();
  BuildMenus();
  BuildContextMenus();
  ConnectSignalMenu();
  ConnectDialogCommands();
  BuildPaneMenus();
  setWindowTitle(Caption());
  RedrawScreen(true);
  for (const char* key : {"DeleteSignal", "AddVector", "DeleteVector"})
    frame_.EnableToolbarButton(key, false);
  // The signals a document came with were added as it was read: vectors can be added.
  if (doc_->collSignals.count() > 0) {
    action(QStringLiteral("mnuSignalsAddVector"))->setEnabled(true);
    frame_.EnableToolbarButton("AddVector", true);
  }
  // The window is not shown yet, so Qt holds the resize event back until just before it appears;
  // LayOut first runs then.
  resize(800, 500);
}

DocumentWindow::~DocumentWindow() = default;

// The document's own file name counts only when bUntitled is false. Otherwise the project name is
// used with its extension replaced, so "adder.prj" gives "adder.si", and "Untitled" is left for a
// document with neither. The save questions show this text too.
QString DocumentWindow::Caption() const {
  if (doc_->bUntitled || doc_->sSIFile.empty()) {
    return doc_->sProjFile.empty() ? QStringLiteral("Untitled")
                                   : QString::fromStdString(wavedoc::StripExtension(doc_->sProjFile) + ".si");
  }
  return QString::fromStdString(doc_->sSIFile);
}

void DocumentWindow::BuildPanes() {
  // Each frame gets one pane as its child, and LayOut relies on that when it resizes a frame's
  // first child.
  ruler_frame_ = make_frame(this);
  names_frame_ = make_frame(this);
  values_frame_ = make_frame(this);
  chart_frame_ = make_frame(this);
  ruler_ = new RulerView(*doc_, state_, ruler_frame_);
  names_ = new NameColumn(*doc_, state_, names_frame_);
  values_ = new ValueColumn(*doc_, state_, values_frame_);
  // The chart keeps references to the document and to state_.chart, so a change to either needs
  // only a repaint and no copying.
  chart_ = new ChartView(*doc_, state_.chart, chart_frame_);
  hscroll_ = new QScrollBar(Qt::Horizontal, this);
  vscroll_ = new QScrollBar(Qt::Vertical, this);
  // Both bars start disabled; SizePanes decides about them once the document has signals.
  hscroll_->setEnabled(false);
  vscroll_->setEnabled(false);
  label_signal_ = new QLabel(QStringLiteral("Signal"), this);
  label_value_ = new QLabel(QStringLiteral("Value"), this);
  label_equations_ = new QLabel(QStringLiteral("Signal Definition:"), this);
  equation_ = new QTextEdit(this);
  equation_->setReadOnly(true);
  // The keys work wherever the focus is inside the window.
  for (QWidget* w : std::initializer_list<QWidget*>{ruler_, names_, values_, chart_, ruler_frame_,
                                                    names_frame_, values_frame_, equation_}) {
    w->installEventFilter(this);
  }
  connect(hscroll_, &QScrollBar::valueChanged, this, [this] { OnScroll(); });
  connect(vscroll_, &QScrollBar::valueChanged, this, [this] { OnScroll(); });
  connect(ruler_, &RulerView::selectionChanged, this, [this] {
    chart_->update();
    values_->update();
    UpdateSelectionCommands();
  });
  connect(names_, &NameColumn::selectionChanged, this, [this] { UpdateSelectionCommands(); });
  connect(names_, &NameColumn::orderChanged, this, [this] {
    // A new order is an edit, so the flag makes closeEvent ask about saving.
    doc_->bModified = true;
    RedrawScreen(true);
  });
  connect(names_, &NameColumn::messageRequested, this,
          [this](const QString& text) { dialogs_.message(text, QString(), platform::qt::Buttons::Ok); });
  connect(names_, &NameColumn::statusCleared, this, [this] {
    if (!frame_.StatusText().empty()) frame_.SetStatusText("");
  });
  connect(values_, &ValueColumn::statusCleared, this, [this] { frame_.SetStatusText(""); });
  connect(values_, &ValueColumn::statusRequested, this,
          [this](int row, int vector) { StatusBarMsg(row, vector); });
}

void DocumentWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

// Converts the window size to twips, lets LayoutPanes divide it, and places the widgets in pixels
// again. At 15 twips per pixel a width of 800 pixels is laid out as 12000 twips.
void DocumentWindow::LayOut() {
  // A minimized window keeps its last layout, as its size then says nothing useful about the
  // panes.
  if (isMinimized() || height() <= 0) return;
  const double tx = state_.chart.twips_per_pixel_x;
  const double ty = state_.chart.twips_per_pixel_y;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The menu bar takes height from the panes only while it sits inside this window; under another
  // parent the panes start at 0.
  const int top =
      menu_bar_ != nullptr && menu_bar_->parentWidget() == this ? menu_bar_->sizeHint().height() : 0;
  layout_ = LayoutPanes(static_cast<int>(width() * tx), static_cast<int>((height() - top) * ty),
                        static_cast<int>(bar * tx), static_cast<int>(bar * ty), frame_.Settings().Equations,
                        static_cast<int>(fontMetrics().height() * ty));
  // Layout positions start below the menu bar, so top is added in pixels after the conversion. The
  // X conversion serves heights as well because it is given the vertical scale.
  const auto place = [&](QWidget* w, const TwipRect& r) {
    w->setGeometry(TwipsToPixelsX(r.left, tx), top + TwipsToPixelsX(r.top, ty), TwipsToPixelsX(r.width, tx),
                   TwipsToPixelsX(r.height, ty));
  };
  place(ruler_frame_, layout_.ruler);
  place(names_frame_, layout_.names);
  place(values_frame_, layout_.values);
  place(chart_frame_, layout_.chart);
  place(vscroll_, layout_.vscroll);
  place(hscroll_, layout_.hscroll);
  place(label_signal_, layout_.label_signal);
  place(label_value_, layout_.label_value);
  for (QWidget* frame : {ruler_frame_, names_frame_, values_frame_, chart_frame_}) {
    frame->children().isEmpty() ? void()
                                : static_cast<QWidget*>(frame->children().front())->resize(frame->size());
  }
  label_equations_->setVisible(layout_.equation_shown);
  equation_->setVisible(layout_.equation_shown);
  if (layout_.equation_shown) {
    // The caption is as wide as its text at the window's font; the box follows it.
    const QSize caption = label_equations_->sizeHint();
    // The extra twip makes up for the fraction that the cast drops.
    const int caption_width = static_cast<int>(caption.width() * tx) + 1;
    place(label_equations_, {layout_.equation.left, layout_.equation.top, caption_width,
                             static_cast<int>(caption.height() * ty) + 1});
    // The box starts 100 twips after the caption and runs to the right end of its area; a window
    // too narrow for that gets width 0, not a negative one.
    const int box_left = layout_.equation.left + caption_width + 100;
    place(equation_, {box_left, layout_.equation.top,
                      std::max(0, layout_.equation.left + layout_.equation.width - box_left), 972});
  }
  // This comes last because the scroll ranges are computed from the new layout_.
  SizePanes();
}

void DocumentWindow::SizePanes() {
  const int rows = static_cast<int>(DisplayRows(doc_->collSignals).size());
  const GridMetrics& g = state_.chart.grid;
  if (doc_->collSignals.count() > 0) {
    // One row more than there are is compared with the height: at a grid height of 300 and a pane
    // of 3000, 9 rows give 3000 and enable the bar, while 8 give 2700 and do not. Columns follow
    // the same rule.
    vscroll_->setEnabled(static_cast<float>(rows + 1) * g.gh >= static_cast<float>(layout_.names.height));
    hscroll_->setEnabled(static_cast<float>(doc_->nVectors + 1) * g.gw >=
                         static_cast<float>(layout_.chart.width));
  }
  // Lowering a maximum below the current value makes Qt move the bar and emit valueChanged, so
  // OnScroll can run from here and clear the vector selection.
  hscroll_->setMaximum(ScrollMax(doc_->nVectors, layout_.chart.width, g.gw));
  vscroll_->setMaximum(ScrollMax(rows, layout_.chart.height, g.gh));
}

void DocumentWindow::OnScroll() {
  // Bar values start at 0 and rows and vectors at 1, so a bar at rest means first row 1 and first
  // vector 1.
  state_.first_vector = hscroll_->value() + 1;
  state_.first_row = vscroll_->value() + 1;
  // Scrolling clears the vector selection.
  state_.vectors.selected = -1;
  // The selection is held twice, for the ruler and for the chart, and both copies must change
  // together. The vector shown in the value column is left as it is.
  state_.chart.sel_vector = -1;
  chart_->ScrollTo(state_.first_row, state_.first_vector);
  ruler_->update();
  names_->update();
  values_->update();
}

void DocumentWindow::RedrawScreen(bool clear) {
  (void)clear;  // every paint draws its region whole
  hscroll_->setSingleStep(1);
  hscroll_->setPageStep(5);
  vscroll_->setSingleStep(1);
  vscroll_->setPageStep(5);
  // The settings go into the shared state before the panes are told of new rows, so that they work
  // with the current grid. Scroll ranges are not touched here; that is the job of SizePanes.
  state_.chart.show_grid = frame_.Settings().Grid;
  state_.chart.grid.gw = static_cast<float>(frame_.Settings().lGridWidth);
  state_.chart.grid.gh = static_cast<float>(frame_.Settings().lGridHeight);
  names_->RowsChanged();
  values_->RowsChanged();
  chart_->RowsChanged();
  // The chart keeps its own scroll position, so it has to be handed the one from state_.
  chart_->ScrollTo(state_.first_row, state_.first_vector);
  ruler_->update();
}

void DocumentWindow::UpdateSelectionCommands() {
  // Selected rows count from 1 and -1 means none, so this one test drives the menu entries and the
  // toolbar button alike.
  const bool row = state_.sel_signal >= 1;
  for (const char* name : {"mnuSignalsDeleteSignal", "mnuSignalsRenameSignal"}) {
    if (QAction* a = action(QString::fromLatin1(name))) a->setEnabled(row);
  }
  frame_.EnableToolbarButton("DeleteSignal", row);
  if (state_.vectors.selected != -1) {
    if (QAction* a = action(QStringLiteral("mnuSignalsDeleteVector"))) a->setEnabled(true);
    frame_.EnableToolbarButton("DeleteVector", true);
  }
}

void DocumentWindow::StatusBarMsg(int row, int vector) {
  const auto rows = DisplayRows(doc_->collSignals);
  // A position outside the rows or the signal's cells leaves the status line unchanged.
  if (row < 1 || row > static_cast<int>(rows.size())) return;
  const wavedoc::cSignal& s = *rows[static_cast<std::size_t>(row - 1)].signal;
  if (vector < 1 || vector > static_cast<int>(s.Vector.size())) return;
  const std::string text = CellStatusText(s.Name, vector, s.Vector[static_cast<std::size_t>(vector - 1)]);
  // Comparing first spares the frame a repeated update while the text stays the same.
  if (frame_.StatusText() != text) frame_.SetStatusText(text);
}

void DocumentWindow::ClearCollections() {
  doc_->ClearCollections();
  doc_->nVectors = 0;
  // The old selections would point at rows and vectors that no longer exist. The empty braces
  // restore the defaults: selected -1 and shown 1.
  state_.sel_signal = -1;
  state_.vectors = {};
  state_.chart.sel_vector = -1;
  RedrawScreen(true);
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
  // An emptied document is never saved: Exit asked already.
  if (!closing_emptied_ && doc_->bModified) {
    const auto answer = dialogs_.message(QStringLiteral("Save changes to ") + Caption() + QStringLiteral("?"),
                                         QStringLiteral("Save File"), platform::qt::Buttons::YesNoCancel);
    // Save runs only after Yes, because the test stops early for the other answers. No falls
    // through and closes without writing.
    if (answer == platform::qt::Answer::Cancel || (answer == platform::qt::Answer::Yes && !Save())) {
      // Cancelled, or the save did not happen (Save As cancelled, the write failed): the
      // window stays open with its edits.
      event->ignore();
      return;
    }
  }
  event->accept();
  // The frame is told only once the close is accepted; the refusing path above returns before
  // this.
  frame_.WindowClosed(doc_->ID);
}

void DocumentWindow::Exit() {
  // Unlike closeEvent, this asks whenever there are signals, whether or not they changed.
  if (doc_->collSignals.count() > 0) {
    const auto answer =
        dialogs_.message(QStringLiteral("Do you want to save the file ") + Caption() + QStringLiteral(" ?"),
                         QStringLiteral("Save File"), platform::qt::Buttons::YesNo);
    if (answer == platform::qt::Answer::Yes && !Save()) return;  // not saved: keep the window
  }
  // Emptying comes after the save, which needs the contents. The flag must be set before the close
  // call, since closeEvent runs inside it and reads the flag.
  ClearCollections();
  closing_emptied_ = true;
  // If the window stays open after all, the flag is taken back so that later edits are asked about
  // again.
  if (!CloseChildWindow(*this)) closing_emptied_ = false;
}

void DocumentWindow::Report(const std::string& text, const QString& title) {
  dialogs_.message(QString::fromStdString(text), title, platform::qt::Buttons::Ok);
}

}  // namespace drom::waveview
