#pragma once
// Names in the Verilog timing model. A design's signal names come from many sources and need
// not be Verilog identifiers (a leading digit, a dot, a reserved word such as "input"): those
// are written as escaped identifiers ("\name "), every other name unchanged, so the model
// keeps the design's names wherever Verilog allows them.
#include <string>
#include <string_view>

namespace drom::fitkit {

// Whether name is a simple Verilog identifier that is no reserved word.
bool VerilogIsPlainIdentifier(std::string_view name);

// name as a Verilog identifier: unchanged when it is a plain one, else escaped (a backslash
// before it and a blank after it, which ends an escaped identifier).
std::string VerilogIdentifier(std::string_view name);

}  // namespace drom::fitkit
