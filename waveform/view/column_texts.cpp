/*
 * Turns display rows into the strings the columns paint and works out the outcome of presses and
 * drags. A bus value goes from its members' letters to a number and then to digits in the chosen
 * base. A ruler press returns a new state to the caller, while a drag also swaps entries in the
 * collection it is given.
 */
#include "waveform/view/column_texts.hpp"

#include <cstdio>

#include "waveform/document/text_utils.hpp"

namespace drom::waveview {

RowText NameRowText(const DisplayRow& row) {
  const wavedoc::cSignal& s = *row.signal;
  if (row.bus != nullptr) return {s.Name, 100};
  std::string text = (s.Polarity == 1 ? "!" : "") + s.Name;
  if (!s.Bus) return {text, 100};
  if (s.BusMembers.count() > 0) {
    text += "[" + s.BusMembers.Item(1).Name + ".." + s.BusMembers.Item(s.BusMembers.count()).Name + "]";
  }
  return {text, 20};
}

std::optional<std::uint64_t> BusValue(const wavedoc::cSignal& bus, int vector) {
  std::string letters;
  for (const wavedoc::cSignal& m : bus.BusMembers) {
    // One member too short for this vector leaves the whole bus without a value, since a missing
    // letter would shift the weight of the others.
    if (vector < 1 || vector > static_cast<int>(m.Vector.size())) return std::nullopt;
    letters += m.Vector[static_cast<std::size_t>(vector - 1)].Expected.text();
  }
  if (letters.size() > 64) return std::nullopt;
  if (wavedoc::IsBinaryString(letters)) return wavedoc::BinaryStringToValue(letters);
  if (wavedoc::IsHLString(letters)) return wavedoc::HLStringToValue(letters);
  return std::nullopt;
}

std::string BusValueText(std::uint64_t value, int display_base) {
  char buffer[32];
  // 11 prints as "B", which with its suffix is shorter than 3 and becomes "0Bh"; 255 stays "FFh".
  if (display_base == 16) {
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
    std::string text = buffer;
    if (text.size() + 1 < 3) text = "0" + text;  // one "0" when the text with "h" is short
    return text + "h";
  }
  if (display_base == 8) {
    std::snprintf(buffer, sizeof buffer, "%llo", static_cast<unsigned long long>(value));
    // The suffix counts towards the width of 4, so 11 gives "13o" and then "013o".
    std::string text = std::string(buffer) + "o";
    while (text.size() < 4) text = "0" + text;
    return text;
  }
  std::snprintf(buffer, sizeof buffer, " %llu ", static_cast<unsigned long long>(value));
  return buffer;
}

std::string ValueText(const DisplayRow& row, int vector, int display_base) {
  const wavedoc::cSignal& s = *row.signal;
  if (s.Bus && row.bus == nullptr) {
    // A bus whose first member has no cells shows nothing; after that check, "-" stands for a
    // value that cannot be formed.
    if (s.BusMembers.count() == 0 || s.BusMembers.Item(1).Vector.empty()) return "";
    const auto value = BusValue(s, vector);
    return value ? BusValueText(*value, display_base) : "-";
  }
  if (vector < 1 || vector > static_cast<int>(s.Vector.size())) return "";
  return std::string(s.Vector[static_cast<std::size_t>(vector - 1)].Expected.text());
}

VectorSelection PressRuler(VectorSelection state, int vector, int vectors) {
  // No selection counts as 0, below the 1-based vectors. With 5 vectors and 3 selected, pressing 3
  // gives selected -1 and shown 1, while pressing 7 gives selected -1 and keeps shown.
  const int old = state.selected == -1 ? 0 : state.selected;
  state.selected = -1;
  if (vector == old) {
    state.shown = 1;
    return state;
  }
  if (vector > vectors) return state;
  state.selected = vector;
  state.shown = vector;
  return state;
}

bool IsBusRow(const DisplayRow& row) { return row.bus != nullptr || row.signal->Bus; }

DragStep DragName(wavedoc::cSignals& signals_in_order, const std::vector<DisplayRow>& rows, int selected,
                  int target) {
  const int n = static_cast<int>(rows.size());
  if (selected < 1 || selected > n || target < 1 || target > n || target == selected) return {selected, ""};
  const DisplayRow& from_row = rows[static_cast<std::size_t>(selected - 1)];
  if (from_row.bus != nullptr) return {selected, kMoveMemberMessage};
  const DisplayRow& to_row = rows[static_cast<std::size_t>(target - 1)];
  // Both names are copied before the swap, so the search afterwards does not depend on the old
  // rows.
  const std::string from = from_row.signal->Name;
  const std::string to = to_row.bus != nullptr ? to_row.bus->Name : to_row.signal->Name;
  const int p = signals_in_order.Position(from);
  const int q = signals_in_order.Position(to);
  if (p != 0 && q != 0) signals_in_order.Swap(p, q);
  if (to_row.bus == nullptr) return {target, ""};
  // The dragged entry jumped over a bus shown member by member: find its new row.
  const std::vector<DisplayRow> after = DisplayRows(signals_in_order);
  // The exchanged entries may fill different numbers of rows, so target need not be the new row.
  // Member rows are skipped because one could carry the same name.
  for (int r = 1; r <= static_cast<int>(after.size()); ++r) {
    if (after[static_cast<std::size_t>(r - 1)].bus == nullptr &&
        after[static_cast<std::size_t>(r - 1)].signal->Name == from) {
      return {r, ""};
    }
  }
  return {-1, ""};
}

}  // namespace drom::waveview
