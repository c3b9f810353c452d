/*
 * Checks the conversions around number literals in both directions: digit text to a value with a
 * don't-care mask, two bounds to an expanded range, a number to tokens, and a number back to
 * digits. Most tests loop over a table of cases under SCOPED_TRACE, so a failure names its row.
 * The conversions queue their complaints in a ParserMessages object, which the tests inspect
 * directly or print through end_line(). The read-back test closes the circle by feeding written
 * digits to the reader again.
 */
#include "compiler/phases/parser/number_literals.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/phases/parser/tests/parser_test_support.hpp"

namespace drom::parser {
namespace number_literals_test {

using testing::CapturedOutput;

struct ConvertCase {
  const char* text;
  char base;
  std::uint32_t value;
  // A set bit marks a don't-care position, and the same bit of value is 0. In "1X0" read as
  // binary, X sits on bit 1, so value is 4 and mask is 2.
  std::uint32_t mask;
  std::vector<int> codes;  // messages queued, in order
};

// An X covers one bit in binary, three in octal and four in hex. A digit too large for its base is
// reported but still counted: "102" in binary gives 1*4 + 0*2 + 2 = 6. Overflow keeps the low 32
// bits, so 4294967296 becomes 0. Width is judged by value, not digit count: forty binary digits
// with leading zeros pass without a message.
const ConvertCase kConvertCases[] = {
    {"1X0", 'b', 4, 2, {}},
    {"X5", 'h', 5, 0xF0, {}},
    {"x5", 'h', 5, 0xF0, {}},
    {"7X", 'o', 0x38, 7, {}},
    {"1X", 'd', 10, 0, {kDecimalDontCare}},
    {"102", 'b', 6, 0, {kInvalidNumber}},
    {"19", 'o', 8 + 9, 0, {kInvalidNumber}},
    {"1A", 'd', 20, 0, {kInvalidNumber}},
    {"ff", 'h', 255, 0, {}},
    {"DeadBeef", 'h', 0xDEADBEEF, 0, {}},
    {"4294967295", 'd', 0xFFFFFFFF, 0, {}},
    {"37777777777", 'o', 0xFFFFFFFF, 0, {}},
    {"FFFFFFFF", 'h', 0xFFFFFFFF, 0, {}},
    {"XXXXXXXX", 'h', 0, 0xFFFFFFFF, {}},
    {"0000000000000000000000000000000000000001", 'b', 1, 0, {}},
    {"4294967296", 'd', 0, 0, {kNumberTooWide}},
    {"123456789AB", 'h', 0x456789AB, 0, {kNumberTooWide}},
    {"1XXXXXXXX", 'h', 0, 0xFFFFFFFF, {kNumberTooWide}},
    {"1_0", 'd', 10, 0, {kInvalidNumber}},
    {"", 'h', 0, 0, {}},
    {"12", 'q', 0, 0, {kInternalBadBase}},
};

TEST(NumberLiteralsTest, Conversion) {
  for (const ConvertCase& c : kConvertCases) {
    SCOPED_TRACE(std::string(1, c.base) + " " + c.text);
    CapturedOutput out;
    ParserMessages messages(out.stream());
    const NumberValue n = convert_number(c.text, c.base, messages);
    EXPECT_EQ(n.value, c.value);
    EXPECT_EQ(n.dont_care, c.mask);
    // Comparing the whole list checks order and count too, so an unexpected extra message fails
    // the row.
    std::vector<int> codes;
    for (const QueuedMessage& m : messages.queued()) codes.push_back(m.code);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST(NumberLiteralsTest, MessagesNameTheWholeText) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  // end_line() echoes this text above the queued messages, so it has to be set before the line is
  // ended.
  messages.line().text = "'b'102 'd'99999999999";
  convert_number("102", 'b', messages);
  convert_number("99999999999", 'd', messages);
  messages.end_line();
  EXPECT_EQ(out.text(),
            "  1:'b'102 'd'99999999999\n"
            "                        ^\n"
            "[0002da] invalid number:  102\n"
            "[0054da] number wider than 32 bits:  99999999999\n");
}

TEST(NumberLiteralsTest, BasePrefixes) {
  // The letter is accepted in either case, but the text must be that one letter: "hh" and "" give
  // no base.
  const std::pair<const char*, std::optional<char>> cases[] = {
      {"b", 'b'}, {"B", 'b'},          {"o", 'o'},           {"D", 'd'},
      {"h", 'h'}, {"x", std::nullopt}, {"hh", std::nullopt}, {"", std::nullopt}};
  for (const auto& [letter, base] : cases) {
    SCOPED_TRACE(letter);
    EXPECT_EQ(base_of_prefix(letter), base);
  }
  EXPECT_EQ(base_radix('b'), 2);
  EXPECT_EQ(base_radix('o'), 8);
  EXPECT_EQ(base_radix('d'), 10);
  EXPECT_EQ(base_radix('h'), 16);
  // An unknown base has radix 0, which callers can test before dividing or multiplying by it.
  EXPECT_EQ(base_radix('x'), 0);
}

struct RangeCase {
  const char* name;
  NumberValue first;
  NumberValue last;
  std::uint32_t first_value;
  std::vector<std::uint32_t> following;
};

// Don't-cares widen the range: 1 to {4, 3} ends at 4|3 = 7. In the "down" row the plain values 4
// and 5 would count up, but 4|3 = 7 lies above 5, so it runs 7, 6, 5. The last two rows end where
// a 32-bit counter would wrap if stepped once more.
const RangeCase kRangeCases[] = {
    {"counting up", {3, 0}, {6, 0}, 3, {4, 5, 6}},
    {"counting down", {6, 0}, {3, 0}, 6, {5, 4, 3}},
    {"one value", {5, 0}, {5, 0}, 5, {}},
    {"up: the last bound's don't-cares become ones", {1, 0}, {4, 3}, 1, {2, 3, 4, 5, 6, 7}},
    {"up: the first bound's don't-cares become zeros", {4, 1}, {6, 0}, 4, {5, 6}},
    {"down: the first bound's don't-cares become ones", {4, 3}, {5, 0}, 7, {6, 5}},
    {"at the top of the range", {0xFFFFFFFE, 0}, {0xFFFFFFFF, 0}, 0xFFFFFFFE, {0xFFFFFFFF}},
    {"at the bottom", {1, 0}, {0, 0}, 1, {0}},
};

TEST(NumberLiteralsTest, RangeExpansion) {
  for (const RangeCase& c : kRangeCases) {
    SCOPED_TRACE(c.name);
    CapturedOutput out;
    ParserMessages messages(out.stream());
    const ExpandedRange range = expand_range(c.first, c.last, messages);
    EXPECT_EQ(range.first.value, c.first_value);
    // The first bound comes back as one exact number, even where the input had a mask.
    EXPECT_EQ(range.first.dont_care, 0u);
    EXPECT_EQ(range.following, c.following);
    EXPECT_TRUE(messages.queued().empty());
  }
}

TEST(NumberLiteralsTest, HugeRangeIsRefusedNotExpanded) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  const ExpandedRange range = expand_range({0, 0}, {0xFFFFFFFF, 0}, messages);
  EXPECT_TRUE(range.following.empty());
  // Must hold before queued()[0] is read below.
  ASSERT_EQ(messages.queued().size(), 1u);
  EXPECT_EQ(messages.queued()[0].code, kInvalidRangeArguments);
  EXPECT_EQ(messages.queued()[0].item, "0..ffffffff");
  // The limit counts the values after the first, so 0..kMaxRangeValues is the largest range from 0
  // that is still expanded.
  const ExpandedRange largest = expand_range({0, 0}, {kMaxRangeValues, 0}, messages);
  EXPECT_EQ(largest.following.size(), kMaxRangeValues);
}

TEST(NumberLiteralsTest, NumberTokensAndMatchMarkers) {
  Token single = make_number_token({5, 2}, false, "1X1");
  EXPECT_EQ(single.code, kDigits);
  EXPECT_EQ(single.flags, kTokenNumber);
  EXPECT_EQ(single.number.value, 5u);
  EXPECT_EQ(single.number.dont_care, 2u);
  Token in_match = make_number_token({5, 0}, true);
  EXPECT_EQ(in_match.code, kRangeSingle);
  // The token is changed in place: a lone number in a match becomes the first bound once a range
  // is seen to follow.
  mark_range_start(in_match);
  EXPECT_EQ(in_match.code, kRangeFirst);
  const Token end = make_range_end({9, 1});
  EXPECT_EQ(end.code, kRangeSecond);
  EXPECT_EQ(end.flags, kTokenNumber);
  EXPECT_EQ(end.number.value, 9u);
  EXPECT_EQ(end.number.dont_care, 1u);
}

struct WriteCase {
  NumberValue number;
  char base;
  const char* digits;
};

// Hex is chosen when the mask consists of whole hex digits (0xF0), octal when it consists of whole
// octal digits (7, or 7 << 27), and binary otherwise. Hex and octal drop leading zeros, while
// binary is written with all 32 digits.
const WriteCase kWriteCases[] = {
    {{0, 0xF0}, 'h', "x0"},
    {{0x12, 0}, 'h', "12"},
    {{0, 0}, 'h', "0"},
    {{0xA0, 0x0F}, 'h', "ax"},
    {{0x5, 0xFFFFFFF0}, 'h', "xxxxxxx5"},
    {{0x38, 7}, 'o', "7x"},
    {{0, 0x38}, 'o', "x0"},
    {{4, 2}, 'b', "000000000000000000000000000001x0"},
    {{0, 1u << 30}, 'b', "0x000000000000000000000000000000"},
    {{0, 7u << 27}, 'o', "x000000000"},
    {{0, 3u << 27}, 'b', "000xx000000000000000000000000000"},
};

TEST(NumberLiteralsTest, WritingBack) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.digits);
    const WrittenNumber w = write_number(c.number);
    EXPECT_EQ(w.base_code, c.base);
    EXPECT_EQ(w.digits, c.digits);
  }
}

TEST(NumberLiteralsTest, WrittenNumbersReadBackToTheSameValue) {
  // The samples reach all three output bases; 0x24, for instance, covers only part of a digit in
  // hex and in octal, so it must go through binary.
  const NumberValue numbers[] = {{0, 0xF0}, {0x38, 7}, {4, 2}, {0x12345678, 0}, {1, 0x80000000}, {0, 0x24}};
  for (const NumberValue& n : numbers) {
    SCOPED_TRACE(n.value);
    const TokenList tokens = number_tokens(n);
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].code, kQuote);
    EXPECT_EQ(tokens[1].code, kWord);
    EXPECT_EQ(tokens[2].code, kQuote);
    EXPECT_EQ(tokens[3].code, kDigits);
    CapturedOutput out;
    ParserMessages messages(out.stream());
    // The word between the quotes is the base letter, and the digits token holds the rest, as in
    // 'h'x0.
    const NumberValue back = convert_number(tokens[3].text, tokens[1].text[0], messages);
    EXPECT_EQ(back.value, n.value & ~n.dont_care);
    EXPECT_EQ(back.dont_care, n.dont_care);
    EXPECT_TRUE(messages.queued().empty());
  }
}

}  // namespace number_literals_test
}  // namespace drom::parser
