#pragma once
// Names in the VHDL model. A design's signal names need not be VHDL identifiers ("X_OO_OO_"
// ends in "_", "Q__D" doubles it, "out" is reserved, "1A" starts with a digit): those are
// written as extended identifiers ("\Q__D\"), every other name unchanged (xor84, or8, ps,
// AND3 are names like any other), so that a user's bench finds the entity and its ports by
// the design's names. The libraries the model names (std, ieee, qrnl_vtl) are escaped too.
// Where a design name is also a name the model's text uses (a cell, std_logic, the time
// unit ps), the VHDL view writes its own name in full (qrnl_vtl.VCOMPONENTS.AND3,
// std.standard.ps) or chooses another.
#include <string>
#include <string_view>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/simout/sim_bus_groups.hpp"

namespace drom::fitkit {

// Whether name is a basic VHDL identifier that is neither reserved nor one of the libraries
// the model names.
bool VhdlIsBasicIdentifier(std::string_view name);

// name as a VHDL identifier: unchanged when it is a basic one, else an extended identifier
// (between backslashes, a backslash inside doubled).
std::string VhdlIdentifier(std::string_view name);

// A signal as the model writes it: a bus member P_n as the element P(n) of its vector,
// any other name as VhdlIdentifier.
std::string VhdlName(std::string_view signal, const List<SimBusGroup>& groups);

}  // namespace drom::fitkit
