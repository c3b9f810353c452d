/*
 * Computes brace values so that overflow has a defined result. Sums, products and powers run on
 * unsigned bit patterns, which wrap modulo 2**32, and turn signed again at the end. Reading a
 * number refuses overflow instead, and callers must rule out a zero divisor. The functions share
 * no state.
 */
#include "compiler/phases/preprocessor/pass1_arithmetic.hpp"

#include <cstdio>
#include <limits>

namespace drom::preprocessor::pass1 {
namespace {

std::int32_t from_bits(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }
std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

std::int32_t wrap_add(std::int32_t a, std::int32_t b) { return from_bits(bits(a) + bits(b)); }
std::int32_t wrap_sub(std::int32_t a, std::int32_t b) { return from_bits(bits(a) - bits(b)); }
std::int32_t wrap_mul(std::int32_t a, std::int32_t b) { return from_bits(bits(a) * bits(b)); }
std::int32_t wrap_neg(std::int32_t a) { return from_bits(0u - bits(a)); }

std::int32_t wrap_div(std::int32_t a, std::int32_t b) {
  // The true quotient, 2**31, does not fit, so dividing would be undefined behaviour.
  if (a == std::numeric_limits<std::int32_t>::min() && b == -1) return a;
  return a / b;
}

std::int32_t wrap_rem(std::int32_t a, std::int32_t b) {
  // The remainder by -1 is 0 for every value, and INT32_MIN % -1 would be undefined.
  if (b == -1) return 0;
  return a % b;
}

std::int32_t wrap_power(std::int32_t base, std::int32_t exponent) {
  if (exponent <= 0) return 1;
  std::uint32_t result = 1;
  std::uint32_t square = bits(base);
  // Takes exponent bits from the lowest up: 3**5 (binary 101) multiplies in 3 and 81, giving 243.
  for (auto e = static_cast<std::uint32_t>(exponent); e != 0; e >>= 1) {
    if (e & 1u) result *= square;
    square *= square;
  }
  return from_bits(result);
}

std::int32_t log_ceil(std::int32_t value, int base) {
  // For value 9 and base 2 the power runs 1, 2, 4, 8, 16, so k is 4; value 8 gives 3.
  std::int32_t k = 0;
  // value < 2**31 and base <= 16, so the power stays well inside 64 bits.
  for (std::int64_t power = 1; power < value; power *= base) ++k;
  return k;
}

std::optional<int> log_base(std::string_view name) {
  if (!name.starts_with("LOG") && !name.starts_with("log")) return std::nullopt;
  switch (name.size() > 3 ? name[3] : '\0') {
    case '1':
      return 16;
    case '2':
      return 2;
    case '8':
      return 8;
    default:
      return 10;
  }
}

std::optional<std::int32_t> decimal_value(std::string_view digits) {
  std::int64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
    // Testing after each digit keeps the 64-bit value from overflowing, however long the string
    // is.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::string format_value(std::int32_t value, NumberBase base) {
  char text[40];
  switch (base) {
    case NumberBase::Hexadecimal:
      std::snprintf(text, sizeof text, "%x", bits(value));
      return text;
    case NumberBase::Octal:
      std::snprintf(text, sizeof text, "%o", bits(value));
      return text;
    case NumberBase::Binary: {
      // Higher bits are dropped: 65536 prints as 0, and -1 as sixteen ones.
      const std::uint32_t low = bits(value) & 0xffffu;
      std::string out;
      for (int bit = 15; bit >= 0; --bit) {
        if ((low >> bit) & 1u)
          out += '1';
        else if (!out.empty())
          out += '0';
      }
      return out.empty() ? "0" : out;
    }
    case NumberBase::Decimal:
      break;
  }
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

}  // namespace drom::preprocessor::pass1
