#pragma once
// The fitting log of the passes: each pass's header and each failed pass's warning, printed
// on the console and then in the report, as the ".fit" report's "Fitter_Pass" section.
#include <string>

namespace drom::cpld {

struct CpldRun;

// The header of pass `pass`, labelled by the state that led to it (pass_state values); a
// routing retry (state 3) has none.
void FitPassHeader(CpldRun& run, int pass, int state);

// The warning of a pass that failed with `state`; none for states without one (and for a
// routing failure before the block-input limit reached 40).
void FitPassWarning(CpldRun& run, int state);

}  // namespace drom::cpld
