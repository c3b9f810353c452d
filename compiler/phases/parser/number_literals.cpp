/*
 * Turns number text into pairs of a 32-bit value and a don't-care mask, expands value ranges, and
 * writes pairs back as digit text and tokens. convert_number gets its radix from base_radix and
 * builds value and mask side by side; expand_range and write_number work on such pairs.
 * number_tokens wraps the result of write_number for generated statements, using base letters and
 * an "x" that convert_number reads back. No state is kept between calls: problems go to the
 * caller's message queue, and a result is returned even then.
 */
#include "compiler/phases/parser/number_literals.hpp"

#include <cctype>

#include "compiler/common/text_format.hpp"

namespace drom::parser {
namespace {

constexpr std::uint64_t kLimit = 0xFFFFFFFFull;

Token make_token(std::uint8_t code, std::string text) {
  Token token;
  token.code = code;
  token.text = std::move(text);
  return token;
}

}  // namespace

int base_radix(char base_code) {
  switch (base_code) {
    case 'b':
      return 2;
    case 'o':
      return 8;
    case 'd':
      return 10;
    case 'h':
      return 16;
    default:
      return 0;
  }
}

// Accepts exactly the letters base_radix knows, after lowering the case. The cast to unsigned char
// is needed because tolower is undefined for negative char values.
std::optional<char> base_of_prefix(std::string_view letter) {
  if (letter.size() != 1) return std::nullopt;
  const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(letter[0])));
  if (base_radix(code) == 0) return std::nullopt;
  return code;
}

NumberValue convert_number(std::string_view text, char base_code, ParserMessages& messages) {
  const int radix = base_radix(base_code);
  if (radix == 0) {
    messages.queue_error(kInternalBadBase, std::string(1, base_code));
    return {};
  }
  // Kept wider than 32 bits only to see whether anything is lost.
  std::uint64_t value = 0;
  std::uint64_t mask = 0;
  bool too_wide = false;
  bool bad_digit = false;
  bool decimal_dont_care = false;
  for (char ch : text) {
    const int c = std::toupper(static_cast<unsigned char>(ch));
    int digit = 0;
    int mask_digit = 0;
    if (c == 'X') {
      if (radix == 10) {
        decimal_dont_care = true;
      } else {
        // A don't-care adds 0 to the value and a full digit to the mask: "1X" in hexadecimal gives
        // value 0x10 and mask 0x0F.
        mask_digit = radix - 1;
      }
    } else if (c >= 'A' && c <= 'Z') {
      digit = c - 'A' + 10;
    } else if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else {
      bad_digit = true;  // a character that is no digit at all enters nothing
      continue;
    }
    // The digit is still used: "19" in octal gives 1 * 8 + 9 = 17 along with the error.
    if (digit >= radix) bad_digit = true;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    mask = mask * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(mask_digit);
    // Cutting back to 32 bits at each step keeps the next multiplication within 64 bits. The mask
    // counts too, so nine hexadecimal X digits are too wide although their value is 0.
    if (value > kLimit || mask > kLimit) {
      too_wide = true;
      value &= kLimit;
      mask &= kLimit;
    }
  }
  if (decimal_dont_care) messages.queue_warning(kDecimalDontCare, "");
  if (bad_digit) messages.queue_error(kInvalidNumber, text);
  if (too_wide) messages.queue_error(kNumberTooWide, text);
  return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(mask)};
}

ExpandedRange expand_range(NumberValue first, NumberValue last, ParserMessages& messages) {
  const bool up = number_magnitude(first) <= number_magnitude(last);
  std::uint32_t from = first.value;
  std::uint32_t to = last.value;
  if (up) {
    to |= last.dont_care;
  } else {
    from |= first.dont_care;
  }
  ExpandedRange range{{from, 0}, {}};
  // Cannot go below zero: the bound at the far end is raised to its magnitude, and the direction
  // was chosen by magnitude. From 0x10 to 0x2X, `to` becomes 0x2F and count is 31.
  const std::uint64_t count = up ? std::uint64_t{to} - from : std::uint64_t{from} - to;
  if (count > kMaxRangeValues) {
    messages.queue_error(kInvalidRangeArguments, common::format("%x..%x", from, to));
    return range;
  }
  range.following.reserve(static_cast<std::size_t>(count));
  // The test for equality, not order, lets the loop end at 0 or 0xFFFFFFFF without wrapping. Equal
  // bounds add nothing.
  for (std::uint32_t v = from; v != to;) {
    v = up ? v + 1 : v - 1;
    range.following.push_back(v);
  }
  return range;
}

Token make_number_token(NumberValue number, bool match_context, std::string text) {
  Token token = make_token(match_context ? kRangeSingle : kDigits, std::move(text));
  token.flags = kTokenNumber;
  token.number = number;
  return token;
}

void mark_range_start(Token& first_bound) { first_bound.code = kRangeFirst; }

Token make_range_end(NumberValue last) {
  Token token = make_number_token(last, true);
  token.code = kRangeSecond;
  return token;
}

WrittenNumber write_number(NumberValue number) {
  const std::uint32_t mask = number.dont_care;
  const std::uint32_t all = number.value | mask;
  // True when each digit of `bits` bits is either wholly don't-care or wholly fixed, which is what
  // a single "x" can express.
  const auto whole_digits = [mask](int bits, int count) {
    const std::uint32_t digit_mask = (1u << bits) - 1;
    for (int i = 0; i < count; ++i) {
      const std::uint32_t d = (mask >> (i * bits)) & digit_mask;
      if (d != 0 && d != digit_mask) return false;
    }
    return true;
  };
  WrittenNumber written{};
  int bits = 0;
  if (whole_digits(4, 8)) {
    written = {'h', common::format("%x", all)};
    // Octal is tried second: value 0x10 with mask 7 splits a hexadecimal digit but gives "27",
    // then "2x". Ten octal digits cover 30 bits, so the top two must be free of don't-cares.
    bits = 4;
  } else if (whole_digits(3, 10) && (mask & 0xC0000000u) == 0) {
    written = {'o', common::format("%o", all)};
    bits = 3;
  } else {
    bits = 1;
    written.base_code = 'b';
    if (all == 0) {
      written.digits.push_back('0');
    } else {
      for (int i = 31; i >= 0; --i) written.digits += ((all >> i) & 1u) != 0 ? '1' : '0';
    }
  }
  // Digit i from the right covers bits i*bits and up.
  const std::size_t n = written.digits.size();
  for (std::size_t i = 0; i < n && static_cast<int>(i) * bits < 32; ++i) {
    // Testing the lowest bit is enough, since the chosen base has no partly masked digit. Using
    // value OR mask for the text keeps leading don't-care digits from being dropped.
    if (((mask >> (static_cast<int>(i) * bits)) & 1u) != 0) written.digits[n - 1 - i] = 'x';
  }
  return written;
}

TokenList number_tokens(NumberValue number) {
  const WrittenNumber written = write_number(number);
  TokenList tokens;
  tokens.push_back(make_token(kQuote, "'"));
  tokens.push_back(make_token(kWord, std::string(1, written.base_code)));
  tokens.push_back(make_token(kQuote, "'"));
  tokens.push_back(make_token(kDigits, written.digits));
  return tokens;
}

}  // namespace drom::parser
