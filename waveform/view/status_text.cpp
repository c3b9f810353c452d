/*
 * Builds the status line for one chart cell, turning its expected and actual letters into words
 * through a fixed table.
 */
#include "waveform/view/status_text.hpp"

#include <array>
#include <utility>

namespace drom::waveview {

std::string GetVectorDef(std::string_view letter) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kTexts = {{
      {"0", "Drive Input Low"},
      {"1", "Drive Input High"},
      {"L", "Test Output Low"},
      {"H", "Test Output High"},
      {"X", "Untested"},
      {"Z", "Test High Impedence"},
      {"*", "Simulator Determined"},
      {"P", "Register Pre-Load"},
      {"C", "Clock (L,H,L)"},
      {"K", "Clock (H,L,H)"},
      {"BUS", "Bus"},
  }};
  // The match is exact and case-sensitive; an unlisted letter gives an empty text.
  for (const auto& [key, text] : kTexts) {
    if (key == letter) return std::string(text);
  }
  return "";
}

std::string CellStatusText(std::string_view name, int vector, const wavedoc::cVector& cell) {
  std::string text = std::string(name) + "{" + std::to_string(vector) + "} : ";
  // Equal letters are described once, as in "CLK{3} : Clock (L,H,L)"; differing ones are both
  // spelled out, expected first.
  if (cell.Actual == cell.Expected) return text + GetVectorDef(cell.Expected.text());
  return text + " Expected: " + GetVectorDef(cell.Expected.text()) +
         "   Actual: " + GetVectorDef(cell.Actual.text());
}

}  // namespace drom::waveview
