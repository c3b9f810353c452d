// The QZV7180's tables: package pins, dedicated functions, package codes and I/O budgets,
// speed-grade delays and the sources of the six global output-enable lines.
#include "fitters/cpld/devices/qzv7180_tables.hpp"

#include "fitters/cpld/devices/package_pin_rows.hpp"

namespace drom::cpld::qzv7180 {

namespace {

// PLCC68: the pins of macrocells 1 to 128 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsPlcc68 = {
    0,  0,  10, 0,  9,  0,  0,  8,  0,  0,  7,  0,  5,  0,  0,  4,  0,  0,  18, 0,  17, 0,  0,  15, 0,  0,
    14, 0,  13, 0,  0,  12, 0,  0,  25, 0,  24, 0,  0,  23, 0,  0,  22, 0,  20, 0,  0,  19, 0,  0,  33, 0,
    32, 0,  0,  30, 0,  0,  29, 0,  28, 0,  0,  27, 0,  0,  36, 0,  37, 0,  0,  39, 0,  0,  40, 0,  41, 0,
    0,  42, 0,  0,  44, 0,  45, 0,  0,  46, 0,  0,  47, 0,  49, 0,  0,  50, 0,  0,  51, 0,  52, 0,  0,  54,
    0,  0,  55, 0,  56, 0,  0,  57, 0,  0,  59, 0,  60, 0,  0,  61, 0,  0,  62, 0,  64, 0,  0,  65,
};
// PLCC84: the pins of macrocells 1 to 128 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsPlcc84 = {
    0,  0,  12, 0,  11, 10, 0,  9,  0,  0,  8,  0,  6,  5,  0,  4,  22, 0,  21, 0,  20, 0,  0,  18, 17, 0,
    16, 0,  15, 0,  0,  14, 0,  0,  31, 0,  30, 29, 0,  28, 0,  0,  27, 0,  25, 24, 0,  23, 41, 0,  40, 0,
    39, 0,  0,  37, 36, 0,  35, 0,  34, 0,  0,  33, 44, 0,  45, 0,  46, 0,  0,  48, 49, 0,  50, 0,  51, 0,
    0,  52, 0,  0,  54, 0,  55, 56, 0,  57, 0,  0,  58, 0,  60, 61, 0,  62, 63, 0,  64, 0,  65, 0,  0,  67,
    68, 0,  69, 0,  70, 0,  0,  71, 0,  0,  73, 0,  74, 75, 0,  76, 0,  0,  77, 0,  79, 80, 0,  81,
};
// PQFP100: the pins of macrocells 1 to 128 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsPqfp100 = {
    4,  0,  3,  0,  2,  1,  0,  100, 99, 0,  98, 0,  96, 95, 0,  94, 16, 0,  15, 0,  14, 12, 0,  11, 10, 0,
    9,  0,  8,  7,  0,  6,  27, 0,   26, 0,  25, 24, 0,  23, 22, 0,  21, 0,  19, 18, 0,  17, 39, 0,  38, 0,
    37, 35, 0,  34, 33, 0,  32, 0,   31, 30, 0,  29, 42, 0,  43, 0,  44, 46, 0,  47, 48, 0,  49, 0,  50, 51,
    0,  52, 54, 0,  55, 0,  56, 57,  0,  58, 59, 0,  60, 0,  62, 63, 0,  64, 65, 0,  66, 0,  67, 69, 0,  70,
    71, 0,  72, 0,  73, 74, 0,  75,  77, 0,  78, 0,  79, 80, 0,  81, 82, 0,  83, 0,  85, 86, 0,  87,
};
// TQFP100: the pins of macrocells 1 to 128 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsTqfp100 = {
    2,  0,  1,  0,  100, 99, 0,  98, 97, 0,  96, 0,  94, 93, 0,  92, 14, 0,  13, 0,  12, 10, 0,  9,  8,  0,
    7,  0,  6,  5,  0,   4,  25, 0,  24, 0,  23, 22, 0,  21, 20, 0,  19, 0,  17, 16, 0,  15, 37, 0,  36, 0,
    35, 33, 0,  32, 31,  0,  30, 0,  29, 28, 0,  27, 40, 0,  41, 0,  42, 44, 0,  45, 46, 0,  47, 0,  48, 49,
    0,  50, 52, 0,  53,  0,  54, 55, 0,  56, 57, 0,  58, 0,  60, 61, 0,  62, 63, 0,  64, 0,  65, 67, 0,  68,
    69, 0,  70, 0,  71,  72, 0,  73, 75, 0,  76, 0,  77, 78, 0,  79, 80, 0,  81, 0,  83, 84, 0,  85,
};
// PQFP160: the pins of macrocells 1 to 128 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsPqfp160 = {
    160, 0,   159, 158, 153, 152, 0,   151, 150, 0,   149, 147, 146, 145, 0,   144, 21,  0,   20,
    19,  18,  16,  0,   15,  14,  0,   13,  12,  11,  10,  0,   9,   41,  0,   33,  32,  31,  30,
    0,   29,  28,  0,   27,  25,  24,  23,  0,   22,  59,  0,   58,  57,  56,  54,  0,   53,  52,
    0,   51,  50,  49,  48,  0,   43,  62,  0,   63,  64,  65,  67,  0,   68,  69,  0,   70,  71,
    72,  73,  0,   78,  80,  0,   88,  89,  90,  91,  0,   92,  93,  0,   94,  96,  97,  98,  0,
    99,  100, 0,   101, 102, 103, 105, 0,   106, 107, 0,   108, 109, 110, 111, 0,   112, 121, 0,
    122, 123, 128, 129, 0,   130, 131, 0,   132, 134, 135, 136, 0,   137,
};

// Row k belongs to macrocell k + 1, counted through the whole device and not per block: macrocell
// 3 (k = 2) gives {1, 3, 10}, and macrocell 128 (k = 127) gives {127 / 16 + 1 = 8, 128, 65}. A
// buried macrocell keeps its row with pin 0, so macrocell 1 gives {1, 1, 0}; dropping the zeros
// would shift every later macrocell. Six pins a block make 48, and the four dedicated pins bring
// them to the 52 usable I/O in kPackages.
constexpr auto kRowsPlcc68 = PackagePinRows(kMacrocellPinsPlcc68, {2, 1, 68, 67});
// The second list must keep the order global clock 2 / output enable 2, global clear, output
// enable 1, global clock 1. Its rows follow the macrocells from index 128 with block and macrocell
// 0, here {0, 0, 2}, {0, 0, 1}, {0, 0, 84} and {0, 0, 83}. The same pins stand again in this
// package's kPackages entry, in another order, so a change has to be made in both places. Eight
// pins a block and these four give the 68 usable I/O.
constexpr auto kRowsPlcc84 = PackagePinRows(kMacrocellPinsPlcc84, {2, 1, 84, 83});
// Global clock 3 has no dedicated row, because its pin is also a macrocell's: pin 87 in kPackages
// is the pin of macrocell 128 here. The JTAG pins are likewise macrocell pins, with TDI, TMS, TCK
// and TDO (6, 17, 64, 75) on macrocells 32, 48, 96 and 112. Ten pins a block make 80, and the four
// dedicated ones bring the total to 84.
constexpr auto kRowsPqfp100 = PackagePinRows(kMacrocellPinsPqfp100, {92, 91, 90, 89});
// Each pin is the PQFP100 pin less 2, wrapping within 1 to 100, for the macrocells and the
// dedicated rows alike: macrocell 1 goes from 4 to 2, macrocell 5 from 2 to 100, and global clock
// 2 from 92 to 90. The buried macrocells are the same in both packages. This gives a quick check
// after an edit to either column.
constexpr auto kRowsTqfp100 = PackagePinRows(kMacrocellPinsTqfp100, {90, 89, 88, 87});
// Twelve pins a block make 96, and the four dedicated ones bring the total to the 100 usable I/O.
// The column's length is only partly checked by the compiler: a value too many does not compile,
// but one too few leaves the array's last element 0. Macrocell 128 would then read as buried
// instead of holding pin 137, and each macrocell after the gap would take its neighbour's pin.
constexpr auto kRowsPqfp160 = PackagePinRows(kMacrocellPinsPqfp160, {142, 141, 140, 139});

}  // namespace

// Name, package code, pin count, usable I/O, pin table; dedicated pins: global clocks 1, 2, 3; global clear;
// JTAG TDI, TMS, TCK, TDO; power-down pd1, pd2; output enables 1 and 2.
const std::array<PackageData, 5> kPackages = {{
    {"PLCC68", "P7180C68", 68, 52, kRowsPlcc68, {{67, 2, 65}, 1, {12, 19, 50, 57}, {10, 36}, 68, 2}},
    {"PLCC84", "P7180C84", 84, 68, kRowsPlcc84, {{83, 2, 81}, 1, {14, 23, 62, 71}, {12, 45}, 84, 2}},
    {"PQFP100", "P7180Q100", 100, 84, kRowsPqfp100, {{89, 92, 87}, 91, {6, 17, 64, 75}, {3, 43}, 90, 92}},
    {"TQFP100", "P7180T100", 100, 84, kRowsTqfp100, {{87, 90, 85}, 89, {4, 15, 62, 73}, {1, 41}, 88, 90}},
    {"PQFP160",
     "P7180Q160",
     160,
     100,
     kRowsPqfp160,
     {{139, 142, 137}, 141, {9, 22, 99, 112}, {63, 159}, 140, 142}},
}};

// Delays (ns) by speed index 0..4.
const SpeedTables kSpeed = {
    .setup = {3, 2, 4, 5, 6},
    .hold = {2, 3, 4, 5, 6},
    .leaf_base = {0, 0, 2, 2, 2},
    .leaf_mode0 = {1, 1, 2, 2, 2},
    .leaf_mode3 = {1, 1, 1, 1, 1},
    .leaf_mode1 = {1, 2, 1, 2, 2},
    .inverter = {4, 5, 8, 10, 12},
    .and_gate = {3, 5, 6, 7, 8},
    .wide_or = {0, 0, 1, 1, 1},
    .register2 = {1, 2, 1, 2, 2},
    .register3 = {2, 3, 4, 5, 6},
    .register4 = {2, 3, 4, 5, 6},
    .register5 = {3, 5, 6, 7, 8},
    .buffer1 = {2, 1, 4, 5, 6},
    .buffer2 = {4, 5, 6, 7, 8},
};

// The candidates 0 to 26 of the global output-enable lines 1 to 6.
const std::array<OeSourceLine, 6> kOeSources = {{
    {"G112fb", "H123fb", "XXXX",  "XXXX", "A11fb", "GND",   "B32fb", "C43fb", "B24p",
     "D64fb",  "D56p",   "E80fb", "E72p", "F91fb", "G104p", "XXXX",  "XXXX",  "XXXX",
     "XXXX",   "XXXX",   "XXXX",  "XXXX", "XXXX",  "XXXX",  "XXXX",  "XXXX",  "OE1"},
    {"B19fb", "A8fb", "GND",   "H120fb", "H125p", "G99fb", "A13p", "F88fb", "E67fb",
     "F93p",  "XXXX", "D51fb", "C40fb",  "C45p",  "B27p",  "XXXX", "XXXX",  "XXXX",
     "XXXX",  "XXXX", "XXXX",  "XXXX",   "XXXX",  "XXXX",  "XXXX", "XXXX",  "XXXX"},
    {"XXXX",  "GND",   "A3fb",  "XXXX",  "XXXX", "XXXX", "C35fb",  "XXXX",   "XXXX",
     "XXXX",  "XXXX",  "XXXX",  "XXXX",  "XXXX", "XXXX", "H115fb", "G104fb", "A11p",
     "F83fb", "G109p", "E72fb", "D56fb", "E77p", "B29p", "D61p",   "B24fb",  "XXXX"},
    {"XXXX",   "A3fb",  "B21fb", "XXXX", "XXXX",  "XXXX", "C35fb", "XXXX",   "XXXX",
     "XXXX",   "XXXX",  "XXXX",  "XXXX", "XXXX",  "XXXX", "OE2",   "H115fb", "GND",
     "G101fb", "G112p", "F83fb", "E80p", "E69fb", "D64p", "D53fb", "B32p",   "XXXX"},
    {"B19fb", "A5fb",  "GND",  "H128p", "H117fb", "A16p", "G99fb", "F85fb", "F96p",
     "E67fb", "D51fb", "D59p", "C48p",  "C37fb",  "XXXX", "XXXX",  "XXXX",  "XXXX",
     "XXXX",  "XXXX",  "XXXX", "XXXX",  "XXXX",   "XXXX", "XXXX",  "XXXX",  "XXXX"},
    {"XXXX",  "XXXX",  "H128fb", "GND",   "XXXX",  "XXXX", "XXXX",  "XXXX", "XXXX",
     "XXXX",  "XXXX",  "XXXX",   "XXXX",  "XXXX",  "XXXX", "A16fb", "A8p",  "H120p",
     "B27fb", "C48fb", "C40p",   "D59fb", "E75fb", "F88p", "F96fb", "G99p", "G107fb"},
}};

}  // namespace drom::cpld::qzv7180
