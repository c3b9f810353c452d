#pragma once
// The ports a netlist's cells have: the interface a cell of the file declares and the pins a
// library cell offers. The binding checks every connector against them, so that a connector
// to a port its cell lacks is refused rather than losing the signal it carries.
#include <string>

#include "fitters/kit/lib/cell_library.hpp"
#include "fitters/kit/readers/edif_tree.hpp"

namespace drom::fitkit {

// The cell's view declares the port (with or without a direction).
bool EdifCellHasPort(const EdifCell& cell, int port);

// The library cell has a pin of that name (ignoring case): a gate its output and the inputs
// its function reads; a register, latch or tri-state gate, a buffer or a black box each pin
// it names.
bool LibCellHasPin(const LibCell& cell, const std::string& pin);

}  // namespace drom::fitkit
