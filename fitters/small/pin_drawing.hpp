#pragma once
// The report's drawing of the chosen pin-out: the 44-pin package as a square outline with
// the pin numbers around it and each pin's name outside its pin, written across on the
// left and right sides and down the page above and below. PLCC44 and TQFP44 have one
// drawing each; the drawing is always 39 rows of 66 characters.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "fitters/small/geometry.hpp"

namespace drom::small {

inline constexpr int kDrawingRows = 39;
inline constexpr int kDrawingWidth = 66;
// The characters of a name that the drawing shows.
inline constexpr int kDrawnNameLength = 12;

// One name per pin 1-44 ([0] unused). A pin without a name keeps the template's text, so
// the supply pins keep their VCC and GND labels.
using PinNames = std::array<std::optional<std::string>, kPinCount + 1>;

// The 39 rows of the drawing, without line ends. A name on the right side or below the
// package shows its first 12 characters, on the left side or above it its last 12, so
// that every name starts or ends next to the outline; all 12 places are written, blanks
// included.
std::vector<std::string> DrawPlccPinout(const PinNames& names);
std::vector<std::string> DrawTqfpPinout(const PinNames& names);
// The drawing of the package (package::kPlcc or package::kTqfp), each row ending in '\n'.
std::string PinoutText(int package, const PinNames& names);

}  // namespace drom::small
