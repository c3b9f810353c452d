#pragma once
// The waveform editor's colour table: one program-wide array of 24 entries that the view
// reads when it paints. Entries 1 to 12 are named by the test value letters, "BUS" and
// "ERROR" (the chart finds a cell's colour by the name); entries 13 to 23 colour the panes.
// Colours are RGB values packed as red + 256 x green + 65536 x blue.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace drom::waveview {

using Rgb = std::uint32_t;

constexpr Rgb MakeRgb(int red, int green, int blue) {
  return static_cast<Rgb>(red) + 256u * static_cast<Rgb>(green) + 65536u * static_cast<Rgb>(blue);
}
constexpr int Red(Rgb c) { return static_cast<int>(c & 0xFF); }
constexpr int Green(Rgb c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int Blue(Rgb c) { return static_cast<int>((c >> 16) & 0xFF); }

// The named palette the defaults are taken from; the chart also draws with gray and black.
struct Palette {
  Rgb clrGray = MakeRgb(128, 128, 128);
  Rgb clrLightGray = MakeRgb(192, 192, 192);
  Rgb clrWhite = MakeRgb(255, 255, 255);
  Rgb clrBlack = MakeRgb(0, 0, 0);
  Rgb clrRed = MakeRgb(255, 0, 0);
  Rgb clrBlue = MakeRgb(0, 0, 255);
  Rgb clrGreen = MakeRgb(0, 255, 64);
  Rgb clrYellow = MakeRgb(255, 255, 0);
  Rgb clrCyan = MakeRgb(0, 255, 255);
  Rgb clrMagenta = MakeRgb(255, 0, 255);
};

struct ColorEntry {
  std::string Name;
  Rgb Color = 0;
};

// Indexes of the unnamed entries.
enum ColorIndex : int {
  kColorBus = 11,
  kColorError = 12,
  ColorNamesBG = 13,
  ColorNamesFG = 14,
  ColorValuesBG = 15,
  ColorValuesFG = 16,
  ColorRulerBG = 17,
  ColorRulerFG = 18,
  ColorDefBG = 19,
  ColorDefFG = 20,
  ColorSignal = 21,
  ColorGrid = 22,
  ColorSel = 23,
};

inline constexpr int kColorCount = 24;
using ColorTable = std::array<ColorEntry, kColorCount>;

// The palette as start-up sets it.
const Palette& InitPalette();
// The table with its defaults: entries 1 to 23 from the palette, entry 0 empty.
ColorTable InitSignalColors();
// The program-wide table (filled with the defaults on first use); the settings and the
// Signal Colors dialog change it, the panes read it.
ColorTable& SignalColors();

// The first of the entries 1 to 12 named `name`, or 0 when none is.
int FindNamedColor(const ColorTable& table, std::string_view name);

}  // namespace drom::waveview
