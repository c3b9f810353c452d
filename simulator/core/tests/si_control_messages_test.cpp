// Every message of the control statements from a small input: the run ends with the
// message's number and prints it as its last message line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/core/sim_messages.hpp"
#include "simulator/core/tests/si_control_harness.hpp"

namespace drom::sim {
namespace si_control_messages_test {

using testing::ControlRun;

// Runs small control-statement programs that must fail and checks which error each one ends with.
// A row's input goes into a fresh ControlRun, which puts the standard header in front, reads the
// text and stores the code of a caught FatalError in fatal. The test then compares that code and
// the last console line with the row. Two further tests cover the deepest nesting of ifs that
// passes and the internal error codes that plain input can cause.
struct MessageCase {
  const char* name;
  std::string input;
  // Compared with ControlRun::fatal, which stays -1 when nothing is thrown, so a row whose input
  // is accepted fails here.
  int code;
  // The whole line including its number prefix. Only the last line is compared, so earlier
  // messages do not fail a row.
  std::string last_line;
};

// The vector 00X comes first because the device echoes it, which leaves A at 0 and makes each $IF
// true. The ifs are left open: a caller that wants a complete program must append count $ENDIF
// statements.
std::string nested_ifs(int count) {
  std::string text = "00X\n";
  for (int i = 0; i < count; ++i) text += "$IF A = '0':\n";
  return text;
}

TEST(SiControlMessagesTest, EveryMessageIsReachable) {
  // Gives three columns in the order A, B, Y, so 10X means A = 1, B = 0, Y = X. It ends right
  // after VECTORS, so a row can go on with a vector or a statement.
  const std::string p = "FIELD AB = [A, B];\nORDER: AB, Y;\nVECTORS:\n";
  // Most rows share kInvalidSyntax, so the text after this prefix is what tells them apart.
  const std::string syntax = "[0009sa] invalid syntax:  ";
  // One parameter and an empty body, so a row using it can fail only in the call itself.
  const std::string macro_m1 = "$MACRO M(V);\n$MEND;\n";
  // Some rows depend on the vector before the statement. In "operand without a value" X0X leaves A
  // at X, so AB has no number. In "while that simulates nothing" $COMP changes AB, but without
  // $OUT no vector runs, and the reader must stop instead of looping. "letters of the wrong width"
  // gives one letter for two signals. "twenty-one nested ifs" is one level above what
  // TwentyNestedIfsAreAllowed accepts, so the two must change together if the limit moves.
  const MessageCase cases[] = {
      {"argument not a name", p + "00X\n$MACRO M(S);\n$IF S = '1':\n$ENDIF;\n$MEND;\n$CALL M('1');\n",
       kInvalidSyntax, syntax + "wrong value for argument in macro call"},
      {"quoted value on a loop index", p + "$FOR I = 1..2:\n$IF I = '1':\n", kInvalidSyntax,
       syntax + "unsigned decimal value expected"},
      {"loop bound not a number", p + "$FOR I = X..2:\n", kInvalidSyntax,
       syntax + "unsigned decimal value expected"},
      {"loop bound too large", p + "$FOR I = 1..65536:\n", kInvalidSyntax,
       syntax + "unsigned decimal value expected"},
      {"letters of the wrong width", p + "00X\n$IF A, B = 1:\n", kInvalidSyntax,
       syntax + "bad field width in condition"},
      {"letters with an order relation", p + "00X\n$IF A < 0:\n", kInvalidSyntax, syntax + "bad condition"},
      {"loop index with #=", p + "$FOR I = 1..2:\n$IF I #= 1:\n", kInvalidSyntax, syntax + "bad condition"},
      {"sampled value not a level", p + "00X\n$IF Y = '1':\n", kInvalidSyntax,
       syntax + "bad value in condition"},
      {"loop index against a name", p + "$FOR I = 1..2:\n$IF I = Q:\n", kInvalidSyntax,
       syntax + "bad value in condition"},
      {"quoted value with #=", p + "00X\n$IF A #= '1':\n", kInvalidSyntax, syntax + "condition"},
      {"second else", p + "00X\n$IF A = '1':\n$ELSE:\n$ELSE:\n", kInvalidSyntax, syntax + "missplaced ELSE"},
      {"else without if", p + "$ELSE:\n", kInvalidSyntax, syntax + "missplaced ELSE"},
      {"endif without if", p + "$ENDIF;\n", kInvalidSyntax, syntax + "missplaced ENDIF"},
      {"endif closing a for", p + "$FOR I = 1..2:\n$ENDIF;\n", kInvalidSyntax, syntax + "missplaced ENDIF"},
      {"endw without while", p + "$ENDW;\n", kInvalidSyntax, syntax + "misplaced ENDW"},
      {"until without do", p + "$UNTIL A = '1';\n", kInvalidSyntax, syntax + "misplaced UNTIL"},
      {"index in use", p + "$FOR I = 1..2:\n$FOR I = 1..2:\n", kInvalidSyntax,
       syntax + "loop index variable already in use"},
      {"endf without for", p + "$ENDF;\n", kInvalidSyntax, syntax + "misplaced ENDF"},
      {"var before order", "VAR V = A;\n", kInvalidSyntax, syntax + "misplaced variable declaration"},
      {"var twice", "ORDER: A, B;\nVAR A = B;\n", kInvalidSyntax, syntax + "variable already defined"},
      {"set width", p + "$SET AB = 101;\n", kInvalidSyntax, syntax + "bad width for constant: 101"},
      {"set letter", p + "$SET AB = 0Q;\n", kInvalidSyntax, syntax + "bad value in set constant: Q"},
      {"operand without a value", p + "X0X\n$COMP AB = AB;\n", kInvalidSyntax,
       syntax + "operands should have a valid integer value"},
      {"right parenthesis alone", p + "$COMP AB = 1);\n", kInvalidSyntax,
       syntax + "misplaced right parenthesis in expresion"},
      {"parenthesis left open", p + "$COMP AB = (1 + 2;\n", kInvalidSyntax,
       syntax + "missing right parentheses"},
      {"division by zero", p + "$COMP AB = 4 / 0;\n", kInvalidSyntax, syntax + "attempt to divide by zero"},
      {"macro inside a macro", p + "$MACRO M();\n$MACRO N();\n$MEND;\n", kInvalidSyntax,
       syntax + "misplaced macro definition"},
      {"macro without mend", p + "$MACRO M();\n000\n", kInvalidSyntax, syntax + "unexpected end of file"},
      {"macro twice", p + "$MACRO M();\n$MEND;\n$MACRO M();\n$MEND;\n", kInvalidSyntax,
       syntax + "macro already defined"},
      {"call of no macro", p + "$CALL M();\n", kInvalidSyntax, syntax + "undefined macro"},
      {"comma first", p + macro_m1 + "$CALL M(,1);\n", kInvalidSyntax,
       syntax + "misplaced comma in macro call"},
      {"two commas", p + "$MACRO M(V, W);\n$MEND;\n$CALL M(1,,2);\n", kInvalidSyntax,
       syntax + "misplaced comma in macro call"},
      {"too many arguments", p + macro_m1 + "$CALL M(1, 2);\n", kInvalidSyntax,
       syntax + "wrong number of arguments in macro call"},
      {"too few arguments", p + macro_m1 + "$CALL M();\n", kInvalidSyntax,
       syntax + "wrong number of arguments in macro call"},
      {"argument too long", p + macro_m1 + "$CALL M(" + std::string(33, 'x') + ");\n", kInvalidSyntax,
       syntax + "macro argument too long"},
      {"field naming itself in a condition", "FIELD F = [F];\nORDER: A;\nVECTORS:\n$IF F = '1':\n",
       kInvalidSyntax, syntax + "too many signals in condition"},
      {"unknown condition signal", p + "$IF Q = '1':\n", kUnknownSymbol, "[0011sa] unknown symbol:  Q"},
      {"unknown var member", "ORDER: A;\nVAR V = Q;\n", kUnknownSymbol, "[0011sa] unknown symbol:  Q"},
      {"unknown set target", p + "$SET Q = 1;\n", kUnknownSymbol, "[0011sa] unknown symbol:  Q"},
      {"unknown comp operand", p + "$COMP AB = Q;\n", kUnknownSymbol, "[0011sa] unknown symbol:  Q"},
      {"twenty-one nested ifs", p + nested_ifs(21), kOutOfMemory,
       "[0018sa] out of memory:  too many nested statements"},
      {"endless recursion", p + "$MACRO R();\n$CALL R();\n$MEND;\n$CALL R();\n", kOutOfMemory,
       "[0018sa] out of memory:  too many nested macro calls"},
      {"lower-case test letters", p + "HLX\n$IF A, B = hl:\n", kInvalidTestValue,
       "[0021sa] invalid test value:  h"},
      {"while that simulates nothing", p + "00X\n$WHILE A = '0':\n$COMP AB = 1;\n$ENDW;\n", kInvalidSyntax,
       syntax + "endless loop"},
      {"do that simulates nothing", p + "00X\n$DO:\n$UNTIL A = '1';\n", kInvalidSyntax,
       syntax + "endless loop"},
      {"order inside a structure", p + "$FOR I = 1..2:\n$ORDER: A;\n", kInvalidSyntax,
       syntax + "misplaced ORDER command"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ControlRun run;
    run.read(c.input);
    EXPECT_EQ(run.fatal, c.code);
    const std::vector<std::string> lines = run.message_lines();
    // An assertion, because back() on an empty vector is undefined. It leaves the whole test, so
    // the rows after a failing one are not run.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.last_line);
  }
}

// The accepted side of the nesting limit: twenty true ifs, one vector inside the innermost, then
// twenty $ENDIF statements.
TEST(SiControlMessagesTest, TwentyNestedIfsAreAllowed) {
  ControlRun run;
  std::string text = "FIELD AB = [A, B];\nORDER: AB, Y;\nVECTORS:\n" + nested_ifs(20) + "111\n";
  for (int i = 0; i < 20; ++i) text += "$ENDIF;\n";
  run.read(text);
  EXPECT_EQ(run.fatal, -1);
  // 2:111 shows that the innermost body was reached, and its number shows that the ifs used up no
  // vector numbers.
  EXPECT_EQ(run.sink.simulated, (std::vector<std::string>{"1:00X", "2:111"}));
}

// Only the code is compared here, not the message text.
TEST(SiControlMessagesTest, InternalErrorsFromInput) {
  struct Case {
    const char* name;
    std::string input;
    int code;
  };
  // In the second row F has the members A and B but ORDER names only A, so the letter 0 meant for
  // B has no column to go to.
  const Case cases[] = {
      {"mend without a call", "ORDER: A;\nVECTORS:\n$MEND;\n", kInternalMendWithoutCall},
      {"set on a member that is no column", "FIELD F = [A, B];\nORDER: A;\nVECTORS:\n$SET F = 10;\n",
       kInternalNotAColumn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlRun run;
    run.read(c.input);
    EXPECT_EQ(run.fatal, c.code);
  }
}

}  // namespace si_control_messages_test
}  // namespace drom::sim
