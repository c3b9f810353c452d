#pragma once
// The ORDER list of a simulation input becomes the signals and buses of a document: each
// entry a signal, a bus of the design (from its signal file or a FIELD statement of the
// file), a bus given by an index range ("Num7..0", "Num7..Num0"), a spacing ("%2"), a
// quoted text, or a comment that belongs to the signal before it.
//
// Failures (a name the design does not hold, an empty entry, a range without a name or
// without a number) throw Failure; a duplicate name is the format error of signal_ops.
#include <string>
#include <string_view>
#include <vector>

#include "waveform/document/document.hpp"
#include "waveform/document/read_report.hpp"

namespace drom::wavedoc {

// `text`: the list after the ORDER statement's ":" up to its ";", and the comments that
// follow the ";" on its line. `sim`: the design signal list.
void ParseSignals(Document& doc, const cSignals& sim, Report& report, std::string_view text);

// The names a signal list of a FIELD statement stands for: "q3..0" and "q3..q0" give q3,
// q2, q1, q0; "a, !b" gives a and b. Failure past the column limit.
std::vector<std::string> ExpandSignalList(std::string_view list);

// Reads "FIELD name = [list];" (also "FLD", and "= ![list]") into a bus of doc.siFields,
// replacing an earlier one of that name; false when the statement has not that form.
bool DefineSiField(Document& doc, std::string_view statement);

}  // namespace drom::wavedoc
