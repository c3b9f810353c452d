#pragma once
// One vector line of a simulation input: a value per ORDER entry, in order. A signal
// takes one letter; a bus takes its members' letters written out ("01XZ"), or a number in
// the file's radix between single quotes (driven values "1"/"0") or double quotes (tested
// values "H"/"L"), or a run of one of the letters X, P, Z, * between quotes, which every
// member takes. Comments, blanks and control characters are not values.
#include <string_view>

#include "waveform/document/document.hpp"
#include "waveform/document/read_report.hpp"

namespace drom::wavedoc {

enum class VectorLine {
  Added,  // `count` vectors appended
  Empty,  // the line holds no value: nothing appended
  Bad,    // a format error: reported, bBadSIFile set, nothing appended
};

// Appends the line's values `count` times as new cells of every signal (a bus's own cells
// hold "BUS"), each cell with Actual equal to Expected. A line with more or fewer values
// than the ORDER list has columns is the format error "frmErrSIRead", a quoted value that
// is not a number in the radix "frmErrBusValues". Failure when a number does not fit 64
// bits or the document would pass its cell limit. nVectors is left to the caller.
VectorLine ParseVector(Document& doc, Report& report, std::string_view line, int count = 1);

}  // namespace drom::wavedoc
