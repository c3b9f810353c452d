// The product-term input column table, written in PLCC44 pin numbers; a TQFP44 pin is
// turned back into its PLCC44 number for the lookup.
#include "fitters/small/pt_input_tables.hpp"

#include <array>

#include "fitters/small/fitter_settings.hpp"

namespace drom::small {
namespace {

using Row = std::array<int, kColumnCodes>;
// The row of a pin without any input column. Real columns run from 0 to 151, so -1 can't be
// mistaken for one.
constexpr Row kNone = {-1, -1, -1, -1, -1};

// Indexed by PLCC44 pin (0 unused).
constexpr std::array<Row, kPinCount + 1> kColumns = {{
    kNone,                    // 0
    {54, 55, -1, -1, -1},     // 1
    {53, 52, -1, -1, -1},     // 2
    kNone,                    // 3
    {41, 40, 25, 24, 13},     // 4
    {42, 43, 27, 26, 16},     // 5
    {45, 44, 29, 28, 19},     // 6
    {46, 47, 31, 30, 22},     // 7
    {49, 48, 9, 11, 10},      // 8
    {50, 51, 6, 8, 7},        // 9
    kNone,                    // 10
    {74, 75, 3, 5, 4},        // 11
    {77, 76, 0, 2, 1},        // 12
    {78, 79, 121, 123, 122},  // 13
    {81, 80, 118, 120, 119},  // 14
    kNone,                    // 15
    {82, 83, 115, 117, 116},  // 16
    {85, 84, 112, 114, 113},  // 17
    {86, 87, 137, 136, 125},  // 18
    {89, 88, 139, 138, 128},  // 19
    {90, 91, 141, 140, 131},  // 20
    {93, 92, 143, 142, 134},  // 21
    kNone,                    // 22
    kNone,                    // 23
    {110, 111, 151, 150, 122},  // 24
    {109, 108, 149, 148, 119},  // 25
    {106, 107, 147, 146, 116},  // 26
    {105, 104, 145, 144, 113},  // 27
    {102, 103, 124, 126, 125},  // 28
    {101, 100, 127, 129, 128},  // 29
    kNone,                      // 30
    {98, 99, 130, 132, 131},    // 31
    {97, 96, 133, 135, 134},    // 32
    {94, 95, 12, 14, 13},       // 33
    {73, 72, 15, 17, 16},       // 34
    kNone,                      // 35
    {70, 71, 18, 20, 19},       // 36
    {69, 68, 21, 23, 22},       // 37
    {66, 67, 39, 38, 1},        // 38
    {65, 64, 37, 36, 7},        // 39
    {62, 63, 35, 34, 4},        // 40
    {61, 60, 33, 32, 10},       // 41
    kNone,                      // 42
    {58, 59, -1, -1, -1},       // 43
    {57, 56, -1, -1, -1},       // 44
}};

// The PLCC44 number of a TQFP44 pin (the inverse of TqfpPin).
constexpr int PlccPin(int tqfp_pin) { return tqfp_pin <= 38 ? tqfp_pin + 6 : tqfp_pin - 38; }

}  // namespace

// Converts the pin to PLCC44 numbering, then reads one table cell. The order of codes 0 and 1
// differs between pins, so each must be looked up: PLCC pin 11 gives 74 and 75, pin 12 gives 77
// and 76.
int PtInputColumn(const Geometry& geometry, int pin, int code) {
  // Must come before the conversion and the indexing, neither of which checks its range. A node
  // number (45 and up) also ends here with -1, so callers pass the pin of the node's macrocell.
  if (pin < 1 || pin > kPinCount || code < 0 || code >= kColumnCodes) return -1;
  // The conversion maps 1-44 onto 1-44, so the check above covers the result too: TQFP pin 1
  // becomes 7, 38 becomes 44, 39 becomes 1 and 44 becomes 6.
  const int plcc = geometry.package == package::kTqfp ? PlccPin(pin) : pin;
  // For example, TQFP pin 38 with code 1 reads row 44 and yields 56; with code 2 it yields -1.
  return kColumns[static_cast<std::size_t>(plcc)][static_cast<std::size_t>(code)];
}

}  // namespace drom::small
