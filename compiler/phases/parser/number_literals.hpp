#pragma once
// Number literals: a base, digits that may be don't-cares ("X"), 32-bit value and mask;
// value ranges in number lists; numbers written back into generated statements.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/parser_tokens.hpp"

namespace drom::parser {

// Base codes: 'b' 2, 'o' 8, 'd' 10, 'h' 16. The current base is 'h' at the start of the
// parse and after every statement.
inline constexpr char kDefaultBase = 'h';
// Most numbers one range of a number list may expand into.
inline constexpr std::uint32_t kMaxRangeValues = 65536;

// The radix of a base code, or 0 for another code.
int base_radix(char base_code);
// The base code of a prefix letter ("b", "O", ...: any case), or none.
std::optional<char> base_of_prefix(std::string_view letter);

// The value and don't-care mask of a number text in a base. Queues warning 41 for a
// don't-care in decimal, error 2 with the whole text for a digit the base does not have
// (the digit still enters the value), error 54 with the text when the number does not fit
// 32 bits (the low 32 bits are kept, and the design goes no further: they would stand
// for another pin, level or value), internal error 1008 for an unknown base code.
NumberValue convert_number(std::string_view text, char base_code, ParserMessages& messages);

// value OR mask, the magnitude that orders numbers (range direction).
inline std::uint32_t number_magnitude(NumberValue n) { return n.value | n.dont_care; }

// A value range first..last outside a match context. The don't-cares of the bound in the
// direction of travel become ones, both masks are cleared: `first` is the first bound as
// it stays in the list, `following` the values after it up to and including the last
// bound in steps of +1 or -1. More than kMaxRangeValues values are refused with queued
// error 23 naming the range (`following` then is empty).
struct ExpandedRange {
  NumberValue first;
  std::vector<std::uint32_t> following;
};
ExpandedRange expand_range(NumberValue first, NumberValue last, ParserMessages& messages);

// A number token: code 82 (98 in a match context), flag num, the pair, and a text.
Token make_number_token(NumberValue number, bool match_context, std::string text = {});
// In a match context a range is kept as two markers: the first bound's token becomes
// code 96 and a code 97 token holding the last bound follows it.
void mark_range_start(Token& first_bound);
Token make_range_end(NumberValue last);

// A number written for a generated statement: the base letter that can express its
// don't-cares and the digit text with "x" for don't-care digits.
struct WrittenNumber {
  char base_code;
  std::string digits;
};
WrittenNumber write_number(NumberValue number);
// The tokens "'", base letter, "'" and the digits (code 82) of write_number; a number
// without don't-cares is written in hexadecimal.
TokenList number_tokens(NumberValue number);

}  // namespace drom::parser
