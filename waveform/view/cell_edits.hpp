#pragma once
// Editing cells from the chart: a left press writes the letter of the zone it lands in,
// moving with the left button held copies that letter along the pressed row, and the cell
// menu's commands set one cell or the whole row. Free functions over the document and its
// display rows; the window repaints what they report.
#include <string>
#include <vector>

#include "waveform/document/document.hpp"
#include "waveform/view/geometry.hpp"

namespace drom::waveview {

// The signal whose cells a display row edits: the signal itself or the member of a bus
// shown member by member; null for a bus shown as one row (its cells hold "BUS").
wavedoc::cSignal* EditTarget(const std::vector<DisplayRow>& rows, int row);

// The state of the last left press on a cell of a signal or member (nDownRow, ...).
struct DownState {
  int row = 0;
  int vector = 0;
  int member = 0;
  char value = '\0';
};

// What a press or a move did: the cell to repaint (row 0: none) and the status text.
struct EditResult {
  int row = 0;
  int vector = 0;
  bool status_set = false;
  std::string status;
};

// A left press at (x, y) twips of the chart with the keys held. Outside the cells it does
// nothing; on a bus shown as one row it writes nothing, repaints the cell and clears the
// status text.
EditResult PressCell(wavedoc::Document& doc, const std::vector<DisplayRow>& rows, const GridMetrics& g,
                     float x, float y, Modifiers keys, DownState& down);
// A move with the left button held: the pressed letter goes into every other cell of the
// pressed row (of the pressed member) that the pointer enters.
EditResult DragFill(wavedoc::Document& doc, const std::vector<DisplayRow>& rows, const GridMetrics& g,
                    float x, float y, const DownState& down);

// The cell menu: one cell, or every cell of the row's signal (a bus shown as one row
// keeps its "BUS" cells). False when nothing changed.
bool SetCell(wavedoc::Document& doc, const std::vector<DisplayRow>& rows, int row, int vector, char letter);
bool SetWholeSignal(wavedoc::Document& doc, const std::vector<DisplayRow>& rows, int row, char letter);

}  // namespace drom::waveview
