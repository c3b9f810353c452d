#pragma once
// Putting new signals and buses into a document, as the ORDER list of a simulation input
// and the view's Add Signal command do, and classifying value letters. A duplicate name is
// a message box while the user edits and the format error "frmErrDuplicateSignal" (the
// document marked bad) while a file is read.
//
// New signals and buses have no cells: a caller that adds them to a document with vectors
// gives them their cells (Document::FillCells).
#include <string_view>

#include "waveform/document/document.hpp"
#include "waveform/document/read_report.hpp"

namespace drom::wavedoc {

// A signal of that name, Displayed set; false on a duplicate.
bool AddSignal(Document& doc, Report& report, std::string_view name);
// A bus of indexed members: the bus name followed by every integer from `first` to `last`
// (counting down when last < first), in that order. Failure (not a number, too large)
// when an index does not convert or the bus would pass the column limit.
bool AddSignal(Document& doc, Report& report, std::string_view name, std::string_view first,
               std::string_view last);
// A bus named `bus_name` (a leading "!" dropped) with members of the given members' names,
// unless the document holds that name already: then nothing changes.
void AddBusMember(Document& doc, std::string_view bus_name, const cSignals& members);
// True when the document holds a signal of exactly that name (every signal has a member
// collection, so this asks for presence only).
bool IsBus(const Document& doc, std::string_view name);
// False for the untested letters "X", "P" and "*", true for every other text.
bool IsTested(std::string_view value);

// Most columns of a document (a vector line's signal position is a signed 16-bit number).
inline constexpr int kMaxColumns = 32767;

}  // namespace drom::wavedoc
