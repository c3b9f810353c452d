// Golden macro-expansion texts for small sources, one row per construct.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/phases/preprocessor/tests/pass1_harness.hpp"

namespace drom::preprocessor {
namespace pass1_expansion_test {

using namespace std::string_literals;
using pass1_testing::FileMap;
using pass1_testing::run_pass1_on;

// Runs pass 1 over small sources that are all valid and compares the expanded text with a golden
// copy, byte for byte. A row of expansion_cases gives the source, the text and the FUSE statements
// expected from it; the loop in GoldenTexts also requires an empty console and no fatal error.
// Fuse is a comparable copy of what pass 1 records, because those statements leave the text and
// show up only in the result's list. Two further tests cover what a row cannot: which paths an
// $INCLUDE asks for, and that nothing carries over from one run to the next.
struct Fuse {
  std::int32_t fuse;
  int value;
  bool operator==(const Fuse&) const = default;
};

struct ExpansionCase {
  const char* name;
  // May hold a NUL byte, as in NulEndsThePass, where the s suffix on the literal keeps the
  // characters after it.
  std::string source;
  std::string expected;
  // Empty unless a row sets it, and still compared: a row without this field asserts that no fuse
  // was recorded.
  std::vector<Fuse> fuses = {};
};

// Line ends are the subtle part of the expected texts. A macro body keeps its own last line end
// and the line of the call keeps its own too, so a body "x;" called by M(); gives "x;" followed by
// an empty line. $REPEAT and $REPEND lines leave nothing behind.
const std::vector<ExpansionCase>& expansion_cases() {
  // In NestedRepeatGivesEveryPair the whole outer body runs again for each pair, so A0 is printed
  // before B05 and again before B06. In InnerBoundSeesOuterValueAtTheHeader the bound i counts as
  // 0 when the inner header is read: j takes only 0, and the output is 10 and 20, without 11. In
  // RepeatBasePrefixes 'b'{65537} gives 'b'1, as the bit worth 65,536 is dropped, while 'h'{0-1}
  // keeps all eight digits.
  static const std::vector<ExpansionCase> cases = {
      {"PlainTextUnchanged", "TITLE x;\nPIN 3 = a;\nb = !a & c # d;  c = a<=b;\n\n",
       "TITLE x;\nPIN 3 = a;\nb = !a & c # d;  c = a<=b;\n\n"},
      {"NulEndsThePass", "a = b;\nc\0 = d;\n"s, "a = b;\nc"},
      {"LoneCarriageReturnIsText", "a = b;\rc = d;\n", "a = b;\rc = d;\n"},
      {"MacroKeepsBodyBlanksArgumentsLoseTheirs",
       "$MACRO AND2 a b\nx = a & b;\n$MEND\n\n\nAND2(p1, p2);\nAND2( q & r ,\n s );\n",
       "x = p1 & p2;\n\nx = q&r & s;\n\n"},
      {"MacroWithoutParameters", "$macro M\nx;\n$Mend\nM();\n", "x;\n\n"},
      {"NewestDefinitionWins", "$MACRO M\na;\n$MEND\n$MACRO M\nb;\n$MEND\nM();\n", "b;\n\n"},
      {"NcDropsTheStatementItStartsElseReadsB1", "$MACRO M a b\na = b;\nc = a & b;\n$MEND\nM(NC, x);\n",
       "c = 'b'1 & x;\n\n"},
      {"NcWithoutSemicolonDropsTheRestOfTheBody", "$MACRO M a\nz;\na = 1\nlost;\n$MEND\nM(NC);\n", "z;\n\n"},
      {"ArgumentNamingALaterParameterIsNotSubstitutedAgain", "$MACRO M a b\nx = a + b;\n$MEND\nM(b, 2);\n",
       "x = b + 2;\n\n"},
      {"NestedMacroCalls",
       "$MACRO INNER p\ny = p;\n$MEND\n$MACRO OUTER q\nINNER(q);\nINNER(q{1+1});\n$MEND\nOUTER(z);\n",
       "y = z;\n\ny = z2;\n\n\n"},
      {"RepeatRange", "$REPEAT i = [0..3]\na{i} = b{i};\n$REPEND\nend\n",
       "a0 = b0;\na1 = b1;\na2 = b2;\na3 = b3;\nend\n"},
      {"RepeatDownwardAndList", "$REPEAT i = [3..0, 7] /* list */\n{i}\n$REPEND\n", "3\n2\n1\n0\n7\n"},
      {"RepeatMinusOneIsAnOrdinaryValue", "$REPEAT i = [1..-1]\n{i}\n$REPEND\n", "1\n0\n-1\n"},
      {"RepeatBoundsAreExpressions", "$REPEAT i = [{2*2}..LOG2(64), 10-1]\n{i}\n$REPEND\n", "4\n5\n6\n9\n"},
      {"NestedRepeatGivesEveryPair",
       "$REPEAT i = [0..1]\nA{i}\n$REPEAT j = [5..6]\nB{i}{j}\n$REPEND\n$REPEND\n",
       "A0\nB05\nA0\nB06\nA1\nB15\nA1\nB16\n"},
      {"InnerBoundSeesOuterValueAtTheHeader",
       "$REPEAT i = [1..2]\n$REPEAT j = [0..i]\n{i}{j}\n$REPEND\n$REPEND\n", "10\n20\n"},
      {"RepeatBasePrefixes",
       "$REPEAT i = [255]\n'h'{i} 'b'{5} 'o'{8} 'b'{0} 'h'{0-1} 'b'{65537} {i}\n$REPEND\n",
       "'h'ff 'b'101 'o'10 'b'0 'h'ffffffff 'b'1 255\n"},
      {"RepeatBraceAroundOtherNamesIsText",
       "$REPEAT i = [2]\n{x} {LOG2(8)} {(LOG2(8))} { i } {LOG2(i)}\n$REPEND\n",
       "{x} {LOG2(8)} 3 2 {LOG2(i)}\n"},
      {"RepeatBodyIfAndComment",
       "$REPEAT i = [0..2]\n$IF (i == 1) one{i}\n$ELSE other\n$IFEND\n/* {i} */\n$REPEND\n",
       " other\n/* {i} */\n one1\n/* {i} */\n other\n/* {i} */\n"},
      {"MacroCallInARepeatBody", "$MACRO M p\nq{p} = r{p};\n$MEND\n$REPEAT i = [0..1]\nM(i);\n$REPEND\n",
       "q0 = r0;\n\nq1 = r1;\n\n"},
      {"RepeatInsideAMacroCall", "$MACRO M n\n$REPEAT i = [1..n]\nx{i};\n$REPEND\n$MEND\nM(2);\n",
       "x1;\nx2;\n\n"},
      {"BasePrefixOnlyForTheValueItPrefixes", "'h'{255} x {255} 'o'{8}+{8} 'H'{10}\n'd'{5} 'h'x\n{3}\n",
       "'h'ff x 255 'o'10+8 'H'a\n'd'5 'h'x\n3\n"},
      {"FieldRewrittenInsideAMacro", "$MACRO F n\nFIELD  f = [a{n}..a{n+3}, b..7, c..d{n}];\n$MEND\nF(4);\n",
       "FIELD  f = [a4..a7, b..7, c..d4];\n\n\n"},
      {"FieldOutsideAMacroPasses", "FIELD f = [a1..a3];\n", "FIELD f = [a1..a3];\n"},
      {"IfKeepsTheFirstBranch", "$IF (2 > 1) yes\n$ELSE no\n$IFEND junk\nafter\n", " yes\nafter\n"},
      {"IfKeepsTheSecondBranch", "$IF (1 == 2) yes\n$ELSE no\n$IFEND\n", " no\n"},
      {"IfFalseWithoutElse", "$IF (0) x\nmore\n$IFEND\nrest\n", "rest\n"},
      {"IfBranchEvaluatesBracesNotStatements", "$IF (1)\n'h'{10} FUSE(1,2); /* {1} */\n$IFEND\n",
       "\n'h'a FUSE(1,2); /* 1 */\n"},
      {"IncludeInPlace", "a;\n$INCLUDE defs.h /* shared */\nb;\n", "a;\nx = 1;\nb;\n"},
      {"IncludeDefinesAMacro", "$INCLUDE m.h\nM(1);\n", "q = 1;\n\n"},
      {"VirtualPins",
       "PIN = [a, b, c];\nPIN = a;\nPIN 3 = a;\nPIN [2..5] = [a,b,c,d];\npinnode = [q1..q4] junk ;\nPIN = "
       "[x1..x1];\n"
       "PIN = [y];\nPin = z; /* c */\nPIN2 = w;\n",
       "PIN [0..0] = [a,b,c];\nPIN  0  = a;\nPIN 3 = a;\nPIN [2..5] = [a,b,c,d];\npinnode [0..0] = "
       "[q1..q4];\n"
       "PIN [0] = [x1..x1];\nPIN [0] = [y];\nPin  0  = z; /* c */\nPIN2 = w;\n"},
      // A statement over several lines keeps its line ends where the source has them, so no
      // line grows past the source's own and the lines after it keep their numbers.
      {"VirtualPinListOverLines",
       "PINNODE = [a,\n   b, c..c3\n ,d\t]\n ;\nPIN\n=\n  [e]; x\nPIN =\n f;\nPIN\n  3 = g;\nh;\n",
       "PINNODE [0..0] = [a,\n   b,c..c3\n ,d]\n ;\nPIN\n\n   [0] = [e]; x\nPIN  0  = \n f;\n"
       "PIN\n  3 = g;\nh;\n"},
      {"VirtualPinListDroppedTextKeepsItsLines", "PIN = [a] junk\nmore\n;\nb;\n", "PIN [0] = [a]\n\n;\nb;\n"},
      // A range's pin numbers are compared whole, however many digits they have.
      {"VirtualPinRangeOfLongNumbers", "PIN = [a1000000001..a1];\nPIN = [b00000000000007..b7];\n",
       "PIN [0..0] = [a1000000001..a1];\nPIN [0] = [b00000000000007..b7];\n"},
      {"FuseLeavesAnEmptyLine", "FUSE(100, 1);\n", "\n", {{100, 1}}},
      {"FuseLowerCaseOverLines", "fuse ( 5 ,\n 1 ) ;x\n", "x\n", {{5, 1}}},
      {"FuseLargestNumberAndLeadingZeros", "FUSE(2147483647, 0);FUSE(0000000000000200,01);\n", "\n",
       {{INT32_MAX, 0}, {200, 1}}},
      {"FuseInRepeatCountsEveryPass",
       "$REPEAT i = [1..4]\nFUSE(7, 1);\n$REPEND\n",
       "\n\n\n\n",
       {{7, 1}, {7, 1}, {7, 1}, {7, 1}}},
      {"FuseInAMacroBody", "$MACRO F n\nFUSE(n, 1);\n$MEND\nF(9);\n", "\n\n", {{9, 1}}},
      {"FuseAndMacroInACommentPass", "/* FUSE(1,1); $MACRO {x} */\n", "/* FUSE(1,1); $MACRO {x} */\n"},
      {"BlockBraceIsText", "TABLE a => b {\n 0 => 1;\n}\n{1+1}\n", "TABLE a => b {\n 0 => 1;\n}\n2\n"},
      {"DefinedBraceMakesPlainBracesText", "$DEFINE LB {\nx {y}\n$MACRO M\nv {1+1}\n$MEND\nM();\n",
       "$DEFINE LB {\nx {y}\nv 2\n\n"},
      {"DefineLineHasNoComments", "$define A /* one */\n", "$define A /* one */\n"},
      {"StrayCarriageReturnsAroundStatements",
       "$REPEAT i = [0..1]\r\nx{i}\n$REPEND\r\nFUSE(1,\r0)\r;\n",
       "x0\nx1\n\n",
       {{1, 0}}},
  };
  return cases;
}

TEST(Pass1Expansion, GoldenTexts) {
  // Both files serve the include rows: defs.h contributes text, m.h only a macro that the source
  // calls after the $INCLUDE.
  FileMap files({{"defs.h", "x = 1;\n"}, {"m.h", "$MACRO M a\nq = a;\n$MEND\n"}});
  for (const ExpansionCase& c : expansion_cases()) {
    SCOPED_TRACE(c.name);
    const auto result = run_pass1_on(c.source, files);
    EXPECT_EQ(result.printed, "");
    EXPECT_FALSE(result.fatal.has_value());
    EXPECT_EQ(result.text, c.expected);
    // The list is compared in order and with duplicates: FuseInRepeatCountsEveryPass runs one
    // statement four times and needs four equal entries.
    std::vector<Fuse> fuses;
    // Brace initialization refuses narrowing, so widening a field of FuseEntry beyond the one here
    // stops the build instead of cutting values.
    for (const FuseEntry& f : result.fuses) fuses.push_back({f.fuse, f.value});
    EXPECT_EQ(fuses, c.fuses);
  }
}

// Follows a chain of two includes. "proj/" joined with inc\defs.h is read as proj/inc/defs.h, and
// more.h, named inside that file, is then looked up under proj/inc/.
TEST(Pass1Expansion, IncludesAreFoundFromTheIncludingFile) {
  // A '\' in a name is a separator; a nested name is taken from the directory of the
  // file that names it.
  FileMap files({{"proj/inc/defs.h", "$INCLUDE more.h\nd;\n"}, {"proj/inc/more.h", "m;\n"}});
  // The directory must end in a separator, because FileMap simply puts it in front of the name.
  // The empty braces leave the limits at their defaults.
  const auto result = run_pass1_on("$INCLUDE inc\\defs.h\ns;\n", files, {}, "proj/");
  EXPECT_EQ(result.printed, "");
  // An included text replaces its $INCLUDE line, so the innermost m; comes first and the source's
  // own s; last.
  EXPECT_EQ(result.text, "m;\nd;\ns;\n");
  // Compares every path asked for, in order. Trying another directory first would fail here even
  // if the text came out right.
  EXPECT_EQ(files.requests, (std::vector<std::string>{"proj/inc/defs.h", "proj/inc/more.h"}));
}

TEST(Pass1Expansion, EveryCallStartsAfresh) {
  // Macros, repeat variables, line numbers and the FUSE list belong to one call.
  FileMap files;
  // Leaves behind one of each thing that could leak: a macro, a fuse, a repeat variable and an
  // advanced line number.
  const auto first = run_pass1_on("$MACRO M\nx;\n$MEND\nFUSE(1,1);\n$REPEAT i = [0]\n$REPEND\n", files);
  EXPECT_EQ(first.fuses.size(), 1u);
  const auto second = run_pass1_on("\nM();\n", files);
  // With M unknown again, M(); is ordinary text and passes through unchanged.
  EXPECT_EQ(second.text, "\nM();\n");
  EXPECT_TRUE(second.fuses.empty());
  // Declares i again, which would print "already defined" if the first run's variable were still
  // there. The name also ends with its own $REPEND, so {i} on the next line is undefined.
  const auto third = run_pass1_on("$REPEAT i = [0]\n$REPEND\n{i}\n", files);
  // line(3) is the position within this source alone, so the count has started again from 1.
  EXPECT_EQ(third.printed, "[0021dx] line(3) expression contains undefined symbol: i\n");
}

}  // namespace pass1_expansion_test
}  // namespace drom::preprocessor
