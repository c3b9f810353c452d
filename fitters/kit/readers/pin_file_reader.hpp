#pragma once
// The pin file reader: the ".pin" file that the fitter writes after a fit, read back before
// a fit as the user's pin assignments, so that a design can be fitted again onto the pins
// of an earlier run. The file is
//
//   ... CHIP "name" ASSIGNED TO AN package
//   name : number
//   ...
//
// Words before CHIP are ignored, and so is the rest of the CHIP line. Every later line
// holds one assignment: a name, a colon (attached to either word or standing alone) and a
// decimal pin or node number (buried nodes are numbered 600 + macrocell). Lines are read
// one by one, so a damaged line is reported and skipped without moving later assignments
// onto the wrong pins. The supply names GND, GND*, VCC, VCCIO and VCCINT are left out.
#include <string>
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"

namespace drom::fitkit {

// Reads the text of a pin file (named `file_name` in messages) into `pins`, after emptying
// it. Messages go to the run's console stream: "Syntax error near word CHIP in .PIN file"
// when CHIP is not followed by a name and ASSIGNED (the list stays empty), and one line
// per assignment line that does not read as name, colon and number (that line is skipped).
// A text without CHIP gives an empty list and no message.
void PinFileReadText(KitRun& run, std::string_view text, std::string_view file_name, List<UserPin>& pins);

// The pin file a run reads: the fit command's design name (the host's FitDesignName)
// followed by ".pin".
std::string PinFileName(const KitRun& run);

// Reads the run's pin file (PinFileName) into the run's user pin list. A file that cannot
// be opened (or is not a regular file) prints "Can not open %s file" and leaves the list
// empty.
void PinFileRead(KitRun& run);

// The same for a pin file that the run reads when there is one (a netlist's pins of an
// earlier fit): nothing at that name leaves the list empty without a word; something there
// that cannot be read is reported as above.
void PinFileReadIfPresent(KitRun& run);

}  // namespace drom::fitkit
