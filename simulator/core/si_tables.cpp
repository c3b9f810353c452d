/*
 * Three fixed tables tie the words, test letters and punctuation marks of the simulation input to
 * numeric token codes. Lookups run both ways: the `find_` functions go from text to a row, and
 * `token_text` and `test_value_letter` go from a code back to text. Both are linear scans that
 * stop at the first match, so row order decides which spelling a shared code gives back.
 */
#include "simulator/core/si_tables.hpp"

#include <array>
#include <cctype>

namespace drom::sim {
namespace {

// In lookup order; several words share a code.
constexpr std::array<SiTableRow, 47> kKeywords{{
    {"msg", 58},     {"for", 30},      {"repeat", 34}, {"fld", 61},     {"field", 61},   {"while", 29},
    {"preload", 14}, {"name", 3},      {"partno", 4},  {"rev", 5},      {"revision", 5}, {"date", 6},
    {"designer", 7}, {"company", 8},   {"assy", 9},    {"assembly", 9}, {"device", 79},  {"format", 80},
    {"order", 10},   {"location", 77}, {"loc", 77},    {"base", 11},    {"vectors", 12}, {"macro", 15},
    {"mend", 16},    {"hex", 17},      {"octal", 18},  {"decimal", 19}, {"binary", 60},  {"exit", 59},
    {"stuckh", 72},  {"stuckl", 73},   {"trace", 78},  {"if", 62},      {"else", 84},    {"endif", 85},
    {"do", 86},      {"until", 87},    {"simoff", 82}, {"simon", 81},   {"var", 88},     {"set", 89},
    {"endf", 90},    {"endw", 95},     {"comp", 96},   {"out", 97},     {"call", 99},
}};

// Letters are stored in upper case only, which is why `find_test_value` raises its character
// before the scan.
constexpr std::array<SiTableRow, 12> kTestValues{{
    {"H", 39},
    {"L", 40},
    {"Z", 41},
    {"X", 42},
    {"P", 43},
    {"C", 44},
    {"K", 45},
    {"N", 46},
    {"0", 47},
    {"1", 48},
    {"*", 49},
    {"R", 83},
}};

// "*" is 93 here but 49 among the test values, so the lookup the caller picks decides which token
// it becomes.
constexpr std::array<SiTableRow, 22> kPunctuation{{
    {";", 22}, {"(", 37}, {")", 38}, {".", 28}, {"'", 25}, {"\"", 26}, {":", 20}, {",", 27},
    {"!", 56}, {"[", 64}, {"]", 65}, {"=", 23}, {"%", 70}, {"<", 32},  {">", 31}, {"#", 33},
    {"$", 71}, {"+", 91}, {"-", 92}, {"*", 93}, {"/", 94}, {"&", 98},
}};

template <std::size_t N>
const SiTableRow* find_char(const std::array<SiTableRow, N>& table, char character) {
  for (const SiTableRow& row : table)
    if (row.text[0] == character) return &row;
  return nullptr;
}

// The first row wins for a shared code: 61 gives "fld", not "field", and 77 gives "location", not
// "loc".
template <std::size_t N>
const SiTableRow* find_code(const std::array<SiTableRow, N>& table, std::uint8_t code) {
  for (const SiTableRow& row : table)
    if (row.code == code) return &row;
  return nullptr;
}

}  // namespace

const SiTableRow* find_keyword(std::string_view lower_word) {
  for (const SiTableRow& row : kKeywords)
    if (lower_word == row.text) return &row;
  return nullptr;
}

const SiTableRow* find_test_value(char character) {
  // The cast to unsigned char is needed because `toupper` is undefined for negative values other
  // than EOF.
  return find_char(kTestValues, static_cast<char>(std::toupper(static_cast<unsigned char>(character))));
}

const SiTableRow* find_punctuation(char character) { return find_char(kPunctuation, character); }

// No code occurs in two of the tables, so the order of these three searches does not affect the
// result.
std::string_view token_text(std::uint8_t code) {
  if (const SiTableRow* row = find_code(kKeywords, code)) return row->text;
  if (const SiTableRow* row = find_code(kTestValues, code)) return row->text;
  if (const SiTableRow* row = find_code(kPunctuation, code)) return row->text;
  return "something";
}

std::string_view test_value_letter(std::uint8_t code) {
  const SiTableRow* row = find_code(kTestValues, code);
  return row != nullptr ? row->text : "";
}

}  // namespace drom::sim
