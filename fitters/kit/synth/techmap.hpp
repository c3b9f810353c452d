#pragma once
// Technology mapping: rewrites the extra wiring of a function system so that every register,
// latch, tri-state gate and buffer has the shape of a primitive of a target cell library. It
// changes gate kinds, pin phases and connections and adds equations and helper variables
// until each gate matches some cell of its kind; which cell is not recorded. Gates that no
// change can fit become black boxes (UNKNOWN_GATE) and are listed. The pass ends by cutting
// combinational loops into wire gates, which the simplification reuses.
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/lib/cell_library.hpp"

namespace drom::fitkit {

// The wiring entries a mapping could not fit (they belong to the system's wiring).
using UnmappedList = std::vector<WiringEntry*>;

// Keys: "s" (symbolic name of the source system; without it the current one) and "tech"
// (cell library file). Loads the library once per run (entity "//" + tech), maps a
// simplified copy, simplifies the result and stores it in the source's slot. 1, or 0 after a
// message (the source is then unchanged).
int TechMapCommand(KitRun& run, const ParamList* params);

// The mapping proper; always 1. Nothing is done when the system's text is the library's
// file name (already mapped onto it) or it has no wiring; a wiring without gates still has
// its loops cut.
int TechMapInstances(KitRun& run, Fct& fct, const CellLibrary& library, UnmappedList& unmapped);

// Turns the unmapped entries into black boxes, matches every black box's pins against a
// library cell of its model name, and lists the instances that could not be mapped.
void TechMapUnmapped(KitRun& run, Fct& fct, UnmappedList& unmapped, const CellLibrary& library);

// Creates the wiring and its lists when missing, then cuts every combinational loop with a
// wire gate: the equation of a variable on the loop moves to a new output "<X>_OO_OO_" that
// the wire gate copies into the signal the logic reads. Always 1.
int FctCutCombLoops(Fct& fct);

}  // namespace drom::fitkit
