#pragma once
// The EDIF netlist reader: turns a gate-level netlist in EDIF 2 0 0 (level 0) into a
// function system with extra wiring. The file is parsed into an EdifRoot, the primitive cell
// library the netlist instantiates is loaded, the hierarchy is flattened and every instance
// is bound to its library cell: combinational cells become equations; register, latch,
// tri-state and buffer cells become wiring entries, except the input, output and clock pad
// buffers, which stand for the device's pins and are read as wires. Pin aliases, clean-ups
// and a consistency check follow. Each pin signal is named by the first port that copies it
// (a copy that is itself a pin signal, a register's data reading the pin, is passed over).
// The tri-state and bidirectional pad buffers stay buffers, their pad named after its port:
// the fitter makes them the tri-state drivers of their pins (WiringBuffersToTristates).
//
// Signal names inside the flattened design are the hierarchy's instance names followed by the
// port name, joined without separator; when two different paths join to the same text, the
// later one gets a suffix, so distinct nets stay distinct.
#include <string>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/readers/edif_tree.hpp"

namespace drom::fitkit {

// Arrays of more members than this are refused (message and failure).
inline constexpr int kEdifArrayMax = 4096;

// Parses the text: 1 with the tree, or 0 after "Line %d. ..." messages on the console stream.
int EdifParse(KitRun& run, std::string text, EdifRoot& root);

// Registers the bus of a descending range base[a:b] or base(a:b) (a > b): a - b + 1 members,
// each base once. Other texts register nothing.
void EdifRegisterBus(KitRun& run, const std::string& range);

// Registers the bus given by the value of a port property named PortFromArray.
void PortFromArray(KitRun& run, const EdifProperty& property);

// The registered bus of that base (ignoring case), or none.
const EdifBus* EdifFindBus(const KitRun& run, const std::string& base);

// Reads the netlist text and binds it against the cell library file `library`: 1 with the
// Fct, or 0 with fct null. A gate output pin whose signal is no input of the design ends the
// command with "## Parsing edif error ...\n" and error number 302.
int EdifReadCommand(KitRun& run, std::string text, const std::string& library, FctPtr& fct);

}  // namespace drom::fitkit
