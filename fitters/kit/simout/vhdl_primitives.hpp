#pragma once
// The register and driver cells of the VHDL model's mode 2, which carries its own delays:
// the component each instance names (with its timing generics) and, appended to the model,
// the entity and architecture that component binds to, so the model analyses and runs with
// nothing but the IEEE library. The ports are the cells' own (Q, A, EN, PAD; Q, D or T, CLK
// or EN, AR, AS, CE); reset, set and clock enable are active high and reset wins over set.
// A register takes its data at the rising clock edge when CE is high; a latch passes D
// while EN and CE are high; reset and set act on their level.
#include <string>

namespace drom::fitkit {

// The component name of a register or driver cell kind in mode 2: the bidirectional driver's
// is "BIBUF_" and the design's stem (as an identifier), the others' their type name.
std::string VhdlPrimitiveName(int kind, const std::string& stem);

// The component declaration of the kind.
std::string VhdlComponentText(int kind, const std::string& name);

// The entity and architecture of the kind, a design unit of its own.
std::string VhdlPrimitiveUnitText(int kind, const std::string& name);

}  // namespace drom::fitkit
