/*
 * Turns number text into 32-bit words in two steps: the radix and digits are split off first, then
 * the digits are checked, brought to binary text and packed from the last one up. The results are
 * written only after every check has passed, so a refused text leaves the caller's words and w as
 * they were.
 */
#include "fitters/kit/core/bit_vector.hpp"

#include <string>

#include "fitters/kit/core/str.hpp"

namespace drom::fitkit {
namespace {

// The radix a prefix letter names, 0 for any other letter.
int PrefixRadix(char letter) {
  switch (letter) {
    case 'B':
    case 'b':
      return 2;
    case 'O':
    case 'o':
      return 8;
    case 'D':
    case 'd':
      return 10;
    case 'H':
    case 'h':
      return 16;
    default:
      return 0;
  }
}

// The radix and digits of the text, or radix 0 when it is no number of the radix asked.
int SplitNumber(std::string_view text, int radix, std::string_view& digits) {
  if (radix == 0) {
    if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
      digits = text;
      return 10;
    }
    // At least one digit must follow the prefix here, so "%b" alone gives radix 0.
    if (text.size() > 2 && text.front() == '%') {
      digits = text.substr(2);
      return PrefixRadix(text[1]);
    }
    return 0;
  }
  if (radix != 2 && radix != 8 && radix != 10 && radix != 16) return 0;
  digits = text;
  if (!text.empty() && text.front() == '%') {
    // With radix 16, "%h1F" leaves "1F"; with radix 8 it is refused.
    if (text.size() < 2 || PrefixRadix(text[1]) != radix) return 0;
    digits = text.substr(2);
  }
  return radix;
}

}  // namespace

int StrToBitVector(std::string_view text, std::vector<Word>& words, int& w, int radix) {
  std::string_view digits;
  radix = SplitNumber(text, radix, digits);
  std::string binary;
  switch (radix) {
    case 2:
      if (!StrIsBin(digits)) return 0;
      binary = digits;
      break;
    case 8:
      if (!StrIsOct(digits)) return 0;
      binary = StrOctToBin(digits);
      break;
    case 10:
      if (!StrIsDec(digits)) return 0;
      binary = StrDecToBin(digits);
      break;
    case 16:
      if (!StrIsHex(digits)) return 0;
      binary = StrHexToBin(digits);
      break;
    default:
      return 0;
  }
  if (radix != 2 && binary.size() > kBitVectorMaxDigits) return 0;
  const std::size_t d = binary.size();
  // Rounds up to whole words: 32 digits give w = 1, 33 give w = 2.
  w = d == 0 ? 1 : static_cast<int>((d - 1) / 32 + 1);
  words.assign(static_cast<std::size_t>(w) + 1, 0);
  for (std::size_t k = 0; k < d; ++k) {
    if (binary[d - 1 - k] == '1') words[k / 32] |= Word{1} << (k % 32);
  }
  return 1;
}

}  // namespace drom::fitkit
