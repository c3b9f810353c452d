/*
 * Feeds short texts to the build file lexer and compares the kind, text and line of each token
 * with a list written by hand. The lexer leaves it to its caller to ask for an ordinary token or
 * for a whole word up to white space, so tokens_of makes that choice from the token it has just
 * read. The last test covers the helpers that reduce such a word to a library's base name and file
 * name.
 */
#include "tools/devlib/build_lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/devlib/library_names.hpp"

namespace drom::devlib {
namespace build_lexer_test {

struct Seen {
  TokenKind kind;
  std::string text;
  int line;
  bool operator==(const Seen&) const = default;
};

// gtest finds this through the namespace of Seen and prints a mismatch with it.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{" << static_cast<int>(s.kind) << ", \"" << s.text << "\", " << s.line << "}";
}

// Every token of `text` and the end, each with the line after it was read; a word is
// read after each "target" or "source".
std::vector<Seen> tokens_of(const std::string& text) {
  BuildLexer lexer(text);
  std::vector<Seen> seen;
  bool word = false;
  // The bound keeps a lexer that never returns End from hanging the test: the list then has no End
  // and the comparison fails.
  for (int guard = 0; guard < 100; ++guard) {
    const Token token = word ? lexer.next_word() : lexer.next();
    seen.push_back({token.kind, token.text, lexer.line()});
    if (token.kind == TokenKind::End) break;
    // A token read as a word is an operand even if it spells a keyword, hence !word: "target
    // source x" is read with next, next_word, next.
    word = !word && (token.text == "target" || token.text == "source");
  }
  return seen;
}

using namespace std::string_literals;
constexpr TokenKind N = TokenKind::Name;
constexpr TokenKind E = TokenKind::End;

TEST(BuildLexer, TokensCommentsAndLines) {
  const std::string long_name(60, 'x');
  struct Case {
    const char* name;
    std::string text;
    std::vector<Seen> tokens;
  };
  // Lines count from 1, each line end adds one and the end of the text adds one more, so the text
  // with 22v10 and its single line end finishes at 3.
  const Case cases[] = {
      {"empty file: the end counts a line", "", {{E, "", 2}}},
      {"names, numbers, star",
       "22v10 _a .b 1234 *\n",
       {{N, "22v10", 1},
        {N, "_a", 1},
        {N, ".b", 1},
        {TokenKind::Number, "1234", 1},
        {TokenKind::Star, "*", 1},
        {E, "", 3}}},
      {"every kind of white space",
       "a\tb\rc\vd\fe \n\nf",
       {{N, "a", 1}, {N, "b", 1}, {N, "c", 1}, {N, "d", 1}, {N, "e", 1}, {N, "f", 3}, {E, "", 4}}},
      {"a comment over lines separates and counts its line ends",
       "a/* one\ntwo\n*/b",
       {{N, "a", 1}, {N, "b", 3}, {E, "", 4}}},
      {"a comment open at the end ends the file", "a /* never closed\n b", {{N, "a", 1}, {E, "", 3}}},
      {"\"/*/\" does not close the comment", "/*/ a */b", {{N, "b", 1}, {E, "", 2}}},
      {"a slash that opens no comment",
       "a/b",
       {{N, "a", 1}, {TokenKind::Slash, "/", 1}, {N, "b", 1}, {E, "", 2}}},
      {"a slash at the very end", "/", {{TokenKind::Slash, "/", 1}, {E, "", 2}}},
      {"other characters, unprintable ones shown in hex",
       "@-\x01\xC3",
       {{TokenKind::Other, "@", 1},
        {TokenKind::Other, "-", 1},
        {TokenKind::Other, "\\x01", 1},
        {TokenKind::Other, "\\xC3", 1},
        {E, "", 2}}},
      {"names have no length limit", long_name, {{N, long_name, 1}, {E, "", 2}}},
      {"a word takes every character up to white space",
       "target ../Lib/x-1.dl:/*c*/ source c:\\a\\b\nx",
       {{N, "target", 1},
        {N, "../Lib/x-1.dl:/*c*/", 1},
        {N, "source", 1},
        {N, "c:\\a\\b", 1},
        {N, "x", 2},
        {E, "", 3}}},
      {"a word with a control character",
       "source a\0b\x7f c"s,
       {{N, "source", 1}, {TokenKind::Other, "a\\x00b\\x7F", 1}, {N, "c", 1}, {E, "", 2}}},
      {"comments before a word are skipped",
       "target /* c */\n w",
       {{N, "target", 1}, {N, "w", 2}, {E, "", 3}}},
      {"a keyword at the end", "target\n", {{N, "target", 1}, {E, "", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tokens_of(c.text), c.tokens);
  }
}

// The line end takes the count from 1 to 2 and the first End to 3; asking again through either
// function must not add more.
TEST(BuildLexer, TheEndCountsItsLineOnce) {
  BuildLexer lexer("a\n");
  lexer.next();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lexer.next().kind, TokenKind::End);
  EXPECT_EQ(lexer.next_word().kind, TokenKind::End);
  EXPECT_EQ(lexer.line(), 3);
}

// The order matters: cutting "../lib.d/new" at its first dot before removing the directory would
// leave an empty name.
TEST(LibraryNames, DirectoryIsStrippedBeforeTheCutAtTheFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"drom", "drom"},
      {"drom.dl", "drom"},
      {"new.v2.dl", "new"},
      {"../lib.d/new", "new"},  // a '.' in a directory does not cut the name
      {"../lib.d/new.x", "new"},
      {"c:\\libs.old\\x.dl", "x"},
      {"a\\b/c.dl", "c"},
      {"a/b\\c.dl", "c"},
      {"c:drom.dl", "drom"},
      {"dir/", ""},
      {".dl", ""},
  };
  for (const auto& [word, base] : cases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(library_base_name(word), base);
  }
  EXPECT_EQ(library_file_name("drom"), "drom.dl");
}

}  // namespace build_lexer_test
}  // namespace drom::devlib
