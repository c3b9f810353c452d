// Editing from the chart and the pop-up menus of the chart and the value column: the
// mouse writes cells and fills along a row, the cell menu sets one cell or the whole row,
// the value column's menu chooses the radix of bus values.
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <array>

#include "waveform/view/document_window.hpp"

namespace drom::waveview {

namespace {

// Ties one cell letter to the object names of its two menu actions, one in the cell menu and one
// in the whole-signal submenu. Only the cell menu has a caption here; the submenu shows the bare
// letter.
struct LetterItem {
  char letter;
  const char* cell_name;
  const char* cell_caption;
  const char* whole_name;
};

// The letters in the cell menu's order; the whole-signal submenu lists them in its own.
constexpr std::array<LetterItem, 10> kLetterItems = {{
    {'0', "mnuContextSignalInLow", "0 - Drive Input Low (Click lower left side of cell)",
     "mnuContextWholeSignalInLow"},
    {'1', "mnuContextSignalInHigh", "1 - Drive Input High (Click upper left side of cell)",
     "mnuContextWholeSignalInHigh"},
    {'L', "mnuContextSignalOutLow", "L - Test Output Low (Click lower right side of cell)",
     "mnuContextWholeSignalOutLow"},
    {'H', "mnuContextSignalOutHigh", "H - Test Output High (Click upper right side of cell)",
     "mnuContextWholeSignalOutHigh"},
    {'Z', "mnuContextSignalHighImp", "Z - Test high impedence (Left click middle of cell)",
     "mnuContextWholeSignalHighImp"},
    {'P', "mnuContextSignalRegPreload", "P - Preload internal registers (Alt click middle of cell)",
     "mnuContextWholeSignalRegPreload"},
    {'X', "mnuContextSignalUntested", "X - Untested (Shift Left click middle of cell)",
     "mnuContextWholeSignalUntested"},
    {'*', "mnuContextSignalSimDetermined", "* - Simulator determined (Ctrl Left click middle of cell)",
     "mnuContextWholeSignalSimDetemined"},
    {'C', "mnuContextSignalClockC", "C - Clock Lo,Hi,Lo (Click upper side of cell)",
     "mnuContextWholeSignalClockC"},
    {'K', "mnuContextSignalClockK", "K - Clock Hi,Lo,Hi (Click lower side of cell)",
     "mnuContextWholeSignalClockK"},
}};
// Differs from the table above only in putting X before P. Each letter here must also occur in
// kLetterItems, because BuildContextMenus uses the entry it finds without testing for null.
constexpr std::array<char, 10> kWholeOrder = {'0', '1', 'L', 'H', 'Z', 'X', 'P', '*', 'C', 'K'};

// The object name matters as much as the caption: action() finds entries by it, and other code
// connects and ticks them that way.
QAction* add(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

}  // namespace

// Builds both pop-up menus once. Their handlers take the target cell from menu_row_ and
// menu_vector_, which ChartMouse fills in just before it opens the cell menu.
void DocumentWindow::BuildContextMenus() {
  cell_menu_ = new QMenu(this);
  cell_menu_->setObjectName(QStringLiteral("mnuContextSignal"));
  for (const LetterItem& item : kLetterItems) {
    connect(add(cell_menu_, item.cell_name, QString::fromLatin1(item.cell_caption)), &QAction::triggered,
            this, [this, letter = item.letter] {
              // The rows are listed afresh when the entry is chosen, since signals may have been
              // added or removed since the menus were built.
              const auto rows = DisplayRows(doc_->collSignals);
              SetCell(*doc_, rows, menu_row_, menu_vector_, letter);
              // One cell is redrawn in the chart, while the value column is repainted as a whole.
              chart_->DrawSignalVector(menu_row_, menu_vector_);
              values_->update();
            });
  }
  cell_menu_->addSeparator()->setObjectName(QStringLiteral("mnuContextSignalBar1"));
  QMenu* whole = cell_menu_->addMenu(QStringLiteral("Set Whole Signal"));
  whole->setObjectName(QStringLiteral("mnuContextWholeSignal"));
  for (char letter : kWholeOrder) {
    const LetterItem* item = nullptr;
    for (const LetterItem& i : kLetterItems) {
      if (i.letter == letter) item = &i;
    }
    QAction* a = add(whole, item->whole_name, QString(QChar::fromLatin1(letter)));
    // The submenu still lists the action, since a widget's action list does not depend on the
    // action's parent; the new parent only makes cell_menu_ its owner.
    a->setParent(cell_menu_);
    connect(a, &QAction::triggered, this, [this, letter] {
      const auto rows = DisplayRows(doc_->collSignals);
      SetWholeSignal(*doc_, rows, menu_row_, letter);
      chart_->DrawSignal(menu_row_);
      values_->update();
    });
  }

  values_menu_ = new QMenu(this);
  values_menu_->setObjectName(QStringLiteral("mnuContextValues"));
  QMenu* radix = values_menu_->addMenu(QStringLiteral("Bus Display"));
  radix->setObjectName(QStringLiteral("mnuContextValuesBusDisplay"));
  const std::array<std::pair<const char*, int>, 3> radixes = {{{"mnuContextValuesDispHex", 16},
                                                               {"mnuContextValuesDispOctal", 8},
                                                               {"mnuContextValuesDispDecimal", 10}}};
  const std::array<const char*, 3> captions = {"Hex", "Octal", "Decimal"};
  for (std::size_t i = 0; i < radixes.size(); ++i) {
    QAction* a = add(radix, radixes[i].first, QString::fromLatin1(captions[i]));
    a->setParent(values_menu_);
    a->setCheckable(true);
    // The first tick comes from the document; after that SetRadix keeps the ticks in step.
    a->setChecked(doc_->DisplayBase == radixes[i].second);
    connect(a, &QAction::triggered, this, [this, base = radixes[i].second] { SetRadix(base); });
  }
  // Left unconnected here: ConnectDialogCommands looks this entry up by name, so this menu has to
  // exist before that runs.
  add(values_menu_, "mnuContextValuesSetBus", QStringLiteral("Set Bus Value"));
  connect(values_, &ValueColumn::contextMenuRequested, this, [this](QPoint at) { values_menu_->popup(at); });
}

// Stores the radix for bus values and sets all three ticks from it. A checkable action flips on
// each click, so choosing the current radix again would clear its tick if it were not set here.
void DocumentWindow::SetRadix(int base) {
  // Hex is the radix a file is written in: choosing it changes nothing to save.
  if (base != 16) doc_->bModified = true;
  doc_->DisplayBase = static_cast<std::uint8_t>(base);
  action(QStringLiteral("mnuContextValuesDispHex"))->setChecked(base == 16);
  action(QStringLiteral("mnuContextValuesDispOctal"))->setChecked(base == 8);
  action(QStringLiteral("mnuContextValuesDispDecimal"))->setChecked(base == 10);
  values_->update();
}

// Handles a press or a move over the chart, as told by eventFilter. The position becomes twips,
// and the rows are listed once for the whole call. Every path returns true, so the chart's own
// handlers do not see the event.
bool DocumentWindow::ChartMouse(QMouseEvent* event, bool press) {
  const QPoint at = event->position().toPoint();
  const float x = chart_->TwipsX(at.x());
  const float y = chart_->TwipsY(at.y());
  const auto rows = DisplayRows(doc_->collSignals);
  const GridMetrics& g = state_.chart.grid;
  if (press) {
    // The test is for equality, so the left button must be held alone; left and right together
    // match neither this branch nor the next.
    if (event->buttons() == Qt::LeftButton) {
      const Qt::KeyboardModifiers m = event->modifiers();
      const Modifiers keys{(m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0,
                           (m & Qt::AltModifier) != 0};
      // down_ goes to PressCell here and to DragFill on later moves, which links a drag to the
      // press that began it.
      const EditResult r = PressCell(*doc_, rows, g, x, y, keys, down_);
      // Rows count from 1, so row 0 means there is no cell to redraw and no status to show.
      if (r.row != 0) {
        chart_->DrawSignalVector(r.row, r.vector);
        values_->update();
        frame_.SetStatusText(r.status);
      }
    } else if (event->buttons() == Qt::RightButton) {
      doc_->bModified = true;
      const CellPos cell = CellAt(g, x, y);
      if (cell.row <= static_cast<int>(rows.size()) && cell.vector <= doc_->nVectors) {
        // Stored before the menu opens, because popup() returns at once and the chosen entry reads
        // these members later.
        menu_row_ = cell.row;
        menu_vector_ = cell.vector;
        cell_menu_->popup(event->globalPosition().toPoint());
      }
    } else {
      doc_->bModified = true;
    }
    return true;
  }
  const CellPos cell = CellAt(g, x, y);
  // This bound must be tested before rows is indexed below. With 3 rows, a pointer over row 4
  // clears the status text and goes no further.
  if (cell.row > static_cast<int>(rows.size()) || cell.vector > doc_->nVectors) {
    frame_.SetStatusText("");
    return true;
  }
  if (event->buttons() == Qt::NoButton) {
    // Row numbers start at 1 and the vector at 0, so row 1 reads rows[0].
    const DisplayRow& row = rows[static_cast<std::size_t>(cell.row - 1)];
    // Only a plain signal reports its cell while the pointer hovers; a bus row and a bus member's
    // row leave the status text as it is.
    if (row.bus == nullptr && !row.signal->Bus) StatusBarMsg(cell.row, cell.vector);
    return true;
  }
  if (event->buttons() != Qt::LeftButton) return true;
  const EditResult r = DragFill(*doc_, rows, g, x, y, down_);
  // The status and the redraw are tested apart, as a drag can set one without the other. Comparing
  // first avoids setting the same text again on each small move.
  if (r.status_set && frame_.StatusText() != r.status) frame_.SetStatusText(r.status);
  if (r.row != 0) {
    chart_->DrawSignalVector(r.row, r.vector);
    values_->update();
  }
  return true;
}

}  // namespace drom::waveview
