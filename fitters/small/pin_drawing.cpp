// Drawing a pin-out: the package's template, then each named pin's name written over it
// at the pin's place.
#include "fitters/small/pin_drawing.hpp"

#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/pin_drawing_tables.hpp"

namespace drom::small {
namespace {

// The 12 characters drawn for a name: its first 12 (blanks after a shorter name) or its
// last 12 (blanks before a shorter name).
std::string drawn(const std::string& name, bool from_start) {
  const std::size_t n = kDrawnNameLength;
  if (from_start) {
    std::string text = name.substr(0, n);
    text.resize(n, ' ');
    return text;
  }
  const std::string text = name.size() > n ? name.substr(name.size() - n) : name;
  return std::string(n - text.size(), ' ') + text;
}

constexpr std::size_t kRightColumn = 54;  // a right-side name's first column
constexpr std::size_t kBottomRow = 27;    // a bottom name's first row
constexpr std::size_t kLeftColumn = 0;
constexpr std::size_t kTopRow = 0;
constexpr std::size_t kDrawn = kDrawnNameLength;

std::vector<std::string> draw(const DrawingTemplate& drawing, const PinNames& names) {
  std::vector<std::string> rows;
  for (int row = 0; row < kDrawingRows; ++row) rows.emplace_back(TemplateRow(drawing, row));
  for (int pin = 1; pin <= kPinCount; ++pin) {
    const std::optional<std::string>& name = names[static_cast<std::size_t>(pin)];
    if (!name) continue;
    const DrawingPlace at = drawing.places[static_cast<std::size_t>(pin)];
    const auto place = static_cast<std::size_t>(at.place);
    switch (at.side) {
      case DrawingSide::Right:
        rows[place].replace(kRightColumn, kDrawn, drawn(*name, true));
        break;
      case DrawingSide::Left:
        rows[place].replace(kLeftColumn, kDrawn, drawn(*name, false));
        break;
      case DrawingSide::Bottom: {
        const std::string text = drawn(*name, true);
        for (std::size_t i = 0; i < text.size(); ++i) rows[kBottomRow + i][place] = text[i];
        break;
      }
      case DrawingSide::Top: {
        const std::string text = drawn(*name, false);
        for (std::size_t i = 0; i < text.size(); ++i) rows[kTopRow + i][place] = text[i];
        break;
      }
    }
  }
  return rows;
}

}  // namespace

std::vector<std::string> DrawPlccPinout(const PinNames& names) { return draw(PlccDrawing(), names); }
std::vector<std::string> DrawTqfpPinout(const PinNames& names) { return draw(TqfpDrawing(), names); }

std::string PinoutText(int package, const PinNames& names) {
  std::string text;
  for (const std::string& row : package == package::kTqfp ? DrawTqfpPinout(names) : DrawPlccPinout(names))
    text += row + '\n';
  return text;
}

}  // namespace drom::small
