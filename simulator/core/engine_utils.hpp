#pragma once
// Small text and number services of the engine: names with numbers, digit strings in a
// base, filling and centring text in the listing.
#include <cstdint>
#include <string>
#include <string_view>

#include "simulator/core/message_queue.hpp"
#include "simulator/core/text_stream.hpp"

namespace drom::sim {

// Longest generated name (a base with a number appended).
inline constexpr std::size_t kMaxGeneratedName = 32;

// Base tokens of the input reader.
inline constexpr int kBaseTokenHex = 17;
inline constexpr int kBaseTokenOctal = 18;
inline constexpr int kBaseTokenDecimal = 19;
inline constexpr int kBaseTokenBinary = 60;

// Cuts the text after `length` characters when it is longer.
void truncate_text(std::string& text, std::size_t length);
// The value of the decimal digits that end the text, -1 when there are none; a value
// past 32 bits saturates at 2147483647.
long trailing_number(std::string_view text);
// The text without its trailing decimal digits.
std::string strip_trailing_number(std::string_view text);
// The base followed by the number in decimal, cut to 32 characters.
std::string name_with_number(std::string_view base, int number);

// Digits in base 16, 8, 10 or 2 chosen by the reader's base token; an empty text is 0;
// another token is internal error 1016 (queued) with the result 0.
std::uint32_t parse_number_by_base(std::string& digits, int base_token, MessageQueue& messages);
// Upper-cases the letters of the text in place and accumulates value x base + digit in
// 32 bits ('0'.. count from 0, 'A'.. from 10, anything else as base + 1). A digit not
// below the base queues "invalid number:  " with the whole text and counts as 0.
std::uint32_t number_from_digits(std::string& digits, int base, MessageQueue& messages);

// A copy of the text with every upper-case letter in lower case.
std::string str_copy_lower(std::string_view text);
// `count` copies of the character (none for a count below 1).
std::string fill_text(int count, char character);

// A line end, a rule of `width` characters, the text centred (floor((width - length) / 2)
// blanks before it, none when it is wider), the rule again; each line ends with '\n'.
std::string banner_text(std::string_view text, int width, char character);
// Writes the banner to the file; a write error is fatal 24 with the file's name.
void write_banner(TextStream& file, std::string_view text, int width, char character, MessageQueue& messages);

}  // namespace drom::sim
