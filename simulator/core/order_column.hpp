#pragma once
// The result columns of the current ORDER statement: what the simulation input reader
// fills (which symbol, its polarity, the test value for the next vector), what the vector
// cycle fills (the result letter of the last vector) and what the listing, waveform and
// JEDEC vector writers read (positions and the literal texts between the columns).
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/core/token_list.hpp"

namespace drom::sim {

// Token codes of the test values (the reader's codes for the letters of a vector line).
enum TestValueCode : std::int16_t {
  kTestHigh = 39,       // "H": expect high
  kTestLow = 40,        // "L": expect low
  kTestZ = 41,          // "Z": expect high impedance
  kTestX = 42,          // "X": no value
  kTestPreload = 43,    // "P": preload the register with the simulated value
  kTestClock = 44,      // "C": low, high, low within the vector
  kTestClockHigh = 45,  // "K": high, low, high within the vector
  kTestNotTested = 46,  // "N"
  kTestZero = 47,       // "0": drive low
  kTestOne = 48,        // "1": drive high
  kTestDetermine = 49,  // "*": shown, never compared
  kTestRandom = 83,     // "R": drive a pseudo-random 0 or 1
};

// The letter a column of inverted sense applies (an active-low column, or a symbol of
// inverted polarity, outside a preload vector): 0 and 1 swap, and C and K; any other
// letter stays.
constexpr std::int16_t polarity_swapped(std::int16_t t) {
  switch (t) {
    case kTestZero:
      return kTestOne;
    case kTestOne:
      return kTestZero;
    case kTestClock:
      return kTestClockHigh;
    case kTestClockHigh:
      return kTestClock;
    default:
      return t;
  }
}

// Token codes of the texts between columns.
inline constexpr std::uint8_t kTokenListText = 67;     // a literal text
inline constexpr std::uint8_t kTokenListSpacing = 68;  // a count of blanks

struct OrderColumn {
  std::string field_name;     // on the first column of a group made from a FIELD; else empty
  std::int16_t pin = 0;       // the symbol's pin number: the JEDEC vector position
  std::int16_t index = 0;     // the column's own index
  std::int16_t symbol = -1;   // the symbol's index in the symbol table
  std::uint8_t polarity = 1;  // 1: test values and results are pin levels; 0: their inverse
  std::int16_t result = 0;    // token code of the letter shown for the last simulated vector
  std::int16_t test = 0;      // token code of the test value given for the next vector
  std::int16_t width = 1;     // on the first column of a group: the group's column count
  std::int16_t position = 0;  // character position of the column's letter in the result line
  TokenList texts;            // literal texts (67) and spacing counts (68) before the column
};

// The columns in ORDER sequence, and the texts after the last column.
struct OrderColumns {
  std::vector<OrderColumn> columns;
  TokenList trailing_texts;
};

}  // namespace drom::sim
