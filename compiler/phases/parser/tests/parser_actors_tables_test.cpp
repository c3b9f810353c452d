// Match, range and reduction operations and TABLE statements, read from source text: the
// generated operands and equations are evaluated for every input.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "compiler/common/text_format.hpp"
#include "compiler/phases/parser/lexer.hpp"
#include "compiler/phases/parser/parser_actors.hpp"
#include "compiler/phases/parser/parser_token_source.hpp"
#include "compiler/phases/parser/tests/equation_evaluator.hpp"
#include "compiler/phases/parser/tests/grammar_fakes.hpp"
#include "compiler/phases/parser/tests/parse_harness.hpp"
#include "compiler/phases/parser/tests/parser_test_support.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::parser {
namespace parser_actors_tables_test {

using test_support::numbered;
using testing::CapturedOutput;

using testing::Evaluator;
using testing::Parse;
using testing::plain_tokens_text;

// The truth table of `output` over `inputs` (the first is the most significant bit), as a
// string of 0 and 1 from input value 0 upwards; "?" where evaluation failed.
std::string truth_table(const Parse& p, const std::string& output, const std::vector<std::string>& inputs) {
  // A missing or unassigned output gives this marker text, which can't equal a string of digits,
  // so the caller's comparison fails with a readable value instead of dereferencing null.
  const Symbol* s = p.find(output);
  if (s == nullptr || !s->has_equation) return "<no equation>";
  std::string result;
  // One row per input combination: three inputs give 8 rows. The shift needs fewer than 32 inputs.
  const std::uint32_t count = 1u << inputs.size();
  for (std::uint32_t x = 0; x < count; ++x) {
    std::map<std::string, bool> values;
    // Input i takes bit size-1-i of x. With inputs a, b, c and x = 4 (binary 100), a is true while
    // b and c are false.
    for (std::size_t i = 0; i < inputs.size(); ++i)
      values[inputs[i]] = ((x >> (inputs.size() - 1 - i)) & 1u) != 0;
    // The evaluator is built anew for each row because the input values belong to that row alone.
    const std::optional<bool> v = Evaluator(p.table, s->equation, values).run();
    result += !v ? '?' : (*v ? '1' : '0');
  }
  return result;
}

// The separator is written only once something is already in the result, so there is no leading or
// trailing comma: x1 and x0 give "x1, x0", and an empty list gives an empty string.
std::string join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// --- ranges: the minimized terms are interval membership ---

TEST(ParserTables, MinimizedRangeIsIntervalMembership) {
  // The fixed seed makes every run draw the same sequence, so a failing round can be repeated.
  std::mt19937 random(20261213);
  for (int round = 0; round < 400; ++round) {
    // One to eight inputs keep the table at 256 rows or fewer, small enough to evaluate completely
    // in each round.
    const int n = 1 + static_cast<int>(random() % 8);
    const std::uint32_t top = (1u << n) - 1;
    // The two bounds are drawn independently, so lo may be above hi; reversed ranges are part of
    // what is tested.
    std::uint32_t lo = random() % (top + 1);
    std::uint32_t hi = random() % (top + 1);
    // Both orders of the full interval are skipped. For n = 1 that leaves only 0..0 and 1..1.
    if ((lo == 0 && hi == top) || (hi == 0 && lo == top)) continue;  // always true: error 23
    const bool indexed = (round % 2) == 1;
    // Every fifth round uses level 0. As odd rounds use indexed names, both naming styles meet
    // both levels: round 0 is positional at level 0, round 5 is indexed at level 0.
    const int min_level = (round % 5) == 0 ? 0 : 1;
    // Positional names ("v" + letter), or indexed names x0.. in a shuffled order.
    std::vector<std::string> msb_first;  // the inputs of the truth table, bit n-1 first
    std::vector<std::string> written;
    for (int i = 0; i < n; ++i) {
      msb_first.push_back(indexed ? numbered("x", n - 1 - i) : std::string("v") + char('a' + i));
    }
    written = msb_first;
    // Only indexed names may be shuffled, since their index decides the bit they stand for.
    // Positional names take their bit from their place in the list, so reordering them would
    // change the meaning. The truth table still uses msb_first.
    if (indexed) std::shuffle(written.begin(), written.end(), random);
    // The source is built before the bounds are swapped below, so the parser sees a reversed range
    // just as it was drawn.
    const std::string source = common::format("y = [%s]:['h'%x..'h'%x];", join(written).c_str(), lo, hi);
    SCOPED_TRACE(source + " m" + std::to_string(min_level));
    Parse p(source, ActorOptions{.min_level = min_level});
    ASSERT_TRUE(p.completed);
    EXPECT_TRUE(p.codes().empty()) << p.console();
    // The expectation is the same interval whichever way the bounds were written, so they are put
    // in order here.
    if (lo > hi) std::swap(lo, hi);
    std::string expected;
    // For n = 3, lo = 2 and hi = 5 the expected string is 00111100.
    for (std::uint32_t x = 0; x <= top; ++x) expected += x >= lo && x <= hi ? '1' : '0';
    // Comparing truth tables rather than tokens accepts any set of terms that covers exactly the
    // interval.
    EXPECT_EQ(truth_table(p, "y", msb_first), expected) << plain_tokens_text(p.table, p.find("y")->equation);
  }
}

// Pins the exact terms, where the random test checks only their meaning. For 2..5 over three bits,
// 010 and 011 merge into !a2 & a1, while 100 and 101 merge into a2 & !a1. The reversed 7..4 must
// give the same text as 4..7.
TEST(ParserTables, RangesAreMinimized) {
  struct Case {
    const char* source;
    const char* tokens;
  };
  const std::vector<Case> cases = {
      {"y = [a2, a1, a0]:['h'0..3];", "( ( !a2 ) )"},
      {"y = [a2, a1, a0]:['h'4..7];", "( ( a2 ) )"},
      {"y = [a2, a1, a0]:['h'7..4];", "( ( a2 ) )"},
      {"y = [a2, a1, a0]:['h'2..5];", "( ( !a2 & a1 # a2 & !a1 ) )"},
      {"y = [a1, a0]:['h'1..1];", "( ( !a1 & a0 ) )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    EXPECT_TRUE(p.codes().empty()) << p.console();
    ASSERT_NE(p.find("y"), nullptr);
    EXPECT_EQ(plain_tokens_text(p.table, p.find("y")->equation), c.tokens);
  }
}

// --- match and reduction ---

TEST(ParserTables, MatchAndReductionOperands) {
  struct Case {
    const char* source;
    const char* tokens;
  };
  // A 1 bit keeps the variable, a 0 bit negates it and an X drops it. In [a0, a1]:'b'10 the bits
  // go by index, so a1 gets the 1 although it is written second, and the operand keeps the written
  // order.
  const std::vector<Case> cases = {
      {"y = [a1, a0]:'b'10;", "( a1 & !a0 )"},
      {"y = [a1, a0]:'b'1X;", "( a1 )"},
      {"y = [a, b, c]:'h'5;", "( a & !b & c )"},
      {"y = [a0, a1]:'b'10;", "( !a0 & a1 )"},
      {"y = [a1, a0]:['b'00, 'b'11];", "( !a1 & !a0 # a1 & a0 )"},
      {"y = [a1.d, !a0]:'b'11;", "( a1 & !a0 )"},
      {"y = [a, b, c]:&;", "a & b & c"},
      {"y = [a, b]:#;", "a # b"},
      {"y = [a, !b, c]:$;", "a $ !b $ c"},
      {"y = x & [a, b]:# & z;", "x & a # b & z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    EXPECT_TRUE(p.completed);
    EXPECT_TRUE(p.codes().empty()) << p.console();
    ASSERT_NE(p.find("y"), nullptr);
    EXPECT_EQ(plain_tokens_text(p.table, p.find("y")->equation), c.tokens);
  }
  // The expected text of the a1.d case above shows no extension, so this parse looks in the symbol
  // table for a1 with extension d instead.
  Parse ext("y = [a1.d, a0]:'b'10;");
  ASSERT_GE(ext.table.find("a1", "d"), 0) << "the extension stays with its variable";
}

// --- TABLE ---

TEST(ParserTables, TableRowsBecomeEquations) {
  struct Case {
    const char* source;
    const char* output;
    std::vector<std::string> inputs;
    const char* truth;
  };
  // Inputs that no row lists give 0. In the table 0 => 1, 1 => 2, 2 => 3 the outputs for inputs 0
  // to 3 are 01, 10, 11 and 00, so o1 reads 0110 and o0 reads 1010. The list [1..2, 6] sets
  // exactly positions 1, 2 and 6.
  const std::vector<Case> cases = {
      {"TABLE [i1, i0] => [o] { 'b'00 => 'b'1; 'b'11 => 'b'1; 'b'01 => 'b'0; }", "o", {"i1", "i0"}, "1001"},
      {"TABLE [i1, i0] => [o1, o0] { 0 => 1; 1 => 2; 2 => 3; }", "o1", {"i1", "i0"}, "0110"},
      {"TABLE [i1, i0] => [o1, o0] { 0 => 1; 1 => 2; 2 => 3; }", "o0", {"i1", "i0"}, "1010"},
      {"TABLE [a, b, c] => y { 'b'1XX => 1; 'b'001 => 1; }", "y", {"a", "b", "c"}, "01001111"},
      {"TABLE [a, b, c] => y { [1..2, 6] => 1; }", "y", {"a", "b", "c"}, "01100010"},
      {"TABLE [a, b] => y { 0 => 1; } z = y;", "y", {"a", "b"}, "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    EXPECT_TRUE(p.completed);
    EXPECT_TRUE(p.codes().empty()) << p.console();
    EXPECT_EQ(truth_table(p, c.output, c.inputs), c.truth)
        << plain_tokens_text(p.table, p.find(c.output)->equation);
  }
  // Pins how rows are joined: each row is put in parentheses and added with "#" to what came
  // before. The row whose output is 0 still appears, as ( 0 ).
  Parse p("TABLE [i1, i0] => [o] { 'b'00 => 'b'1; 'b'11 => 'b'1; 'b'01 => 'b'0; }");
  EXPECT_EQ(plain_tokens_text(p.table, p.find("o")->equation),
            "( ( 1 & ( !i1 & !i0 ) ) # ( 1 & ( i1 & i0 ) ) ) # ( 0 )");
  // A table ends at its brace without a semicolon, so the next statement must start cleanly right
  // after it.
  Parse after("TABLE [a] => y { 1 => 1; } z = b;");
  ASSERT_NE(after.find("z"), nullptr);
  EXPECT_EQ(plain_tokens_text(after.table, after.find("z")->equation), "b") << "the statement after a table";
}

// --- messages ---

TEST(ParserTables, Messages) {
  struct Case {
    const char* source;
    std::vector<int> codes;
    const char* line;    // the printed message line
    const char* tokens;  // y's equation, or nullptr
  };
  // Index 32 is already too large, while a31 gets past that check and its case fails on the range
  // arguments instead. An operand with a bad index becomes the constant 0, and the rest of the
  // equation stays, as in "0 & b".
  const std::vector<Case> cases = {
      {"y = [a1, b]:'b'10;", {kMixedIndexedVariables}, "[0019da]", "( a1 & !b )"},
      {"y = [a32, a0]:'b'10;", {kIndexTooLarge}, "[0020da] ", "0"},
      {"y = [a40]:1 & b;", {kIndexTooLarge}, "[0020da] ", "0 & b"},
      {"y = [a40, a0]:['h'0..1];", {kIndexTooLarge}, "[0020da] ", "0"},
      {"y = [a1, a0]:'b'XX;", {kRangeAllDontCare}, "[0042da] ", "( 0 )"},
      {"y = [a1, a0]:['h'0..3];",
       {kInvalidRangeArguments},
       "[0023da] invalid range arguments:  always true (in range)",
       nullptr},
      {"y = [a31, a0]:['h'1..'h'fffffff0];", {kInvalidRangeArguments}, "[0023da] ", nullptr},
      {"TABLE [a] => [y] { 1 => [1, 0]; }", {kInvalidTable}, "[0026da] ", nullptr},
      {"TABLE [a] => [y] { 1 => [0..1]; 0 => 1; }", {kInvalidTable}, "[0026da] ", "1 & ( !a )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    EXPECT_TRUE(p.completed) << "no internal error";
    EXPECT_FALSE(p.fatal_code.has_value());
    EXPECT_EQ(p.codes(), c.codes) << p.console();
    // The leading newline ties the text to the start of a printed line. The end is left open, so
    // most rows give only the message number.
    EXPECT_NE(p.console().find(std::string("\n") + c.line), std::string::npos) << p.console();
    // Rows with nullptr make no claim about y, not even that the symbol exists.
    if (c.tokens != nullptr) {
      ASSERT_NE(p.find("y"), nullptr);
      EXPECT_EQ(plain_tokens_text(p.table, p.find("y")->equation), c.tokens);
    }
  }
}

// Only completion is required here. Which messages come out and what the equations hold is left
// open, so these cases don't pin the recovery strategy.
TEST(ParserTables, BadInputEndsInMessagesNotInternalErrors) {
  const std::vector<const char*> sources = {
      "y = [a, b]:;",
      "y = [a, b]: ;",
      "y = a:",
      "y = [a, b]:[;",
      "TABLE [a] => [y] { 1 => ; }",
      "TABLE [a] => [y] { 1 => 1 }",
      "TABLE [a] => [y] { 1 => 1;",
      "TABLE [a] => { 1 => 1; }",
      "TABLE [a] => [y] { 1 => 1; } TABLE",
      "y = [a1, a0]:'b'1X & [a, b]:& # [c]:$;",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    Parse p(source);
    EXPECT_TRUE(p.completed) << p.console();
  }
}

}  // namespace parser_actors_tables_test
}  // namespace drom::parser
