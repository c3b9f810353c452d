#pragma once
// The fixed data of the pin-out drawings: for each package outline its geometry, where each
// pin's number and name go (the side table), where its names are placed and its supply
// labels; for each build its chip name, canvas width, the outlines it draws and its
// unconnected pins.
#include <span>
#include <string_view>

namespace drom::cpld {

// The side of the outline a pin sits on. Right and left: the pin's place is its row; bottom
// and top: its column.
enum class PinSide { Right = 0, Left = 1, Bottom = 2, Top = 3 };

// Pins first_pin..last_pin on one side, at places first_place, first_place + step, ...
struct PinSideRun {
  int first_pin = 0;
  int last_pin = 0;
  PinSide side = PinSide::Right;
  int first_place = 0;
  int step = 0;
};

// Where names go: a right-side name starts at right_column; a left-side name ends in the
// column before left_end_column; a bottom-side name starts at bottom_row; a top-side name
// ends on top_end_row. A name replaces `cleared` places of what was there (a label).
struct NamePlaces {
  int right_column = 0;
  int left_end_column = 0;
  int bottom_row = 0;
  int top_end_row = 0;
  int cleared = 10;
};

struct PinoutOutline {
  std::string_view package;       // "PLCC68"
  std::string_view package_text;  // "68-Lead PLCC"
  int pin_count = 0;
  NamePlaces places;
  // The outline: its sides ('|') in columns left_edge and right_edge, its top and bottom
  // edges ('-') in rows top_edge and bottom_edge; a PLCC has bevelled corners.
  int left_edge = 0, right_edge = 0;
  int top_edge = 0, bottom_edge = 0;
  bool bevelled = false;
  // Pin numbers: a left pin's number starts two columns right of the left edge, a right
  // pin's ends two columns left of the right edge; a top pin's digits stand in its column
  // with the last on top_number_row, a bottom pin's with the first on bottom_number_row.
  // With numbers_across (the 44-pin outlines, whose names leave two rows for the numbers
  // and edges together) a top or bottom number is written across its row instead, its
  // last digit in the pin's column.
  int top_number_row = 0;
  int bottom_number_row = 0;
  bool numbers_across = false;
  // The chip name starts at (name_row, name_column); the package text is centred under it.
  int name_row = 0, name_column = 0;
  std::span<const PinSideRun> sides;
  std::span<const int> vcc_pins;
  std::span<const int> gnd_pins;
};

struct PinoutNcPins {
  std::string_view package;
  std::span<const int> pins;
};

struct PinoutBuild {
  std::string_view number;     // the device number: "7180", "7140", "7120"
  std::string_view chip_name;  // "QZV7180"
  int canvas_width = 0;
  std::span<const std::string_view> packages;  // the outlines the build draws
  // The pins of a package that are neither I/O, dedicated input nor supply pin in this build,
  // labelled "NC".
  std::span<const PinoutNcPins> nc_pins;
};

// The outline of a package name (compared ignoring case), or none.
const PinoutOutline* PinoutOutlineOf(std::string_view package);
// The build of a device number, or none.
const PinoutBuild* PinoutBuildOf(std::string_view number);
// Every outline, for the checks of the drawings.
std::span<const PinoutOutline> PinoutOutlines();

}  // namespace drom::cpld
