#pragma once
// Token codes of the simulation input reader and its three lookup tables: keywords,
// test-value letters and punctuation characters.
#include <cstdint>
#include <string_view>

namespace drom::sim {

// Token codes the scanners and the grammar engine produce.
namespace si_code {
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kIdentifier = 13;
inline constexpr std::uint8_t kDelimited = 22;  // a delimiter scanner's text; also ";"
inline constexpr std::uint8_t kWord = 24;       // in a rule node: an identifier, number or indexed identifier
inline constexpr std::uint8_t kSingleQuote = 25;
inline constexpr std::uint8_t kDoubleQuote = 26;
inline constexpr std::uint8_t kEndOfLine = 35;
inline constexpr std::uint8_t kEndOfFile = 36;
inline constexpr std::uint8_t kNumber = 50;
inline constexpr std::uint8_t kIndexed = 51;
inline constexpr std::uint8_t kStraySlash = 52;  // a "/" in a vector line that opens no comment
inline constexpr std::uint8_t kWordChar = 54;    // a single character in the word modes
inline constexpr std::uint8_t kLineChar = 55;    // a single character in the character mode
inline constexpr std::uint8_t kBlankRun = 57;
inline constexpr std::uint8_t kListText = 67;
inline constexpr std::uint8_t kListSpacing = 68;
// Keyword codes the statements use directly.
inline constexpr std::uint8_t kHex = 17;
inline constexpr std::uint8_t kOctal = 18;
inline constexpr std::uint8_t kDecimal = 19;
inline constexpr std::uint8_t kBinary = 60;
// Punctuation codes.
inline constexpr std::uint8_t kColon = 20;
inline constexpr std::uint8_t kEquals = 23;
inline constexpr std::uint8_t kDot = 28;
inline constexpr std::uint8_t kComma = 27;
inline constexpr std::uint8_t kOpenParen = 37;
inline constexpr std::uint8_t kCloseParen = 38;
inline constexpr std::uint8_t kBang = 56;
inline constexpr std::uint8_t kOpenBracket = 64;
inline constexpr std::uint8_t kCloseBracket = 65;
inline constexpr std::uint8_t kPercent = 70;
inline constexpr std::uint8_t kDollar = 71;
inline constexpr std::uint8_t kStar = 93;
}  // namespace si_code

struct SiTableRow {
  const char* text;
  std::uint8_t code;
};

// The keyword row of a word already in lower case; null when it is no keyword.
const SiTableRow* find_keyword(std::string_view lower_word);
// The test-value row of a character (turned to upper case first); null for none.
const SiTableRow* find_test_value(char character);
// The punctuation row of a character; null for none.
const SiTableRow* find_punctuation(char character);
// The text of a code from the keyword, test-value and punctuation tables (first found),
// "something" when none has it.
std::string_view token_text(std::uint8_t code);
// The test-value letter of a code ("" when the code is no test value).
std::string_view test_value_letter(std::uint8_t code);

}  // namespace drom::sim
