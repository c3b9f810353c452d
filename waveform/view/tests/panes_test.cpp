// The ruler, the name column and the value column under the mouse, on the offscreen
// platform: 15 twips per pixel, 300-twip cells (20 pixels).
#include "waveform/view/panes.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <set>

#include "platform/qt/tests/scratch.hpp"

namespace drom::waveview {
namespace panes_test {

using wavedoc::cSignal;

// A move has no button of its own: Qt passes Qt::NoButton as the button and lists those still down
// in the held set, while a release no longer lists the released one. The event is delivered before
// sendEvent returns, so the state can be checked on the next line.
void send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}
void press(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  send(w, QEvent::MouseButtonPress, at, button, button);
  send(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}
// There is a single move straight to the end point, so the widget never sees the rows in between.
// A drag from row 1 to row 4 therefore has to work from the two end rows alone.
void drag(QWidget& w, QPoint from, QPoint to) {
  send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// With the bus closed the rows are A 1, B 2, DATA 3 and C 4. With the members shown, D3 to D0 take
// rows 3 to 6 and C moves to row 7, so y 65 (65 / 20 = 3, the fourth row) hits C in one layout and
// D2 in the other. Cell 2 counts from 0: it is vector 3, where the bus holds 1011, that is 11.
struct Panes {
  wavedoc::Document doc;
  PaneState state;
  explicit Panes(bool members_shown = false) {
    state.chart.grid = GridMetrics{300, 300, 0.8};
    doc.nVectors = 5;
    doc.collSignals.Add("A", true);
    doc.collSignals.Add("!B", true);
    cSignal& bus = doc.collSignals.AddBus("DATA", "D3,D2,D1,D0");
    bus.Displayed = !members_shown;
    for (cSignal& m : bus.BusMembers) m.Displayed = members_shown;
    doc.collSignals.Add("C", true);
    for (cSignal& s : doc.collSignals) doc.FillCells(s, '0');
    doc.SetBusValue(bus, 2, "1011");
  }
};

TEST(Panes, RulerSelection) {
  Panes p;
  RulerView ruler(p.doc, p.state);
  ruler.resize(200, 20);
  QSignalSpy changed(&ruler, &RulerView::selectionChanged);
  QSignalSpy menu(&ruler, &RulerView::contextMenuRequested);
  // The steps build on each other. x 45 lies in the third 20-pixel cell and selects vector 3; x 50
  // hits the same vector again, which drops the selection to -1 and sets the shown vector back to
  // 1. x 120 would be vector 7 of 5: the selection goes, but vector 5 stays shown. The right press
  // changes neither.
  const struct {
    int x;
    Qt::MouseButton button;
    int selected, shown;
  } steps[] = {
      {45, Qt::LeftButton, 3, 3}, {50, Qt::LeftButton, -1, 1},  {25, Qt::LeftButton, 2, 2},
      {85, Qt::LeftButton, 5, 5}, {120, Qt::LeftButton, -1, 5}, {30, Qt::RightButton, -1, 5},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.x);
    press(ruler, {s.x, 10}, s.button);
    EXPECT_EQ(p.state.vectors.selected, s.selected);
    EXPECT_EQ(p.state.vectors.shown, s.shown);
    EXPECT_EQ(p.state.chart.sel_vector, s.selected);
  }
  // The five left presses signal once each, the two that end without a selection included; the
  // right press only asks for the menu.
  EXPECT_EQ(changed.count(), 5);
  EXPECT_EQ(menu.count(), 1);
  press(ruler, {45, 10});
  platform::qt::testing::save_screenshot(ruler);
  // Scrolled so that vector 40 stands at the left edge.
  p.state.first_vector = 40;
  // The document has just 5 vectors, so the position is worked out from first_vector alone and not
  // cut off at the last vector.
  EXPECT_EQ(ruler.VectorAt(5), 40);
}

TEST(Panes, NameSelectionAndDrags) {
  // The two signals change places; the ones between them do not shift. Dropping A on D2 swaps it
  // with the whole bus: D3 to D0 then fill rows 1 to 4, B is row 5 and A row 6, and the selection
  // follows A there. A refused member drag keeps the pressed row 4 selected.
  const struct {
    bool members_shown;
    int from_y, to_y;
    const char* order;
    int selected;
    int messages;
  } cases[] = {
      {false, 5, 25, "B,A,DATA,C", 2, 0},  // A over !B
      {false, 5, 65, "C,B,DATA,A", 4, 0},  // row 1 straight into row 4
      {true, 5, 65, "DATA,B,A,C", 6, 0},   // onto member D2: A lands on row 6
      {true, 65, 5, "A,B,DATA,C", 4, 1},   // members cannot be dragged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from_y << "->" << c.to_y);
    Panes p(c.members_shown);
    NameColumn names(p.doc, p.state);
    names.resize(120, 200);
    QSignalSpy message(&names, &NameColumn::messageRequested);
    QSignalSpy reordered(&names, &NameColumn::orderChanged);
    drag(names, {10, c.from_y}, {10, c.to_y});
    std::string order;
    for (const cSignal& s : p.doc.collSignals) order += (order.empty() ? "" : ",") + s.Name;
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(p.state.sel_signal, c.selected);
    EXPECT_EQ(message.count(), c.messages);
    // A drag gives either one order change or one message, not both.
    EXPECT_EQ(reordered.count(), c.messages == 0 ? 1 : 0);
  }
}

TEST(Panes, NamePresses) {
  Panes p(true);
  NameColumn names(p.doc, p.state);
  names.resize(120, 200);
  QSignalSpy menu(&names, &NameColumn::contextMenuRequested);
  // The menu figures are running totals. Seven rows are shown, so y 195 and 190 (row 10) lie below
  // them: the selection becomes 0, and the right press there leaves the total at 2.
  const struct {
    int y;
    Qt::MouseButton button;
    int selected;
    int menus;
    bool member;
  } steps[] = {
      {25, Qt::LeftButton, 2, 0, false},   {195, Qt::LeftButton, 0, 0, false},
      {65, Qt::RightButton, 4, 1, true},   {5, Qt::RightButton, 1, 2, false},
      {190, Qt::RightButton, 0, 2, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.y);
    press(names, {10, s.y}, s.button);
    EXPECT_EQ(p.state.sel_signal, s.selected);
    ASSERT_EQ(menu.count(), s.menus);
    // The last recorded request belongs to this step only after a right press on a row; otherwise
    // it would be an earlier one.
    if (s.menus > 0 && s.button == Qt::RightButton && s.selected > 0) {
      EXPECT_EQ(menu.last().at(1).toBool(), s.member);
    }
  }
  press(names, {10, 45});
  platform::qt::testing::save_screenshot(names);
  names.ClearSelection();
  // Clearing gives -1, which is distinct from the 0 left by a press below the rows.
  EXPECT_EQ(p.state.sel_signal, -1);
}

// At a low grid the names are written in a font that fits their rows: nothing of a name
// (capitals above, descenders below) reaches the column's top edge or crosses the row's
// line into the empty rows below it. One signal, so everything below its line but the
// lines is empty.
TEST(Panes, NamesFitTheirRowsAtLowGrids) {
  // At 15 twips per pixel the rows are about 26.7, 13.3 and 10 pixels high.
  for (const float gh : {400.0F, 200.0F, 150.0F}) {
    SCOPED_TRACE(gh);
    wavedoc::Document doc;
    doc.collSignals.Add("Qjgy", true);
    PaneState state;
    state.chart.grid = GridMetrics{300, gh, 0.8};
    NameColumn names(doc, state);
    names.resize(80, 60);
    const QImage image = names.grab().toImage();
    // The background is sampled at the right edge, away from the short name at the left.
    const QRgb background = image.pixel(image.width() - 1, 1);
    const int line = PanePixelY(state, gh);
    // The empty rows below have their lines too.
    std::set<int> lines;
    // Each line is computed from the full twip height. Adding up a rounded row height would drift:
    // at 200 twips the third line is at 600 / 15 = 40, not 3 * 13 = 39, and a missed line would
    // count as part of a name.
    for (int k = 1; PanePixelY(state, static_cast<float>(k) * gh) < image.height(); ++k)
      lines.insert(PanePixelY(state, static_cast<float>(k) * gh));
    int touching_top = 0, below_line = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == background || lines.count(y) != 0) continue;
        if (y == 0) ++touching_top;
        if (y > line) ++below_line;
      }
    }
    EXPECT_EQ(touching_top, 0) << "row line at " << line;
    EXPECT_EQ(below_line, 0) << "row line at " << line;
    platform::qt::testing::save_screenshot(names, "Panes.NamesAtGrid" + std::to_string(static_cast<int>(gh)));
  }
}

TEST(Panes, ValueColumnRadix) {
  // 1011 is 11. Four bits take two hex digits or three octal ones, filled with zeros, while the
  // decimal value is padded with blanks. The last case shows vector 1, where the bus is still all
  // 0.
  const struct {
    int base, shown;
    const char* bus;
  } cases[] = {{16, 3, "0Bh"}, {8, 3, "013o"}, {10, 3, " 11 "}, {16, 1, "00h"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    Panes p;
    p.doc.DisplayBase = static_cast<std::uint8_t>(c.base);
    p.state.vectors.shown = c.shown;
    ValueColumn values(p.doc, p.state);
    values.resize(60, 100);
    EXPECT_EQ(values.RowValue(1), "0");
    EXPECT_EQ(values.RowValue(3), c.bus);
    platform::qt::testing::save_screenshot(
        values, "Panes.ValueColumn_" + std::to_string(c.base) + "_" + std::to_string(c.shown));
  }
}

TEST(Panes, ValueColumnStatus) {
  Panes p;
  ValueColumn values(p.doc, p.state);
  values.resize(60, 200);
  QSignalSpy status(&values, &ValueColumn::statusRequested);
  QSignalSpy cleared(&values, &ValueColumn::statusCleared);
  // With no button held, Qt delivers moves only to a widget that has mouse tracking on, so the
  // column must keep it switched on for these to arrive. y 150 is row 8 of 4.
  send(values, QEvent::MouseMove, {10, 5}, Qt::NoButton, Qt::NoButton);    // A
  send(values, QEvent::MouseMove, {10, 45}, Qt::NoButton, Qt::NoButton);   // the bus: unchanged
  send(values, QEvent::MouseMove, {10, 150}, Qt::NoButton, Qt::NoButton);  // below the rows
  ASSERT_EQ(status.count(), 1);
  EXPECT_EQ(status.at(0).at(0).toInt(), 1);
  EXPECT_EQ(status.at(0).at(1).toInt(), 1);
  EXPECT_EQ(cleared.count(), 1);
}

}  // namespace panes_test
}  // namespace drom::waveview
