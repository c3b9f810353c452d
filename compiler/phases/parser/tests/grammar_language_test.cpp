// The language's rule table: every statement form is recognised, the actors are called
// in the order the meaning needs, and syntax errors report and recover as they should.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/phases/parser/tests/grammar_fakes.hpp"

namespace drom::parser {
namespace grammar_language_test {

using testing::ActorCall;
using testing::ParseRun;
using testing::QueuedError;
using testing::script_tokens;
using A = ActorId;

// A result of -1 stands for "no bad row". The size check ties the table to rule::kRowCount, so
// adding or removing a row without updating the constant fails here rather than in some later
// parse.
TEST(GrammarLanguage, TableIsWellFormed) {
  EXPECT_EQ(find_bad_rule_row(language_rules()), -1);
  EXPECT_EQ(static_cast<int>(language_rules().size()), rule::kRowCount);
}

// Every statement form, alone and without errors; all of the input is read.
TEST(GrammarLanguage, EveryStatementFormIsAccepted) {
  // Many entries hold several statements in a row, so they also check that the parser is back at
  // the start of a statement after each end, for example after a "}" that has no ";" behind it.
  // Keywords, number bases and extensions appear in mixed case and in odd but legal places, such
  // as an empty table body or a condition with no OUT.
  const std::vector<std::string> scripts = {
      "NAME my design ;",
      "Name x ; PARTNO 123 ; REV 01 ; REVISION 2 ; DATE 1/2/99 ; DESIGNER me ; COMPANY c ;",
      "ASSEMBLY a ; ASSY a ; LOC here ; LOCATION there ; DEVICE syn16a ; FORMAT jh ;",
      "PIN 2 = a ;",
      "pin 1 = clk ; PIN [2..4] = [a, b, c] ;",
      "PIN 'd' [1, 3..5, 'h' 10] = [a, !b, c1, d.oe] ;",
      "PIN 1A = x ;",
      "PINNODE 30 = n ; PINNODE [31, 32] = [n1, n2] ;",
      "NODE [n1, n2] ; NODE n ;",
      "FIELD f = [x1, x0] ; FLD f2 = [a, b] ; FIELD f3 = x1..4 ;",
      "GROUP g = [a, b] ; GRP BLOCK_1 = a ;",
      "MIN [a, b] = 3 ; DEMORGAN y = 1 ; REGISTER_SELECT q = 'd' 5 ;",
      "TABLE [i1, i0] => [o] { 'b'00 => 'b'1 ; 'b'11 => 'b'1 ; 'b'01 => 'b'0 ; }",
      "TABLE [i1, i0] => [o1, o0] { ['b'00, 'b'10] => 'b'11 ; [0..2] => 3 ; } TABLE a => b { }",
      "SEQUENCED [q1, q0] { PRESENT 0 NEXT 1 ; PRESENT 1 NEXT 3 ; PRESENT 3 NEXT 0 ; }",
      "SEQUENCE [q1, q0] { PRESENT 0 : IF a NEXT 1 OUT y ; IF !a & b OUT z OUT w ; DEFAULT NEXT 0 ;"
      " DEFAULT OUT y ; OUT v ; NEXT 2 OUT x OUT !x2 ; IF c NEXT 3 ; DEFAULT NEXT 1 OUT y ; }",
      "SEQUENCEJK q { PRESENT 1 NEXT 0 ; } SEQUENCERS q { } SEQUENCET [q1, q0] { PRESENT 1 NEXT 2 ; }",
      "CONDITION { IF a OUT y ; DEFAULT OUT z ; } CONDITION { IF a & b ; DEFAULT ; } CONDITION { }",
      "FUNCTION and2 ( x , y ) { and2 = x & y ; }",
      "FUNCTION f ( a ) { f = a ; { b { c } } } FUNCTION g1 ( x ) { }",
      "DECLARE ent mem [a, b] ; DECLARE ent mem a = ( 1 2 x ) ; DECLARE e1 m1 a = ( ) ;",
      "PROPERTY INTEL { a b ; c ; } ; PROPERTY p1 { } ;",
      "y = a ;",
      "[y1, y0] = [a1, a0] & b ;",
      "APPEND y = b ; GLOBAL APPEND y = !( a # b ) $ c ; GLOBAL y = a ;",
      "y.d = a.q & !b.oe ; y = a1.d.q ;",
      "y = [a, b] == [c, d] ; y.cmp = [a, b] == [c, d] & e ;",
      "[y2, y1, y0] = 'b'101 ; y = 'h' FF ; y = 'o' 7X ; y = 'D' 9 ;",
      "z = and2 ( a , b ) ; z = f1 ( [a, b], 'h' 3 ) & c ;",
      "y = [a1, a0] : 'b'10 ; y = [a, b, c] : & ; y = [a, b] : # ; y = [a, b] : $ ;",
      "y = [a2, a1, a0] : ['h'0..3] ; y = [a1, a0] : [0, 'b'1X] ;",
      "y = a0..7 ; y = [a0..a7] : # ; y = ![a, !b] ; y = [a, b].oe ;",
      "y = @odel 'h' 1 & a @fdel ; y = a @fdel & b ; y = a & @odel b ;",
      "y = ((a # b) & !(c $ (d))) ;",
      "and2 ( a , b ) ; [a, b] ; APPEND a ;",
  };
  // A new ParseRun for every script keeps one failure from leaking into the next; the trace names
  // the script that failed.
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    ParseRun p(script);
    // A true result alone proves little, because run() also returns true after a syntax error it
    // has recovered from. The checks on errors, recoveries and remaining input below are what show
    // that the script was really accepted.
    EXPECT_TRUE(p.run());
    EXPECT_EQ(p.sink.errors, std::vector<QueuedError>{});
    EXPECT_EQ(p.sink.internal, std::vector<int>{});
    EXPECT_EQ(p.actors.recoveries, 0);
    // Nothing may be left over: a parse that stopped early without a message would pass the checks
    // above and be caught here.
    EXPECT_EQ(p.source.remaining(), 0u);
  }
}

// One script with the full list of actor calls it must cause. The text beside an actor is that of
// the token current when the actor runs, which is often the one after the construct it closes.
struct ActorCase {
  const char* script;
  std::vector<ActorCall> calls;
};

// The actor calls of a few key statements, in order (with the token each actor sees).
TEST(GrammarLanguage, ActorSequencesOfKeyStatements) {
  // Closing actors run once the following token has been seen. In "y = a & !b ;" the operand a is
  // ended by "&", so VarObjectEnd, OperandVars and then Operator all see "&", while the operand b
  // is ended by ";" and its closing actors see that. Inner actors come before outer ones: a
  // variable is closed first, then the list or operand it belongs to, then the statement. Keywords
  // show up in lower case whatever the script wrote.
  const std::vector<ActorCase> cases = {
      {"NAME my design ;", {{A::HeaderKeyword, "name"}, {A::HeaderValue, "my design"}, {A::HeaderEnd, ";"}}},
      {"PIN 2 = a ;",
       {{A::StatementStart, "pin"},
        {A::PinKeyword, "pin"},
        {A::Number, "2"},
        {A::PinNumbers, "="},
        {A::Name, "a"},
        {A::VarObjectEnd, ";"},
        {A::PinVars, ";"},
        {A::PinEnd, ";"}}},
      {"PIN [3..6] = x ;",
       {{A::StatementStart, "pin"},
        {A::PinKeyword, "pin"},
        {A::NumberListOpen, "["},
        {A::Number, "3"},
        {A::NumberRangeDots, "."},
        {A::NumberRangeEnd, "6"},
        {A::NumberListClose, "]"},
        {A::PinNumbers, "]"},
        {A::Name, "x"},
        {A::VarObjectEnd, ";"},
        {A::PinVars, ";"},
        {A::PinEnd, ";"}}},
      {"y = a & !b ;",
       {{A::StatementStart, "y"},
        {A::Name, "y"},
        {A::VarObjectEnd, "="},
        {A::EquationLeft, "="},
        {A::Name, "a"},
        {A::VarObjectEnd, "&"},
        {A::OperandVars, "&"},
        {A::Operator, "&"},
        {A::Negate, "!"},
        {A::Name, "b"},
        {A::VarObjectEnd, ";"},
        {A::OperandVars, ";"},
        {A::EquationEnd, ";"}}},
      {"APPEND [y1, y0].d = 'b'10 ;",
       {{A::StatementStart, "append"},
        {A::Append, "append"},
        {A::BracketOpen, "["},
        {A::IndexedName, "y1"},
        {A::VarObjectEnd, ","},
        {A::IndexedName, "y0"},
        {A::VarObjectEnd, "]"},
        {A::BracketClose, "]"},
        {A::Extension, "d"},
        {A::VarObjectEnd, "="},
        {A::EquationLeft, "="},
        {A::BasePrefix, "b"},
        {A::Number, "10"},
        {A::VarObjectEnd, ";"},
        {A::OperandVars, ";"},
        {A::EquationEnd, ";"}}},
      {"y = [a, b] : & ;",
       {{A::StatementStart, "y"},
        {A::Name, "y"},
        {A::VarObjectEnd, "="},
        {A::EquationLeft, "="},
        {A::BracketOpen, "["},
        {A::Name, "a"},
        {A::VarObjectEnd, ","},
        {A::Name, "b"},
        {A::VarObjectEnd, "]"},
        {A::BracketClose, "]"},
        {A::VarObjectEnd, ":"},
        {A::OperandVars, ":"},
        {A::RangeColon, ":"},
        {A::Reduce, "&"},
        {A::EquationEnd, ";"}}},
      {"z = f ( a ) ;",
       {{A::StatementStart, "z"},
        {A::Name, "z"},
        {A::VarObjectEnd, "="},
        {A::EquationLeft, "="},
        {A::Name, "f"},
        {A::CallOpen, "("},
        {A::Name, "a"},
        {A::VarObjectEnd, ")"},
        {A::CallArguments, ")"},
        {A::FunctionCall, ")"},
        {A::VarObjectEnd, ";"},
        {A::OperandVars, ";"},
        {A::EquationEnd, ";"}}},
      {"SEQUENCED q { PRESENT 1 IF a NEXT 0 OUT y ; }",
       {{A::StatementStart, "sequenced"},
        {A::SequenceKeyword, "sequenced"},
        {A::Name, "q"},
        {A::VarObjectEnd, "{"},
        {A::StateVars, "{"},
        {A::SequenceOpen, "{"},
        {A::Present, "present"},
        {A::Number, "1"},
        {A::PresentNumber, "if"},
        {A::If, "if"},
        {A::Name, "a"},
        {A::VarObjectEnd, "next"},
        {A::OperandVars, "next"},
        {A::IfCondition, "next"},
        {A::Next, "next"},
        {A::Number, "0"},
        {A::NextNumber, "out"},
        {A::Out, "out"},
        {A::Name, "y"},
        {A::VarObjectEnd, ";"},
        {A::OutVars, ";"},
        {A::ClauseEnd, ";"},
        {A::SequenceClose, "}"}}},
      {"FUNCTION f ( x ) { f = { x } ; }",
       {{A::StatementStart, "function"},
        {A::FunctionKeyword, "function"},
        {A::FunctionName, "f"},
        {A::Name, "x"},
        {A::VarObjectEnd, ")"},
        {A::FunctionParams, ")"},
        {A::FunctionBodyOpen, "{"},
        {A::FunctionBodyToken, "f"},
        {A::FunctionBodyToken, "="},
        {A::FunctionBodyToken, "{"},
        {A::FunctionBodyToken, "x"},
        {A::FunctionBodyToken, "}"},
        {A::FunctionBodyToken, ";"},
        {A::FunctionBodyClose, "}"}}},
      {"DECLARE e m a = ( 1 ) ;",
       {{A::StatementStart, "declare"},
        {A::DeclareKeyword, "declare"},
        {A::DeclareEntity, "e"},
        {A::DeclareMember, "m"},
        {A::Name, "a"},
        {A::VarObjectEnd, "="},
        {A::DeclareVars, "="},
        {A::DeclareInit, "="},
        {A::DeclareInitToken, "1"},
        {A::DeclareInitClose, ")"},
        {A::DeclareEnd, ";"}}},
      {"PROPERTY p { a ; } ;",
       {{A::StatementStart, "property"},
        {A::PropertyKeyword, "property"},
        {A::PropertyName, "p"},
        {A::PropertyOpen, "{"},
        {A::PropertyToken, "a"},
        {A::PropertyToken, ";"},
        {A::PropertyClose, "}"},
        {A::PropertyEnd, ";"}}},
  };
  for (const ActorCase& c : cases) {
    SCOPED_TRACE(c.script);
    ParseRun p(c.script);
    EXPECT_TRUE(p.run());
    EXPECT_EQ(p.sink.errors, std::vector<QueuedError>{});
    // The whole vectors are compared, so an extra, a missing or a reordered call fails the case,
    // not just a wrong text. Changing the order of actors in the rule table therefore means
    // changing these lists too.
    EXPECT_EQ(p.actors.calls, c.calls);
  }
}

// Keywords are found whatever their case; a single letter is never a keyword.
TEST(GrammarLanguage, KeywordsIgnoreCaseAndSingleLettersAreNames) {
  // The three spellings must give the same keyword code, which is checked on the first actor call.
  for (const char* script : {"Name a ;", "NAME a ;", "nAmE a ;"}) {
    SCOPED_TRACE(script);
    ParseRun p(script);
    EXPECT_TRUE(p.run());
    ASSERT_FALSE(p.actors.calls.empty());
    EXPECT_EQ(p.actors.calls[0].id, A::HeaderKeyword);
    EXPECT_EQ(p.actors.calls[0].code, kName);
    // The text after a header keyword is fetched in a way of its own, and exactly once per header
    // statement; a second fetch would swallow part of what follows.
    EXPECT_EQ(p.source.header_fetches, 1);
  }
  // b, d, h and o also serve as number bases between quotes, as in 'b'10. Without the quotes they
  // must stay plain names, on either side of an equation and in a pin statement.
  ParseRun p("b = d ; PIN 1 = h ; o = B ;");
  EXPECT_TRUE(p.run());
  EXPECT_EQ(p.sink.errors, std::vector<QueuedError>{});
  // The list keeps the upper case B, so names, unlike keywords, are passed on as they were
  // written.
  EXPECT_EQ(p.actors.texts_of(A::Name), (std::vector<std::string>{"b", "d", "h", "o", "B"}));
  for (const ActorCall& c : p.actors.calls) {
    if (c.id == A::Name) {
      EXPECT_EQ(c.code, kWord) << c.text;
    }
  }
}

// One script, and the code that the given actor must see on the token with the given text.
struct CodeCase {
  const char* script;
  ActorId actor;
  std::string text;
  int code;
};

// A row expecting a number takes any word as one; after a single "." a word is an
// extension (81), after ".." an indexed name stays one.
TEST(GrammarLanguage, TokenCodesAreRecodedWhereTheGrammarSays) {
  // The shape of a word does not settle its code; its place does. In "PIN 1A = x" the word 1A
  // stands where a number is due and becomes kNumber. In "a1.q2.r" the word q2 looks like an
  // indexed name, yet after one dot it is an extension and gets kWord, while a3 in "a1..a3" keeps
  // kIndexedWord. The 7 that ends the name range a1..7 stays kDigits, but the F that ends the pin
  // range 0..F becomes kNumber.
  const std::vector<CodeCase> cases = {
      {"PIN 12 = x ;", A::Number, "12", kNumber},   {"PIN 1A = x ;", A::Number, "1A", kNumber},
      {"MIN y = FF ;", A::Number, "FF", kNumber},   {"y = 'b' 1X0 ;", A::Number, "1X0", kNumber},
      {"y = a.d1 ;", A::Extension, "d1", kWord},    {"y = [a, b].x1 ;", A::Extension, "x1", kWord},
      {"y = a1.q2.r ;", A::Extension, "q2", kWord}, {"y = a1..a3 ;", A::RangeEnd, "a3", kIndexedWord},
      {"y = a1..7 ;", A::RangeEnd, "7", kDigits},   {"PIN [0..F] = x ;", A::NumberRangeEnd, "F", kNumber},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.script);
    ParseRun p(c.script);
    EXPECT_TRUE(p.run());
    EXPECT_EQ(p.sink.errors, std::vector<QueuedError>{});
    // Without this flag a case would pass with no check at all if the actor were not called with
    // the expected text.
    bool seen = false;
    for (const ActorCall& call : p.actors.calls) {
      if (call.id == c.actor && call.text == c.text) {
        EXPECT_EQ(call.code, c.code);
        seen = true;
      }
    }
    EXPECT_TRUE(seen);
  }
}

// A script, the errors it must report in order, and the equations that must still get through. An
// error is a message code with the item it names: 7 names the token that did not fit, 9 the symbol
// that was missing.
struct ErrorCase {
  const char* script;
  std::vector<QueuedError> errors;
  // Left-hand names of the equations that were read to their end after the error.
  std::vector<std::string> completed_equations;
};

// Syntax errors: the message, then the input to the next ";" is skipped and the parse goes
// on with the next statement.
TEST(GrammarLanguage, SyntaxErrorsReportAndRecover) {
  // Skipping to ";" ignores the block structure, which explains the lost equations. In the TABLE
  // case the error comes at the "}" after x, so the skip also swallows "z = c" and nothing
  // completes. If the offending token is itself a ";", as after OUT in the SEQUENCED case, the
  // skip runs on to the next one, so z is lost and w is read. A "}" left behind by a skip starts a
  // new statement and gives an error of its own, as in the CONDITION case.
  const std::vector<ErrorCase> cases = {
      {"PIN 2 = a", {{9, ";"}}, {}},
      {"PIN 2 = a ; PIN 3 = b", {{9, ";"}}, {}},
      {"y = a b ; z = c ;", {{9, ";"}}, {"z"}},
      {"y = a & b c d ; z = c ; w = d ;", {{9, ";"}}, {"z", "w"}},
      {") ; z = c ;", {{7, ")"}}, {"z"}},
      {"} x ; OUT y ; z = c ;", {{7, "}"}, {7, "out"}}, {"z"}},
      {"EXTERN a , b ; z = c ;", {{7, "a"}}, {"z"}},
      {"EXTERN", {{7, ""}}, {}},
      {"y = a & ) ; z = c ;", {{7, ")"}}, {"z"}},
      {"PIN 2 a ; z = c ;", {{9, "="}}, {"z"}},
      {"PIN = a ; z = c ;", {{7, "="}}, {"z"}},
      {"FIELD = a ; z = c ;", {{9, "keyword or operator"}}, {"z"}},
      {"y = ( a & b ) ) ; z = c ;", {{9, ";"}}, {"z"}},
      {"y = a : ) ; z = c ;", {{7, ")"}}, {"z"}},
      {"MIN a 3 ; z = c ;", {{9, "="}}, {"z"}},
      {"NAME x", {{9, ";"}}, {}},
      {"TABLE [a] => [b] { 1 => 2 ; x } z = c ;", {{9, "="}}, {}},
      {"SEQUENCED q { PRESENT 1 NEXT 0 OUT ; } z = c ; w = d ;", {{7, ";"}}, {"w"}},
      {"CONDITION { OUT y ; } z = c ; w = d ;", {{9, "}"}, {7, "}"}}, {"w"}},
      {"FUNCTION f ( x ) { f = x ;", {{9, "}"}}, {}},
      {"y = a ; y = 'q ; z = c ; w = d ;", {{9, "'"}}, {"y", "w"}},
      {"DECLARE e ; z = c ; w = d ;", {{9, "keyword or operator"}}, {"w"}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.script);
    ParseRun p(c.script);
    // Syntax errors do not make the run fail, even when the input ends in the middle of a
    // statement; they are seen only in the sink.
    EXPECT_TRUE(p.run());
    EXPECT_EQ(p.sink.errors, c.errors);
    EXPECT_EQ(p.sink.internal, std::vector<int>{});
    // Recovery leaves a statement from any depth, so the nesting level must be back at 0 and only
    // the base mode may remain on the mode stack. A leftover here would make later statements
    // parse in the wrong mode or use up the nesting limit.
    EXPECT_EQ(p.grammar.level(), 0);
    EXPECT_EQ(p.grammar.mode_depth(), 1);
    std::vector<std::string> completed;
    const auto& calls = p.actors.calls;
    // An equation counts as completed when EquationEnd was called. Its name is found by walking
    // back to the nearest StatementStart, whose token is the first of the statement and so the
    // left-hand name in these scripts.
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].id != A::EquationEnd) continue;
      // The index is unsigned, so the test and the decrement are one step: the body sees i-1 down
      // to 0, and i equal to 0 gives no pass at all.
      for (std::size_t j = i; j-- > 0;) {
        if (calls[j].id == A::StatementStart) {
          completed.push_back(calls[j].text);
          break;
        }
      }
    }
    EXPECT_EQ(completed, c.completed_equations);
  }
}

// EXTERN is a keyword whose statement never completes.
TEST(GrammarLanguage, ExternIsAlwaysInvalidSyntax) {
  // The error names whatever token follows the keyword, be it a name, a bracket or the ";" itself.
  // Input that would be fine in another statement, like "x = y", does not help, and the skipped
  // rest adds no second error.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"EXTERN a ;", "a"}, {"extern [a, b] ;", "["}, {"EXTERN x = y ;", "x"}, {"EXTERN ;", ";"}};
  for (const auto& [script, item] : cases) {
    SCOPED_TRACE(script);
    ParseRun p(script);
    EXPECT_TRUE(p.run());
    EXPECT_EQ(p.sink.errors, (std::vector<QueuedError>{{7, item}}));
  }
}

// The meaning pushes generated statements into the input; the grammar reads them in place.
TEST(GrammarLanguage, GeneratedTableRowsAreParsedAsEquations) {
  // The table has two rows, and the hook replaces the end of each with a generated equation. The
  // pushed text has no ";" of its own: the one still waiting in the row ends the equation.
  ParseRun p("TABLE [i1, i0] => o { 'b'00 => 1 ; 'b'11 => 0 ; } z = c ;");
  p.actors.hook = [](ActorId id, Token&, GrammarInterpreter& g) {
    // TableOutValue comes when both sides of a row are read, the earliest point at which an
    // equation could be made from it.
    if (id == A::TableOutValue)
      g.push_input_front(script_tokens("@nsq APPEND o = @odel 'h' 1 & [i1, i0] : 'b' 00 @fdel"));
    return true;
  };
  EXPECT_TRUE(p.run());
  EXPECT_EQ(p.sink.errors, std::vector<QueuedError>{});
  // Two generated equations and the final "z = c" make three.
  EXPECT_EQ(p.actors.texts_of(A::EquationEnd).size(), 3u);
  EXPECT_EQ(p.actors.texts_of(A::GeneratedStatementDone).size(), 2u);
  // The ";" of each row was used up by the generated equation, so the normal end of a row is not
  // reached.
  EXPECT_FALSE(p.actors.called(A::TableRowEnd));
  EXPECT_EQ(p.actors.texts_of(A::Match).size(), 2u);
  // After the last generated equation the grammar must be back inside the table, or the "}" would
  // be taken as a bad statement.
  EXPECT_EQ(p.actors.texts_of(A::TableClose), std::vector<std::string>{"}"});
}

// Here the generated text follows the closed block and carries its own ";", since no waiting one
// could end it.
TEST(GrammarLanguage, GeneratedStateMachineEquationsFollowOneAnother) {
  ParseRun p("CONDITION { IF a OUT y ; DEFAULT OUT z ; } w = v ;");
  int left = 3;
  p.actors.hook = [&left](ActorId id, Token&, GrammarInterpreter& g) {
    // SequenceClose pushes the first equation and each GeneratedStatementDone pushes the next, so
    // left goes 3, 2, 1, 0. On the third GeneratedStatementDone nothing is pushed and the parse
    // moves on to "w = v". The counter is touched only for these two actors, because && stops at
    // the first false part.
    if ((id == A::SequenceClose || id == A::GeneratedStatementDone) && left-- > 0)
      g.push_input_front(script_tokens("@nsq APPEND y = @odel 'h' 1 & in0 @fdel ;"));
    return true;
  };
  EXPECT_TRUE(p.run());
  EXPECT_EQ(p.sink.errors, std::vector<QueuedError>{});
  EXPECT_EQ(p.actors.texts_of(A::GeneratedStatementDone).size(), 3u);
  EXPECT_EQ(p.actors.texts_of(A::EquationEnd).size(), 4u);  // three generated, then w
  EXPECT_EQ(p.actors.texts_of(A::Append).size(), 3u);
}

// Text pushed in the middle of an expression must be read as part of that same expression. For
// 'b'10 against [a1, a0] the hook pushes the product it stands for: a1 for the 1 and !a0 for the
// 0.
TEST(GrammarLanguage, RewrittenOperandsAndCallResultsAreReadAgain) {
  ParseRun p("y = [a1, a0] : 'b'10 & f ( b ) ;");
  p.actors.hook = [](ActorId id, Token& t, GrammarInterpreter& g) {
    if (id == A::Match) g.push_input_front(script_tokens("( a1 & ! a0 )"));
    if (id == A::FunctionCall) {
      // The call is replaced by one made-up name. The token is built by hand with code kWord, so
      // that ".0.f" comes back whole as a single Name and is not split at its dots.
      Token result;
      result.code = kWord;
      result.text = ".0.f";
      g.push_input_front(result);
    }
    (void)t;
    return true;
  };
  EXPECT_TRUE(p.run());
  EXPECT_EQ(p.sink.errors, std::vector<QueuedError>{});
  // One pair of parentheses comes from the pushed product. The "(" of the call f ( b ) goes to
  // CallOpen and is not counted here.
  EXPECT_EQ(p.actors.texts_of(A::OpenParen), std::vector<std::string>{"("});
  EXPECT_EQ(p.actors.texts_of(A::CloseParen), std::vector<std::string>{")"});
  EXPECT_EQ(p.actors.texts_of(A::Name), (std::vector<std::string>{"y", "f", "b", ".0.f"}));
  // a1 and a0 appear twice, first from the bracket list in the source and then from the product
  // pushed by the hook.
  EXPECT_EQ(p.actors.texts_of(A::IndexedName), (std::vector<std::string>{"a1", "a0", "a1", "a0"}));
  // Both replacements stay inside the one equation, so it ends once.
  EXPECT_EQ(p.actors.texts_of(A::EquationEnd).size(), 1u);
}

// Nesting is bounded: the parse stops with error 56 naming the bracket where the limit was
// met, never with an internal error or a stack overflow.
TEST(GrammarLanguage, DeepNestingIsTheSourcesError) {
  // The depth of 5000 guards against recursion that runs out of stack, and 120 checks a depth just
  // somewhat past the limit. Parentheses, bracket lists and braces in a function body each have a
  // case, because they are read by different rules.
  const std::vector<std::pair<std::string, std::string>> scripts = {
      {"y = " + std::string(5000, '(') + "a" + std::string(5000, ')') + " ;", "("},
      {"y = " + std::string(120, '(') + "a" + std::string(120, ')') + " ;", "("},
      {"y = " + std::string(5000, '[') + "a" + std::string(5000, ']') + " ;", "["},
      {"FUNCTION f ( x ) { " + std::string(5000, '{') + std::string(5000, '}') + " }", "{"},
  };
  for (const auto& [script, bracket] : scripts) {
    // Only the start of the script goes into the trace; the full text can be over 10000 characters
    // long.
    SCOPED_TRACE(script.substr(0, 24));
    ParseRun p(script);
    // Unlike a syntax error, this one ends the parse: run() returns false and there is no
    // recovery. The message arrives in a list of its own, sink.deep.
    EXPECT_FALSE(p.run());
    EXPECT_EQ(p.sink.internal, std::vector<int>{});
    EXPECT_EQ(p.sink.deep, (std::vector<QueuedError>{{56, bracket}}));
  }
  // Twenty levels must still pass, so the limit cannot be lowered to a point where ordinary
  // expressions would meet it.
  ParseRun shallow("y = " + std::string(20, '(') + "a" + std::string(20, ')') + " ;");
  EXPECT_TRUE(shallow.run());
  EXPECT_EQ(shallow.sink.errors, std::vector<QueuedError>{});
}

}  // namespace grammar_language_test
}  // namespace drom::parser
