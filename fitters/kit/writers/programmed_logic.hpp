#pragma once
// The "programmed logic" equation listing of a fitted function system, as the fitting report
// shows it: the system in dotted form (FctWiringToDotted), one equation a paragraph,
//   [!]name = expression;
// with AND as " & ", OR as a new line and "\t# ", XOR as "$" and XNOR as "==". The caller's
// system is not changed.
#include <iosfwd>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Appends the listing to the stream (the fitting report).
void FctWriteProgrammedLogic(KitRun& run, std::ostream& stream, const Fct& fct);

}  // namespace drom::fitkit
