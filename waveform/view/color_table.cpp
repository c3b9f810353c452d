/*
 * Builds the default colours by position: a palette made once feeds a list, and the list fills the
 * one table that the whole program shares.
 */
#include "waveform/view/color_table.hpp"

namespace drom::waveview {

const Palette& InitPalette() {
  static const Palette palette;
  return palette;
}

ColorTable InitSignalColors() {
  const Palette& p = InitPalette();
  ColorTable t;
  const std::array<std::pair<const char*, Rgb>, kColorCount - 1> defaults = {{
      {"0", p.clrGreen},    {"1", p.clrGreen},    {"L", p.clrBlue},     {"H", p.clrBlue}, {"C", p.clrWhite},
      {"K", p.clrWhite},    {"Z", p.clrMagenta},  {"X", p.clrCyan},     {"*", p.clrBlue}, {"P", p.clrWhite},
      {"BUS", p.clrYellow}, {"ERROR", p.clrRed},  {"", p.clrLightGray}, {"", p.clrBlack}, {"", p.clrWhite},
      {"", p.clrBlack},     {"", p.clrLightGray}, {"", p.clrBlack},     {"", p.clrWhite}, {"", p.clrBlack},
      {"", p.clrBlack},     {"", p.clrLightGray}, {"", p.clrWhite},
  }};
  // The list leaves out index 0, so item i lands at i + 1: "BUS" is item 10 and becomes entry 11,
  // which is kColorBus.
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    t[i + 1].Name = defaults[i].first;
    t[i + 1].Color = defaults[i].second;
  }
  return t;
}

ColorTable& SignalColors() {
  static ColorTable table = InitSignalColors();
  return table;
}

int FindNamedColor(const ColorTable& table, std::string_view name) {
  // Stopping at kColorError keeps the empty names of entries 13 to 23 out of the search.
  for (int i = 1; i <= kColorError; ++i) {
    if (table[static_cast<std::size_t>(i)].Name == name) return i;
  }
  return 0;
}

}  // namespace drom::waveview
