#pragma once
// The value of one signal during simulation, one byte per symbol, and the letter each
// value is printed with in listings, waveform files and JEDEC test vectors.
#include <cstdint>

namespace drom::sim {

// Codes 0, 1 and 5 are undetermined, 2 and 3 the logic levels, 4 a clock pulse, 6 X and
// 7 Z. The engines compare values by these codes.
enum SimValue : std::uint8_t {
  kValueUndetermined0 = 0,
  kValueUndetermined1 = 1,
  kValueLow = 2,
  kValueHigh = 3,
  kValueClock = 4,
  kValueUndetermined = 5,
  kValueX = 6,
  kValueZ = 7,
};

// "??01C?XZ" by code; '?' for a code past the table.
char sim_value_letter(std::uint8_t value);

}  // namespace drom::sim
