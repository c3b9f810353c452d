// Declarations and equations read from source text: the lexer, the grammar and the
// declaration actors together fill the symbol table and the equations.
#include "compiler/phases/parser/parser_actors.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "compiler/phases/parser/lexer.hpp"
#include "compiler/phases/parser/parser_token_source.hpp"
#include "compiler/phases/parser/tests/grammar_fakes.hpp"
#include "compiler/phases/parser/tests/parse_harness.hpp"
#include "compiler/phases/parser/tests/parser_test_support.hpp"

namespace drom::parser {
namespace parser_actors_test {

using testing::CapturedOutput;

using testing::FakeDevices;
using testing::Parse;

// A token list as text: references and names with "!" and ".ext", numbers, operators.
std::string tokens_text(const SymbolTable& table, const TokenList& tokens) {
  std::vector<std::string> words;
  for (const Token& t : tokens) {
    // An extension token is glued to the word before it, so b followed by d reads "b.d". At the
    // start of the list there is no such word, and the token is written as a word of its own.
    if (t.code == kExtension && !words.empty()) {
      words.back() += "." + t.text;
      continue;
    }
    // The mark joins its word without a space, which is why a negated parenthesis reads "!(" in
    // the expected texts.
    std::string word = (t.flags & kTokenNegated) != 0 ? "!" : "";
    if ((t.flags & kTokenSymbol) != 0) {
      // A symbol token holds a reference into the table, so the name and extension come from the
      // symbol itself. Reading it through the wrong table would give other names.
      const Symbol& s = table.symbol(t.symbol);
      word += s.ext.empty() ? s.name : s.name + "." + s.ext;
    } else {
      word += t.text;
    }
    words.push_back(word);
  }
  std::string joined;
  // Words are separated by single spaces, and the expected texts below must be spaced the same
  // way: "( a $ b )", not "(a $ b)".
  for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
  return joined;
}

std::string equation_of(const Parse& p, std::string_view name, std::string_view ext = {}) {
  const Symbol* s = p.find(name, ext);
  // The marker texts keep three outcomes apart: no such symbol, a symbol that was not assigned,
  // and an assigned equation. An empty string therefore means has_equation is set but the token
  // list is empty.
  if (s == nullptr) return "<no symbol>";
  if (!s->has_equation) return "<none>";
  return tokens_text(p.table, s->equation);
}

// --- declarations ---

struct SymbolRow {
  // Rows write the type as a constant or as its number: PIN variables appear as kPinVariable or 2,
  // nodes as kNodeVariable or 9.
  const char* name;
  const char* ext;
  int pin;
  int type;
  int flags;
};

// The symbol list may be partial: a name left out of it is simply not checked, as with the plain a
// in the "a.d = b" case.
struct DeclarationCase {
  const char* source;
  std::vector<SymbolRow> symbols;
  std::vector<int> messages;  // codes queued, in order
};

TEST(ParserActors, PinNodeAndPinnodeDeclarations) {
  // Numbers are paired with variables in written order, so [6..3] counts down from 6. A base such
  // as 'h' inside a list affects the number after it: [1, 3..4, 'h' 10] gives 1, 3, 4 and 16. A
  // repeated declaration is an error, yet the later pin or node number is the one that stays. Here
  // NODE numbers start at 25.
  const std::vector<DeclarationCase> cases = {
      {"PIN 2 = a;", {{"a", "", 2, kPinVariable, 0}}, {}},
      {"PIN [2..4] = [a, !b, c];",
       {{"a", "", 2, kPinVariable, 0}, {"b", "", 3, kPinVariable, kDpol}, {"c", "", 4, kPinVariable, 0}},
       {}},
      {"PIN [6..3] = [a, b, c, d];",
       {{"a", "", 6, 2, 0}, {"b", "", 5, 2, 0}, {"c", "", 4, 2, 0}, {"d", "", 3, 2, 0}},
       {}},
      {"PIN 'd' [1, 3..4, 'h' 10] = [a, b, c, d];",
       {{"a", "", 1, 2, 0}, {"b", "", 3, 2, 0}, {"c", "", 4, 2, 0}, {"d", "", 16, 2, 0}},
       {}},
      {"PIN 10 = x; PIN 'h' 10 = y;", {{"x", "", 10, 2, 0}, {"y", "", 16, 2, 0}}, {}},
      // A pin number past 16 bits would name another pin: one error per statement.
      {"PIN 65538 = a;", {}, {kInvalidNumber}},
      {"PIN 'h'10002 = a;", {}, {kInvalidNumber}},
      {"PIN [65534..65537] = [a, b, c, d];", {}, {kInvalidNumber}},
      {"PINNODE 65536 = n;", {}, {kInvalidNumber}},
      {"PIN 65535 = a;", {{"a", "", 65535, 2, 0}}, {}},
      // A number past 32 bits is refused wherever it stands.
      {"PIN 'h'100000002 = a;", {}, {kNumberTooWide}},
      {"PIN 2 = a; MIN a = 4294967297;", {}, {kNumberTooWide}},
      {"PIN 2 = a; y = a.OE;", {{"a", "", 2, kPinVariable, 0}, {"a", "oe", 2, kPinExtension, kRhsv}}, {}},
      {"PIN 2 = !a; a.d = b;", {{"a", "d", 2, kPinExtension, kDpol | kLhsv}}, {}},
      // Fewer variables than numbers, and more: the size error; the rest keep their values.
      {"PIN [2..4] = [a, b];", {{"a", "", 2, 2, 0}, {"b", "", 3, 2, 0}}, {kVectorSizeMismatch}},
      {"PIN [2, 3] = [a, b, c];",
       {{"a", "", 2, 2, 0}, {"b", "", 3, 2, 0}, {"c", "", 0, kIntermediate, 0}},
       {kVectorSizeMismatch}},
      {"PIN 2 = a; PIN 3 = a;", {{"a", "", 3, 2, 0}}, {kAlreadyDeclared}},
      {"PINNODE 30 = n; PINNODE [31, 32] = [n1, n2];",
       {{"n", "", 30, kNodeVariable, 0}, {"n1", "", 31, 9, 0}, {"n2", "", 32, 9, 0}},
       {}},
      {"NODE [n1, !n2]; NODE m;",
       {{"n1", "", 25, kNodeVariable, 0},
        {"n2", "", 26, kNodeVariable, kDpol},
        {"m", "", 27, kNodeVariable, 0}},
       {}},
      {"PIN 1 = a; NODE a;", {{"a", "", 25, kNodeVariable, 0}}, {kAlreadyDeclared}},
      {"PIN [3..5] = q1..3;", {{"q1", "", 3, 2, 0}, {"q2", "", 4, 2, 0}, {"q3", "", 5, 2, 0}}, {}},
  };
  for (const DeclarationCase& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    EXPECT_TRUE(p.completed);
    std::vector<int> codes;
    for (const QueuedMessage& m : p.messages.queued()) codes.push_back(m.code);
    // An empty message list demands zero errors, so the valid declarations are checked for silence
    // as well.
    EXPECT_EQ(p.messages.error_count(), static_cast<int>(c.messages.size()));
    for (const SymbolRow& row : c.symbols) {
      SCOPED_TRACE(row.name + std::string(".") + row.ext);
      const Symbol* s = p.find(row.name, row.ext);
      // The assertion is fatal because the next lines dereference the symbol; a missing one ends
      // the whole test.
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->pin, row.pin);
      EXPECT_EQ(s->type, row.type);
      EXPECT_EQ(s->flags, row.flags);
    }
  }
}

TEST(ParserActors, NodesAreNumberedAfterTheDevicePinsAndLoadTheDevice) {
  // With 28 pins the nodes x and y become 29 and 30. The second group names no device, so the load
  // list gets "unknown" as its second entry. Device names are stored in lower case.
  Parse p("NAME first; DEVICE P22V10 big; NODE [x, y]; NAME second; NODE z;", {}, {.pin_count = 28});
  EXPECT_EQ(p.devices.loaded, (std::vector<std::string>{"p22v10", "unknown"}));
  // The first group's own name map is read here because y was declared before the second NAME
  // opened a new group.
  EXPECT_EQ(p.table.symbol(p.table.groups()[0].names.at("y").first).pin, 30);
  // The node counter runs over the whole parse, not per group.
  EXPECT_EQ(p.find("z")->pin, 31);
  EXPECT_EQ(p.actors->node_count(), 3);
}

TEST(ParserActors, DevicesOfKind8KeepPinsWithoutNumbers) {
  // Two variables share one number: a takes pin 2, and b is still declared as a pin but keeps 0.
  // No size error is given because the loaded device is of kind 8.
  Parse p("DEVICE x; PIN [2] = [a, b];", {}, {.pin_count = 10, .arch_kind = 8});
  EXPECT_TRUE(p.actors->na8());
  EXPECT_EQ(p.messages.error_count(), 0);
  EXPECT_EQ(p.find("b")->pin, 0);
  EXPECT_EQ(p.find("b")->type, kPinVariable);
  // The same list without DEVICE is an ordinary size mismatch, even though the fake would report
  // kind 8 if it were loaded. The order of DEVICE and PIN therefore matters.
  Parse q("PIN [2] = [a, b];", {}, {.pin_count = 10, .arch_kind = 8});
  EXPECT_FALSE(q.actors->na8()) << "no device was loaded yet";
  EXPECT_EQ(q.messages.error_count(), 1);
}

TEST(ParserActors, FieldsAndGroupsHoldTheirMembersAndExpand) {
  // f appears in e and is replaced by its members, so e holds three elements and fills w2 to w0.
  // Negating or extending a field works on each member: !f turns x1 into !x1 and !x0 into x0, and
  // f.oe adds oe to both while keeping the negation of x0.
  Parse p(
      "FIELD f = [x1, !x0]; GRP g = [a, b.d]; FLD e = [f, c];\n"
      "[y1, y0] = !f; [z1, z0] = f.oe; [w2, w1, w0] = e; FIELD f = c;");
  EXPECT_EQ(p.find("f")->type, kFieldVariable);
  EXPECT_EQ(p.find("g")->type, kGroupVariable);
  EXPECT_EQ(tokens_text(p.table, p.find("g")->equation), "a b.d");
  EXPECT_EQ(tokens_text(p.table, p.find("e")->equation), "x1 !x0 c");
  EXPECT_EQ(equation_of(p, "y1"), "!x1");
  EXPECT_EQ(equation_of(p, "y0"), "x0");
  EXPECT_EQ(equation_of(p, "z1"), "x1.oe");
  EXPECT_EQ(equation_of(p, "z0"), "!x0.oe");
  EXPECT_EQ(equation_of(p, "w0"), "c");
  ASSERT_EQ(p.messages.error_count(), 1);
  EXPECT_NE(p.console().find("[0014da] variable already declared:  f\n"), std::string::npos);
  // The second declaration is reported; its list still becomes the members.
  EXPECT_EQ(tokens_text(p.table, p.find("f")->equation), "c");
}

TEST(ParserActors, DeviceNamedOnTheCommandLineDecidesThePinListsBeforeDevice) {
  // The preprocessor writes "PIN [0..0] = [a,b,c];" for a virtual pin list; without a
  // DEVICE item the device given on the command line must already apply.
  Parse p("PIN [0..0] = [a, b, c]; PIN 0 = y; y = a & b;", {.device_option = "virtual", .min_level = 1},
          {.pin_count = 0, .arch_kind = 9, .cells = {}});
  // Three variables stand against the single number 0, which for an ordinary device would be a
  // size error. No error shows that the command-line device was applied before the first PIN.
  EXPECT_EQ(p.messages.error_count(), 0) << p.console();
  ASSERT_NE(p.find("c"), nullptr);
  EXPECT_TRUE(p.find("y")->has_equation);
}

TEST(ParserActors, GroupsNamedInAGroupStandForTheirMembers) {
  // g is flattened when h is declared, so h holds a, b and c and not a reference to g. The
  // negation in k then reaches each of the three members.
  Parse p("PIN [2, 3, 4] = [a, b, c]; GROUP g = [a, b]; GROUP h = [g, c]; GRP k = [!h];");
  EXPECT_EQ(p.messages.error_count(), 0) << p.console();
  EXPECT_EQ(tokens_text(p.table, p.find("h")->equation), "a b c");
  EXPECT_EQ(tokens_text(p.table, p.find("k")->equation), "!a !b !c");
}

// --- levels ---

TEST(ParserActors, MinDemorganAndRegisterSelectLevels) {
  Parse p(
      "MIN [a, b.d] = 3; MIN a = 'h' X4; DEMORGAN y = 2; REGISTER_SELECT q = 5;\n"
      "MIN c = 5; DEMORGAN c = 3; REGISTER_SELECT c = 6; MIN d = 0;");
  // Two MIN statements set a: level 3, then 'h' X4, where the X digit counts as 0 and gives 4. The
  // stored bits are 3 | 4 = 7, so a later level does not replace an earlier one.
  EXPECT_EQ(p.find("a")->flags, 3 | 4 | kMinlSet) << "levels are OR-ed in";
  EXPECT_EQ(p.find("b", "d")->flags, 3 | kMinlSet);
  // Level 0 leaves only kMinlSet, which tells an explicit 0 apart from a symbol that was given no
  // level.
  EXPECT_EQ(p.find("d")->flags, kMinlSet);
  EXPECT_EQ(p.find("y")->demorg, 2 | kDemorgGiven);
  EXPECT_EQ(p.find("q")->ff, 5);
  // All three levels given for c are one past the highest accepted: 5 for MIN, 3 for DEMORGAN and
  // 6 for REGISTER_SELECT. Each is an error and leaves its field untouched, without even a "given"
  // bit.
  const Symbol* c = p.find("c");
  EXPECT_EQ(c->flags, 0);
  EXPECT_EQ(c->demorg, 0);
  EXPECT_EQ(c->ff, 0);
  // The refused level 5 must not raise the maximum, so the accepted 4 stays the highest.
  EXPECT_EQ(p.actors->highest_min_level(), 4);
  EXPECT_EQ(p.messages.error_count(), 3);

  // The level from the options is the starting point: MIN a = 2 does not lower the 3 given there.
  Parse low("MIN a = 2;", {.device_option = "&", .min_level = 3});
  EXPECT_EQ(low.actors->highest_min_level(), 3);
}

// --- equations ---

struct EquationCase {
  const char* source;
  // A key is split at its first dot into name and extension, so a key without a dot asks for the
  // plain symbol.
  std::vector<std::pair<const char*, const char*>> equations;  // "name" or "name.ext", text
  // Zero by default, so a row that leaves it out requires a parse without errors.
  int errors = 0;
};

TEST(ParserActors, EquationsAreStoredAsInfixTokens) {
  // A list equation is spread over its targets: [y1, y0] = [a1, a0] & b gives a1 & b and a0 & b,
  // with the single b repeated for each. Extensions ignore case, so Q.D and Q.d are one symbol and
  // the second assignment is an error. A second plain assignment never replaces the first; only
  // APPEND adds to it, joining with "#".
  const std::vector<EquationCase> cases = {
      {"y = a;", {{"y", "a"}}},
      {"[y1, y0] = [a1, a0] & b;", {{"y1", "a1 & b"}, {"y0", "a0 & b"}}},
      {"[y2, y1, y0] = 'b'101;", {{"y2", "1"}, {"y1", "0"}, {"y0", "1"}}},
      {"[y0, y1, y2] = 'b'110;", {{"y2", "1"}, {"y1", "1"}, {"y0", "0"}}},  // bits by index
      {"[a, b] = 'b'10;", {{"a", "1"}, {"b", "0"}}},                        // bits by position
      {"y5 = 'h'20;", {{"y5", "0"}}},  // one left-hand symbol: bit 0 whatever its index
      {"y = !(a # b) $ c & !d.oe;", {{"y", "!( a # b ) $ c & !d.oe"}}},
      {"[y1, y0] = ![a, !b];", {{"y1", "!a"}, {"y0", "b"}}},
      {"[y1, y0] = [a, b].oe # [c, d.q];", {{"y1", "a.oe # c"}, {"y0", "b.oe # d.q"}}},
      {"[y3, y2, y1, y0] = a3..0;", {{"y3", "a3"}, {"y2", "a2"}, {"y1", "a1"}, {"y0", "a0"}}},
      {"[y1, y2] = !a1..a2;", {{"y1", "!a1"}, {"y2", "!a2"}}},
      {"[y1, y0] = [a, 'b'1] & 'b'11;", {{"y1", "a & 1"}, {"y0", "1 & 1"}}},
      {"Q.D = a; Q.d = b;", {{"Q.d", "a"}}, 1},
      {"GLOBAL y = a;", {{"y", "a"}}},
      {"APPEND y = a;", {{"y", "a"}}},
      // Joined bodies keep their parentheses: "$" binds more loosely than "#".
      {"y = a $ b; APPEND y = c & d;", {{"y", "( a $ b ) # ( c & d )"}}},
      {"y = a; APPEND y = b; GLOBAL APPEND y = c;", {{"y", "( ( a ) # ( b ) ) # ( c )"}}},
      {"y = a; y = b;", {{"y", "a"}}, 1},
      {"[a, b, c] = [x, y];", {{"a", "x"}, {"b", "y"}, {"c", ""}}, 1},
      {"a = [x, y.d, 'b'1];", {{"a", "x"}}, 2},
  };
  for (const EquationCase& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    EXPECT_TRUE(p.completed);
    EXPECT_EQ(p.messages.error_count(), c.errors);
    for (const auto& [who, text] : c.equations) {
      const std::string_view w(who);
      const std::size_t dot = w.find('.');
      const std::string_view name = w.substr(0, dot);
      // The test for npos is needed: npos + 1 wraps to 0, so without it a name with no dot would
      // be used as its own extension.
      const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : w.substr(dot + 1);
      EXPECT_EQ(equation_of(p, name, ext), text) << who;
    }
  }
}

TEST(ParserActors, LeftAndRightSymbolsAreMarked) {
  // y collects marks from both statements: kLpol and kLhsv from its negated place on the left,
  // kRhsv from its use in z. Naming b.d creates only the extended symbol, so looking up plain b
  // finds nothing. Undeclared names become intermediates.
  Parse p("!y = a & b.d; z = y;");
  EXPECT_EQ(p.find("y")->flags, kLpol | kLhsv | kRhsv);
  EXPECT_EQ(p.find("a")->flags, kRhsv);
  EXPECT_EQ(p.find("b", "d")->flags, kRhsv);
  EXPECT_EQ(p.find("b"), nullptr);
  EXPECT_EQ(p.find("a")->type, kIntermediate);
}

// A bare list assigns nothing: no empty equation reaches the design.
TEST(ParserActors, BareListsLeaveTheirSymbolsUnassigned) {
  // The names still enter the symbol table, as the null checks show, but they get neither an
  // equation nor kLhsv. Using y in d afterwards adds only a right-hand use.
  Parse p("y; [a, b]; APPEND c; d = y;");
  for (const char* name : {"y", "a", "b", "c"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(p.find(name), nullptr);
    EXPECT_FALSE(p.find(name)->has_equation);
    EXPECT_TRUE(p.find(name)->equation.empty());
    EXPECT_EQ(p.find(name)->flags & kLhsv, 0);
  }
  EXPECT_EQ(equation_of(p, "d"), "y");
  // Since the bare y does not count as an assignment, the real one after it must not be reported
  // as a second one.
  Parse later("y; y = a;");
  EXPECT_EQ(later.messages.error_count(), 0);
  EXPECT_EQ(equation_of(later, "y"), "a");
}

// Generated statements: inside ".odel" ... ".fdel" a constant 0 closes the rest of the
// term for its symbol; ".fdel" opens every equation again.
TEST(ParserActors, DelimitedTermsStopAtAZeroBit) {
  // The parts are wired by hand because the @odel and @fdel marks are fed through a scripted token
  // source rather than the lexer that Parse reads text with.
  CapturedOutput out;
  ParserMessages messages(out.stream());
  SymbolTable table(messages);
  FakeDevices devices;
  DeclarationActors actors(table, messages, devices);
  // In the first statement 'b'01 gives y1 a 0, so "& a" is dropped for y1 but kept for y0. After
  // @fdel the "# b" reaches both. In the second, 'b'10 reverses the roles: y1 gets "1 & c" and y0
  // is closed after its 0.
  testing::ScriptedSource source(
      "[y1, y0] = @odel 'b'01 & a @fdel # b ; APPEND [y1, y0] = @odel 'b'10 & c @fdel ;");
  testing::RecordingSink sink;
  GrammarInterpreter grammar(source, actors, sink);
  EXPECT_TRUE(grammar.run());
  // Comparing with an empty list prints the queued errors when the check fails, where a plain
  // emptiness test would not.
  EXPECT_EQ(sink.errors, std::vector<testing::QueuedError>{});
  EXPECT_EQ(tokens_text(table, table.symbol(table.find("y1")).equation), "( 0 # b ) # ( 1 & c )");
  EXPECT_EQ(tokens_text(table, table.symbol(table.find("y0")).equation), "( 1 & a # b ) # ( 0 )");
}

TEST(ParserActors, SyntaxErrorsSkipTheStatementAndResetTheLists) {
  // The first statement lacks a "]" and is abandoned at its semicolon. Its half-read list must be
  // dropped, or its elements would be counted in the list of z.
  Parse p("y = [a, b c ; z = ![d, e] ; PIN 1 = x ;");
  EXPECT_EQ(equation_of(p, "z"), "!d") << "the second element is a size error";
  EXPECT_EQ(p.find("x")->pin, 1);
  // The negation before [d, e] belongs to the statement for z. If that state were kept, x would be
  // declared with kDpol.
  EXPECT_EQ(p.find("x")->flags, 0) << "no negation leaks from an abandoned statement";
}

// Broken statements give messages and the parse goes on; nothing is left half-open.
TEST(ParserActors, BrokenStatementsNeverUpsetTheNextOne) {
  const std::vector<const char*> broken = {
      "PIN = ;",         "[ ] = a ;",      "y = ![[[a]] ;",  "FIELD f = f ; y = f ;",
      "NODE ;",          "MIN = 3 ;",      "y = a1..a1 ;",   "y = [a, [b, c ;",
      "PIN [3..] = a ;", "y = ( a & ;",    "DEMORGAN [a ;",  "y = 'b' ;",
      "APPEND ;",        "y = !( ;",       "PIN 2 = 'h'3 ;", "'b'1 = a ;",
      "NODE 'h'3 ;",     "MIN 'h'3 = 1 ;",
  };
  for (const char* source : broken) {
    // Two sound statements follow each broken one. The first, q = r, may be swallowed by the
    // recovery, so only the second is checked.
    SCOPED_TRACE(source);
    // Recovery skips to the next ";", which may be the one after the broken statement.
    Parse p(std::string(source) + "\nq = r ;\nz = ![d] & e ;\n");
    EXPECT_TRUE(p.completed);
    EXPECT_FALSE(p.fatal_code.has_value());
    // The expected text needs a clean state: a leftover negation, open list or open parenthesis
    // from the broken statement would show up in z.
    EXPECT_EQ(equation_of(p, "z"), "!d & e");
  }
}

// --- header items and groups ---

TEST(ParserActors, HeaderItemsAndGroups) {
  // The "&" device option leaves the choice to the source, so DEVICE decides for the second group,
  // while the first group, without one, stays "unknown".
  Parse p(
      "NAME first; PARTNO 17; DATE 1/2/99; FORMAT jh; PIN 2 = a;\n"
      "NAME second; DEVICE G22V10 extra; PARTNO 18; PARTNO 19; PIN 3 = a;",
      {.device_option = "&", .min_level = 1});
  // The first NAME names the group that already exists and only the second one opens another, so
  // two NAME items give two groups and not three.
  ASSERT_EQ(p.table.groups().size(), 2u);
  const Group& first = p.table.groups()[0];
  const Group& second = p.table.groups()[1];
  EXPECT_EQ(*first.name, "first");
  EXPECT_EQ(first.header_item(kPartno)->text, "17");
  EXPECT_EQ(first.header_item(kDate)->text, "1/2/99");
  EXPECT_EQ(first.header_item(kName)->text, "first");
  EXPECT_EQ(first.format, "jh");
  // FORMAT and DEVICE are kept in fields of the group and not among its header items, so looking
  // them up there gives null.
  EXPECT_EQ(first.header_item(kFormat), nullptr);
  EXPECT_EQ(first.device, "unknown");
  EXPECT_EQ(*second.name, "second");
  EXPECT_EQ(second.device, "g22v10");
  EXPECT_EQ(second.header_item(kDevice), nullptr);
  // PARTNO 19 is the single error counted below. The two PARTNO items in different groups don't
  // clash, since header items belong to their group.
  EXPECT_EQ(second.header_item(kPartno)->text, "18") << "the first item stays";
  EXPECT_EQ(p.messages.error_count(), 1);
  // Each group has its own names, so a is two symbols, with pin 2 in the first group and pin 3 in
  // the second. The plain lookup on the next line sees the one in the latest group.
  EXPECT_EQ(p.table.symbol(first.names.at("a").first).pin, 2);
  EXPECT_EQ(p.find("a")->pin, 3);
  // The first group only declares a pin, and that alone does not load a device; compare the NODE
  // test, where "unknown" is loaded.
  EXPECT_EQ(p.devices.loaded, std::vector<std::string>{"g22v10"});
}

TEST(ParserActors, DeviceOnTheCommandLineWins) {
  // The DEVICE item is overruled, and p20 is loaded once although there are two groups. Both
  // groups still record it as their device.
  Parse p("DEVICE g16v8; NAME x; NAME y;", {.device_option = "p20", .min_level = 1});
  EXPECT_EQ(p.devices.loaded, std::vector<std::string>{"p20"});
  for (const Group& g : p.table.groups()) EXPECT_EQ(g.device, "p20");
  EXPECT_EQ(p.table.groups().size(), 2u) << "the first NAME names the first group";
}

TEST(ParserActors, BadHeaderNamesEndThePhase) {
  // In the second source another NAME stands between the two equal ones, so a new name must be
  // compared with all earlier groups and not just the previous one.
  for (const char* source : {"NAME ;", "NAME a; NAME b; NAME a;"}) {
    SCOPED_TRACE(source);
    Parse p(source);
    ASSERT_TRUE(p.fatal_code.has_value());
    // The phase stops by a fatal exit with code -1, after exactly one message has been counted.
    EXPECT_EQ(*p.fatal_code, -1);
    EXPECT_EQ(p.messages.error_count(), 1);
  }
}

// --- messages: every one these statements give, as printed ---

struct MessageCase {
  const char* source;
  const char* line;  // the printed message line
};

TEST(ParserActors, EveryMessageAsPrinted) {
  // The limits are tried just past their edge: 33 binary ones exceed 32 bits, and 65536 is the
  // first pin number past 16 bits. A comparison yields one value whatever the size of its
  // operands, so [a, b] == [c, d] counts as a right-hand side of size 1.
  const std::vector<MessageCase> cases = {
      {"y = 'b'102;", "[0002da] invalid number:  102"},
      {"y = a1..a12345678901;", "[0002da] invalid number:  a12345678901"},
      {"y = a12345678901..3;", "[0002da] invalid number:  a12345678901"},
      {"PIN [65535..65536] = [a, b];", "[0002da] invalid number:  65536"},
      {"PIN 'h'10000000C = y;", "[0054da] number wider than 32 bits:  10000000C"},
      {"y = 'b'111111111111111111111111111111111;",
       "[0054da] number wider than 32 bits:  111111111111111111111111111111111"},
      {"y = 'q'1;", "[0007da] invalid syntax:  q"},
      {"FIELD f = [a, f];", "[0007da] invalid syntax:  f"},
      {"y = a; y = b;", "[0011da] expression already assigned to:  y"},
      {"y.OE = a; y.oe = b;", "[0011da] expression already assigned to:  y.oe"},
      {"PIN [2..4] = [a, b];", "[0012da] vector size mismatch:  lhs size = 3, rhs size = 2"},
      {"[a, b, c] = [x, y];", "[0012da] vector size mismatch:  lhs size = 3, rhs size = 2"},
      {"a = [x, y.d];", "[0012da] vector size mismatch:  y.d"},
      {"[y, z] = a == b;", "[0012da] vector size mismatch:  lhs size = 2, rhs size = 1"},
      {"[y, z, w] = [a, b] == [c, d];", "[0012da] vector size mismatch:  lhs size = 3, rhs size = 1"},
      {"PIN 2 = a; NODE a;", "[0014da] variable already declared:  a"},
      {"FIELD f = a; GROUP f = b;", "[0014da] variable already declared:  f"},
      {"DATE 1; DATE 2;", "[0021da] header item already declared"},
      {"y = a0..a99999;", "[0023da] invalid range arguments:  a0..99999"},
      {"MIN a = 5;", "[0031da] invalid minimization level:  "},
      {"NAME ;", "[0040da] invalid or duplicate header name:  "},
      {"NAME a; NAME a;", "[0040da] invalid or duplicate header name:  a"},
      {"y = 'd'1X;", "[0041da] Please note: don't care(s) not allowed for decimal number, treated as 0"},
      {"DEMORGAN a = 3;", "[0046da] invalid DeMorgan level "},
      {"REGISTER_SELECT a = 6;", "[0051da] invalid Register_Select level "},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    const std::string console = p.console();
    // Newlines on both sides force a match of the whole printed line, so trailing spaces, as after
    // "level:", are part of the expectation.
    EXPECT_NE(console.find(std::string("\n") + c.line + "\n"), std::string::npos) << console;
  }
}

// --- the cell lookup ---

TEST(ParserActors, CellLookupComparesWholePinNumbers) {
  // Pins 2 and 258 differ by 256 and so share their low byte. A lookup that compared only that
  // byte would return the wrong cell.
  DeviceFacts device{.pin_count = 300, .arch_kind = 1, .cells = {{2, 1}, {258, 1}, {2, 5}}};
  struct Case {
    std::uint32_t pin;
    int ext;
    bool na8;
    int index;
  };
  // Pin and ext must both match, so {2, 5} finds index 2 and not 0. 514 is 2 + 512 and 65538 is 2
  // + 65536; neither may be taken for pin 2. An unknown pin gives -1, but 0 when na8 is set, and
  // pin 0 gives 0 as well.
  const std::vector<Case> cases = {
      {2, 1, false, 0},  {258, 1, false, 1}, {2, 5, false, 2}, {514, 1, false, -1},
      {3, 1, false, -1}, {3, 1, true, 0},    {0, 1, false, 0}, {65538, 1, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pin);
    EXPECT_EQ(cell_index(device, c.pin, c.ext, c.na8), c.index);
  }
  // The same pin 514 that gave -1 above now gives 0, so a device of kind 9 never reports this pin
  // as missing.
  device.arch_kind = 9;
  EXPECT_EQ(cell_index(device, 514, 1, false), 0);
}

}  // namespace parser_actors_test
}  // namespace drom::parser
