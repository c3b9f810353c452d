// The supply pins of each package, where a test vector holds 'N'.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "fitters/cpld/jedec/jedec_tables.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {
namespace {

// Package pin numbers counted from 1, both ends included: {22, 23} is two pins and {3, 3} one.
struct SupplyRange {
  int first, last;
};

// The span only refers to one of the constant arrays below, which live as long as the program. The
// pin count sets the mask's length, and with it the highest pin that a test vector can reach.
struct PackageSupply {
  std::string_view name;
  int pin_count;
  std::span<const SupplyRange> supply;
};

// Eight supply pins, in both 44-pin tables. The numbers are shifted between the two packages: a
// TQFP44 pin plus 6, wrapping after 44, is the PLCC44 pin, so 4 becomes 10 and 41 becomes 3.
constexpr SupplyRange kPlcc44[] = {{3, 3}, {10, 10}, {15, 15}, {22, 23}, {30, 30}, {35, 35}, {42, 42}};
constexpr SupplyRange kTqfp44[] = {{4, 4}, {9, 9}, {16, 17}, {24, 24}, {29, 29}, {36, 36}, {41, 41}};
constexpr SupplyRange kPlcc68[] = {{3, 3},   {6, 6},   {11, 11}, {16, 16}, {21, 21},
                                   {26, 26}, {31, 31}, {34, 35}, {38, 38}, {43, 43},
                                   {48, 48}, {53, 53}, {58, 58}, {63, 63}, {66, 66}};
constexpr SupplyRange kPlcc84[] = {{3, 3},   {7, 7},   {13, 13}, {19, 19}, {26, 26},
                                   {32, 32}, {38, 38}, {42, 43}, {47, 47}, {53, 53},
                                   {59, 59}, {66, 66}, {72, 72}, {78, 78}, {82, 82}};
// Each number here is the TQFP100 number below plus 2, so a change to one of the two tables
// usually concerns the other.
constexpr SupplyRange kPqfp100[] = {{5, 5},   {13, 13}, {20, 20}, {28, 28}, {36, 36},
                                    {40, 41}, {45, 45}, {53, 53}, {61, 61}, {68, 68},
                                    {76, 76}, {84, 84}, {88, 88}, {93, 93}, {97, 97}};
constexpr SupplyRange kTqfp100[] = {{3, 3},   {11, 11}, {18, 18}, {26, 26}, {34, 34},
                                    {38, 39}, {43, 43}, {51, 51}, {59, 59}, {66, 66},
                                    {74, 74}, {82, 82}, {86, 86}, {91, 91}, {95, 95}};
// This package has long runs of 'N', such as pins 1 to 8, beside the single supply pins.
constexpr SupplyRange kPqfp160[] = {{1, 8},     {17, 17},   {26, 26},   {34, 40},   {42, 42},   {44, 47},
                                    {55, 55},   {60, 61},   {66, 66},   {74, 77},   {79, 79},   {81, 87},
                                    {95, 95},   {104, 104}, {113, 120}, {124, 127}, {133, 133}, {138, 138},
                                    {143, 143}, {148, 148}, {154, 157}};

// The array size is fixed at 7 and has to grow with an added package, or the extra entry does not
// compile.
constexpr std::array<PackageSupply, 7> kSupplyPinsOfPackages{{{"PLCC44", 44, kPlcc44},
                                                              {"TQFP44", 44, kTqfp44},
                                                              {"PLCC68", 68, kPlcc68},
                                                              {"PLCC84", 84, kPlcc84},
                                                              {"PQFP100", 100, kPqfp100},
                                                              {"TQFP100", 100, kTqfp100},
                                                              {"PQFP160", 160, kPqfp160}}};

}  // namespace

std::optional<std::string> VectorPinMask(std::string_view package) {
  for (const PackageSupply& p : kSupplyPinsOfPackages) {
    // StrEqual is given C strings, and a string_view need not end in a null character, hence the
    // temporary copies.
    if (!fitkit::StrEqual(std::string(p.name).c_str(), std::string(package).c_str())) continue;
    std::string mask(static_cast<std::size_t>(p.pin_count), 'X');
    // Starts from all 'X' and marks the ranges. The bounds are clamped to 1 and the pin count, so
    // a range can't write outside the mask; pin 3 of PLCC44 becomes index 2.
    for (const SupplyRange& r : p.supply)
      for (int pin = std::max(r.first, 1); pin <= std::min(r.last, p.pin_count); ++pin)
        mask[static_cast<std::size_t>(pin - 1)] = 'N';
    return mask;
  }
  // An unlisted package is no error: JedWriteVectors then returns an empty text and the file is
  // written without test vectors.
  return std::nullopt;
}

}  // namespace drom::cpld
