#pragma once
// What the ruler, the name column and the value column show and how their presses and
// drags change the selection and the order of the signals, as functions over the document
// without a window. The column widgets paint these texts and call these steps.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "waveform/document/document.hpp"
#include "waveform/view/geometry.hpp"

namespace drom::waveview {

// The text of a display row in the name column and its left edge in twips: a signal or a
// member at 100 (a signal with "!" when active-low), a bus shown as one row at 20 with the
// range of its members ("DATA[D0..D2]"). Bus names are plain in the document: nothing is
// cut from them.
struct RowText {
  std::string text;
  int left = 100;
};
RowText NameRowText(const DisplayRow& row);

// The value of a bus at a vector (1-based) from its members' Expected letters, the first
// member the most significant bit: all "1"/"0" or all "H"/"L" (64 bits); none otherwise.
std::optional<std::uint64_t> BusValue(const wavedoc::cSignal& bus, int vector);
// A bus value as the value column writes it: "0Bh" (16), "013o" (8), " 11 " (any other).
std::string BusValueText(std::uint64_t value, int display_base);
// What the value column shows in a row at a vector: a cell's Expected letter, a bus's value
// or "-"; empty when the signal has no cell there.
std::string ValueText(const DisplayRow& row, int vector, int display_base);

// The vector selection of the ruler and the vector the value column shows.
struct VectorSelection {
  int selected = -1;  // nSelVector
  int shown = 1;      // the value column's vector
};
// A left press on the ruler at `vector` (1-based) of a document of `vectors`: selects it,
// deselects it when it was selected (the values show vector 1), clears the selection past
// the last vector (the values stay).
VectorSelection PressRuler(VectorSelection state, int vector, int vectors);

// Is the display row a member row or a bus shown as one row?
bool IsBusRow(const DisplayRow& row);

// One step of dragging the selected name row over row `target` (both 1-based rows of
// `rows`, taken before the step). The dragged signal or bus and the one under the
// pointer (a member row stands for its bus) exchange places in the collection. Returns
// the row selected afterwards, or a message when a member row is dragged.
struct DragStep {
  int selected = 0;
  std::string message;  // shown, nothing changed
};
inline constexpr const char* kMoveMemberMessage =
    "You cannot move bus members within the bus.  To move the bus, first hide the bus members and then drag "
    "the signal.";
DragStep DragName(wavedoc::cSignals& signals_in_order, const std::vector<DisplayRow>& rows, int selected,
                  int target);

}  // namespace drom::waveview
