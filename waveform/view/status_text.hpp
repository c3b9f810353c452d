#pragma once
// The texts of the status line: what a value letter means and what the cell under the
// pointer holds.
#include <string>
#include <string_view>

#include "waveform/document/cell.hpp"

namespace drom::waveview {

// GetVectorDef: the description of a value letter ("1": "Drive Input High", "BUS": "Bus");
// the comparison is exact, any other text gives "".
std::string GetVectorDef(std::string_view letter);

// "CLK{12} : Clock (L,H,L)" for a cell whose letters match, "Q0{7} :  Expected: Test Output
// High   Actual: Test Output Low" for one whose letters differ.
std::string CellStatusText(std::string_view name, int vector, const wavedoc::cVector& cell);

}  // namespace drom::waveview
