// Every message that pass 1 prints, with its exact text and line, from small sources.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "compiler/phases/preprocessor/tests/pass1_harness.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::preprocessor {
namespace pass1_errors_test {

using pass1_testing::FileMap;
using pass1_testing::run_pass1_on;
using test_support::numbered;

// Feeds small in-memory sources to pass 1 and checks how a run ends when the source is wrong or
// too large. The table from error_cases pairs a source with the whole console output, and such a
// run must also stop with a fatal error. A second test takes sources that sit right at a limit and
// expects silence, so that the two tests together pin where a limit lies. The third lowers two
// bounds in Limits and expects runaway expansions to end as out of memory. The two builder
// functions make sources too long to write out by hand.
struct ErrorCase {
  // Goes to SCOPED_TRACE, so a failing check names its row.
  const char* name;
  // A std::string because some rows are computed and one holds a NUL byte, which a plain character
  // pointer would cut off.
  std::string source;
  // The complete output, compared for equality: a second message after the expected one fails the
  // row too.
  const char* printed;
};

// Defines a macro and never calls it, so the limit is met in the header alone. many_parameters(2)
// gives "$MACRO M p0 p1", a body line x and $MEND.
std::string many_parameters(int count) {
  std::string source = "$MACRO M";
  // The leading blank separates a name from the one before it, and the running number keeps the
  // names distinct.
  for (int i = 0; i < count; ++i) source += " p" + std::to_string(i);
  return source + "\nx\n$MEND\n";
}

// nested_parentheses(2) gives "{((1))}" and a line end. The parentheses are balanced, so depth is
// the only thing that can be refused: 99 passes and 100 overflows the stack.
std::string nested_parentheses(int depth) {
  std::string text = "{";
  // The depth must not be negative: the cast would turn it into a huge count and append would
  // throw.
  text.append(static_cast<std::size_t>(depth), '(');
  text += '1';
  text.append(static_cast<std::size_t>(depth), ')');
  return text + "}\n";
}

const std::vector<ErrorCase>& error_cases() {
  // Built once, on the first call, and then shared by reference. A literal that contains \0 needs
  // its length given, as in IfendMissingBeforeNul: nine visible characters and the NUL make 10.
  static const std::vector<ErrorCase> cases = {
      {"MissingInclude", "a;\n$INCLUDE nothere.h\n", "[0001dx] line(2) could not open:  nothere.h\n"},
      {"ByteAbove127", "ok\nb\x80;\n", "[0013dx] line(2) illegal character:  char \x80 : ASCII code:128\n"},
      {"ByteAbove127InInclude", "$INCLUDE bad.h\n",
       "[0013dx] line(2) illegal character:  char \xff : ASCII code:255\n"},
      {"FuseWithoutSemicolon", "FUSE(1,1)\nx\n", "[0014dx] line(2) unexpected symbol: )\n"},
      {"FuseWithSignedNumber", "FUSE(-1,2);\n", "[0014dx] line(1) unexpected symbol: (\n"},
      {"MacroNameWithoutParenthesis", "$MACRO M\nx\n$MEND\nM;\n", "[0014dx] line(4) unexpected symbol: M\n"},
      {"LeadingMinusInABraceValue", "{-7/2}\n", "[0014dx] line(1) unexpected symbol: {\n"},
      {"LeadingMinusInAnIfCondition", "$IF (-1) x\n$IFEND\n", "[0014dx] line(1) unexpected symbol: (\n"},
      {"TwoPowersAtOneLevel", "{2**3**2}\n", "[0014dx] line(1) unexpected symbol: 3\n"},
      {"BracesInAnIfCondition", "$IF ({1}) x\n$IFEND\n", "[0014dx] line(1) unexpected symbol: (\n"},
      {"BlankAfterRepend", "$REPEAT i = [0]\nx\n$REPEND \n", "[0014dx] line(3) unexpected symbol: $REPEND\n"},
      {"MendWithoutMacro", "a\n$MEND\n", "[0014dx] line(2) unexpected symbol: $MEND\n"},
      {"PinListItemNotAName", "PIN = [1, b];\n", "[0014dx] line(1) unexpected symbol: 1\n"},
      {"PinListItemsWithoutComma", "PIN = [a b];\n", "[0014dx] line(1) unexpected symbol: b\n"},
      {"IfendMissingBeforeNul", std::string("$IF (1) x\0", 10), "[0014dx] line(1) unexpected symbol: x\n"},
      {"ThreeNestedRepeats", "$REPEAT i=[0]\n$REPEAT j=[0]\n$REPEAT k=[0]\nx\n$REPEND\n$REPEND\n$REPEND\n",
       "[0015dx] line(7) Repeat nesting too deep\n"},
      {"TwentyRepeatVariables",
       [] {
         // This repeat stays open while the others open and close inside it, so the nesting never
         // exceeds two levels. What runs out is the number of variables, not the depth.
         std::string s = "$REPEAT v0 = [0]\n";
         for (int i = 1; i < 20; ++i) s += "$REPEAT v" + std::to_string(i) + " = [0]\n$REPEND\n";
         return s;
       }(),
       "[0015dx] line(38) Repeat nesting too deep\n"},
      {"MacroWithoutName", "$MACRO\n", "[0017dx] line(2) missing Macro name\n"},
      {"TooManyArguments", "$MACRO M a\nx\n$MEND\nM(1,2);\n",
       "[0018dx] line(4) incorrect number of parameters for Macro call\n"},
      {"TooFewArguments", "$MACRO M a b\nx\n$MEND\nM(1);\n",
       "[0018dx] line(4) incorrect number of parameters for Macro call\n"},
      {"NoArgumentForAParameter", "$MACRO M a\nx\n$MEND\nM();\n",
       "[0018dx] line(4) incorrect number of parameters for Macro call\n"},
      {"RangeTooWide", "$REPEAT i = [0..65536]\n", "[0019dx] line(1) out of range for Repeat statement\n"},
      {"IndexListTooLong", "$REPEAT i = [0..65535, 1]\n",
       "[0019dx] line(1) out of range for Repeat statement\n"},
      {"ParenthesesTooDeep", nested_parentheses(100), "[0020dx] line(1) internal stack overflow\n"},
      {"UndefinedName", "\n{x}\n", "[0021dx] line(2) expression contains undefined symbol: x\n"},
      {"LogNameInMixedCase", "{Log2(16)}\n", "[0021dx] line(1) expression contains undefined symbol: Log2\n"},
      {"LineEndsInsideAFuseCount", "fuse ( 5 ,\n 1 ) ;\n{x}\n",
       "[0021dx] line(3) expression contains undefined symbol: x\n"},
      {"LineEndsInsideMacroArgumentsCount", "$MACRO M a b\nx\n$MEND\nM(a,\nb);\n{x}\n",
       "[0021dx] line(6) expression contains undefined symbol: x\n"},
      {"EndInsideArguments", "$MACRO M a\nx\n$MEND\nM(1", "[0025dx] line(4) unexpected end-of-file \n"},
      {"MacroWithoutMend", "$MACRO M\nx\n", "[0025dx] line(3) unexpected end-of-file \n"},
      {"RepeatWithoutRepend", "$REPEAT i = [0]\nx\n", "[0025dx] line(3) unexpected end-of-file \n"},
      {"IfWithoutIfend", "$IF (1) x\n", "[0025dx] line(2) unexpected end-of-file \n"},
      {"OpenComment", "a /* open\n", "[0026dx] line(2) reached end-of-file before ending comment \n"},
      {"OpenCommentInMacroHeader", "$MACRO M /* open\n",
       "[0026dx] line(2) reached end-of-file before ending comment \n"},
      {"TextAfterRepeatHeader", "$REPEAT i = [0] x\n",
       "[0027dx] line(1) invalid syntax for preprocessor command:  $REPEAT \n"},
      {"ThirtyOneParameters", many_parameters(31),
       "[0028dx] line(1) too many defined parameters for macro (max 30): M\n"},
      {"DivisionByZero", "{1/0}\n", "[0029dx] line(1) division by zero in expression \n"},
      {"RemainderByZero", "$REPEAT i = [0]\n{5%i}\n$REPEND\n",
       "[0029dx] line(3) division by zero in expression \n"},
      {"MacroCallingItself", "$MACRO R\nR();\n$MEND\nR();\n",
       "[0030dx] line(4) macro calls nested too deep: R\n"},
      {"MacroInsideAMacroBody", "$MACRO A\n$MACRO B\n$MEND\n",
       "[0031dx] line(2) $MACRO inside a macro or repeat body: A\n"},
      {"MacroInsideARepeatBody", "$REPEAT i = [0]\n$MACRO B\n",
       "[0031dx] line(2) $MACRO inside a macro or repeat body: $REPEAT\n"},
      {"RependWithoutRepeat", "x\n$REPEND\n", "[0032dx] line(2) $REPEND without $REPEAT\n"},
      {"IncludeOfItself", "$INCLUDE self.h\n", "[0033dx] line(2) $include nesting too deep: self.h\n"},
      {"FuseThreeHundredAndThree", "$REPEAT i = [1..303]\nFUSE(1,1);\n$REPEND\n",
       "[0034dx] line(3) too many FUSE statements (max 302)\n"},
      {"RepeatVariableDeclaredTwice", "$REPEAT i=[0]\n$REPEAT i=[1]\n", "[0004dx] line(2) already defined:  i\n"},
      // A number written above 2**31 - 1 is refused, never taken modulo 2**32; a FUSE value
      // is 0 or 1.
      {"FuseNumberPastTwoToThe32", "\nFUSE(4294967496, 1);\n",
       "[0019dx] line(2) out of range for FUSE number 4294967496\n"},
      {"FuseNumberPastTheSignedField", "FUSE(2147483648, 1);\n",
       "[0019dx] line(1) out of range for FUSE number 2147483648\n"},
      {"FuseNumberOfManyDigits", "FUSE(99999999999999999999999, 0);\n",
       "[0019dx] line(1) out of range for FUSE number 99999999999999999999999\n"},
      {"FuseValueTwo", "FUSE(200, 2);\n", "[0019dx] line(1) out of range for FUSE value 2\n"},
      {"FuseValueWrappingToOne", "FUSE(200,\n 257);\n", "[0019dx] line(2) out of range for FUSE value 257\n"},
      {"FuseValuePastTwoToThe32", "FUSE(200, 4294967297);\n",
       "[0019dx] line(1) out of range for FUSE value 4294967297\n"},
      {"FuseNumberInARepeatBody", "$REPEAT i = [0]\nFUSE(4294967296, 1);\n$REPEND\n",
       "[0019dx] line(3) out of range for FUSE number 4294967296\n"},
      {"BraceNumberPastTwoToThe32", "{4294967296 + 1}\n", "[0019dx] line(1) out of range for number 4294967296\n"},
      {"BraceNumberPastTheSignedRange", "'h'{2147483648}\n",
       "[0019dx] line(1) out of range for number 2147483648\n"},
      {"RepeatBoundPastTwoToThe32", "$REPEAT i = [4294967296..4294967297]\n",
       "[0019dx] line(1) out of range for number 4294967296\n"},
      {"IfConditionPastTwoToThe32", "$IF (4294967296 == 0) x\n$IFEND\n",
       "[0019dx] line(1) out of range for number 4294967296\n"},
  };
  return cases;
}

// Rows share the file map but no pass 1 state, since run_pass1_on makes a new reporter and context
// for a run. The EXPECT checks do not stop the loop, so one run of the test shows every failing
// row.
TEST(Pass1Errors, ExactMessages) {
  // bad.h has its illegal byte on the second line, the line its message names. self.h includes
  // itself, so only the nesting limit ends that row.
  FileMap files({{"bad.h", "ok\n\xff"}, {"self.h", "$INCLUDE self.h\n"}});
  for (const ErrorCase& c : error_cases()) {
    SCOPED_TRACE(c.name);
    const auto result = run_pass1_on(c.source, files);
    EXPECT_EQ(result.printed, c.printed);
    // Checks only that the run was cut short; the fatal code itself is not compared here.
    EXPECT_TRUE(result.fatal.has_value());
  }
}

// The partners one step further are in error_cases: 31 parameters, 100 parentheses, the range
// 0..65536 and 303 FUSE statements. The partner of the longest argument, 16,384 characters, is in
// the next test. When a limit changes, both sides have to move.
TEST(Pass1Errors, LimitsJustBelowTheirMessagesPass) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"ThirtyParameters", many_parameters(30)},
      {"NinetyNineParentheses", nested_parentheses(99)},
      {"WidestRange", "$REPEAT i = [65535..0]\n$REPEND\n"},
      {"ThreeHundredAndTwoFuses", "$REPEAT i = [1..302]\nFUSE(1,1);\n$REPEND\n"},
      {"FifteenNestedIncludes", "$INCLUDE n1\n"},
      {"LongestArgument", "$MACRO M a\nx = a;\n$MEND\nM(" + std::string(16383, 'a') + ");\n"},
  };
  std::map<std::string, std::string> nested;
  // n1 to n15 each include the next and n16 ends the chain, so the source leads sixteen includes
  // deep. A name missing from the map would print the could-not-open message and fail the row.
  for (int i = 1; i <= 16; ++i)
    nested[numbered("n", i)] = i < 16 ? numbered("$INCLUDE n", i + 1) + "\n" : "end\n";
  FileMap files(nested);
  for (const auto& [name, source] : cases) {
    SCOPED_TRACE(name);
    const auto result = run_pass1_on(source, files);
    EXPECT_EQ(result.printed, "");
    EXPECT_FALSE(result.fatal.has_value());
  }
}

TEST(Pass1Errors, RunawayExpansionsEndWithAMessage) {
  // Each of these would run for hours or exhaust memory without the bounds.
  pass1::Limits limits;
  // Both bounds become 65,536, small enough to be reached quickly. The argument of 16,384
  // characters below stays under that number.
  limits.text_bytes = 1 << 16;
  limits.buffer_tokens = 1 << 16;
  // The causes differ on purpose of coverage: SilentNestedRepeats writes nothing, so a bound on
  // the size of the output alone could not end it.
  const std::vector<std::pair<const char*, std::string>> cases = {
      // Doubles its output at every level: 2**40 lines.
      {"ExponentialMacros",
       [] {
         std::string s = "$MACRO M0\nx\n$MEND\n";
         // M1 calls M0 twice, M2 calls M1 twice, and so on: M2 yields four x lines, M3 eight. The
         // 41 levels from M40 down to M0 must stay within the call nesting limit, or the run would
         // end with [0030dx] instead.
         for (int i = 1; i <= 40; ++i) {
           const std::string prev = numbered("M", i - 1);
           s += "$MACRO M" + std::to_string(i) + "\n" + prev + "();" + prev + "();\n$MEND\n";
         }
         return s + "M40();\n";
       }()},
      // 2**32 passes that write nothing.
      {"SilentNestedRepeats",
       "$REPEAT i = [0..65535]\n$REPEAT j = [0..65535]\n$IF (0) x\n$IFEND\n$REPEND\n$REPEND\n"},
      {"LargeRepeatOutput",
       "$REPEAT i = [0..65535]\n$REPEAT j = [0..65535]\nline {i} {j}\n$REPEND\n$REPEND\n"},
      // An argument holds at most the 16,383 characters of the call buffer.
      {"ArgumentPastTheCallBuffer", "$MACRO M a\nx = a;\n$MEND\nM(" + std::string(16384, 'a') + ");\n"},
      // Each call's argument takes its caller's argument twice: found by the fuzzer, it
      // ran for seconds a call before the buffer ended it.
      {"ArgumentsDoublingAtEveryCall", "$MACRO M a\nM(a a);\n$MEND\nM(x);\n"},
  };
  for (const auto& [name, source] : cases) {
    SCOPED_TRACE(name);
    FileMap files;
    const auto result = run_pass1_on(source, files, limits);
    // A run that completes leaves fatal empty, which is unequal to the code, so this also catches
    // a missing bound.
    EXPECT_EQ(result.fatal, kOutOfMemory);
    // Only the eight characters of the message number are compared, so the line at which a bound
    // strikes may shift without failing the test.
    EXPECT_EQ(result.printed.substr(0, 8), "[0012dx]");
  }
}

}  // namespace pass1_errors_test
}  // namespace drom::preprocessor
