// The token stream: words, keywords in any case, comment marks, line ends (LF and CRLF)
// and single characters, each with the exact text it was made from.
#include "tools/padsync/pin_lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace drom::padsync {
namespace pin_lexer_test {

using Tokens = std::vector<std::pair<int, std::string>>;

// The lexer stands on its first token as soon as it is built, so a token is recorded before
// advance() moves on. The end-of-file token stops the loop and is not in the result.
Tokens lex_all(const std::string& text) {
  Tokens tokens;
  PinLexer lex(text);
  while (!lex.at(kEndOfFile)) {
    tokens.emplace_back(lex.code(), lex.text());
    lex.advance();
  }
  return tokens;
}

TEST(PinLexer, Tokens) {
  struct Case {
    std::string text;
    Tokens tokens;
  };
  // A single character has its unsigned byte value as code, so the two bytes of "\xC3\xA9" give
  // 0xC3 and 0xA9, not negative numbers. In "\n\r" the LF alone ends the line and the CR after it
  // is an ordinary character.
  const std::vector<Case> cases = {
      {"PIN 12 = count0;",
       {{kPin, "PIN"},
        {' ', " "},
        {kNumber, "12"},
        {' ', " "},
        {'=', "="},
        {' ', " "},
        {kName, "count0"},
        {kSemicolon, ";"}}},
      {"pin Node pinNODE pins",
       {{kPin, "pin"},
        {' ', " "},
        {kNode, "Node"},
        {' ', " "},
        {kPinNode, "pinNODE"},
        {' ', " "},
        {kName, "pins"}}},
      {"$a_1 007", {{kName, "$a_1"}, {' ', " "}, {kNumber, "007"}}},
      {"/* x */", {{kCommentOpen, "/*"}, {' ', " "}, {kName, "x"}, {' ', " "}, {kCommentClose, "*/"}}},
      {"a/b*c", {{kName, "a"}, {'/', "/"}, {kName, "b"}, {'*', "*"}, {kName, "c"}}},
      {"a\r\nb\n\rc",
       {{kName, "a"}, {kLineEnd, "\r\n"}, {kName, "b"}, {kLineEnd, "\n"}, {'\r', "\r"}, {kName, "c"}}},
      {"[a0..3]!\t",
       {{'[', "["},
        {kName, "a0"},
        {'.', "."},
        {'.', "."},
        {kNumber, "3"},
        {']', "]"},
        {'!', "!"},
        {'\t', "\t"}}},
      {"\xC3\xA9", {{0xC3, "\xC3"}, {0xA9, "\xA9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lex_all(c.text), c.tokens);
  }
}

// A line end counts as soon as it is the current token: after the first advance() the lexer stands
// on "\n" and line() is already 2, while last_text() still gives the "a" before it. Error texts
// raised at a line end therefore name the following line.
TEST(PinLexer, LinesAndLastText) {
  PinLexer lex("a\nb\r\nc");
  EXPECT_EQ(lex.line(), 1);
  lex.advance();  // the line end is read: line 2
  EXPECT_EQ(lex.line(), 2);
  EXPECT_EQ(lex.last_text(), "a");
  lex.advance();
  lex.advance();
  EXPECT_EQ(lex.line(), 3);
  EXPECT_EQ(lex.last_text(), "b");
  lex.advance();
  EXPECT_EQ(lex.text(), "c");
  lex.advance();
  EXPECT_TRUE(lex.at(kEndOfFile));
  EXPECT_EQ(lex.text(), "");
}

// Leading zeros do not mean octal: "044" is 44, not 36. A run of digits too long for an int stops
// at 1000000000 instead of overflowing, so it still compares as larger than a real pin number.
TEST(PinLexer, DigitsValue) {
  EXPECT_EQ(digits_value("0"), 0);
  EXPECT_EQ(digits_value("044"), 44);
  EXPECT_EQ(digits_value("999"), 999);
  EXPECT_EQ(digits_value("99999999999999999999"), 1000000000);
}

}  // namespace pin_lexer_test
}  // namespace drom::padsync
