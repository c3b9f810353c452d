#pragma once
// The simulator's waveform file (<design>.wo) read back into a document: every "#V" line
// gives the result letters of one vector, one per column of the ORDER list (a bus as its
// members), which become the cells' Actual letters. And the command that turns the
// results into the expected values.
#include <string>
#include <string_view>

#include "waveform/document/document.hpp"
#include "waveform/document/read_report.hpp"

namespace drom::wavedoc {

struct WoReadResult {
  bool read = false;  // the results are in the document
  int vectors = 0;    // "#V" lines taken
  Report report;
};

// A "#V" line: "#V", a blank, the vector number counted from 1 (four digits, more from
// vector 10000 on) up to the next blank, then the letters. Lines whose number is not one
// of the document's vectors are skipped. When a line's letters are more or fewer than the
// document's columns, the results are refused whole and nothing changes.
WoReadResult ReadWOText(Document& doc, std::string_view text, const std::string& path);
// "Unable to find simulator output file: " when there is none.
WoReadResult ReadWOFile(Document& doc, const std::string& path);
// "&Assign Simulator Results": every cell of a signal or bus member takes its Actual as
// its Expected (a bus's own cells stay "BUS").
void AssignSimulatorResults(Document& doc);

}  // namespace drom::wavedoc
