// The fixed tables of the PALASM source file: device names and extension suffixes.
#include <array>
#include <utility>

#include "compiler/phases/output/palasm_file.hpp"

namespace drom::output {
namespace {

// Library device names and their PALASM names, searched whole. A name "p" + rest is "PAL"
// + the rest in upper case; the others are spelled out. The last row is the library's
// GAL22V10, which PALASM knows as the PALCE22V10.
constexpr std::array<std::pair<std::string_view, std::string_view>, 69> kDeviceMap = {{
    {"xilinx", "LCA"},           {"virtual", "USER"},       {"p10h8", "PAL10H8"},
    {"p10l8", "PAL10L8"},        {"p12h6", "PAL12H6"},      {"p12l6", "PAL12L6"},
    {"p14h4", "PAL14H4"},        {"p14l4", "PAL14L4"},      {"p16h2", "PAL16H2"},
    {"p16l2", "PAL16L2"},        {"p16l8", "PAL16L8"},      {"p16p8", "PAL16P8"},
    {"p16c1", "PAL16C1"},        {"p16r4", "PAL16R4"},      {"p16r6", "PAL16R6"},
    {"p16r8", "PAL16R8"},        {"p16ra8", "PAL16RA8"},    {"p16rp4", "PAL16RP4"},
    {"p16rp6", "PAL16RP6"},      {"p16rp8", "PAL16RP8"},    {"p6l16", "PAL6L16"},
    {"p1020p8", "PAL10H20P8"},   {"p1020g8", "PAL10H20G8"}, {"p1020eg8", "PAL10H20EG8"},
    {"p1020ev8", "PAL10H20EV8"}, {"p12l10", "PAL12L10"},    {"p14l8", "PAL14L8"},
    {"p16l6", "PAL16L6"},        {"p18l4", "PAL18L4"},      {"p20l2", "PAL20L2"},
    {"p20c1", "PAL20C1"},        {"p20l8", "PAL20L8"},      {"p20l10", "PAL20L10"},
    {"p20x4", "PAL20X4"},        {"p20x8", "PAL20X8"},      {"p20x10", "PAL20X10"},
    {"p20r4", "PAL20R4"},        {"p20r6", "PAL20R6"},      {"p20r8", "PAL20R8"},
    {"p20ra10", "PAL20RA10"},    {"p20s10", "PAL20s10"},    {"p20rs4", "PAL20RS4"},
    {"p20rs10", "PAL20RS10"},    {"p22ip6", "PAL22IP6"},    {"p22rx8", "PAL22RX8"},
    {"p22v10", "PAL22V10"},      {"p23s8", "PAL23S8"},      {"p29m16", "PAL29M16"},
    {"p29ma16", "PAL29MA16"},    {"p32vx10", "PAL32VX10"},  {"g16v8", "PALCE16V8"},
    {"g16v8s", "PALCE16V8"},     {"g16v8ma", "PALCE16V8"},  {"g16v8ms", "PALCE16V8"},
    {"g20v8", "PALCE20V8"},      {"g20v8s", "PALCE20V8"},   {"g20v8ma", "PALCE20V8"},
    {"g20v8ms", "PALCE20V8"},    {"p26v12", "PALCE26V12"},  {"ep600", "PALCE610"},
    {"f105", "PLS105"},          {"f167", "PLS167"},        {"f168", "PLS168"},
    {"f30k12", "PLS30K12"},      {"f30s16", "PLS30S16"},    {"p32r16", "PAL32R16"},
    {"p64r32", "PAL64R32"},      {"p14r21", "PMS14R21"},    {"g22v10", "PALCE22V10"},
}};

// Keys carry no dot, while the values bring their own punctuation. Several keys share one value
// (ap and sp both give ".SETF"), so a suffix cannot be turned back into a single extension. The
// array length must follow the rows: one row too many fails to compile, while one too few compiles
// and leaves a blank pair at the end that takes part in the search.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kSuffixMap = {{
    {"oe", ".TRST"},
    {"ar", ".RSTF"},
    {"ap", ".SETF"},
    {"sp", ".SETF"},
    {"sr", ".RSTF"},
    {"r", ":"},
    {"s", ":"},
    {"j", ":"},
    {"k", ":"},
    {"byp", ".CMBF"},
    {"ck", ".CLKF"},
    {"ckmux", ".CLKF"},
    {"oemux", ".TRST"},
    {"t", ":"},
    {"d", ":"},
}};

}  // namespace

// The comparison is exact and case-sensitive: "g16v8ma" gives "PALCE16V8", but "G16V8MA" gives
// nothing. The view returned refers to a string literal in the table, so it stays valid after the
// call.
std::optional<std::string_view> palasm_device_name(std::string_view device_name) {
  // The first matching row wins, so a second row added under an existing key would never be
  // reached.
  for (const auto& [key, name] : kDeviceMap)
    if (key == device_name) return name;
  return std::nullopt;
}

// Searched like the device names, with the bare extension: "ckmux" gives ".CLKF", while ".ckmux"
// with its dot finds nothing.
std::optional<std::string_view> palasm_suffix(std::string_view extension) {
  for (const auto& [key, suffix] : kSuffixMap)
    if (key == extension) return suffix;
  // An absent result differs from ":", which is a real suffix, so a caller has to test for it
  // before using the value.
  return std::nullopt;
}

}  // namespace drom::output
