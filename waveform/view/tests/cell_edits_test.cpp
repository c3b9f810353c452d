// Editing cells from the chart, as tables: the letters of presses at the coordinates of
// the zone table, drag fills along a row and the cell menu's commands.
#include "waveform/view/cell_edits.hpp"

#include <gtest/gtest.h>

namespace drom::waveview {
namespace cell_edits_test {

using wavedoc::cSignal;
using wavedoc::Document;

// A, the bus Q (Q1, Q0) shown member by member, the bus R (R1, R0) shown as one row, B.
Document sample() {
  Document doc;
  doc.nVectors = 5;
  doc.collSignals.Add("A", true);
  // Q's own row is hidden while its members show, and R is the reverse, so the display rows run 1
  // = A, 2 = Q1, 3 = Q0, 4 = R, 5 = B. The row numbers in the tables below depend on this order.
  cSignal& q = doc.collSignals.AddBus("Q", "Q1,Q0");
  q.Displayed = false;
  for (cSignal& m : q.BusMembers) m.Displayed = true;
  doc.collSignals.AddBus("R", "R1,R0").Displayed = true;
  doc.collSignals.Add("B", true);
  for (cSignal& s : doc.collSignals) doc.FillCells(s, 'X');
  return doc;
}

std::string row_letters(const cSignal& s) {
  std::string out;
  // Reads the expected letter only; a bus cell has no single letter and shows as 'B', so an
  // untouched bus row gives "BBBBB".
  for (const auto& c : s.Vector) out += c.Expected.is_bus() ? 'B' : c.Expected.ch();
  return out;
}

// The zone table's cases on cell (1, 1) of a 400 x 400 grid: m = 80, t = 80, b = 320, xc = 200.
TEST(CellEdits, PressLetters) {
  const GridMetrics g{400, 400, 0.8};
  const Modifiers none, shift{true, false, false}, shift_ctrl{true, true, false}, ctrl_alt{false, true, true};
  // The points sit on the zone edges: y = 80 is still high, 319 is middle and 320 is low; x = 200
  // belongs to the left half and 201 to the right. At one middle point the keys alone choose
  // between Z, X, * and P.
  const struct {
    float x, y;
    Modifiers keys;
    char letter;
  } cases[] = {{200, 80, none, '1'},        {201, 80, none, 'H'},     {100, 320, none, '0'},
               {300, 320, none, 'L'},       {300, 319, none, 'Z'},    {300, 319, shift, 'X'},
               {300, 319, shift_ctrl, '*'}, {300, 319, ctrl_alt, 'P'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    Document doc = sample();
    const auto rows = DisplayRows(doc.collSignals);
    DownState down;
    const EditResult r = PressCell(doc, rows, g, c.x, c.y, c.keys, down);
    const auto& cell = doc.collSignals.Item("A").Vector[0];
    EXPECT_EQ(cell.Expected.ch(), c.letter);
    EXPECT_EQ(cell.Actual.ch(), c.letter);
    // The press leaves its letter in the down state, where DragFill finds it.
    EXPECT_EQ(down.value, c.letter);
    EXPECT_EQ(r.row, 1);
    EXPECT_TRUE(doc.bModified);
  }
}

TEST(CellEdits, PressesOnRowsOfEveryKind) {
  const GridMetrics g{400, 400, 0.8};
  const struct {
    int row;
    const char* signal;
    const char* member;
    const char* letters;
    const char* status;
  } cases[] = {
      {1, "A", "", "1XXXX", "A{1} : Drive Input High"},
      {3, "Q", "Q0", "1XXXX", "Q0{1} : Drive Input High"},  // the member's cell, not the bus's
      {4, "R", "", "BBBBB", ""},                            // a bus shown as one row: nothing written
      {5, "B", "", "1XXXX", "B{1} : Drive Input High"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    Document doc = sample();
    const auto rows = DisplayRows(doc.collSignals);
    DownState down;
    // x = 100 is in the left half of vector 1 and 10 below the row's top is in the high zone, so a
    // written cell gets '1'. Row 3, for example, is pressed at y = 2 * 400 + 10 = 810.
    const EditResult r = PressCell(doc, rows, g, 100, static_cast<float>(c.row - 1) * 400 + 10, {}, down);
    const cSignal& s = *c.member == '\0' ? doc.collSignals.Item(c.signal)
                                         : doc.collSignals.Item(c.signal).BusMembers.Item(c.member);
    EXPECT_EQ(row_letters(s), c.letters);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.row, c.row);  // repainted in every case
    EXPECT_EQ(row_letters(doc.collSignals.Item("Q")), "BBBBB");
  }
  // Outside the cells: only the changed mark.
  Document doc = sample();
  const auto rows = DisplayRows(doc.collSignals);
  DownState down;
  // Five vectors and five rows of 400 end at 2000, so 2100 falls past the last one; row 0 in the
  // result means nothing to repaint.
  EXPECT_EQ(PressCell(doc, rows, g, 2100, 10, {}, down).row, 0);
  EXPECT_EQ(PressCell(doc, rows, g, 10, 2100, {}, down).row, 0);
  EXPECT_TRUE(doc.bModified);
  EXPECT_EQ(row_letters(doc.collSignals.Item("A")), "XXXXX");
}

TEST(CellEdits, DragFill) {
  const GridMetrics g{400, 400, 0.8};
  Document doc = sample();
  const auto rows = DisplayRows(doc.collSignals);
  DownState down;
  // "0" at (row 2, vector 3): member Q1.
  PressCell(doc, rows, g, 2 * 400 + 100, 400 + 390, {}, down);
  // The order matters, as the moves share one document and down state. Vector 3 already holds the
  // pressed '0', so it needs no repaint; rows 3 and 1 are off the pressed row and are ignored;
  // coming back to row 2 resumes the fill.
  const struct {
    int row, vector;
    bool repaint;
  } moves[] = {{2, 4, true}, {2, 5, true}, {2, 3, false}, {3, 2, false}, {1, 1, false}, {2, 2, true}};
  for (const auto& m : moves) {
    SCOPED_TRACE(::testing::Message() << m.row << "," << m.vector);
    // The pointer is at the cell's centre, where a press without keys would write Z; the fill
    // still writes '0', the letter of the press.
    const EditResult r = DragFill(doc, rows, g, static_cast<float>(m.vector - 1) * 400 + 200,
                                  static_cast<float>(m.row - 1) * 400 + 200, down);
    EXPECT_EQ(r.row != 0, m.repaint);
  }
  EXPECT_EQ(row_letters(doc.collSignals.Item("Q").BusMembers.Item("Q1")), "X0000");
  EXPECT_EQ(row_letters(doc.collSignals.Item("Q").BusMembers.Item("Q0")), "XXXXX");
  EXPECT_EQ(row_letters(doc.collSignals.Item("A")), "XXXXX");
}

TEST(CellEdits, MenuCommands) {
  const struct {
    int row;
    bool whole;
    char letter;
    const char* signal;
    const char* member;
    const char* letters;
    bool changed_cells;
  } cases[] = {
      {1, false, 'C', "A", "", "XCXXX", true},  {2, false, 'K', "Q", "Q1", "XKXXX", true},
      {4, false, '1', "R", "", "BBBBB", false}, {5, true, 'H', "B", "", "HHHHH", true},
      {3, true, 'L', "Q", "Q0", "LLLLL", true}, {4, true, '0', "R", "", "BBBBB", false},  // "BUS" cells stay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << " " << c.letter);
    Document doc = sample();
    const auto rows = DisplayRows(doc.collSignals);
    // The single-cell command works on vector 2, hence "XCXXX"; the result tells whether a cell
    // was written, which is false on the bus row R.
    const bool changed =
        c.whole ? SetWholeSignal(doc, rows, c.row, c.letter) : SetCell(doc, rows, c.row, 2, c.letter);
    EXPECT_EQ(changed, c.changed_cells);
    EXPECT_TRUE(doc.bModified);
    const cSignal& s = *c.member == '\0' ? doc.collSignals.Item(c.signal)
                                         : doc.collSignals.Item(c.signal).BusMembers.Item(c.member);
    EXPECT_EQ(row_letters(s), c.letters);
    // Buses are skipped because their own cells read as 'B', not 'X'.
    for (const cSignal& other : doc.collSignals) {
      if (other.Name != c.signal && !other.Bus) {
        EXPECT_EQ(row_letters(other), "XXXXX") << other.Name;
      }
    }
    EXPECT_EQ(wavedoc::CheckInvariants(doc), "");
  }
}

}  // namespace cell_edits_test
}  // namespace drom::waveview
