#pragma once
// Binding of a parsed netlist to its cell library: flattens the hierarchy and turns every
// instance into an equation (combinational cells) or a wiring entry (registers, latches,
// tri-state gates, buffers).
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/lib/cell_library.hpp"
#include "fitters/kit/readers/edif_tree.hpp"

namespace drom::fitkit {

// Fills fct (which must be empty) from the tree: 1, or 0 after the binding's messages.
// `ports` receives the number of variables made for the top cell's ports.
int EdifBind(KitRun& run, EdifRoot& root, const CellLibrary& library, Fct& fct, int& ports);

}  // namespace drom::fitkit
