#pragma once
// The compiler's signal file of a design (<design>.sim) read into the design signal list
// and the document: the pins and nodes of its "%SIGNAL" section, the fields of its
// "%FIELD" section as buses, and the expanded equations of its "%EQUATION" section as the
// equation texts of the signals. Section keywords are found anywhere in a line in any
// case; a section ends at a line holding "%END", or at the end of the file.
#include <string>
#include <string_view>

#include "waveform/document/document.hpp"

namespace drom::wavedoc {

// Adds to `sim` (and to the equations of the document's signals). A name already present
// is not added twice; a FIELD line without "=" after its keyword, or without members, is
// skipped. Equation texts hold their lines, each ended by LF: the lines of one target's
// equations (its extensions too) from its first line naming it up to the next line
// naming another, and those of later lines naming it again added after them.
void ReadSIMText(Document& doc, cSignals& sim, std::string_view text);
// The same from a file; false when it cannot be read.
bool ReadSIMFile(Document& doc, cSignals& sim, const std::string& path);
// Marks the entries of the signal list that the document shows: for every document signal
// the first entry of exactly its name (case included) becomes Displayed.
void MatchSimSignals(const Document& doc, cSignals& sim);

}  // namespace drom::wavedoc
