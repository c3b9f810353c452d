#pragma once
// A document as text, one fact a line, for tests and for reading a document while a
// problem is looked for: the header, the radix and flags, every signal with its cells
// (expected letters, and the actual ones where they differ), the buses with their members,
// the messages, comments and kept statements with their places. A format of our own:
// tests compare it with golden dumps.
#include <string>

#include "waveform/document/document.hpp"
#include "waveform/document/read_report.hpp"

namespace drom::wavedoc {

std::string DumpDocument(const Document& doc);
// The signal list read from a signal file: names, polarity, members, equations.
std::string DumpSignalList(const cSignals& signals);
// The messages and the format error of a read.
std::string DumpReport(const Report& report);

}  // namespace drom::wavedoc
