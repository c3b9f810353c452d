#pragma once
// Reading a simulation input (.si) into a document: the header items, Base statements,
// the ORDER list, the vectors with their messages and repeats, every comment with its
// place, and every other statement kept as written where it stood.
//
// A file that breaks a rule of the format (a duplicate name, a vector line whose values do
// not fit the ORDER list, an invalid bus value, two comments on a line) leaves the
// document empty and marked bad, with the format error to show. Any other failure (no
// ORDER list, an ORDER name the design does not hold, a number that does not convert, more
// than 32,767 vectors) stops the read with its message: what was read stays, marked
// incomplete, and never replaces its file. A file whose control statements or macros
// change the vector sequence opens read-only.
#include <string>
#include <string_view>

#include "waveform/document/document.hpp"
#include "waveform/document/read_report.hpp"

namespace drom::wavedoc {

enum class ReadOutcome {
  Read,         // the document holds the file
  NotFound,     // no such file: the document is unchanged
  FormatError,  // report.format_error says which; the document is empty and bad
  ReadError,    // report.messages says why; the document keeps what was read, incomplete
};

struct SiReadResult {
  ReadOutcome outcome = ReadOutcome::Read;
  Report report;
};

// `sim`: the design signal list, which says which ORDER names are pins, nodes and fields.
SiReadResult ReadSIFile(Document& doc, const cSignals& sim, const std::string& path);
// The same for the file's text in memory; `path` names the document's file.
SiReadResult ReadSIText(Document& doc, const cSignals& sim, const std::string& path, std::string_view text);

}  // namespace drom::wavedoc
