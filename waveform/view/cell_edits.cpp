/*
 * Turns pointer positions and menu commands into letters written to the document's cells.
 * Positions become 1-based row and vector numbers, EditTarget finds the signal behind the row, and
 * write stores the letter through the document. A press that writes records itself in DownState,
 * which DragFill reads on later moves. The display rows must still match the document, since they
 * point at its signals.
 */
#include "waveform/view/cell_edits.hpp"

#include "waveform/view/status_text.hpp"

namespace drom::waveview {

wavedoc::cSignal* EditTarget(const std::vector<DisplayRow>& rows, int row) {
  if (row < 1 || row > static_cast<int>(rows.size())) return nullptr;
  const DisplayRow& r = rows[static_cast<std::size_t>(row - 1)];
  if (r.bus == nullptr && r.signal->Bus) return nullptr;
  // The rows hold const pointers to signals of a document that the callers here have as non-const,
  // so casting the const away is allowed.
  return const_cast<wavedoc::cSignal*>(r.signal);
}

namespace {

bool over_cell(const wavedoc::Document& doc, const std::vector<DisplayRow>& rows, CellPos at) {
  return at.row >= 1 && at.row <= static_cast<int>(rows.size()) && at.vector >= 1 &&
         at.vector <= doc.nVectors;
}

bool write(wavedoc::Document& doc, wavedoc::cSignal& s, int vector, char letter) {
  // A signal can hold fewer cells than nVectors, so a position over the chart may still have no
  // cell to write. SetValue counts from 0, hence the vector less one.
  if (vector < 1 || vector > static_cast<int>(s.Vector.size())) return false;
  doc.SetValue(s, vector - 1, letter);
  return true;
}

}  // namespace

EditResult PressCell(wavedoc::Document& doc, const std::vector<DisplayRow>& rows, const GridMetrics& g,
                     float x, float y, Modifiers keys, DownState& down) {
  doc.bModified = true;
  const CellPos at = CellAt(g, x, y);
  if (!over_cell(doc, rows, at)) return {};
  // Status is marked as set with an empty text: if no letter is written, the caller still repaints
  // the cell and clears the status.
  EditResult result{at.row, at.vector, true, ""};
  wavedoc::cSignal* target = EditTarget(rows, at.row);
  if (target == nullptr) return result;
  const char letter = ZoneLetter(g, at.row, at.vector, x, y, keys);
  if (!write(doc, *target, at.vector, letter)) return result;
  // Recorded after a successful write, so the letter that a drag copies is one that really went
  // into a cell.
  down = {at.row, at.vector, rows[static_cast<std::size_t>(at.row - 1)].member, letter};
  result.status =
      target->Name + "{" + std::to_string(at.vector) + "} : " + GetVectorDef(std::string(1, letter));
  return result;
}

EditResult DragFill(wavedoc::Document& doc, const std::vector<DisplayRow>& rows, const GridMetrics& g,
                    float x, float y, const DownState& down) {
  const CellPos at = CellAt(g, x, y);
  if (!over_cell(doc, rows, at)) return {0, 0, true, ""};
  EditResult result;
  wavedoc::cSignal* target = EditTarget(rows, at.row);
  if (target != nullptr) {
    const wavedoc::cSignal& s = *target;
    result.status_set = true;
    if (at.vector <= static_cast<int>(s.Vector.size())) {
      result.status = CellStatusText(s.Name, at.vector, s.Vector[static_cast<std::size_t>(at.vector - 1)]);
    }
  }
  // After a press at row 2, vector 5, moving to vector 6 of row 2 copies the letter; vector 5
  // itself and cells in row 3 are left alone. A zero letter means no press has been recorded.
  if (at.row != down.row || at.vector == down.vector || target == nullptr || down.value == '\0')
    return result;
  if (rows[static_cast<std::size_t>(at.row - 1)].member != down.member) return result;
  if (write(doc, *target, at.vector, down.value)) {
    doc.bModified = true;
    // Row and vector stay 0 unless a cell was written, so mere pointer moves cause no repaint.
    result.row = at.row;
    result.vector = at.vector;
    result.status =
        CellStatusText(target->Name, at.vector, target->Vector[static_cast<std::size_t>(at.vector - 1)]);
  }
  return result;
}

bool SetCell(wavedoc::Document& doc, const std::vector<DisplayRow>& rows, int row, int vector, char letter) {
  doc.bModified = true;
  wavedoc::cSignal* target = EditTarget(rows, row);
  return target != nullptr && write(doc, *target, vector, letter);
}

bool SetWholeSignal(wavedoc::Document& doc, const std::vector<DisplayRow>& rows, int row, char letter) {
  doc.bModified = true;
  wavedoc::cSignal* target = EditTarget(rows, row);
  if (target == nullptr) return false;  // a bus's own cells keep "BUS"
  // Runs over the signal's own cells, whose number may differ from nVectors.
  for (std::size_t v = 0; v < target->Vector.size(); ++v) doc.SetValue(*target, static_cast<int>(v), letter);
  return !target->Vector.empty();
}

}  // namespace drom::waveview
