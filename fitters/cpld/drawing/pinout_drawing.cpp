// Drawing a pin-out: the package outline with its pin numbers, supply labels, chip name and
// package text, then the name of each placed pin signal beside its pin number, all on a
// canvas that clips every write.
#include "fitters/cpld/drawing/pinout_drawing.hpp"

#include <optional>
#include <string>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/drawing/pinout_canvas.hpp"
#include "fitters/cpld/drawing/pinout_tables.hpp"

namespace drom::cpld {
namespace {

// Turns a device, a package name and the placed sites into the text of a pin-out drawing.
// DevWritePinout looks up the build and the outline, draws the empty package, then writes the site
// names over it and returns the canvas as text. PinoutPlaceOf links pin numbers to the canvas:
// numbers, labels and signal names all take their position from it. A place is a row for the left
// and right sides and a column for the top and bottom, and the side decides which of the two a
// helper uses. Later writes replace earlier ones, so the drawing order matters.
struct PinoutPlace {
  PinSide side;
  int place;
};

// Finds the run that holds the pin and steps along it. Pin 42 of the PLCC44 lies in the run {40,
// 44, Top, 48, -3}, so its column is 48 + 2 * -3 = 42. Runs are tried in table order and the first
// match wins, so they should not overlap.
std::optional<PinoutPlace> PinoutPlaceOf(const PinoutOutline& outline, int pin) {
  for (const PinSideRun& run : outline.sides)
    if (pin >= run.first_pin && pin <= run.last_pin)
      return PinoutPlace{run.side, run.first_place + (pin - run.first_pin) * run.step};
  // A pin outside the runs, such as 0 or a number above the pin count, has no place, and callers
  // skip it.
  return std::nullopt;
}

// Writes a text where a pin's name goes: across from the right-name column, across ending
// before the left-name end column, down from the bottom-name row, or down ending on the
// top-name end row. Whatever falls outside the canvas is dropped, so a left or top text
// keeps its last characters.
void PinoutPutName(PinoutCanvas& canvas, const NamePlaces& places, PinoutPlace at, std::string_view text) {
  const int length = static_cast<int>(text.size());
  switch (at.side) {
    case PinSide::Right:
      canvas.PutAcross(at.place, places.right_column, text);
      break;
    case PinSide::Left:
      // The end column is exclusive: with an end column of 12, "VCC" takes columns 9 to 11. A name
      // of 15 characters starts at column -3 and loses its first three.
      canvas.PutAcross(at.place, places.left_end_column - length, text);
      break;
    case PinSide::Bottom:
      canvas.PutDown(places.bottom_row, at.place, text);
      break;
    case PinSide::Top:
      // The end row is inclusive, hence the + 1: with an end row of 11, "VCC" takes rows 9 to 11.
      canvas.PutDown(places.top_end_row + 1 - length, at.place, text);
      break;
  }
}

// Clears a name's place of what the outline put there.
void PinoutClearName(PinoutCanvas& canvas, const NamePlaces& places, PinoutPlace at) {
  // Right and bottom texts start beside the package, so a fixed count of places is cleared outward
  // from there. Left and top texts end beside the package and can start anywhere before it, so
  // everything from the canvas border up to the name's end is cleared.
  switch (at.side) {
    case PinSide::Right:
      canvas.BlankAcross(at.place, places.right_column, places.cleared);
      break;
    case PinSide::Left:
      canvas.BlankAcross(at.place, 0, places.left_end_column);
      break;
    case PinSide::Bottom:
      canvas.BlankDown(places.bottom_row, at.place, places.cleared);
      break;
    case PinSide::Top:
      canvas.BlankDown(0, at.place, places.top_end_row + 1);
      break;
  }
}

// The lines run strictly between the edge coordinates, so the four corner places themselves stay
// blank.
void PinoutDrawEdges(PinoutCanvas& canvas, const PinoutOutline& o) {
  for (int column = o.left_edge + 1; column < o.right_edge; ++column) {
    canvas.Put(o.top_edge, column, '-');
    canvas.Put(o.bottom_edge, column, '-');
  }
  for (int row = o.top_edge + 1; row < o.bottom_edge; ++row) {
    canvas.Put(row, o.left_edge, '|');
    canvas.Put(row, o.right_edge, '|');
  }
  if (!o.bevelled) return;
  // The bevel replaces the first and last '|' of both sides, so it has to be drawn after the side
  // lines.
  canvas.Put(o.top_edge + 1, o.left_edge, '/');
  canvas.Put(o.top_edge + 1, o.right_edge, '\\');
  canvas.Put(o.bottom_edge - 1, o.left_edge, '\\');
  canvas.Put(o.bottom_edge - 1, o.right_edge, '/');
}

// Numbers stand inside the outline, next to the pin's edge, while names stand outside it on the
// same row or column, so clearing a name leaves the number in place.
void PinoutDrawNumber(PinoutCanvas& canvas, const PinoutOutline& o, int pin, PinoutPlace at) {
  const std::string digits = std::to_string(pin);
  const int length = static_cast<int>(digits.size());
  switch (at.side) {
    case PinSide::Right:
      // Right-aligned with one blank before the edge: with the right edge at column 52, pin 29
      // takes columns 49 and 50.
      canvas.PutAcross(at.place, o.right_edge - 1 - length, digits);
      break;
    case PinSide::Left:
      canvas.PutAcross(at.place, o.left_edge + 2, digits);
      break;
    case PinSide::Bottom:
      // Horizontal numbers end on the pin's column, so pin 18 at column 18 takes columns 17 and
      // 18. That needs pins three columns apart to keep a blank between two-digit numbers; where
      // pins are two columns apart the digits run downward instead.
      if (o.numbers_across)
        canvas.PutAcross(o.bottom_number_row, at.place + 1 - length, digits);
      else
        canvas.PutDown(o.bottom_number_row, at.place, digits);
      break;
    case PinSide::Top:
      if (o.numbers_across)
        canvas.PutAcross(o.top_number_row, at.place + 1 - length, digits);
      else
        canvas.PutDown(o.top_number_row + 1 - length, at.place, digits);
      break;
  }
}

// Labels use the same place as signal names, which is why DevWritePinout clears that place before
// it writes a signal. A listed pin without a place on the outline is skipped.
void PinoutDrawLabels(PinoutCanvas& canvas, const PinoutOutline& o, std::span<const int> pins,
                      std::string_view label) {
  for (int pin : pins)
    if (const std::optional<PinoutPlace> at = PinoutPlaceOf(o, pin))
      PinoutPutName(canvas, o.places, *at, label);
}

// Draws what does not depend on the fit. If a pin stood in several lists the last label written
// would stay on top, so the VCC, GND and NC lists need to be disjoint.
void PinoutDrawOutline(PinoutCanvas& canvas, const PinoutOutline& o, const PinoutBuild& build) {
  PinoutDrawEdges(canvas, o);
  for (int pin = 1; pin <= o.pin_count; ++pin)
    if (const std::optional<PinoutPlace> at = PinoutPlaceOf(o, pin)) PinoutDrawNumber(canvas, o, pin, *at);
  canvas.PutAcross(o.name_row, o.name_column, build.chip_name);
  // Centres the package text under the chip name. The sizes are cast to int because the text can
  // be the longer one and an unsigned difference would wrap: 7 and 12 characters give -5 / 2 = -2,
  // so a name at column 29 puts the text at column 27.
  const int text_column =
      o.name_column +
      (static_cast<int>(build.chip_name.size()) - static_cast<int>(o.package_text.size())) / 2;
  canvas.PutAcross(o.name_row + 1, text_column, o.package_text);
  PinoutDrawLabels(canvas, o, o.vcc_pins, "VCC");
  PinoutDrawLabels(canvas, o, o.gnd_pins, "GND");
  // Unconnected pins depend on the chip as well as the package, so they come from the build and
  // are filtered by package name; the supply pins come from the outline.
  for (const PinoutNcPins& nc : build.nc_pins)
    if (nc.package == o.package) PinoutDrawLabels(canvas, o, nc.pins, "NC");
}

// Compares with the outline's own package name rather than the caller's text, so the build lists
// have to spell names exactly as the outline table does.
bool PinoutBuildDraws(const PinoutBuild& build, const PinoutOutline& outline) {
  for (std::string_view package : build.packages)
    if (package == outline.package) return true;
  return false;
}

}  // namespace

// The lookups return pointers into constant tables, so nothing here is owned or freed. The outline
// is drawn before the sites because a signal name has to replace the supply or NC label at its
// pin.
std::string DevWritePinout(const DeviceModel& device, std::string_view package,
                           const std::vector<fitkit::McSite>& sites) {
  const PinoutBuild* build = PinoutBuildOf(device.number);
  const PinoutOutline* outline = PinoutOutlineOf(package);
  // The null tests come first because PinoutBuildDraws takes references. A known package that this
  // device's build does not list also ends here, before a canvas is made.
  if (build == nullptr || outline == nullptr || !PinoutBuildDraws(*build, *outline)) return {};
  PinoutCanvas canvas(build->canvas_width);
  PinoutDrawOutline(canvas, *outline, *build);
  for (const fitkit::McSite& site : sites) {
    // A site without a pin signal ("--") or without a pin (0) leaves the outline's label as it
    // was.
    if (site.pin_signal == "--" || site.pin == 0) continue;
    const std::optional<PinoutPlace> at = PinoutPlaceOf(*outline, site.pin);
    if (!at) continue;
    // Without clearing, a name shorter than the label would leave part of it behind: "A" written
    // over "VCC" on the right side would read "ACC". If two sites name the same pin, the later one
    // is written last.
    PinoutClearName(canvas, outline->places, *at);
    PinoutPutName(canvas, outline->places, *at, site.pin_signal);
  }
  return PinoutCanvasText(canvas);
}

}  // namespace drom::cpld
