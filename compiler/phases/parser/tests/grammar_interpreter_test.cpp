// The interpreter's machinery on small rule tables: behaviour codes, work levels, input
// modes, the input stream, token recoding and the guards against runaway input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/phases/parser/tests/grammar_fakes.hpp"

namespace drom::parser {
namespace grammar_interpreter_test {

using testing::ParseRun;
using testing::QueuedError;
using testing::script_tokens;
using A = ActorId;

constexpr RuleRow H(int self, ActorId actor = A::None) {
  return {kNoToken, 0, static_cast<std::int16_t>(self), kRuleHeader, actor};
}
constexpr RuleRow R(int token, int succ, Behaviour flags, ActorId actor = A::None) {
  return {static_cast<std::int16_t>(token), static_cast<std::int16_t>(succ), 0, flags, actor};
}
constexpr RuleRow C(int sub, int succ, Behaviour flags, ActorId actor = A::None) {
  return {kNoToken, static_cast<std::int16_t>(succ), static_cast<std::int16_t>(sub), flags, actor};
}

// A top rule that reads statements of the rule at row 5 until end of file; rows of the
// statement rule follow.
std::vector<RuleRow> with_top(std::vector<RuleRow> statement) {
  std::vector<RuleRow> rows = {
      H(0),
      R(kEndOfFile, 4, kMatch),
      C(5, 1, kCall),
      R(kNoToken, 0, kReturnFalse),
      R(kNoToken, 0, kPushBackReturn),
  };
  rows.insert(rows.end(), statement.begin(), statement.end());
  return rows;
}

TEST(GrammarInterpreter, MalformedTablesAreRejected) {
  struct Case {
    const char* what;
    std::vector<RuleRow> rows;
    int bad;
  };
  const std::vector<Case> cases = {
      {"header names another row", {H(0), R(kEndOfFile, 1, kMatchElseReturnFalse), H(1)}, 2},
      {"call of a row that is no header", {H(0), C(2, 1, kCall), R(kComma, 1, kMatchElseReturnFalse)}, 1},
      {"successor is the header", {H(0), R(kComma, 0, kMatchElseReturnFalse)}, 1},
      {"successor outside the rule",
       {H(0), R(kComma, 2, kMatchElseReturnFalse), H(2), R(kNoToken, 0, kReturnFalse)},
       1},
      {"last row falls through", {H(0), R(kComma, 1, kMatch), H(2), R(kNoToken, 0, kReturnFalse)}, 1},
      {"unknown behaviour", {H(0), R(kComma, 1, static_cast<Behaviour>(16))}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(find_bad_rule_row(c.rows), c.bad);
    testing::ScriptedSource source("");
    testing::RecordingActors actors;
    testing::RecordingSink sink;
    EXPECT_THROW(GrammarInterpreter(source, actors, sink, c.rows), std::invalid_argument);
  }
}

struct BehaviourCase {
  const char* what;
  std::vector<RuleRow> statement;
  const char* script;
  std::vector<QueuedError> errors;
  std::vector<std::string> names;  // texts seen by the Name actor
  int recoveries;
};

// The behaviour codes that the language's table does not exercise on its own.
TEST(GrammarInterpreter, BehaviourCodes) {
  const std::vector<BehaviourCase> cases = {
      {"4 reports T and fails", {H(5), R(kNoToken, 0, kSyntaxErrorReturn)}, "x", {{7, "x"}}, {}, 0},
      {"5 without a match ends the rule as matched; T is dropped",
       {H(5), R(kComma, 2, kMatchElseReturnTrue), R(kWord, 0, kMatchReturnElseMissing, A::Name)},
       "x , y",
       {},
       {"y"},
       0},
      {"8 reports T, takes it and restarts the rule",
       {H(5), R(kComma, 2, kMatchElseSyntaxRestart, A::Name), R(kWord, 0, kMatchReturnElseMissing, A::Name)},
       "x , y",
       {{7, "x"}},
       {"x", ",", "y"},
       0},
      {"12 reports T and tries the next row with it",
       {H(5), R(kComma, 2, kMatchElseSyntaxNext), R(kWord, 0, kMatchReturnElseMissing, A::Name)},
       "x",
       {{7, "x"}},
       {"x"},
       0},
      {"13 reports T when the sub-rule fails and tries the next row",
       {H(5), C(8, 2, kCallElseSyntaxNext), R(kWord, 0, kMatchReturnElseMissing, A::Name), H(8),
        R(kComma, 2, kMatchElseReturnFalse), R(kNoToken, 0, kPushBackReturn)},
       "x",
       {{7, "x"}},
       {"x"},
       0},
      {"15 accepts any token, end of file too",
       {H(5), R(kNoToken, 2, kAccept, A::Name), R(kSemicolon, 0, kMatchReturnElseMissing)},
       "+ ;",
       {},
       {"+"},
       0},
      {"7 reports the expected token and recovers",
       {H(5), R(kComma, 2, kMatchElseMissing), R(kWord, 0, kMatchReturnElseMissing, A::Name)},
       "x y ; , z",
       {{9, ","}},
       {"z"},
       1},
      {"90 matches anything but end of file",
       {H(5), R(kAnyToken, 1, kMatch, A::Name), R(kEndOfFile, 0, kMatchReturnElseMissing)},
       "a ( ;",
       {},
       {"a", "(", ";"},
       0},
  };
  for (const BehaviourCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto rows = with_top(c.statement);
    ParseRun p(c.script, rows);
    EXPECT_TRUE(p.run());
    EXPECT_EQ(p.sink.errors, c.errors);
    EXPECT_EQ(p.actors.texts_of(A::Name), c.names);
    EXPECT_EQ(p.actors.recoveries, c.recoveries);
  }
}

// 14: the row matches only when the token has the code and its actor agrees; the actor is
// called once.
TEST(GrammarInterpreter, ActorDecidesWhetherARowMatches) {
  auto rows = with_top({H(5), R(kWord, 2, kActorDecides, A::Name), R(kWord, 3, kMatch, A::Operator),
                        R(kSemicolon, 0, kMatchReturnElseMissing)});
  for (bool agree : {true, false}) {
    SCOPED_TRACE(agree);
    ParseRun p("a b ;", rows);
    p.actors.hook = [agree](ActorId id, Token&, GrammarInterpreter&) { return id != A::Name || agree; };
    EXPECT_TRUE(p.run());
    EXPECT_EQ(p.actors.texts_of(A::Name), std::vector<std::string>{"a"});
    if (agree) {
      EXPECT_EQ(p.sink.errors, std::vector<QueuedError>{});
      EXPECT_EQ(p.actors.texts_of(A::Operator), std::vector<std::string>{"b"});
    } else {
      EXPECT_EQ(p.sink.errors, (std::vector<QueuedError>{{9, ";"}}));
      EXPECT_EQ(p.actors.texts_of(A::Operator), std::vector<std::string>{"a"});
    }
  }
}

// Words collected one per work level; the ";" closes levels.
std::vector<RuleRow> level_rows() {
  return with_top(
      {H(5), R(kWord, 1, kMatch, A::Name), R(kSemicolon, 0, kMatchReturnElseMissing, A::EquationEnd)});
}

// A 30th level is the source nesting too deep (error 56 with the token, a user's error);
// popping the base is an actor's fault (internal error 1019).
TEST(GrammarInterpreter, WorkLevelsAreBounded) {
  struct Case {
    int words;
    int pops;
    std::vector<int> internal;
    std::vector<QueuedError> deep = {};
  };
  const std::vector<Case> cases = {
      {29, 29, {}}, {30, 0, {}, {{56, "w"}}}, {0, 1, {1019}}, {3, 4, {1019}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    std::string script;
    for (int i = 0; i < c.words; ++i) script += "w ";
    script += ";";
    auto rows = level_rows();
    ParseRun p(script, rows);
    int pops = c.pops;
    p.actors.hook = [&pops](ActorId id, Token& t, GrammarInterpreter& g) {
      if (id == A::Name) {
        g.push_level();
        g.work_list().push_back(t);
      }
      if (id == A::EquationEnd) {
        while (pops-- > 0) EXPECT_EQ(g.pop_level().size(), 1u);
      }
      return true;
    };
    EXPECT_EQ(p.run(), c.internal.empty() && c.deep.empty());
    EXPECT_EQ(p.sink.internal, c.internal);
    EXPECT_EQ(p.sink.deep, c.deep);
  }
}

TEST(GrammarInterpreter, RecoveryResetsTheWorkLevels) {
  auto rows = with_top(
      {H(5), R(kWord, 1, kMatch, A::Name), R(kSemicolon, 0, kMatchReturnElseMissing, A::EquationEnd)});
  ParseRun p("a b c , d ;", rows);
  int level_at_end = -1;
  p.actors.hook = [&level_at_end](ActorId id, Token& t, GrammarInterpreter& g) {
    if (id == A::Name) {
      g.push_level();
      g.work_list().push_back(t);
    }
    if (id == A::EquationEnd) level_at_end = g.level();
    return true;
  };
  EXPECT_TRUE(p.run());
  EXPECT_EQ(p.sink.errors, (std::vector<QueuedError>{{9, ";"}}));
  EXPECT_EQ(p.grammar.level(), 0);
  EXPECT_TRUE(p.grammar.work_list().empty());
  EXPECT_EQ(level_at_end, -1);  // the statement was skipped with its ";"
}

TEST(GrammarInterpreter, ModeStackIsBounded) {
  struct Case {
    int pushes;
    int pops;
    std::vector<int> internal;
  };
  const std::vector<Case> cases = {{18, 18, {}}, {19, 0, {1011}}, {0, 1, {1012}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pushes);
    auto rows = with_top(
        {H(5), R(kWord, 2, kMatch, A::Name), R(kSemicolon, 0, kMatchReturnElseMissing, A::EquationEnd)});
    ParseRun p("a ;", rows);
    p.actors.hook = [&c](ActorId id, Token&, GrammarInterpreter& g) {
      if (id == A::Name)
        for (int i = 0; i < c.pushes; ++i) g.push_mode(InputMode::Normal);
      if (id == A::Name)
        for (int i = 0; i < c.pops; ++i) g.pop_mode();
      return true;
    };
    EXPECT_EQ(p.run(), c.internal.empty());
    EXPECT_EQ(p.sink.internal, c.internal);
  }
}

// With actors switched off by the mode, rows still match but no actor runs.
TEST(GrammarInterpreter, ModeCanSwitchActorsOff) {
  auto rows = with_top(
      {H(5), R(kWord, 1, kMatch, A::Name), R(kSemicolon, 0, kMatchReturnElseMissing, A::EquationEnd)});
  ParseRun p("a b c ; d ;", rows);
  p.actors.hook = [](ActorId id, Token& t, GrammarInterpreter& g) {
    if (id == A::Name && t.text == "a") g.push_mode(InputMode::Normal, false);
    return true;
  };
  EXPECT_TRUE(p.run());
  EXPECT_EQ(p.actors.texts_of(A::Name), std::vector<std::string>{"a"});
  EXPECT_FALSE(p.actors.called(A::EquationEnd));
}

// Header items read their value in header-text mode and return to normal mode after it;
// an error there does not leave the input in header-text mode.
TEST(GrammarInterpreter, HeaderValuesAreReadAsText) {
  ParseRun p("NAME a b ( c ; PIN 1 = x ;");
  EXPECT_TRUE(p.run());
  EXPECT_EQ(p.actors.texts_of(A::HeaderValue), std::vector<std::string>{"a b ( c"});
  EXPECT_EQ(p.source.header_fetches, 1);
  EXPECT_EQ(p.actors.texts_of(A::PinEnd), std::vector<std::string>{";"});

  ParseRun q("DEVICE x ;");
  q.actors.hook = [](ActorId id, Token&, GrammarInterpreter& g) {
    if (id == A::HeaderKeyword) g.push_input_front(script_tokens(", ;"));
    return true;
  };
  EXPECT_TRUE(q.run());
  EXPECT_EQ(q.sink.errors, (std::vector<QueuedError>{{9, "keyword or operator"}}));
  EXPECT_EQ(q.grammar.mode(), InputMode::Normal);
}

// Tokens pushed to the front are read before those pushed to the end, and both before
// the source.
TEST(GrammarInterpreter, InputStreamOrder) {
  auto rows = with_top(
      {H(5), R(kWord, 1, kMatch, A::Name), R(kSemicolon, 0, kMatchReturnElseMissing, A::EquationEnd)});
  ParseRun p("a d ;", rows);
  p.actors.hook = [](ActorId id, Token& t, GrammarInterpreter& g) {
    if (id == A::Name && t.text == "a") {
      g.push_input_back(script_tokens("c"));
      g.push_input_front(script_tokens("bx by"));
    }
    return true;
  };
  EXPECT_TRUE(p.run());
  EXPECT_EQ(p.actors.texts_of(A::Name), (std::vector<std::string>{"a", "bx", "by", "c", "d"}));
}

// A "." put back and read again still counts as a single ".": the word after it is an
// extension.
TEST(GrammarInterpreter, PutBackTokenIsReadAgainInTheSameState) {
  auto rows =
      with_top({H(5), C(9, 2, kCall), R(kDot, 3, kMatch), R(kWord, 0, kMatchReturnElseMissing, A::Name), H(9),
                R(kNoToken, 0, kPushBackReturn)});
  ParseRun p(". a1", rows);
  EXPECT_TRUE(p.run());
  EXPECT_EQ(p.sink.errors, std::vector<QueuedError>{});
  EXPECT_EQ(p.actors.texts_of(A::Name), std::vector<std::string>{"a1"});
}

// A rule that keeps reading at the end of the input is stopped.
TEST(GrammarInterpreter, ReadingPastTheEndIsStopped) {
  auto rows = with_top({H(5), R(kComma, 1, kMatchElseSyntaxRestart)});
  ParseRun p("x", rows);
  EXPECT_FALSE(p.run());
  EXPECT_EQ(p.sink.internal, std::vector<int>{1001});
  EXPECT_LT(p.sink.errors.size(), 100u);
}

// An actor may stop the parse with an internal error of its own.
TEST(GrammarInterpreter, ActorInternalErrorStopsTheParse) {
  ParseRun p("y = a ; z = b ;");
  p.actors.hook = [](ActorId id, Token&, GrammarInterpreter& g) {
    if (id == A::EquationEnd) g.internal_error(1003);
    return true;
  };
  EXPECT_FALSE(p.run());
  EXPECT_EQ(p.sink.internal, std::vector<int>{1003});
  EXPECT_EQ(p.actors.texts_of(A::EquationEnd).size(), 1u);
}

}  // namespace grammar_interpreter_test
}  // namespace drom::parser
