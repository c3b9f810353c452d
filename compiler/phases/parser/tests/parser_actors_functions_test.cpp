// Comparison vectors and user functions read from source text: the equations they give,
// their messages, and the limit on function expansion.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compiler/phases/parser/lexer.hpp"
#include "compiler/phases/parser/parser_actors.hpp"
#include "compiler/phases/parser/parser_token_source.hpp"
#include "compiler/phases/parser/tests/grammar_fakes.hpp"
#include "compiler/phases/parser/tests/equation_evaluator.hpp"
#include "compiler/phases/parser/tests/parse_harness.hpp"
#include "compiler/phases/parser/tests/parser_test_support.hpp"

namespace drom::parser {
namespace parser_actors_functions_test {

using testing::CapturedOutput;

using testing::Evaluator;
using testing::Parse;

// Renders tokens as one comparable string, with single spaces between words. Symbol tokens are
// looked up in the table by index, so their printed name comes from the symbol and not from the
// token's text.
std::string tokens_text(const SymbolTable& table, const TokenList& tokens) {
  std::string joined;
  for (const Token& t : tokens) {
    // An extension is glued to the word before it without a space, so a followed by an oe
    // extension token reads "a.oe".
    if (t.code == kExtension) {
      joined += "." + t.text;
      continue;
    }
    std::string word = (t.flags & kTokenNegated) != 0 ? "!" : "";
    if ((t.flags & kTokenSymbol) != 0) {
      const Symbol& s = table.symbol(t.symbol);
      word += s.ext.empty() ? s.name : s.name + "." + s.ext;
    } else {
      word += t.text;
    }
    joined += (joined.empty() ? "" : " ") + word;
  }
  return joined;
}

std::string equation_of(const Parse& p, std::string_view name, std::string_view ext = {}) {
  const Symbol* s = p.find(name, ext);
  if (s == nullptr) return "<no symbol>";
  if (!s->has_equation) return "<none>";
  return tokens_text(p.table, s->equation);
}

// Whether the equation of `name.ext` equals `expected` for every value of `inputs`.
void expect_function(const Parse& p, std::string_view name, std::string_view ext,
                     const std::vector<std::string>& inputs,
                     const std::function<bool(const std::map<std::string, bool>&)>& expected) {
  const Symbol* s = p.find(name, ext);
  ASSERT_NE(s, nullptr);
  // Bit i of v is the value of inputs[i], so the first input is the lowest bit. With inputs a, b,
  // c, d a failure at "inputs 5" means a and c are true, b and d false.
  for (unsigned v = 0; v < (1u << inputs.size()); ++v) {
    std::map<std::string, bool> values;
    for (std::size_t i = 0; i < inputs.size(); ++i) values[inputs[i]] = ((v >> i) & 1u) != 0;
    const std::optional<bool> got = Evaluator(p.table, s->equation, values).run();
    // An equation the evaluator cannot work out ends the check here, before the empty result is
    // dereferenced.
    ASSERT_TRUE(got.has_value()) << tokens_text(p.table, s->equation);
    EXPECT_EQ(*got, expected(values)) << "inputs " << v << ": " << tokens_text(p.table, s->equation);
  }
}

// --- comparisons ---

struct ComparisonCase {
  const char* source;
  const char* equation;  // of y.cmp
  // Lists names to vary, including ones the equation should no longer mention, such as a0 under an
  // X.
  std::vector<std::string> inputs;
  std::function<bool(const std::map<std::string, bool>&)> meaning;
};

TEST(ParserComparisons, CmpVariablesGetTheEqualityOfTheVectors) {
  using V = std::map<std::string, bool>;
  // Each pair of elements becomes !( right $ left ), the negated exclusive-or, and the pairs are
  // joined with &. A constant is spread over the vector from its top bit: 'h'5 against [a2, a1,
  // a0] gives 1, 0, 1. An X position yields no term, and if nothing is left the result is ( 1 ).
  // The comparison binds tighter than & and #, so its parentheses keep it whole beside e.
  const std::vector<ComparisonCase> cases = {
      {"y.cmp = [a, b] == [c, d];",
       "( !( c $ a ) & !( d $ b ) )",
       {"a", "b", "c", "d"},
       [](const V& v) { return v.at("a") == v.at("c") && v.at("b") == v.at("d"); }},
      {"y.cmp = [a1, a0] == 'b'10;",
       "( !( 1 $ a1 ) & !( 0 $ a0 ) )",
       {"a1", "a0"},
       [](const V& v) { return v.at("a1") && !v.at("a0"); }},
      {"y.cmp = [a2, a1, a0] == 'h'5;",
       "( !( 1 $ a2 ) & !( 0 $ a1 ) & !( 1 $ a0 ) )",
       {"a2", "a1", "a0"},
       [](const V& v) { return v.at("a2") && !v.at("a1") && v.at("a0"); }},
      {"y.cmp = [a1, a0] == 'b'1X;", "( !( 1 $ a1 ) )", {"a1", "a0"}, [](const V& v) { return v.at("a1"); }},
      {"y.cmp = [a1, a0] == 'b'XX;", "( 1 )", {"a1", "a0"}, [](const V&) { return true; }},
      {"y.cmp = [a, b] == [c, 'b'1];",
       "( !( c $ a ) & !( 1 $ b ) )",
       {"a", "b", "c"},
       [](const V& v) { return v.at("a") == v.at("c") && v.at("b"); }},
      {"y.cmp = [a, !b] == [c, d];",
       "( !( c $ a ) & !( d $ !b ) )",
       {"a", "b", "c", "d"},
       [](const V& v) { return v.at("a") == v.at("c") && !v.at("b") == v.at("d"); }},
      {"y.cmp = e & [a, b] == [c, d];",
       "e & ( !( c $ a ) & !( d $ b ) )",
       {"a", "b", "c", "d", "e"},
       [](const V& v) { return v.at("e") && v.at("a") == v.at("c") && v.at("b") == v.at("d"); }},
      {"y.cmp = [a, b] == [c, d] # e;",
       "( !( c $ a ) & !( d $ b ) ) # e",
       {"a", "b", "c", "d", "e"},
       [](const V& v) { return v.at("e") || (v.at("a") == v.at("c") && v.at("b") == v.at("d")); }},
      // Every comparison of the equation is rewritten, not only the first.
      {"y.cmp = [a, b] == [c, d] & e == 'b'0;",
       "( !( c $ a ) & !( d $ b ) ) & ( !( 0 $ e ) )",
       {"a", "b", "c", "d", "e"},
       [](const V& v) { return !v.at("e") && v.at("a") == v.at("c") && v.at("b") == v.at("d"); }},
      {"y.cmp = ( a == b ) # ( [c, d] == 'b'11 );",
       "( ( !( b $ a ) ) ) # ( ( !( 1 $ c ) & !( 1 $ d ) ) )",
       {"a", "b", "c", "d"},
       [](const V& v) { return v.at("a") == v.at("b") || (v.at("c") && v.at("d")); }},
  };
  for (const ComparisonCase& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    EXPECT_TRUE(p.completed);
    EXPECT_EQ(p.codes(), std::vector<int>{});
    // The text pins the exact token form, and the evaluation after it proves that this form means
    // equality. A deliberate change of form needs only the text updated.
    EXPECT_EQ(equation_of(p, "y", "cmp"), c.equation);
    expect_function(p, "y", "cmp", c.inputs, c.meaning);
  }
}

TEST(ParserComparisons, VectorsOfDifferentSizesEndThePhase) {
  // Both directions of mismatch are tried, the shorter vector on the left and on the right, and
  // with more of the equation following.
  for (const char* source : {"y.cmp = [a, b] == [c];", "y.cmp = [a] == [c, d];", "y.cmp = [a, b] == [c, d, e] # f;",
                             // The second "==" has the first one's result on its left, no vector.
                             "y.cmp = [a, b] == [c, d] == [a, b];", "y.cmp = a == b == c;"}) {
    SCOPED_TRACE(source);
    Parse p(source);
    // Parse stores the code of a caught FatalError here, so a value means the run was cut short
    // and not merely that a message was printed.
    EXPECT_EQ(p.fatal_code, std::optional<int>(kComparisonSizeMismatch));
    EXPECT_NE(p.console().find("vector size mismatch in comparison vector"), std::string::npos)
        << p.console();
  }
}

// The symbol y.eq is created but gets no equation, and the statement after it is read normally.
TEST(ParserComparisons, OtherExtensionsKeepNoEquation) {
  Parse p("y.eq = [a, b] == [c, d]; z = a;");
  EXPECT_TRUE(p.completed);
  EXPECT_EQ(equation_of(p, "y", "eq"), "<none>");
  EXPECT_EQ(equation_of(p, "z"), "a");
}

// A "==" left in an equation is found by a later statement whose first left-hand symbol
// holds it, however long that equation has grown (a TABLE's chain, a function body); an
// equation that never received a "==" is left alone. A comparison with two left-hand
// symbols is refused at once (error 12) and a chained one stops the run (47), so neither
// leaves a "==" behind for a later statement.
TEST(ParserComparisons, ALeftOverCompareIsFoundByALaterStatement) {
  struct Equation {
    const char* name;
    const char* ext;
    const char* tokens;
  };
  struct Case {
    const char* source;
    std::vector<Equation> equations;
    // The entire printed output, so an empty string demands that nothing at all is printed.
    std::string console;
  };
  const std::string warning = "Warning: Different size of vectors to be compared: ";
  // Builds the echo of the line, the caret and error 12. The column includes the four characters
  // of "  1:": in plain_line the second "=" of "==" has index 17, which gives 4 + 17 = 21.
  const auto two_left = [](const char* line, int column) {
    return std::string("  1:") + line + "\n" + std::string(static_cast<std::size_t>(column), ' ') +
           "^\n[0012da] vector size mismatch:  lhs size = 2, rhs size = 1\n";
  };
  const char* const cmp_line = "[x, y.cmp] = [a, b] == [c, d]; APPEND y.cmp = e;";
  const char* const plain_line = "[x, y] = [a, b] == [c, d]; APPEND y = e;";
  const char* const chain_line = "[x, y] = [a, b] == [c, d]; APPEND [z, y] = [e, f]; APPEND y = g;";
  // After a refused two-variable comparison nothing was stored, so APPEND starts fresh and y is
  // just e, not an OR of two parts. In the chained case the first comparison is already rewritten
  // when the run stops, and the APPEND behind it has no effect. The TABLE and FUNCTION rows lose
  // the whole equation, not only the comparison. The last row has no "==", so APPEND simply ORs e
  // to the stored body.
  const std::vector<Case> cases = {
      {cmp_line, {{"x", "", "<none>"}, {"y", "cmp", "e"}}, two_left(cmp_line, 25)},
      {plain_line, {{"x", "", "<none>"}, {"y", "", "e"}}, two_left(plain_line, 21)},
      {chain_line, {{"y", "", "( f ) # ( g )"}, {"z", "", "e"}}, two_left(chain_line, 21)},
      {"y.cmp = [a, b] == [c, d] == [e, f]; APPEND y.cmp = g;",
       {{"y", "cmp", "( !( c $ a ) & !( d $ b ) ) == e f"}},
       "[0047da] vector size mismatch in comparison vector: y\n"},
      {"TABLE [i1, i0] => [o] { 0 => 1; 3 => 1; } APPEND o = [a, b] == [c, d];",
       {{"o", "", "<none>"}},
       warning + "o.\n"},
      {"FUNCTION f(x) { f = [x, b] == [c, d]; } APPEND f = e;", {{"f", "", "<none>"}}, warning + "f.\n"},
      {"FUNCTION f(x) { f = x; } APPEND f = e;", {{"f", "", "( .P0 = .P1 ; ) # ( e )"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    for (const Equation& e : c.equations) EXPECT_EQ(equation_of(p, e.name, e.ext), e.tokens) << e.name;
    EXPECT_EQ(p.console(), c.console);
  }
}

// --- user functions ---

TEST(ParserFunctions, DefinitionKeepsTheBodyWithParameterMarkers) {
  Parse p("FUNCTION and2(x, y) { and2 = x & y.oe; w = { x } ; }");
  EXPECT_TRUE(p.completed);
  EXPECT_EQ(p.codes(), std::vector<int>{});
  const Symbol* f = p.find("and2");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->type, kUserFunction);
  EXPECT_NE(f->flags & kLhsv, 0);
  // The function's own name becomes .P0 and the parameters .P1 and .P2 in order of declaration. w
  // is not a parameter and keeps its name. In a stored body "." and oe are still two separate
  // tokens, hence the spaces.
  EXPECT_EQ(tokens_text(p.table, f->equation), ".P0 = .P1 & .P2 . oe ; w = { .P1 } ;");
}

struct CallCase {
  const char* source;
  std::map<std::string, std::string> equations;  // "name" or "name.ext" -> tokens
};

TEST(ParserFunctions, CallsStandForTheirExpandedResult) {
  const std::string and2 = "FUNCTION and2(x, y) { and2 = x & y; } ";
  // An expansion creates a symbol named .N.function, with N counting from 0 within one parse, and
  // the call is replaced by that symbol. Arguments are expanded before the call that takes them:
  // in and2(and2(a, b), c) the inner call is .0.and2 and the outer one .1.and2. The stored result
  // is the body ORed with 0. A call written as a statement of its own is expanded as well.
  const std::vector<CallCase> cases = {
      {"z = and2(a, b);", {{"z", ".0.and2"}, {".0.and2", "( a & b ) # ( 0 )"}}},
      {"z = c # and2(a, !b);", {{"z", "c # .0.and2"}, {".0.and2", "( a & !b ) # ( 0 )"}}},
      {"z = and2(a.oe, 'h'5);", {{"z", ".0.and2"}, {".0.and2", "( a.oe & 1 ) # ( 0 )"}}},
      {"z = and2(and2(a, b), c);",
       {{"z", ".1.and2"}, {".0.and2", "( a & b ) # ( 0 )"}, {".1.and2", "( .0.and2 & c ) # ( 0 )"}}},
      {"z = and2(a, b) & and2(c, d);",
       {{"z", ".0.and2 & .1.and2"}, {".0.and2", "( a & b ) # ( 0 )"}, {".1.and2", "( c & d ) # ( 0 )"}}},
      {"and2(a, b);", {{".0.and2", "( a & b ) # ( 0 )"}}},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(and2 + c.source);
    EXPECT_TRUE(p.completed);
    EXPECT_EQ(p.codes(), std::vector<int>{});
    for (const auto& [full, tokens] : c.equations) {
      // The search starts at 1 so that the leading dot of a generated name is not taken for the
      // start of an extension.
      const std::size_t dot = full.find('.', 1);
      // A key with a leading dot, such as ".0.and2", is a complete symbol name with no extension;
      // other keys are split at their dot.
      const std::string name = full.rfind(".", 0) == 0 ? full : full.substr(0, dot);
      const std::string ext = full.rfind(".", 0) == 0 || dot == std::string::npos ? "" : full.substr(dot + 1);
      EXPECT_EQ(equation_of(p, name, ext), tokens) << full;
    }
  }
}

TEST(ParserFunctions, ExpandedCallComputesTheBody) {
  Parse p("FUNCTION mux(s, a, b) { mux = s & a # !s & b; } z = mux(c, d, e) $ f;");
  EXPECT_TRUE(p.completed);
  using V = std::map<std::string, bool>;
  // The inputs are the arguments c, d and e, because the parameters s, a and b were replaced
  // during expansion. f stands outside the call, so it belongs to z and not to .0.mux.
  expect_function(p, ".0.mux", "", {"c", "d", "e"},
                  [](const V& v) { return v.at("c") ? v.at("d") : v.at("e"); });
}

struct MessageCase {
  const char* source;
  std::vector<int> codes;
};

TEST(ParserFunctions, BadDefinitionsAndCallsAreReported) {
  const std::string and2 = "FUNCTION and2(x, y) { and2 = x & y; } ";
  // Wrong argument counts are reported in both directions. Calling q shows that a name with an
  // ordinary equation does not count as a function, and the second and2 definition that a function
  // name cannot be defined again.
  const std::vector<MessageCase> cases = {
      {"z = and2(a);", {kFunctionArgumentCount}},
      {"z = and2(a, b, c);", {kFunctionArgumentCount}},
      {"z = or2(a, b) # c;", {kUndefinedFunction}},
      {"z = c & x.y(a);", {kMissingSymbol}},
      {"FUNCTION and2(p) { and2 = p; }", {kAlreadyDeclared}},
      {"q = a; z = q(a) # b;", {kUndefinedFunction}},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(and2 + c.source);
    EXPECT_TRUE(p.completed || p.fatal_code.has_value());
    // Together with the check above this requires a completed run: these errors are reported and
    // parsing goes on.
    EXPECT_FALSE(p.fatal_code.has_value()) << p.console();
    EXPECT_EQ(p.codes(), c.codes) << p.console();
  }
}

TEST(ParserFunctions, UndefinedCallContributesNothing) {
  Parse p("z = or2(a, b) # c;");
  EXPECT_EQ(p.codes(), std::vector<int>{kUndefinedFunction});
  // Only the call's tokens vanish; the operator after it stays, so the equation starts with "#".
  EXPECT_EQ(equation_of(p, "z"), "# c");
}

TEST(ParserFunctions, MutualRecursionStopsAtTheDepthLimit) {
  Parse p("FUNCTION f(x) { f = g(x); } FUNCTION g(x) { g = f(x); } z = f(a);");
  EXPECT_EQ(p.codes(), std::vector<int>{kFunctionTooDeep}) << p.console();
  // Calls alternate f, g, f, ...; the 64th expansion is the last one made.
  EXPECT_NE(p.find(".63.g"), nullptr);
  // Numbering starts at 0 with f, so even numbers belong to f and odd ones to g. The refused 65th
  // call would have been .64.f.
  EXPECT_EQ(p.find(".64.f"), nullptr);
  // A result holds the symbol of the inner call, not a copy of its equation, so nesting does not
  // lengthen the text.
  EXPECT_EQ(equation_of(p, ".0.f"), "( .1.g ) # ( 0 )");
}

TEST(ParserFunctions, RecursiveFunctionsStopAtTheExpansionLimit) {
  // A depth limit alone is not enough: with two calls in each body, 64 levels would allow about
  // 2^64 expansions. A limit on the total is therefore needed as well.
  const std::vector<const char*> sources = {
      // f and g call each other without end.
      "FUNCTION f(x) { f = g(x); } FUNCTION g(x) { g = f(x); } z = f(a);",
      // Each expansion calls twice: the total, not the depth, is reached first.
      "FUNCTION f(x) { f = g(x) & g(x); } FUNCTION g(x) { g = f(x) # f(x); } z = f(a);",
      // The result is assigned to an ordinary variable, so the depth is not seen.
      "FUNCTION f(x) { APPEND t = g(x); f = t; } FUNCTION g(x) { g = f(x); } z = f(a);",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    Parse p(source);
    // Stopping because of too many errors is an accepted ending here; another fatal code is not.
    EXPECT_FALSE(p.fatal_code.has_value() && *p.fatal_code != kTooManyErrors) << p.console();
    const std::vector<int> codes = p.codes();
    EXPECT_FALSE(codes.empty());
    // The limit must be reported once, even though many pending calls may meet it while the
    // expansion unwinds.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kFunctionTooDeep), 1) << p.console();
  }
}

}  // namespace parser_actors_functions_test
}  // namespace drom::parser
