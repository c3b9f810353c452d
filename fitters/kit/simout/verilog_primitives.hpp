#pragma once
// The modules that mode 2 of the Verilog timing model appends for its register and driver
// cells: one per kind the model uses, named after the cell type and the design, with the
// cell's ports and fixed specify-block times. Registers and latches are built on the
// primitives of the simulation library (PRIM_DFFE, PRIM_TFFE, PRIM_LATCH: asynchronous reset
// AR and set AS act on their level and are active high, CE is an active-high clock enable);
// the drivers on bufif1.
#include <string>

#include "fitters/kit/simout/sim_model.hpp"

namespace drom::fitkit {

// The module text for the kind of cell (its ports give the module's ports, in upper case),
// named module_name (a Verilog identifier).
std::string VerilogPrimitiveModuleText(const SimCell& cell, const std::string& module_name);

}  // namespace drom::fitkit
