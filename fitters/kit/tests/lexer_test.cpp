// The lexer (tokens, comments, characters the tables do not allow, long words, message
// limits and resynchronisation) and the expression parser built on it.
#include "fitters/kit/readers/lexer.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/readers/expr_parser.hpp"

namespace drom::fitkit {
namespace lexer_test {

// Chooses which table calls LexFixture makes on top of the default tables: HashComment lets '#'
// open a comment that runs to the newline, HashDelimiter sets the delimiters to '#' and ';'.
enum class Tables { Default, HashComment, HashDelimiter };

// A lexer over `input` with the chosen tables, started; its error stream is `errors`.
struct LexFixture {
  std::ostringstream console;
  std::ostringstream errors;
  // Members are initialised in declaration order, and run is handed console while lex is handed
  // run, so these must stay in this order.
  KitRun run{console};
  Lexer lex{run};

  // With verbose false the lexer's warnings are not written, so tests that compare warning text
  // must pass true.
  explicit LexFixture(const std::string& input, Tables tables = Tables::Default, bool verbose = false) {
    run.FitVerbose = verbose;
    lex.LexSetStreams(input, errors);
    lex.LexSetDefaultTables();
    if (tables == Tables::HashComment) lex.LexSetComment('#', '\n');
    if (tables == Tables::HashDelimiter) lex.LexSetDelimitorTable({'#', ';'});
    lex.LexSetKeyWordTable({{1, "INORDER"}, {2, "Out"}});
    lex.LexStart();
    // The first token is read here, so a test finds it current at once, and errors may already
    // hold the messages that token caused.
    lex.LexNextToken();
  }

  // Every token up to the end as "text/type@line", blank-separated.
  std::string tokens() {
    std::string out;
    while (lex.token_type() != lex_token::kEnd) {
      out += (out.empty() ? "" : " ") + lex.token_text() + "/" + std::to_string(lex.token_type()) + "@" +
             std::to_string(lex.line());
      lex.LexNextToken();
    }
    return out;
  }
};

// One input and its expected tokens() text. A type of -100 is a plain word, a positive type is the
// number of a keyword in the fixture's table, and the other negative types are symbols.
struct TokenRow {
  const char* input;
  Tables tables;
  const char* tokens;
};

TEST(KitLexer, TokensOfTable) {
  // The longest symbol wins, so "<=" is one token, but a blank between its characters gives two.
  // Keywords match whole words without regard to case and keep the spelling of the input: OUT is
  // keyword 2, declared as "Out", while outx stays a word.
  const std::vector<TokenRow> rows = {
      {"a<=b", Tables::Default, "a/-100@1 <=/-14@1 b/-100@1"},
      {"a< =b", Tables::Default, "a/-100@1 </-13@1 =/-12@1 b/-100@1"},
      {"x**y:=z==w>=v", Tables::Default,
       "x/-100@1 **/-22@1 y/-100@1 :=/-18@1 z/-100@1 ==/-17@1 w/-100@1 >=/-16@1 v/-100@1"},
      {"[]{}/+-.^()=<>:;*!?~\"',", Tables::Default,
       "[/-1@1 ]/-2@1 {/-3@1 }/-4@1 //-5@1 +/-6@1 -/-7@1 ./-8@1 ^/-9@1 (/-10@1 )/-11@1 =/-12@1 </-13@1 "
       ">/-15@1 :/-19@1 ;/-20@1 */-21@1 !/-23@1 ?/-24@1 ~/-25@1 \"/-26@1 '/-27@1 ,/-30@1"},
      // A character in no table is skipped and does not end the word around it.
      {"a|b c", Tables::Default, "ab/-100@1 c/-100@1"},
      {"ab|cd", Tables::Default, "abcd/-100@1"},
      {"a\r\nb", Tables::Default, "a/-100@2 b/-100@2"},
      {"#x_%$&", Tables::Default, "#x_%$&/-100@1"},
      {"inorder OUT outx", Tables::Default, "inorder/1@1 OUT/2@1 outx/-100@1"},
      {"x # y\nz", Tables::HashComment, "x/-100@1 z/-100@2"},
      {"x # one\n# two\nz", Tables::HashComment, "x/-100@1 z/-100@3"},
      {"x # no end", Tables::HashComment, "x/-100@1"},
      // '#' is a delimiter outside the token table: it ends a word and starts the next.
      {"a#b;c", Tables::HashDelimiter, "a/-100@1 #b/-100@1 ;/-20@1 c/-100@1"},
  };
  for (const TokenRow& row : rows) {
    SCOPED_TRACE(row.input);
    LexFixture f(row.input, row.tables);
    EXPECT_EQ(f.tokens(), row.tokens);
    // The fixture is not verbose, so even the rows with a skipped '|' must leave both streams
    // empty.
    EXPECT_EQ(f.errors.str(), "");
    EXPECT_EQ(f.console.str(), "");
  }
}

TEST(KitLexer, EndOfInputToken) {
  for (const char* input : {"", "   \n\t"}) {
    LexFixture f(input);
    EXPECT_EQ(f.lex.token_type(), lex_token::kEnd);
    // The end token has a text of its own, the single character 255, rather than an empty one; the
    // expression tests compare against it too.
    EXPECT_EQ(f.lex.token_text(), std::string(1, static_cast<char>(255)));
    // Reading past the end gives the end token again, so a loop that waits for it cannot run
    // beyond it.
    f.lex.LexNextToken();
    EXPECT_EQ(f.lex.token_type(), lex_token::kEnd);
  }
}

TEST(KitLexer, LongWordsAreCutAndWarnedAbout) {
  struct Row {
    std::size_t length;
    std::size_t kept;
    const char* warnings;
  };
  // A word of 255 characters passes whole and unwarned; one of 256 loses its last character and is
  // warned about. At 3000 characters a truncation warning comes first and the long string warning
  // follows, with the same 255 characters kept.
  const std::vector<Row> rows = {
      {255, 255, ""},
      {256, 255, "Warning on line 1 : Long string detected (more than 160 characters !)\n"},
      {300, 255, "Warning on line 1 : Long string detected (more than 160 characters !)\n"},
      {3000, 255,
       "Warning on line 1 : String truncation (more than 1600 characters !)\n"
       "Warning on line 1 : Long string detected (more than 160 characters !)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    LexFixture f(std::string(row.length, 'w') + " next", Tables::Default, true);
    EXPECT_EQ(f.lex.token_text(), std::string(row.kept, 'w'));
    // The cut-off rest of the word is dropped, not handed out as a further token, so the next
    // token is the following word.
    f.lex.LexNextToken();
    EXPECT_EQ(f.lex.token_text(), "next");
    EXPECT_EQ(f.errors.str(), row.warnings);
    LexFixture quiet(std::string(row.length, 'w'));
    EXPECT_EQ(quiet.errors.str(), "");
  }
}

TEST(KitLexer, WarningsInBothModes) {
  LexFixture collect("a|b", Tables::Default, true);
  EXPECT_EQ(collect.errors.str(), "Warning on line 1 : Skipping not allowed character near \"|\"\n");

  // Built by hand because LexFixture reads its first token in the constructor, and here line mode
  // must be on before that token gives its warning. In this mode messages go to the console, in
  // another wording, and the error stream stays empty.
  std::ostringstream console, errors;
  KitRun run(console);
  run.FitVerbose = true;
  Lexer lex(run);
  lex.LexSetStreams("a|b\n" + std::string(300, 'w'), errors);
  lex.LexSetDefaultTables();
  lex.LexLineMsgOn();
  lex.LexStart();
  lex.LexNextToken();
  lex.LexNextToken();
  EXPECT_EQ(console.str(),
            "Line 1. Skipping not allowed character near |.\n"
            "Line 2. Long string detected (more than 160 characters) !\n");
  EXPECT_EQ(errors.str(), "");
}

TEST(KitLexer, WarningLimitAndSilenceAfterAnError) {
  // All 25 bad characters are passed on the way to the first token. Each is counted, but the text
  // stops after 19 warnings, with no closing notice such as errors have.
  LexFixture f(std::string(25, '|') + "a", Tables::Default, true);
  EXPECT_EQ(f.lex.warning_count(), 25);
  std::string expected;
  for (int i = 0; i < 19; ++i) expected += "Warning on line 1 : Skipping not allowed character near \"|\"\n";
  EXPECT_EQ(f.errors.str(), expected);

  LexFixture g("a | b", Tables::Default, true);
  EXPECT_EQ(g.errors.str(), "");  // the '|' is read with the second token
  g.lex.LexError("broken ", "here");
  // This read passes the '|', yet no warning is added: once an error was reported, warnings are no
  // longer written.
  g.lex.LexNextToken();
  EXPECT_EQ(g.errors.str(), "Error on line 1 : broken here\n");
}

TEST(KitLexer, ErrorLimit) {
  LexFixture f("a");
  // Errors 1 to 19 are written in full, the 20th is replaced by the notice of too many errors, and
  // the 21st writes nothing, though the count still reaches 21.
  for (int i = 1; i <= 21; ++i) f.lex.LexErrorMsg("bad " + std::to_string(i), {});
  std::string expected;
  for (int i = 1; i <= 19; ++i) expected += "Error on line 1 : bad " + std::to_string(i) + "\n";
  expected += "Error on line 1 (too many errors)\n";
  EXPECT_EQ(f.errors.str(), expected);
  EXPECT_EQ(f.lex.error_count(), 21);
  EXPECT_TRUE(f.lex.error_flag());

  LexFixture g("a");
  g.lex.LexStart();
  EXPECT_FALSE(g.lex.error_flag());
}

TEST(KitLexer, ExpectAcceptAndSkipInCollectMode) {
  // A failed LexExpect returns 0 after skipping to the wanted token and past it: from a it drops b
  // and the semicolon and stands on c, just where a successful call would leave it.
  LexFixture expect("a b ; c");
  EXPECT_EQ(expect.lex.LexExpect(lex_token::kSemicolon), 0);
  EXPECT_EQ(expect.lex.token_text(), "c");
  EXPECT_EQ(expect.errors.str(), "Error on line 1 : ; expected\n");

  LexFixture matched("; c");
  EXPECT_EQ(matched.lex.LexExpect(lex_token::kSemicolon), 1);
  EXPECT_EQ(matched.lex.token_text(), "c");

  // In collect mode a failed LexAccept reports the error but does not move, so the caller still
  // has the token that did not fit.
  LexFixture accept("a )");
  EXPECT_EQ(accept.lex.LexAccept(lex_token::kRParen), 0);
  EXPECT_EQ(accept.lex.token_text(), "a");
  EXPECT_EQ(accept.errors.str(), "Error on line 1 : ) expected\n");

  LexFixture skip("a b ( c");
  // Skipping stops at whichever listed token comes first. It counts as an error although it writes
  // no message.
  skip.lex.LexSkipTo({lex_token::kLParen, lex_token::kBang});
  EXPECT_EQ(skip.lex.token_type(), lex_token::kLParen);
  EXPECT_EQ(skip.lex.error_count(), 1);
  EXPECT_EQ(skip.errors.str(), "");

  LexFixture to_end("a b");
  // No comma follows, so the skip ends at the end token instead of searching on.
  to_end.lex.LexErrorMsg("lost", {lex_token::kComma});
  EXPECT_EQ(to_end.lex.token_type(), lex_token::kEnd);
}

TEST(KitLexer, ExpectAndAcceptInLineMode) {
  LexFixture f("a b ) c ) d");
  f.lex.LexLineMsgOn();
  // Unlike in collect mode, a failed LexAccept skips here: from a to the first ')', where it
  // stays. The next read gives c, and the failed LexExpect then goes past the second ')' to d.
  EXPECT_EQ(f.lex.LexAccept(lex_token::kRParen), 0);
  EXPECT_EQ(f.lex.token_type(), lex_token::kRParen);  // skipped to, not past
  f.lex.LexNextToken();
  EXPECT_EQ(f.lex.LexExpect(lex_token::kRParen), 0);
  EXPECT_EQ(f.lex.token_text(), "d");
  EXPECT_EQ(f.console.str(), "Line 1. ) expected.\nLine 1. ) expected.\n");
  EXPECT_EQ(f.errors.str(), "");
  EXPECT_EQ(f.lex.error_count(), 2);
}

TEST(KitLexer, TableSetUpLimits) {
  std::ostringstream console;
  KitRun run(console);
  Lexer lex(run);
  // Keyword numbers must lie between 1 and the number of entries, so 3 is refused in a table of
  // two. The other tables take at most 20 separators, 30 delimiters and 30 extra characters. A
  // refused call returns 0 and reports on the console, since no error stream is set yet.
  EXPECT_EQ(lex.LexSetKeyWordTable({{1, "A"}, {3, "B"}}), 0);
  EXPECT_EQ(lex.LexSetSeparatorTable(std::vector<int>(21, ' ')), 0);
  EXPECT_EQ(lex.LexSetDelimitorTable(std::vector<int>(31, ';')), 0);
  EXPECT_EQ(lex.LexSetExtraCharTable(std::vector<int>(31, '_')), 0);
  EXPECT_EQ(console.str(),
            "Error in LexSetKeyWordTable : Bad Keyword DomList, indices must range from 1 to max_keyword\n"
            "Error in LexSetSeparatorTable : Too Much separators\n"
            "Error in LexSetDelimitorTable : Too Much delimitors\n"
            "Error in LexSetExtraCharTable : Too Much extra characters\n");
  // Emptied so that the last check proves the accepted calls print nothing.
  console.str("");
  EXPECT_EQ(lex.LexSetKeyWordTable({}), 1);
  EXPECT_EQ(lex.LexSetSeparatorTable(std::vector<int>(20, ' ')), 1);
  EXPECT_EQ(lex.LexSetDelimitorTable(std::vector<int>(30, ';')), 1);
  EXPECT_EQ(lex.LexSetExtraCharTable(std::vector<int>(30, '_')), 1);
  EXPECT_EQ(console.str(), "");
}

TEST(KitLexer, CharacterTestsAndTokenNames) {
  LexFixture f("");
  const Lexer& lex = f.lex;
  EXPECT_TRUE(lex.LexIsAllowedChar('q'));
  EXPECT_TRUE(lex.LexIsAllowedChar('7'));
  EXPECT_TRUE(lex.LexIsAllowedChar(255));
  EXPECT_TRUE(lex.LexIsAllowedChar('%'));
  EXPECT_FALSE(lex.LexIsAllowedChar('|'));
  // '\r' is neither allowed nor a space, so it is skipped like '|' and does not separate words.
  EXPECT_FALSE(lex.LexIsAllowedChar('\r'));
  EXPECT_TRUE(lex.LexIsDelimiter('-'));
  EXPECT_FALSE(lex.LexIsDelimiter('#'));
  EXPECT_TRUE(lex.LexIsExtraChar('#'));
  EXPECT_TRUE(Lexer::LexIsSpace('\n'));
  EXPECT_FALSE(Lexer::LexIsSpace('\r'));
  EXPECT_EQ(lex.LexTokenName(lex_token::kLessEq), "<=");
  EXPECT_EQ(lex.LexTokenName(lex_token::kQuote), "\"");
  EXPECT_EQ(lex.LexTokenName(2), "Out");
  // A number without a keyword gives an empty name, and so does the type of plain words, which has
  // no fixed spelling.
  EXPECT_EQ(lex.LexTokenName(3), "");
  EXPECT_EQ(lex.LexTokenName(lex_token::kWord), "");
}

// A tree as text: operators as "op(son,...)", parsed variables by name.
std::string TreeText(const FctTree* tree) {
  if (tree == nullptr) return "null";
  // A parsed variable is a leaf, and its var must be set; in other nodes the selector is itself
  // the operator character printed.
  if (tree->selector == kParsedVar) return tree->var->name;
  std::string out(1, tree->selector);
  out += "(";
  // Sons are numbered from 1 up to and including count().
  for (int i = 1; i <= tree->sons.count(); ++i) out += (i > 1 ? "," : "") + TreeText(tree->sons.at(i).get());
  return out + ")";
}

// An empty next stands for the end token, whose real text is the character 255.
struct ExprRow {
  const char* input;
  const char* tree;
  const char* errors;
  const char* next;  // the text of the token after the expression
};

TEST(KitExprParser, ExpressionsOfTable) {
  const std::string end(1, static_cast<char>(255));
  // '!' binds tightest, then '*', and '^' binds tighter than '+'. '.' means the same as '*', and a
  // chain of them becomes one node with three sons, while '^' and '=' nest to the right. An
  // unexpected token is reported and consumed, so ") a + b" stops at a; input that ends too early
  // gives null without a message.
  const std::vector<ExprRow> rows = {
      {"!a * b + c ^ d;", "+(*(!(a),b),^(c,d))", "", ";"},
      {"a ^ b ^ c;", "^(a,^(b,c))", "", ";"},
      {"a = b = c;", "=(a,=(b,c))", "", ";"},
      {"a . b * c;", "*(a,b,c)", "", ";"},
      {"(a + b) * !(c);", "*(+(a,b),!(c))", "", ";"},
      {"!!a;", "!(!(a))", "", ";"},
      {"a b", "a", "", "b"},
      {"( a", "null", "Error on line 1 : ) expected\n", ""},
      {") a + b", "null", "Error on line 1 : (, ! or variable expected\n", "a"},
      {"a + ;", "null", "Error on line 1 : (, ! or variable expected\n", ""},
      {"", "null", "", ""},
      {"a +", "null", "", ""},
  };
  for (const ExprRow& row : rows) {
    SCOPED_TRACE(row.input);
    LexFixture f(row.input);
    TreePtr tree = LexParseExpr(f.lex);
    EXPECT_EQ(TreeText(tree.get()), row.tree);
    EXPECT_EQ(f.errors.str(), row.errors);
    EXPECT_EQ(f.lex.token_text(), std::string(row.next).empty() ? end : row.next);
  }
}

TEST(KitExprParser, NothingIsBuiltOnceAnErrorWasSeen) {
  LexFixture f("a * b");
  f.lex.LexError("earlier", "");
  EXPECT_EQ(LexParseExpr(f.lex), nullptr);
  EXPECT_EQ(f.lex.token_type(), lex_token::kEnd);  // the tokens are consumed all the same
}

TEST(KitExprParser, Variables) {
  struct Row {
    const char* input;
    int kind;
    std::vector<std::string> elements;
    const char* errors;
  };
  // A single index is stored as a range with one element, and the elements are kept as texts, not
  // numbers.
  const std::vector<Row> rows = {
      {"x", kVarSimple, {}, ""},
      {"x[7]", kVarRange, {"7"}, ""},
      {"x[3:5]", kVarRange, {"3", "5"}, ""},
      {"x[1,4,6]", kVarIndexList, {"1", "4", "6"}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    LexFixture f(row.input);
    VarPtr var = LexParseVar(f.lex);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->name, "x");
    EXPECT_EQ(var->id, -1);
    EXPECT_EQ(var->kind, row.kind);
    std::vector<std::string> elements;
    // A variable without brackets may have no element list, so the pointer is tested before use.
    if (var->element_texts) elements = var->element_texts->items();
    EXPECT_EQ(elements, row.elements);
    EXPECT_EQ(f.errors.str(), row.errors);
  }
  // A missing name and an unclosed bracket both give null and one message, so no half-read
  // variable is returned.
  for (const auto& [input, errors] : std::vector<std::pair<const char*, const char*>>{
           {"; x", "Error on line 1 : Variable expected\n"}, {"x[1 y", "Error on line 1 : ] expected\n"}}) {
    SCOPED_TRACE(input);
    LexFixture f(input);
    EXPECT_EQ(LexParseVar(f.lex), nullptr);
    EXPECT_EQ(f.errors.str(), errors);
  }
}

}  // namespace lexer_test
}  // namespace drom::fitkit
