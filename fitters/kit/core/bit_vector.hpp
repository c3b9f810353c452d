#pragma once
// Number constants of the equation reader as bit vectors: "5", "%b101", "%o17", "%d12",
// "%h1F" (the letter in either case) read into 32-bit words, bit 0 of word 0 being the
// number's last binary digit.
#include <string_view>
#include <vector>

#include "fitters/kit/fct/pterm.hpp"

namespace drom::fitkit {

// The longest binary text an octal, decimal or hexadecimal number may convert to.
inline constexpr std::size_t kBitVectorMaxDigits = 10000;

// Reads text as a number of the radix (0: decided by the text, or 2, 8, 10, 16): 1 with
// words = w + 1 words (zero above the number) and w, or 0 with both untouched when the
// text is no number of that radix.
int StrToBitVector(std::string_view text, std::vector<Word>& words, int& w, int radix);

}  // namespace drom::fitkit
