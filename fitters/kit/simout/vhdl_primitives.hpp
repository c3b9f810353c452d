#pragma once
// The register and driver cells of the VHDL model's mode 2, which carries its own delays:
// each instance names a component declared in the model with its timing generics, bound to
// the cell of the simulation library qrnl_vtl (same ports, same generics), so both modes
// simulate the same cells.
#include <string>

namespace drom::fitkit {

// The component name of a register or driver cell kind in mode 2: the bidirectional driver's
// is "BIBUF_" and the design's stem (as an identifier), the others' their type name.
std::string VhdlPrimitiveName(int kind, const std::string& stem);

// The names a component declaration writes for std_logic, TIME and STRING (in full where the
// design has one of them).
struct VhdlTypeNames {
  std::string logic = "std_logic";
  std::string time = "TIME";
  std::string string = "STRING";
};

// The component declaration of the kind and the binding of its instances to the library cell.
std::string VhdlComponentText(int kind, const std::string& name, const VhdlTypeNames& types = {});

}  // namespace drom::fitkit
