// The QZV7120's tables: package pins, dedicated functions, package codes and I/O budgets,
// speed-grade delays and the sources of the six global output-enable lines (5 candidates each).
#include "fitters/cpld/devices/qzv7120_tables.hpp"

#include "fitters/cpld/devices/package_pin_rows.hpp"
#include "fitters/cpld/devices/qzv7180_tables.hpp"

namespace drom::cpld::qzv7120 {

namespace {

// PLCC44: the pins of macrocells 1 to 32 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsPlcc44 = {
    4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 16, 17, 18, 19, 20, 21,
    41, 40, 39, 38, 37, 36, 34, 33, 32, 31, 29, 28, 27, 26, 25, 24,
};
// TQFP44: the pins of macrocells 1 to 32 (0: buried), a block a line.
constexpr std::array<int, kMacrocells> kMacrocellPinsTqfp44 = {
    42, 43, 44, 1,  2,  3,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15,
    35, 34, 33, 32, 31, 30, 28, 27, 26, 25, 23, 22, 21, 20, 19, 18,
};

constexpr auto kRowsPlcc44 = PackagePinRows(kMacrocellPinsPlcc44, {2, 1, 44, 43});
constexpr auto kRowsTqfp44 = PackagePinRows(kMacrocellPinsTqfp44, {40, 39, 38, 37});

}  // namespace

// Name, package code, pin count, usable I/O, pin table; dedicated pins: global clocks 1, 2, 3; global clear;
// JTAG TDI, TMS, TCK, TDO; power-down pd1, pd2; output enables 1 and 2.
const std::array<PackageData, 2> kPackages = {{
    {"PLCC44", "P7120C44", 44, 36, kRowsPlcc44, {{43, 2, 41}, 1, {7, 13, 32, 38}, {11, 25}, 44, 2}},
    {"TQFP44", "P7120T44", 44, 36, kRowsTqfp44, {{37, 40, 35}, 39, {1, 7, 26, 32}, {5, 19}, 38, 40}},
}};

// Delays (ns) by speed index 0..4: the QZV7180's, but for setup, hold, the buffers and
// registers 3 to 5.
namespace {
SpeedTables Qzv7120Speed() {
  SpeedTables t = qzv7180::kSpeed;
  t.setup = {3, 3, 4, 5, 5};
  t.hold = {2, 3, 4, 5, 5};
  t.register3 = {2, 3, 4, 5, 5};
  t.register4 = {2, 3, 4, 5, 5};
  t.register5 = {3, 5, 6, 7, 7};
  t.buffer1 = {2, 1, 4, 5, 7};
  t.buffer2 = {4, 5, 6, 7, 7};
  return t;
}
}  // namespace
const SpeedTables kSpeed = Qzv7120Speed();

// The candidates 0 to 4 of the global output-enable lines 1 to 6.
const std::array<OeSourceLine, 6> kOeSources = {{
    {"A1fb", "A12p", "B17fb", "B28p", "GND"},
    {"A11p", "B27p", "B19fb", "GND", "OE2"},
    {"A13p", "A8fb", "B29p", "B24fb", "GND"},
    {"A6fb", "A15p", "B22fb", "B31p", "GND"},
    {"B18p", "A2p", "A10fb", "GND", "OE1"},
    {"B23p", "B30fb", "A7p", "A14fb", "GND"},
}};

}  // namespace drom::cpld::qzv7120
