// The control statements as golden cases: the vectors a test program has simulated
// (through a small device that echoes the driven letters) and the messages it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/core/tests/si_control_harness.hpp"

namespace drom::sim {
namespace si_control_test {

using testing::ControlRun;
using Lines = std::vector<std::string>;

// Columns A, B (the field AB, A most significant) and Y.
constexpr const char* kAbY = "FIELD AB = [A, B];\nORDER: AB, Y;\nVECTORS:\n";
// Columns A, B, C, D as the field N (A most significant).
constexpr const char* kNibble = "FIELD N = [A, B, C, D];\nORDER: N;\nVECTORS:\n";

// Runs complete test programs and compares the vectors that reach the device with a written list.
// The prefix declares the columns, and the body usually starts with a vector that gives the
// signals known letters for the statements after it. run_golden joins the two, reads them in a
// fresh ControlRun and checks the outcome. Programs that must give a message, need the control
// object set up first or have their variables inspected are separate tests, since run_golden
// accepts no messages.
struct GoldenCase {
  const char* name;
  const char* prefix;
  const char* body;
  // Each entry is "number:letters" as DeviceSink records it, with the letters in ORDER sequence.
  Lines vectors;
};

void run_golden(const GoldenCase& c) {
  SCOPED_TRACE(c.name);
  ControlRun run;
  run.read(std::string(c.prefix) + c.body);
  EXPECT_EQ(run.fatal, -1);
  // Stricter than the check on fatal: a message that lets the run continue also fails the case.
  EXPECT_EQ(run.message_lines(), Lines{});
  EXPECT_EQ(run.sink.simulated, c.vectors);
  // A structure left on the nesting stack would not necessarily change the vectors, so it is
  // checked on its own.
  EXPECT_TRUE(run.control->nesting().empty());
}

TEST(SiControlTest, ExamplesGiveTheirVectors) {
  // A $COMP result is cut to the width of its target: in "do wraps around" 3 + 1 gives 00 in two
  // columns, and in "comp wraps" 0 - 1 gives 1111 in four. Operators do not bind as in C: 6 & 3 +
  // 1 is (6 & 3) + 1 = 3, so 0011. A for loop takes its direction from its bounds, so 3..1 gives
  // 110, 100, 010. In $SET the quotes choose the letters: 'A' writes 1010 and "A" writes HLHL.
  // Columns that a statement does not name keep their letters, such as the X in Y.
  const GoldenCase cases[] = {
      // Base hexadecimal, first signal most significant.
      {"quoted condition true",
       kAbY,
       "10X\n$IF A, B = '2':\n11X\n$ELSE:\n00X\n$ENDIF;\n01X\n",
       {"1:10X", "2:11X", "3:01X"}},
      {"quoted condition false",
       kAbY,
       "01X\n$IF A, B = '2':\n11X\n$ELSE:\n00X\n$ENDIF;\n",
       {"1:01X", "2:00X"}},
      {"letters compared",
       kAbY,
       "HLX\n$IF A, B = HL:\n11X\n$ENDIF;\n$IF A, B # 11:\n00X\n$ENDIF;\n",
       {"1:HLX", "2:11X"}},
      {"for counts down",
       kAbY,
       "000\n$FOR I = 3..1:\n$COMP AB = I;\n$OUT;\n$ENDF;\n",
       {"1:000", "2:110", "3:100", "4:010"}},
      {"for runs once", kAbY, "000\n$FOR I = 2..2:\n$COMP AB = I;\n$OUT;\n$ENDF;\n", {"1:000", "2:100"}},
      {"while false at the start", kAbY, "11X\n$WHILE A, B # '3':\n00X\n$ENDW;\n10X\n", {"1:11X", "2:10X"}},
      {"while counts up",
       kAbY,
       "00X\n$WHILE A, B # '3':\n$COMP AB = AB + 1;\n$OUT;\n$ENDW;\n000\n",
       {"1:00X", "2:01X", "3:10X", "4:11X", "5:000"}},
      // The loop starts again at its own "$", wherever the statement stands.
      {"while with blanks",
       kAbY,
       "00X\n  $   while A, B # '2':\n$COMP AB = AB + 1;\n$OUT;\n  $endw;\n",
       {"1:00X", "2:01X", "3:10X"}},
      {"do runs at least once",
       kAbY,
       "10X\n$DO:\n$COMP AB = AB + 1;\n$OUT;\n$UNTIL A, B = '3';\n",
       {"1:10X", "2:11X"}},
      {"do wraps around",
       kAbY,
       "11X\n$DO:\n$COMP AB = AB + 1;\n$OUT;\n$UNTIL A, B = '1';\n",
       {"1:11X", "2:00X", "3:01X"}},
      {"for index in a condition",
       kAbY,
       "000\n$FOR I = 1..3:\n$IF I >= 2:\n$COMP AB = I;\n$OUT;\n$ENDIF;\n$ENDF;\n",
       {"1:000", "2:100", "3:110"}},
      {"set quoted hex", kNibble, "0000\n$SET N = 'A';\n$OUT;\n", {"1:0000", "2:1010"}},
      {"set double quoted", kNibble, "0000\n$SET N = \"A\";\n$OUT;\n", {"1:0000", "2:HLHL"}},
      {"set letters",
       kNibble,
       "0000\n$SET N = 0 1 * Z;\n$OUT;\n$SET N = HLXC;\n$OUT;\n",
       {"1:0000", "2:01*Z", "3:HLXC"}},
      {"comp product first", kNibble, "0000\n$COMP N = 1 + 2 * 3;\n$OUT;\n", {"1:0000", "2:0111"}},
      {"comp sum after product", kNibble, "0000\n$COMP N = 2 * 3 + 1;\n$OUT;\n", {"1:0000", "2:0111"}},
      {"comp and before plus", kNibble, "0000\n$COMP N = 6 & 3 + 1;\n$OUT;\n", {"1:0000", "2:0011"}},
      {"comp parentheses", kNibble, "0000\n$COMP N = (1 + 2) * 3;\n$OUT;\n", {"1:0000", "2:1001"}},
      // Three levels: 1 + 2 * (3 & 1) is 3, not (1 + 2 * 3) & 1 or 1 + (2 * 3 & 1).
      {"comp three levels", kNibble, "0000\n$COMP N = 1 + 2 * 3 & 1;\n$OUT;\n", {"1:0000", "2:0011"}},
      {"comp not and or", kNibble, "0000\n$COMP N = !0 & 12 # 1;\n$OUT;\n", {"1:0000", "2:1101"}},
      {"comp from a variable", kNibble, "0101\n$COMP N = N * 2 - 1;\n$OUT;\n", {"1:0101", "2:1001"}},
      {"comp wraps", kNibble, "0000\n$COMP N = 0 - 1;\n$OUT;\n", {"1:0000", "2:1111"}},
  };
  for (const GoldenCase& c : cases) run_golden(c);
}

TEST(SiControlTest, NestedStructures) {
  // In "while in a false if is skipped" the loop condition would be true with A at 0, so 11X would
  // appear if the skipped $WHILE were run. In "nested for loops" I * 2 + J gives 1, 0, 3, 2
  // because J counts down inside each I. In "do inside for" the first pass stops at 10, where B is
  // 0; the second goes through 11 and wraps to 00. The negated field loop starts at AB = 11, where
  // !AB is 0, and ends after one step, when AB = 00 makes !AB equal 3.
  const GoldenCase cases[] = {
      {"if inside while",
       kAbY,
       "00X\n$WHILE A, B # '3':\n$COMP AB = AB + 1;\n$IF A = '1':\n$OUT;\n$ELSE:\n$COMP AB = AB;\n$ENDIF;\n"
       "$IF A = '0':\n$OUT;\n$ENDIF;\n$ENDW;\n",
       {"1:00X", "2:01X", "3:10X", "4:11X"}},
      {"while in a false if is skipped",
       kAbY,
       "00X\n$IF A = '1':\n$WHILE A # '1':\n11X\n$ENDW;\n$ELSE:\n01X\n$ENDIF;\n",
       {"1:00X", "2:01X"}},
      {"nested ifs",
       kAbY,
       "10X\n$IF A = '1':\n$IF B = '1':\n000\n$ELSE:\n111\n$IF B = '0':\n$ELSE:\n000\n$ENDIF;\n$ENDIF;\n"
       "$ENDIF;\n",
       {"1:10X", "2:111", "3:000"}},
      {"a field and a negated signal in conditions",
       kAbY,
       "10X\n$IF AB = '2':\n$IF !B = '1':\n111\n$ENDIF;\n$ENDIF;\n$WHILE !AB # '3':\n$COMP AB = AB + "
       "1;\n$OUT;\n"
       "$ENDW;\n",
       {"1:10X", "2:111", "3:001"}},
      {"nested for loops",
       kAbY,
       "000\n$FOR I = 0..1:\n$FOR J = 1..0:\n$COMP AB = I * 2 + J;\n$OUT;\n$ENDF;\n$ENDF;\n",
       {"1:000", "2:010", "3:000", "4:110", "5:100"}},
      {"do inside for",
       kAbY,
       "000\n$FOR I = 1..2:\n$DO:\n$COMP AB = AB + 1;\n$OUT;\n$UNTIL B = '0';\n$ENDF;\n",
       {"1:000", "2:010", "3:100", "4:110", "5:000"}},
  };
  for (const GoldenCase& c : cases) run_golden(c);
}

TEST(SiControlTest, MacrosWithParameters) {
  // An argument stands in for its parameter as a signal, constant, loop bound or inner argument.
  // DRIVE(AB, '3') sets both columns, while DRIVE(Y, "1") writes H to Y and leaves AB at 11.
  // WHEN(B, 0) adds no vector because B is 0. In "bounded recursion" each call counts AB up once
  // and the condition fails at 3; the reader must then unwind all open calls and ifs before it
  // reads the final 11X. In "a call in a skipped branch" 111 appears once, from the call after
  // $ENDIF.
  const GoldenCase cases[] = {
      {"parameters replace names",
       kAbY,
       "000\n$MACRO DRIVE(S, V);\n$SET S = V;\n$OUT;\n$MEND;\n$CALL DRIVE(AB, 10);\n$CALL DRIVE(AB, '3');\n"
       "$CALL DRIVE(Y, \"1\");\n",
       {"1:000", "2:100", "3:110", "4:11H"}},
      {"letters joined into one argument",
       kAbY,
       "000\n$MACRO DRIVE(S, V);\n$SET S = V;\n$OUT;\n$MEND;\n$CALL DRIVE(AB, 0 *);\n",
       {"1:000", "2:0*0"}},
      {"condition on a parameter",
       kAbY,
       "10X\n$MACRO WHEN(S, V);\n$IF S = '1':\n$SET Y = V;\n$OUT;\n$ENDIF;\n$MEND;\n$CALL WHEN(A, 1);\n"
       "$CALL WHEN(B, 0);\n",
       {"1:10X", "2:101"}},
      {"comp and for on parameters",
       kAbY,
       "000\n$MACRO RUN(T, N);\n$FOR K = 1..N:\n$COMP T = K + 0;\n$OUT;\n$ENDF;\n$MEND;\n$CALL RUN(AB, 2);\n",
       {"1:000", "2:010", "3:100"}},
      {"argument passed through an inner call",
       kAbY,
       "000\n$MACRO INNER(W);\n$SET AB = W;\n$OUT;\n$MEND;\n$MACRO OUTER(V);\n$CALL INNER(V);\n$MEND;\n"
       "$CALL OUTER(01);\n",
       {"1:000", "2:010"}},
      // Recursion that stops by itself: count up to 3.
      {"bounded recursion",
       kAbY,
       "00X\n$MACRO COUNT();\n$COMP AB = AB + 1;\n$OUT;\n$IF A, B # '3':\n$CALL COUNT();\n$ENDIF;\n$MEND;\n"
       "$CALL COUNT();\n11X\n",
       {"1:00X", "2:01X", "3:10X", "4:11X", "5:11X"}},
      {"a loop index as an argument",
       kAbY,
       "000\n$MACRO PUT(V);\n$COMP AB = V;\n$OUT;\n$MEND;\n$FOR I = 1..2:\n$CALL PUT(I);\n$ENDF;\n",
       {"1:000", "2:010", "3:100"}},
      {"a call in a skipped branch",
       kAbY,
       "00X\n$MACRO M();\n111\n$MEND;\n$IF A = '1':\n$CALL M();\n$ENDIF;\n$CALL M();\n",
       {"1:00X", "2:111"}},
  };
  for (const GoldenCase& c : cases) run_golden(c);
}

// A is 0, so the 111 inside the $IF is not simulated, yet the bad $TRACE level there is still
// reported. That message does not end the run, and the 111 after $ENDIF becomes vector 2.
TEST(SiControlTest, SkippedBranchIsStillParsed) {
  ControlRun run;
  run.read(std::string(kAbY) + "00X\n$IF A = '1':\n111\n$TRACE 9;\n$ENDIF;\n111\n");
  EXPECT_EQ(run.fatal, -1);
  EXPECT_EQ(run.sink.simulated, (Lines{"1:00X", "2:111"}));
  EXPECT_EQ(run.message_lines(), Lines{"[0029sa] invalid trace level:  9"});
}

TEST(SiControlTest, VariablesFromVarStatements) {
  ControlRun run;
  // The text is written out because VAR has to follow ORDER, and kAbY leaves no room for it before
  // VECTORS.
  run.read(
      "FIELD AB = [A, B];\nORDER: A, B, Y;\nVAR BA = B, A;\nVAR NY = !Y;\nVECTORS:\n000\n"
      "$SET BA = 10;\n$SET NY = 1;\n$OUT;\n$IF NY = '1':\n111\n$ENDIF;\n");
  EXPECT_EQ(run.fatal, -1);
  EXPECT_EQ(run.message_lines(), Lines{});
  // BA lists B first, so 10 sets B = 1 and A = 0, which reads 01 in column order. NY is the
  // inverse of Y, so setting it to 1 drives Y to 0, and the later test of NY is true.
  EXPECT_EQ(run.sink.simulated, (Lines{"1:000", "2:010", "3:111"}));
  const SiVar* ba = run.control->find_variable("BA");
  // An assertion, since the pointer is dereferenced below.
  ASSERT_NE(ba, nullptr);
  EXPECT_EQ(ba->state, 2);
  // The letters 10 read as a number with B as the high bit.
  EXPECT_EQ(ba->value, 2u);
  EXPECT_EQ(ba->constant, "10");
  // AB comes from a FIELD statement and no VAR or $SET names it, yet it is found in the same
  // table.
  EXPECT_NE(run.control->find_variable("AB"), nullptr);
}

TEST(SiControlTest, CompWritesHighLowOnOutputs) {
  ControlRun run;
  // Must be installed before read(), because the statements are carried out while the text is
  // being read.
  run.control->set_output_query([](int symbol) { return symbol == 4; });  // Y
  run.read(std::string(kAbY) + "000\n$COMP Y = 1;\n$COMP AB = 2;\n$OUT;\n");
  EXPECT_EQ(run.fatal, -1);
  // The same kind of assignment writes H to Y, which the query calls an output, but plain 1 and 0
  // to A and B. Both $COMP statements show up in one vector, since only $OUT simulates.
  EXPECT_EQ(run.sink.simulated, (Lines{"1:000", "2:10H"}));
}

}  // namespace si_control_test
}  // namespace drom::sim
