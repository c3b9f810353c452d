#pragma once
// Names in the VHDL model. A design's signal names need not be VHDL identifiers ("X_OO_OO_"
// ends in "_", "Q__D" doubles it, "out" is reserved, "1A" starts with a digit): those are
// written as extended identifiers ("\Q__D\"), every other name unchanged. Names the model
// itself relies on (the cell components, std_logic, the time units ns and ps, now) are
// escaped too, so a design signal never hides them.
#include <string>
#include <string_view>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/simout/sim_bus_groups.hpp"

namespace drom::fitkit {

// Whether name is a basic VHDL identifier that neither is reserved nor names something the
// model uses.
bool VhdlIsBasicIdentifier(std::string_view name);

// name as a VHDL identifier: unchanged when it is a basic one, else an extended identifier
// (between backslashes, a backslash inside doubled).
std::string VhdlIdentifier(std::string_view name);

// A signal as the model writes it: a bus member P_n as the element P(n) of its vector,
// any other name as VhdlIdentifier.
std::string VhdlName(std::string_view signal, const List<SimBusGroup>& groups);

}  // namespace drom::fitkit
