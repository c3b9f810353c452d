#pragma once
// Writing a document as a simulation input (.si) for the simulator and for the reader to
// read back: the comments before the header, the header items, the statements and
// comments of the header, the ORDER list, those between ORDER and "VECTORS:", then per
// vector its messages, statements and comments and the line of its values, and what
// follows the last vector. No Base statement: bus values go out in hex, which a file
// without one is read in. Lines end in LF.
//
// A bus whose letters are all "0"/"1" (or all "H"/"L") and whose width is a multiple of 4
// up to 32 (the widest number the simulator reads) is written as a number between single
// (double) quotes; any other bus as its letters. A cell without a letter, or with one that
// is no test value of the simulator (0 1 H L Z X P C K N R *), is written "X".
#include <string>

#include "waveform/document/document.hpp"

namespace drom::wavedoc {

// The file's text; `sim` is the design signal list (a bus of the design, or one a FIELD
// statement of the file defines, is written by its name, others as a range).
std::string WriteSIText(const Document& doc, const cSignals& sim);

struct WriteResult {
  bool written = false;
  std::string path;     // the file written (or refused)
  std::string message;  // why not
};

// Writes the file `name`, or when it is empty the document's own file (the file it was
// read from or saved to, else sProjFile + ".si"), through a temporary file renamed over
// it, so a failed write leaves the old file as it was. Refused for a read-only document,
// and over its own file for one whose read was bad or stopped early.
WriteResult CreateSIFile(const Document& doc, const cSignals& sim, const std::string& name);
// CreateSIFile, then the file becomes the document's own: not modified, not untitled,
// complete.
WriteResult SaveSIFile(Document& doc, const cSignals& sim, const std::string& name);

}  // namespace drom::wavedoc
