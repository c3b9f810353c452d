// The QZV7140's tables: package pins, dedicated functions, package codes and I/O budgets
// and the sources of the six global output-enable lines (9 candidates each).
#include "fitters/cpld/devices/qzv7140_tables.hpp"

#include "fitters/cpld/devices/package_pin_rows.hpp"

namespace drom::cpld::qzv7140 {

namespace {

// PLCC44: the pins of macrocells 1 to 64 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsPlcc44 = {
    12, 0,  11, 9,  8,  0, 0,  7,  0,  0,  6,  0,  0,  5,  0,  4, 21, 0,  20, 19, 18, 0,
    0,  17, 16, 0,  0,  0, 0,  14, 0,  13, 24, 0,  25, 26, 27, 0, 0,  28, 29, 0,  0,  0,
    0,  31, 0,  32, 33, 0, 34, 36, 37, 0,  0,  38, 39, 0,  0,  0, 0,  40, 0,  41,
};
// TQFP44: the pins of macrocells 1 to 64 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsTqfp44 = {
    6, 0,  5,  3,  2,  0, 0,  1,  0,  0, 44, 0,  0,  43, 0,  42, 15, 0,  14, 13, 12, 0,
    0, 11, 10, 0,  0,  0, 0,  8,  0,  7, 18, 0,  19, 20, 21, 0,  0,  22, 23, 0,  0,  0,
    0, 25, 0,  26, 27, 0, 28, 30, 31, 0, 0,  32, 33, 0,  0,  0,  0,  34, 0,  35,
};
// PLCC68: the pins of macrocells 1 to 64 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsPlcc68 = {
    18, 0,  17, 15, 14, 13, 0,  12, 10, 0,  9,  8,  7,  5,  0,  4,  33, 0,  32, 30, 29, 28,
    0,  27, 25, 0,  24, 23, 22, 20, 0,  19, 36, 0,  37, 39, 40, 41, 0,  42, 44, 0,  45, 46,
    47, 49, 0,  50, 51, 0,  52, 54, 55, 56, 0,  57, 59, 0,  60, 61, 62, 64, 0,  65,
};
// PLCC84: the pins of macrocells 1 to 64 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsPlcc84 = {
    22, 21, 20, 18, 17, 16, 15, 14, 12, 11, 10, 9,  8,  6,  5,  4,  41, 40, 39, 37, 36, 35,
    34, 33, 31, 30, 29, 28, 27, 25, 24, 23, 44, 45, 46, 48, 49, 50, 51, 52, 54, 55, 56, 57,
    58, 60, 61, 62, 63, 64, 65, 67, 68, 69, 70, 71, 73, 74, 75, 76, 77, 79, 80, 81,
};
// PQFP100: the pins of macrocells 1 to 64 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsPqfp100 = {
    16, 15, 14, 12, 11, 10, 8,  6,  4,  3,  100, 99, 98, 96, 95, 94, 39, 38, 37, 35, 34, 33,
    32, 31, 27, 25, 23, 22, 21, 19, 18, 17, 42,  43, 44, 46, 47, 48, 49, 50, 54, 56, 58, 59,
    60, 62, 63, 64, 65, 66, 67, 69, 70, 71, 73,  75, 77, 78, 81, 82, 83, 85, 86, 87,
};
// TQFP100: the pins of macrocells 1 to 64 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsTqfp100 = {
    14, 13, 12, 10, 9,  8,  6,  4,  100, 99, 98, 97, 96, 94, 93, 92, 37, 36, 35, 33, 32, 31,
    30, 29, 25, 23, 21, 20, 19, 17, 16,  15, 40, 41, 42, 44, 45, 46, 47, 48, 52, 54, 56, 57,
    58, 60, 61, 62, 63, 64, 65, 67, 68,  69, 71, 73, 75, 76, 79, 80, 81, 83, 84, 85,
};

constexpr auto kRowsPlcc44 = PackagePinRows(kMacrocellPinsPlcc44, {2, 1, 44, 43});
constexpr auto kRowsTqfp44 = PackagePinRows(kMacrocellPinsTqfp44, {40, 39, 38, 37});
constexpr auto kRowsPlcc68 = PackagePinRows(kMacrocellPinsPlcc68, {2, 1, 68, 67});
constexpr auto kRowsPlcc84 = PackagePinRows(kMacrocellPinsPlcc84, {2, 1, 84, 83});
constexpr auto kRowsPqfp100 = PackagePinRows(kMacrocellPinsPqfp100, {92, 91, 90, 89});
constexpr auto kRowsTqfp100 = PackagePinRows(kMacrocellPinsTqfp100, {90, 89, 88, 87});

}  // namespace

// Name, package code, pin count, usable I/O, pin table; dedicated pins: global clocks 1, 2, 3; global clear;
// JTAG TDI, TMS, TCK, TDO; power-down pd1, pd2; output enables 1 and 2.
const std::array<PackageData, 6> kPackages = {{
    {"PLCC44", "P7140C44", 44, 36, kRowsPlcc44, {{43, 2, 41}, 1, {7, 13, 32, 38}, {11, 25}, 44, 2}},
    {"TQFP44", "P7140T44", 44, 36, kRowsTqfp44, {{37, 40, 35}, 39, {1, 7, 26, 32}, {5, 19}, 38, 40}},
    {"PLCC68", "P7140C68", 68, 52, kRowsPlcc68, {{67, 2, 65}, 1, {12, 19, 50, 57}, {17, 37}, 68, 2}},
    {"PLCC84", "P7140C84", 84, 68, kRowsPlcc84, {{83, 2, 81}, 1, {14, 23, 62, 71}, {20, 46}, 84, 2}},
    {"PQFP100", "P7140Q100", 100, 68, kRowsPqfp100, {{89, 92, 87}, 91, {6, 17, 64, 75}, {14, 44}, 90, 92}},
    {"TQFP100", "P7140T100", 100, 68, kRowsTqfp100, {{87, 90, 85}, 89, {4, 15, 62, 73}, {12, 42}, 88, 90}},
}};

// The candidates 0 to 8 of the global output-enable lines 1 to 6.
const std::array<OeSourceLine, 6> kOeSources = {{
    {"GND", "D51p", "C40p", "C46fb", "B24p", "B30fb", "A3p", "A11fb", "OE1"},
    {"D57p", "A4fb", "A11p", "B24fb", "B30p", "C40fb", "GND", "D52fb", "OE2"},
    {"C46p", "A1fb", "A3fb", "A11p", "B21fb", "B30p", "GND", "D49fb", "D51fb"},
    {"A14p", "B25p", "B17fb", "B20fb", "C41p", "C33fb", "C36fb", "D62p", "GND"},
    {"A5fb", "A16p", "B25p", "B19fb", "C41p", "C35fb", "D64p", "D53fb", "GND"},
    {"B19p", "D62fb", "D53p", "C41fb", "C35p", "B25fb", "B17p", "A5p", "GND"},
}};

}  // namespace drom::cpld::qzv7140
