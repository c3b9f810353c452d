/*
 * Feeds short source texts to the lexer and compares the tokens, line numbers and printed output
 * that come back. The table of cases goes through tokens_of, which turns each token into one line
 * of text; tests about header text, skipping and messages call the lexer step by step. A lexer
 * needs a ParserMessages, which in turn needs an output stream, so they are built in that order.
 * Source lines pass through the messages object to the console or the listing, so tests that
 * compare this output first read to the end, and call finish() where the last line has no line
 * end.
 */
#include "compiler/phases/parser/lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/common/text_format.hpp"
#include "compiler/phases/parser/listing.hpp"
#include "compiler/phases/parser/tests/parser_test_support.hpp"

namespace drom::parser {
namespace lexer_test {

using testing::CapturedOutput;

// "code text @line" for every token up to and including the end of the input.
std::vector<std::string> tokens_of(std::string_view input, bool raw = false) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  Lexer lexer(input, messages);
  std::vector<std::string> shown;
  // The bound ends the loop even if the lexer should fail to deliver the end of the input.
  for (int guard = 0; guard < 100; ++guard) {
    const Token token = raw ? lexer.fetch_raw() : lexer.fetch();
    // The line number is asked for after the fetch, so it is the line the lexer has reached with
    // this token. The end of the input has an empty text, hence the two blanks in "102  @1".
    shown.push_back(common::format("%d %s @%d", token.code, token.text.c_str(), lexer.line_number()));
    if (token.code == kEndOfFile) break;
  }
  return shown;
}

// One input and its expected tokens, written in the form that tokens_of gives.
struct LexCase {
  const char* name;
  const char* input;
  std::vector<std::string> tokens;
};

const LexCase kLexCases[] = {
    {"word classes",
     "A12 12A 12 _x1 abc_ x 007",
     {"83 A12 @1", "81 12A @1", "82 12 @1", "83 _x1 @1", "81 abc_ @1", "81 x @1", "82 007 @1", "102  @1"}},
    {"keywords in any case",
     "PIN Pin pinNode NODE Sequencejk register_select Demorgan",
     {"64 pin @1", "64 pin @1", "65 pinnode @1", "60 node @1", "72 sequencejk @1", "68 register_select @1",
      "11 demorgan @1", "102  @1"}},
    {"single letters are never keywords", "b D h O", {"81 b @1", "81 D @1", "81 h @1", "81 O @1", "102  @1"}},
    {"keyword-like words that are longer or shorter stay words",
     "pins pi next_ Min2",
     {"81 pins @1", "81 pi @1", "81 next_ @1", "83 Min2 @1", "102  @1"}},
    {"== without blanks", "a==b", {"81 a @1", "5 == @1", "81 b @1", "102  @1"}},
    {"= = with a blank is two assignments", "= =", {"24 = @1", "24 = @1", "102  @1"}},
    {"every operator",
     "! \" # $ & ' ( ) , . : ; [ ] = > { }",
     {"0 ! @1", "1 \" @1", "2 # @1", "3 $ @1", "4 & @1", "6 ' @1", "7 ( @1", "8 ) @1", "9 , @1", "10 . @1",
      "22 : @1", "23 ; @1", "26 [ @1", "27 ] @1", "24 = @1", "25 > @1", "78 { @1", "79 } @1", "102  @1"}},
    {"unknown characters and a lone slash", "@ / ~", {"86 @ @1", "86  @1", "86 ~ @1", "102  @1"}},
    {"extension after a dot",
     "Q.D a3.oe",
     {"81 Q @1", "10 . @1", "81 D @1", "83 a3 @1", "10 . @1", "81 oe @1", "102  @1"}},
    {"block and line comments", "a /* x ;\n y */ b // c ;\nd", {"81 a @1", "81 b @2", "81 d @3", "102  @3"}},
    {"comment on the last line without a line end", "a // end", {"81 a @1", "102  @1"}},
    {"comment directly after a word", "a/**/b//x", {"81 a @1", "81 b @1", "102  @1"}},
    {"directive lines are skipped, a $ after a blank is a token",
     "$define X 1\npin\n $x\n",
     {"64 pin @2", "3 $ @3", "81 x @3", "102  @4"}},
    {"a $ inside a line is a token", "a $ b", {"81 a @1", "3 $ @1", "81 b @1", "102  @1"}},
    {"a word cut by the end of the input is still delivered",
     "pin 2 = abc",
     {"64 pin @1", "82 2 @1", "24 = @1", "81 abc @1", "102  @1"}},
    {"empty input", "", {"102  @1"}},
    {"line numbers count every line, CRLF as well",
     "a\r\nb\n\n\tc\r\n",
     {"81 a @1", "81 b @2", "81 c @4", "102  @5"}},
};

TEST(LexerTest, TokenTables) {
  for (const LexCase& c : kLexCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tokens_of(c.input), c.tokens);
  }
}

// fetch_raw already joins "==" into one token but does not look anything up: Pin keeps its capital
// and code 81, and operators carry 86, the code that unknown characters keep after a normal fetch.
TEST(LexerTest, RawFetchLeavesKeywordsAndOperatorsForLookup) {
  EXPECT_EQ(tokens_of("Pin == ;", true),
            (std::vector<std::string>{"81 Pin @1", "86 == @1", "86 ; @1", "102  @1"}));
}

// 85 means that the text is no word at all: it is empty or holds a character other than letters,
// digits and underscore. An underscore counts as a letter, so "_" is a plain word and "_x1" an
// indexed one.
TEST(LexerTest, ClassifyWord) {
  const std::pair<const char*, int> cases[] = {{"A12", 83}, {"12A", 81}, {"12", 82},  {"_x1", 83},
                                               {"_", 81},   {"", 85},    {"a-b", 85}, {"x.", 85}};
  for (const auto& [word, code] : cases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(classify_word(word), code);
  }
}

// A caller may ask again after the end, in either mode, and gets the same answer each time.
TEST(LexerTest, EndOfInputIsRepeated) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  Lexer lexer("a", messages);
  EXPECT_EQ(lexer.fetch().code, kWord);
  EXPECT_EQ(lexer.fetch().code, kEndOfFile);
  EXPECT_EQ(lexer.fetch().code, kEndOfFile);
  EXPECT_EQ(lexer.fetch_header_text().code, kEndOfFile);
  EXPECT_TRUE(lexer.at_end());
}

// The lexer does not switch modes by itself: the caller must ask for header text right after the
// keyword, or the value is split into normal tokens.
TEST(LexerTest, HeaderTextMode) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  Lexer lexer("NAME   my design 1 ;\nDate 12/03\n  x;Device", messages);
  EXPECT_EQ(lexer.fetch().code, kName);
  Token text = lexer.fetch_header_text();
  EXPECT_EQ(text.code, kText);
  // Blanks before the text are dropped, those before the ";" are kept.
  EXPECT_EQ(text.text, "my design 1 ");
  EXPECT_EQ(lexer.fetch().code, kSemicolon) << "the ; stays to be read";
  EXPECT_EQ(lexer.fetch().code, kDate);
  text = lexer.fetch_header_text();
  EXPECT_EQ(text.text, "12/03\n  x") << "line ends stay in the text; no comment is seen";
  EXPECT_EQ(lexer.line_number(), 3);
  EXPECT_EQ(lexer.fetch().code, kSemicolon);
  EXPECT_EQ(lexer.fetch().code, kDevice);
  EXPECT_EQ(lexer.fetch_header_text().code, kEndOfFile) << "nothing after the keyword";
}

// A missing ";" does not lose the text: it is delivered first, and the end of the input comes with
// the next fetch.
TEST(LexerTest, HeaderTextCutByTheEndOfTheInput) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  Lexer lexer("partno  P1", messages);
  EXPECT_EQ(lexer.fetch().code, kPartno);
  const Token text = lexer.fetch_header_text();
  EXPECT_EQ(text.code, kText);
  EXPECT_EQ(text.text, "P1");
  EXPECT_EQ(lexer.fetch().code, kEndOfFile);
}

// skip_statement drops everything up to and including the next ";", so " b c;" goes and d follows.
// skip_line drops the rest of the line, here " e". With no ";" left, the last skip stops quietly
// at the end of the input.
TEST(LexerTest, SkippingAfterSyntaxErrors) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  Lexer lexer("a b c; d e\nf g; h", messages);
  EXPECT_EQ(lexer.fetch().text, "a");
  lexer.skip_statement();
  EXPECT_EQ(lexer.fetch().text, "d");
  lexer.skip_line();
  EXPECT_EQ(lexer.fetch().text, "f");
  EXPECT_EQ(lexer.line_number(), 2);
  lexer.skip_statement();
  EXPECT_EQ(lexer.fetch().text, "h");
  lexer.skip_statement();
  EXPECT_TRUE(lexer.at_end());
  EXPECT_EQ(lexer.fetch().code, kEndOfFile);
}

TEST(LexerTest, MarkersFollowTabsAndTheLastCharacterRead) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  Lexer lexer("abc\tX ;\n", messages);
  EXPECT_EQ(lexer.fetch().text, "abc");
  EXPECT_EQ(lexer.fetch().text, "X");
  EXPECT_EQ(messages.line().text, "abc     X") << "a tab at column 3 moves the column to 8";
  // The error is queued before the ";" is read, so its marker belongs under X. The echo still
  // shows the whole line, since it is printed when the line is complete. X is in column 8 and the
  // "  1:" in front takes four more, which gives the twelve blanks before the marker.
  messages.queue_error(kInvalidSyntax, "X");
  EXPECT_EQ(lexer.fetch().code, kSemicolon);
  EXPECT_EQ(lexer.fetch().code, kEndOfFile);
  EXPECT_EQ(out.text(),
            "  1:abc     X ;\n"
            "            ^\n"
            "[0007da] invalid syntax:  X\n");
}

TEST(LexerTest, MessagesRaisedAtTheEndOfTheInputReachTheLastLine) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  Lexer lexer("pin 2 = a", messages);
  while (lexer.fetch().code != kEndOfFile) {
  }
  // By now the end of the input has been delivered, but the last line has no line end and is still
  // held back. A message queued here joins it, and finish() prints both.
  messages.queue_error(kMissingSymbol, ";");
  lexer.finish();
  EXPECT_EQ(out.text(),
            "  1:pin 2 = a\n"
            "            ^\n"
            "[0009da] missing symbol:  ;\n");
}

TEST(LexerTest, EverySourceLineReachesTheListing) {
  CapturedOutput out;
  ParserMessages messages(out.stream());
  Listing listing("t", 0);
  // Drops the header of page 1, so that pending() below holds source lines and nothing else.
  listing.take_pending();
  messages.set_listing(&listing);
  Lexer lexer("pin 2 = a;\n$skip me\n/* two\nlines */ b;\nlast", messages);
  while (lexer.fetch().code != kEndOfFile) {
  }
  // Without this call "last" would be missing, because no line end follows it.
  lexer.finish();
  EXPECT_EQ(listing.pending(),
            "  1:pin 2 = a;\n"
            "  2:$skip me\n"
            "  3:/* two\n"
            "  4:lines */ b;\n"
            "  5:last\n");
  EXPECT_EQ(out.text(), "") << "lines without messages are not echoed on the console";
}

TEST(LexerTest, FatalInputs) {
  struct Case {
    const char* name;
    std::string input;
    int code;
  };
  const Case cases[] = {
      {"comment not closed", "a /* b\nc", kEofInComment},
      {"comment closed by the opening star only", "/*/", kEofInComment},
      {"line of 257 columns", std::string(257, 'a') + "\n", kLineTooLong},
      {"tab past column 256", std::string(250, ' ') + "\t\tx", kLineTooLong},
      {"word of 255 characters", std::string(255, 'w'), kLineTooLong},
      {"header text of 255 characters", "name " + std::string(255, 'v'), kLineTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedOutput out;
    ParserMessages messages(out.stream());
    Lexer lexer(c.input, messages);
    try {
      // Ten fetches are more than these inputs need, so a lexer that does not throw gets to FAIL
      // instead of looping.
      for (int i = 0; i < 10; ++i) {
        const Token token = lexer.fetch();
        if (token.code == kName) lexer.fetch_header_text();
      }
      FAIL() << "no fatal error";
    } catch (const common::FatalError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
  }
  // Just inside the limits.
  CapturedOutput out;
  ParserMessages messages(out.stream());
  // A word of 254 characters is the longest allowed; 255 blanks and an x fill exactly 256 columns.
  const std::string longest(254, 'w');
  const std::string input = longest + "\n" + std::string(255, ' ') + "x\n";
  Lexer lexer(input, messages);
  EXPECT_EQ(lexer.fetch().text, longest);
  EXPECT_EQ(lexer.fetch().text, "x");
}

}  // namespace lexer_test
}  // namespace drom::parser
