// The pin-out drawings' data. Each outline's pins run counter-clockwise as seen from above;
// a PLCC has pin 1 in the middle of its top side, a 44-pin TQFP at the top of its left side
// and the 100- and 160-pin outlines at the right end of their top side, so that no
// three-digit number stands on a side whose digit rows have room for two. The supply pins
// alternate between VCC and GND in pin order, an adjacent pair being one of each.
#include "fitters/cpld/drawing/pinout_tables.hpp"

#include <array>
#include <string>

#include "fitters/kit/core/str.hpp"

namespace drom::cpld {
namespace {

using S = PinSide;

// Holds the geometry and pin lists of the drawings, and the lookups that hand them out. A side run
// gives its first and last pin, the side, the place of the first pin and the step to the next; the
// runs, supply pins and measurements are joined into one outline per package. Builds then say
// which packages a device draws, on how wide a canvas and with which unconnected pins. Outlines
// and builds refer to the arrays above them without copying, which works because these have static
// storage. The lookups return pointers into the same tables, or null when nothing matches.
constexpr std::array<PinSideRun, 5> kPlcc44Sides = {{
    {1, 6, S::Top, 33, -3},
    {7, 17, S::Left, 14, 1},
    {18, 28, S::Bottom, 18, 3},
    {29, 39, S::Right, 24, -1},
    {40, 44, S::Top, 48, -3},
}};
// Starts on the left side, so four runs are enough; a PLCC needs five because pin 1 splits its top
// side. The step of 3 leaves room for two digits and a blank between horizontal pin numbers.
constexpr std::array<PinSideRun, 4> kTqfp44Sides = {{
    {1, 11, S::Left, 14, 1},
    {12, 22, S::Bottom, 18, 3},
    {23, 33, S::Right, 24, -1},
    {34, 44, S::Top, 48, -3},
}};
// The two top runs have to join up: pin 68 lands on 53 - 7 * 2 = 39 and pin 1 follows at 37, the
// same step of two columns. Moving one run means moving the other.
constexpr std::array<PinSideRun, 5> kPlcc68Sides = {{
    {1, 9, S::Top, 37, -2},
    {10, 26, S::Left, 16, 1},
    {27, 43, S::Bottom, 22, 2},
    {44, 60, S::Right, 32, -1},
    {61, 68, S::Top, 53, -2},
}};
// Pin 84 lands on 61 - 9 * 2 = 43 and pin 1 follows at 41, so the top row has no gap where its two
// runs meet.
constexpr std::array<PinSideRun, 5> kPlcc84Sides = {{
    {1, 11, S::Top, 41, -2},
    {12, 32, S::Left, 16, 1},
    {33, 53, S::Bottom, 22, 2},
    {54, 74, S::Right, 36, -1},
    {75, 84, S::Top, 61, -2},
}};
// The package is not square: 20 pins on the top and bottom, 30 on the left and right. The right
// side counts upward from row 45, so pin 100 lands on row 16, level with pin 21 on the left.
constexpr std::array<PinSideRun, 4> kPqfp100Sides = {{
    {1, 20, S::Top, 63, -2},
    {21, 50, S::Left, 16, 1},
    {51, 70, S::Bottom, 26, 2},
    {71, 100, S::Right, 45, -1},
}};
// Has 25 pins on each side. Pin 100 falls on the right side, where numbers run across, so the top
// and bottom numbers stay at two digits.
constexpr std::array<PinSideRun, 4> kTqfp100Sides = {{
    {1, 25, S::Top, 69, -2},
    {26, 50, S::Left, 16, 1},
    {51, 75, S::Bottom, 22, 2},
    {76, 100, S::Right, 40, -1},
}};
// Side rows start at 17, one lower than in the 100-pin outlines, because numbers up to 120 on the
// bottom and 40 on the top sit in digit rows that are laid out three deep.
constexpr std::array<PinSideRun, 4> kPqfp160Sides = {{
    {1, 40, S::Top, 99, -2},
    {41, 80, S::Left, 17, 1},
    {81, 120, S::Bottom, 22, 2},
    {121, 160, S::Right, 56, -1},
}};

// Supply pins: the power and ground pins of each package.
constexpr std::array kPlcc44Vcc = {3, 15, 23, 35};
constexpr std::array kPlcc44Gnd = {10, 22, 30, 42};
// The 44-pin TQFP supplies are the PLCC ones with the pin number lowered by 6, wrapping at 44: 15
// becomes 9, and 3 becomes 41. The GND list follows the same rule.
constexpr std::array kTqfp44Vcc = {9, 17, 29, 41};
constexpr std::array kTqfp44Gnd = {4, 16, 24, 36};
constexpr std::array kPlcc68Vcc = {3, 11, 21, 31, 35, 43, 53, 63};
constexpr std::array kPlcc68Gnd = {6, 16, 26, 34, 38, 48, 58, 66};
constexpr std::array kPlcc84Vcc = {3, 13, 26, 38, 43, 53, 66, 78};
constexpr std::array kPlcc84Gnd = {7, 19, 32, 42, 47, 59, 72, 82};
constexpr std::array kPqfp100Vcc = {5, 20, 36, 41, 53, 68, 84, 93};
constexpr std::array kPqfp100Gnd = {13, 28, 40, 45, 61, 76, 88, 97};
// The supplies of the 100-pin TQFP are those of the PQFP lowered by 2, for example 5 to 3 and 97
// to 95, so a change to one list usually concerns the other.
constexpr std::array kTqfp100Vcc = {3, 18, 34, 39, 51, 66, 82, 91};
constexpr std::array kTqfp100Gnd = {11, 26, 38, 43, 59, 74, 86, 95};
// With 30 VCC and 30 GND pins, 100 of the 160 pins are left for other uses.
constexpr std::array kPqfp160Vcc = {1,  3,  5,  7,  17, 34,  36,  38,  40,  44,  46,  55,  61,  74,  76,
                                    79, 82, 84, 86, 95, 113, 115, 117, 119, 124, 126, 133, 143, 154, 156};
constexpr std::array kPqfp160Gnd = {2,  4,  6,  8,  26,  35,  37,  39,  42,  45,  47,  60,  66,  75,  77,
                                    81, 83, 85, 87, 104, 114, 116, 118, 120, 125, 127, 138, 148, 155, 157};

// The initialisers are positional, so their order has to follow the declaration of PinoutOutline.
// The measurements depend on each other: in the PLCC44, left names end before column 12 and the
// left edge is at 13, while the right edge is at 52 and right names start at 54. Top names end on
// row 11, directly above the edge at 12, and bottom names start at 27, directly below the edge at
// 26, which keeps the drawing one unbroken run of rows for printing.
constexpr std::array<PinoutOutline, 7> kOutlines = {{
    {"PLCC44",
     "44-Lead PLCC",
     44,
     {54, 12, 27, 11, 10},
     13,
     52,
     12,
     26,
     true,
     13,
     25,
     true,
     19,
     29,
     kPlcc44Sides,
     kPlcc44Vcc,
     kPlcc44Gnd},
    {"TQFP44",
     "44-Lead TQFP",
     44,
     {54, 12, 27, 11, 10},
     13,
     52,
     12,
     26,
     false,
     13,
     25,
     true,
     19,
     29,
     kTqfp44Sides,
     kTqfp44Vcc,
     kTqfp44Gnd},
    {"PLCC68",
     "68-Lead PLCC",
     68,
     {60, 16, 36, 12, 10},
     17,
     58,
     13,
     35,
     true,
     15,
     33,
     false,
     23,
     33,
     kPlcc68Sides,
     kPlcc68Vcc,
     kPlcc68Gnd},
    {"PLCC84",
     "84-Lead PLCC",
     84,
     {68, 16, 40, 12, 10},
     17,
     66,
     13,
     39,
     true,
     15,
     37,
     false,
     26,
     38,
     kPlcc84Sides,
     kPlcc84Vcc,
     kPlcc84Gnd},
    {"PQFP100",
     "100-Lead PQFP",
     100,
     {71, 19, 49, 12, 10},
     20,
     69,
     13,
     48,
     false,
     15,
     46,
     false,
     30,
     41,
     kPqfp100Sides,
     kPqfp100Vcc,
     kPqfp100Gnd},
    {"TQFP100",
     "100-Lead TQFP",
     100,
     {76, 14, 44, 12, 10},
     15,
     74,
     13,
     43,
     false,
     15,
     41,
     false,
     28,
     41,
     kTqfp100Sides,
     kTqfp100Vcc,
     kTqfp100Gnd},
    {"PQFP160",
     "160-Lead PQFP",
     160,
     {107, 16, 61, 12, 10},
     17,
     105,
     13,
     60,
     false,
     16,
     57,
     false,
     36,
     57,
     kPqfp160Sides,
     kPqfp160Vcc,
     kPqfp160Gnd},
}};

// Names that a build may draw. They are compared character by character with the outline's name,
// so a spelling that differs from kOutlines makes that package draw nothing.
constexpr std::array<std::string_view, 5> kQzv7180Packages = {"PLCC68", "PLCC84", "PQFP100", "TQFP100",
                                                              "PQFP160"};
constexpr std::array<std::string_view, 6> kQzv7140Packages = {"PLCC44", "TQFP44",  "PLCC68",
                                                              "PLCC84", "PQFP100", "TQFP100"};
constexpr std::array<std::string_view, 2> kQzv7120Packages = {"PLCC44", "TQFP44"};

// The QZV7140's 64 macrocells and 4 dedicated inputs leave 16 pins of each 100-pin package
// unconnected.
constexpr std::array kQzv7140Pqfp100Nc = {1, 2, 7, 9, 24, 26, 29, 30, 51, 52, 55, 57, 72, 74, 79, 80};
// The first two pins are the same as in the PQFP; the others are lower by 2, as the supplies are.
// The count adds up to the package: 64 + 4 signal pins, 16 supply pins and these 16 make 100.
constexpr std::array kQzv7140Tqfp100Nc = {1, 2, 5, 7, 22, 24, 27, 28, 49, 50, 53, 55, 70, 72, 77, 78};
constexpr std::array<PinoutNcPins, 2> kQzv7140Nc = {{
    {"PQFP100", kQzv7140Pqfp100Nc},
    {"TQFP100", kQzv7140Tqfp100Nc},
}};

// The first text is the key that a device's number has to equal, the second is printed in the
// middle of the drawing. The canvas of the QZV7180 is wider because right-hand names of the
// PQFP160 start at column 107, past the end of a 100-column canvas, where clipping would drop
// them.
constexpr std::array<PinoutBuild, 3> kBuilds = {{
    {"7180", "QZV7180", 160, kQzv7180Packages, {}},
    {"7140", "QZV7140", 100, kQzv7140Packages, kQzv7140Nc},
    {"7120", "QZV7120", 100, kQzv7120Packages, {}},
}};

}  // namespace

// StrEqual is given C strings, and a string_view need not end in a null character, so both names
// are copied into std::string first. The temporaries live until the comparison has finished. The
// returned pointer refers to the constant table and stays valid.
const PinoutOutline* PinoutOutlineOf(std::string_view package) {
  for (const PinoutOutline& outline : kOutlines)
    if (fitkit::StrEqual(std::string(outline.package).c_str(), std::string(package).c_str())) return &outline;
  return nullptr;
}

// Matches the whole number exactly, so "QZV7180" does not find the entry "7180". A device without
// an entry yields null, which DevWritePinout turns into an empty text.
const PinoutBuild* PinoutBuildOf(std::string_view number) {
  for (const PinoutBuild& build : kBuilds)
    if (build.number == number) return &build;
  return nullptr;
}

// Gives a view of the table without copying it; the view stays valid because the table has static
// storage.
std::span<const PinoutOutline> PinoutOutlines() { return kOutlines; }

}  // namespace drom::cpld
