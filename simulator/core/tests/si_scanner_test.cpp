// The scanner: every token kind in each scanning mode, keywords in any case, comments,
// line ends and echoing, invalid characters, long input, the bounds of the mode stack.
#include "simulator/core/si_scanner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/core/si_tables.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace si_scanner_test {

// Members are built in the order they stand: messages takes reporter, console and position, and
// scanner takes messages and pool, so each must stay above what uses it. Each input gets a new
// harness, or error counts and console text would run together.
struct ScanHarness {
  SimMessages reporter;
  StringStream console{"console"};
  SourcePosition position;
  MessageQueue messages{reporter, console, position};
  NamePool pool;
  SiScanner scanner{messages, pool};

  // "code:text" of every token up to and including the end of file.
  std::vector<std::string> tokens(const std::string& text, SiMode mode) {
    scanner.reset();
    scanner.open_text("t.si", text);
    // The scanner is in words mode after a reset, so only the other modes need a push, and words
    // mode stays beneath them.
    if (mode != SiMode::Words) scanner.push_parser_state(mode);
    std::vector<std::string> out;
    // The bound turns a scanner that never gives the end token into a failed comparison instead of
    // an endless loop; the longest input here needs 10002 rounds.
    for (int guard = 0; guard < 100000; ++guard) {
      const TokenNode token = scanner.next_token();
      out.push_back(std::to_string(token.kind) + ":" + (token.text ? *token.text : ""));
      // The end token is put in the list before the loop stops, as it can carry text: "rest"
      // without a semicolon in text mode comes back as 36:rest.
      if (token.kind == 36) break;
    }
    return out;
  }
};

using Tokens = std::vector<std::string>;

struct ScanCase {
  const char* name;
  SiMode mode;
  const char* input;
  Tokens expected;
};

TEST(SiScannerTest, TokenKindsInEachMode) {
  // Keywords come back in lower case while other words keep theirs, so ORDER gives 10:order but A_
  // gives 13:A_. Two spellings of a keyword differ only in the text, as loc and location do with
  // 77. Digits alone make kind 50, but 2A is one word of kind 13.
  const ScanCase cases[] = {
      {"words",
       SiMode::Words,
       "Q1 12 2A A_ x ORDER Order fld q",
       {"51:Q1", "50:12", "13:2A", "13:A_", "13:x", "10:order", "10:order", "61:fld", "13:q", "36:"}},
      {"keywords share codes",
       SiMode::Words,
       "rev REVISION assy loc Location",
       {"5:rev", "5:revision", "9:assy", "77:loc", "77:location", "36:"}},
      {"one letter is no keyword", SiMode::Words, "if IF do", {"62:if", "62:if", "86:do", "36:"}},
      {"punctuation",
       SiMode::Words,
       ";()'\":,![]=%<>#$+-*/&.",
       {"22:;", "37:(", "38:)", "25:'", "26:\"", "20::", "27:,", "56:!", "64:[", "65:]", "23:=", "70:%",
        "32:<", "31:>", "33:#", "71:$", "91:+",  "92:-", "93:*", "94:/", "98:&", "28:.", "36:"}},
      {"unknown single character", SiMode::Words, "@ ?", {"54:@", "54:?", "36:"}},
      {"line ends are blanks", SiMode::Words, "a\n\n b", {"13:a", "13:b", "36:"}},
      {"comments between tokens",
       SiMode::Words,
       "a/* x\n y */b /**/c/***/d",
       {"13:a", "13:b", "13:c", "13:d", "36:"}},
      {"unclosed comment", SiMode::Words, "a /* never", {"13:a", "36:"}},
      {"line mode reports line ends",
       SiMode::Line,
       "repeat 3;\nx",
       {"34:repeat", "50:3", "22:;", "35:", "13:x", "36:"}},
      {"characters",
       SiMode::Chars,
       "01hLz x\n",
       {"47:0", "48:1", "39:H", "40:L", "41:Z", "57: ", "42:X", "35:", "36:"}},
      {"test letters", SiMode::Chars, "PCKN*R", {"43:P", "44:C", "45:K", "46:N", "49:*", "83:R", "36:"}},
      {"character punctuation and others",
       SiMode::Chars,
       "$'\"o;",
       {"71:$", "25:'", "26:\"", "55:o", "22:;", "36:"}},
      {"blank run is one token", SiMode::Chars, "1 \t  0", {"48:1", "57: ", "47:0", "36:"}},
      {"comment in a vector line", SiMode::Chars, "1/*c*/0\n", {"48:1", "47:0", "35:", "36:"}},
      {"text to semicolon; the end of the file keeps the text",
       SiMode::Text,
       " My design\n line2;rest",
       {"22: My design\n line2", "36:rest"}},
      {"comment is text there", SiMode::Text, "a/*b*/;", {"22:a/*b*/", "36:"}},
      {"string to quote", SiMode::String, "hello, world\"x", {"22:hello, world", "36:x"}},
      {"empty input", SiMode::Words, "", {"36:"}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScanHarness h;
    EXPECT_EQ(h.tokens(c.input, c.mode), c.expected);
    EXPECT_EQ(h.reporter.error_count(), 0);
  }
}

TEST(SiScannerTest, StraySlashInVectorLineEndsTheRun) {
  ScanHarness h;
  try {
    h.tokens("1 / 0", SiMode::Chars);
    FAIL() << "expected a fatal error";
  } catch (const common::FatalError& error) {
    EXPECT_EQ(error.code(), kInvalidSyntax);
  }
  EXPECT_NE(h.console.text().find("[0009sa] invalid syntax:  /"), std::string::npos);
}

TEST(SiScannerTest, InvalidCharacterIsReportedAndSkipped) {
  ScanHarness h;
  // The literal is in two parts because \x01c would be read as one hexadecimal escape. The
  // character ends the word before it, so ab and c stay two tokens.
  EXPECT_EQ(h.tokens(std::string("ab\x01"
                                 "c\n"),
                     SiMode::Words),
            (Tokens{"13:ab", "13:c", "36:"}));
  EXPECT_NE(h.console.text().find("[0030sa] invalid character:  'h'1"), std::string::npos);
  // The delimiter scanners keep it in their text.
  ScanHarness t;
  EXPECT_EQ(t.tokens(std::string("a\x7f;"), SiMode::Text), (Tokens{"22:a\x7f", "36:"}));
  EXPECT_NE(t.console.text().find("'h'7f"), std::string::npos);
}

TEST(SiScannerTest, LinesAreCountedThroughCommentsAndValues) {
  ScanHarness h;
  // The text has three line ends, two of them inside the comment, and the count ends two above
  // that, just as 5000 line ends give 5002 in the long input test.
  h.tokens("a /* 1\n2\n3 */ b\nc", SiMode::Words);
  EXPECT_EQ(h.position.line, 5);  // four line ends passed, the last line finished at the end
}

TEST(SiScannerTest, LongInputHasNoFixedBuffers) {
  // Many lines and a long word (within the line limit) scan completely.
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "name" + std::to_string(i) + " ;\n";
  text += std::string(1000, 'w');
  ScanHarness h;
  const Tokens tokens = h.tokens(text, SiMode::Words);
  // Each of the 5000 lines gives a word and a semicolon, then come the long word and the end
  // token: 10000 + 2. The assertion stops the test if the list is shorter, since the next line
  // reads index 10000.
  ASSERT_EQ(tokens.size(), 10002u);
  EXPECT_EQ(tokens[10000], "13:" + std::string(1000, 'w'));
  EXPECT_EQ(h.position.line, 5002);
}

TEST(SiScannerTest, LineOrTextOverTheLimitIsStatementTooLong) {
  for (SiMode mode : {SiMode::Words, SiMode::Text}) {
    ScanHarness h;
    try {
      h.tokens(std::string(1100, 'a'), mode);
      FAIL() << "expected a fatal error";
    } catch (const common::FatalError& error) {
      EXPECT_EQ(error.code(), kStatementTooLong);
    }
  }
  // A header value may span lines, but its text is bounded too.
  std::string value;
  // Sixty pieces of 20 letters and a line end make 1260 characters, though no line is longer than
  // 20 letters, so it is the bound on the whole text that stops this.
  for (int i = 0; i < 60; ++i) value += std::string(20, 'v') + "\n";
  ScanHarness h;
  EXPECT_THROW(h.tokens(value + ";", SiMode::Text), common::FatalError);
}

TEST(SiScannerTest, ModeStackIsBounded) {
  ScanHarness h;
  // The words mode at the bottom takes one place, so kMaxModes - 1 pushes fill the stack and the
  // next one is fatal.
  for (int i = 1; i < kMaxModes; ++i) h.scanner.push_parser_state(SiMode::Chars);
  EXPECT_THROW(h.scanner.push_parser_state(SiMode::Chars), common::FatalError);
  EXPECT_NE(h.console.text().find("[1011sa]"), std::string::npos);
  ScanHarness p;
  // The bottom mode may not be popped, so a pop without a push is fatal.
  EXPECT_THROW(p.scanner.pop_parser_state(), common::FatalError);
  EXPECT_NE(p.console.text().find("[1012sa]"), std::string::npos);
}

TEST(SiScannerTest, InputStackIsBounded) {
  ScanHarness h;
  // This stack starts with no record, so all kMaxInputRecords places can be filled; an empty text
  // takes one as well.
  for (int i = 0; i < kMaxInputRecords; ++i) h.scanner.open_text("t", "");
  EXPECT_THROW(h.scanner.open_text("t", ""), common::FatalError);
  EXPECT_NE(h.console.text().find("[1001sa]"), std::string::npos);
}

TEST(SiScannerTest, MissingFileCouldNotOpen) {
  ScanHarness h;
  EXPECT_THROW(h.scanner.open_input("/nonexistent/dir/x.si"), common::FatalError);
  EXPECT_NE(h.console.text().find("[0001sa] could not open:  /nonexistent/dir/x.si"), std::string::npos);
}

TEST(SiScannerTest, TablesAnswerTokenTexts) {
  EXPECT_EQ(token_text(20), ":");
  EXPECT_EQ(token_text(61), "fld");
  EXPECT_EQ(token_text(39), "H");
  EXPECT_EQ(token_text(50), "something");
  EXPECT_EQ(find_keyword("call")->code, 99);
  EXPECT_EQ(find_keyword("Call"), nullptr);  // the caller lowers the case
  EXPECT_EQ(find_test_value('r')->code, 83);
  EXPECT_EQ(find_punctuation('&')->code, 98);
}

}  // namespace si_scanner_test
}  // namespace drom::sim
