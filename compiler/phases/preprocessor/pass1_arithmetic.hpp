#pragma once
// Integer arithmetic of brace values: 32-bit two's complement that wraps around, as the
// values of the language are defined, and the written forms of a value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drom::preprocessor::pass1 {

enum class NumberBase { Decimal, Hexadecimal, Binary, Octal };

std::int32_t wrap_add(std::int32_t a, std::int32_t b);
std::int32_t wrap_sub(std::int32_t a, std::int32_t b);
std::int32_t wrap_mul(std::int32_t a, std::int32_t b);
std::int32_t wrap_neg(std::int32_t a);
// Quotient truncated toward zero and remainder with the sign of `a`; `b` is not 0.
// INT32_MIN / -1 wraps to INT32_MIN with remainder 0.
std::int32_t wrap_div(std::int32_t a, std::int32_t b);
std::int32_t wrap_rem(std::int32_t a, std::int32_t b);
// `base` raised to `exponent` by square-and-multiply, wrapping; 1 for an exponent of 0
// or less.
std::int32_t wrap_power(std::int32_t base, std::int32_t exponent);
// The smallest k >= 0 with base**k >= value (0 for a value of 1 or less).
std::int32_t log_ceil(std::int32_t value, int base);
// The base of a logarithm name, a name that begins with "LOG" or "log": its fourth
// character alone chooses the base, '1' 16, '2' 2, '8' 8, any other or none 10 (so LOG16
// and LOG10 are both base 16, LOG and LOG3 base 10); nullopt for any other name.
std::optional<int> log_base(std::string_view name);
// A decimal digit string as a value, or nullopt when it is above 2**31 - 1: a number
// written in the source is never taken modulo anything.
std::optional<std::int32_t> decimal_value(std::string_view digits);
// Decimal with a sign; hexadecimal and octal of the 32-bit pattern; binary of the low 16
// bits; no leading zeros.
std::string format_value(std::int32_t value, NumberBase base);

}  // namespace drom::preprocessor::pass1
