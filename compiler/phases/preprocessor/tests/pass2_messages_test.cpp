// Pass 2's numbered messages: exact printed lines, line numbers, and what goes on after
// them.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "compiler/phases/preprocessor/tests/pass2_harness.hpp"

namespace drom::preprocessor {
namespace pass2_messages_test {

using testing::MemoryFiles;
using testing::run_pass2_on;

struct MessageCase {
  const char* name;
  std::string input;
  std::string printed;
  std::optional<int> fatal = std::nullopt;
  std::map<std::string, std::string> files = {};
  const char* text = nullptr;  // the hand-over text, when the case is about it too
};

// Directive messages carry the line of the file being read, counted over the lines that
// were kept; illegal characters in the text carry the count of line ends written.
const MessageCase kMessageCases[] = {
    // 1: an $include file that cannot be read; the line goes on.
    {"include of a missing file",
     "A\n$include missing.inc tail\nB\n",
     "[0001dx] line(2) could not open:  missing.inc\n",
     std::nullopt,
     {},
     "A\n$include missing.inc\ntail\nB\n\n"},
    // 3: no name.
    {"ifdef without a name", "$ifdef\nA\n$endif\n", "[0003dx] line(1) no label given for command\n"},
    {"ifndef with only blanks",
     "$ifndef  \nA\n$endif\nB\n",
     "[0003dx] line(1) no label given for command\n",
     std::nullopt,
     {},
     "$ifndef\nA\n$endif\nB\n\n"},
    {"define without a name",
     "X\n$define\nY\n",
     "[0003dx] line(2) no label given for command\n",
     std::nullopt,
     {},
     "X\n$define\nY\n\n"},
    {"undef without a name", "$undef \n", "[0003dx] line(1) no label given for command\n"},
    {"include without a name", "$include\n", "[0003dx] line(1) no label given for command\n"},
    // 4: defined twice; the first value stays and the line keeps its line end.
    {"define of a defined name",
     "$define A 1\n$define A 2\nA\n",
     "[0004dx] line(2) already defined:  A\n",
     std::nullopt,
     {},
     "$define A 1\n$define A 2\n1\n\n"},
    // 6: $else without an open level, or a second one.
    {"else at the bottom", "A\n$else\n", "[0006dx] line(2) $else without $ifdef\n"},
    {"second else of a level", "$ifdef A\n$else\n$else\n$endif\n", "[0006dx] line(3) $else without $ifdef\n"},
    // 7: $endif without an open level ends the phase.
    {"endif at the bottom", "A\nB\n$endif\n", "[0007dx] line(3) $endif without $ifdef\n", 7},
    {"endif after the level closed", "$ifdef A\n$endif\n$endif\n", "[0007dx] line(3) $endif without $ifdef\n",
     7},
    // 8: the thirteenth level; its $else and $endif still pair with it.
    {"thirteen nested levels",
     "$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n"
     "$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n$ifdef A\nno\n$else\nyes\n$endif\n"
     "$endif\n$endif\n$endif\n$endif\n$endif\n$endif\n$endif\n$endif\n$endif\n$endif\n$endif\n$"
     "endif\nafter\n",
     "[0008dx] line(13) $ifdef nesting too deep\n",
     std::nullopt,
     {},
     nullptr},
    // 9: a file that ends inside an open level.
    {"end of file inside a level", "$ifdef A\nB\n", "[0009dx] missing $endif\n"},
    {"end of file inside two levels", "$ifndef A\n$ifdef B\n", "[0009dx] missing $endif\n"},
    {"end of an included file inside its own level",
     "$include open.inc\nB\n",
     "[0009dx] missing $endif\n",
     std::nullopt,
     {{"open.inc", "$ifdef X\nno\n"}},
     "$include open.inc\n$ifdef X \n\n\nB\n\n"},
    // 10: unknown directive words, also by the column-one rule inside a false branch.
    {"unknown directive",
     "A\n$FooBar x\n",
     "[0010dx] line(2) invalid preprocessor command:  $foobar\n",
     std::nullopt,
     {},
     "A\n$FooBarx\n\n"},
    {"empty directive word", "$ \n", "[0010dx] line(1) invalid preprocessor command:  $\n"},
    {"a $ inside a false branch", "$ifdef X\ncost $\n$endif\n",
     "[0010dx] line(2) invalid preprocessor command:  $\n"},
    // 13: characters that are neither spacing nor printable.
    {"control character in text",
     "A\x01"
     "B\n",
     "[0013dx] illegal character:  'h'1\n",
     std::nullopt,
     {},
     "AB\n\n"},
    {"high byte on the third line", "A\nB\nC\xc4\n", "[0013dx] line(2) illegal character:  'h'c4\n"},
    {"NUL in text",
     std::string("A\nB\0C\n", 6),
     "[0013dx] line(1) illegal character:  'h'0\n",
     std::nullopt,
     {},
     "A\nBC\n\n"},
    {"delete in a false branch", "$ifdef X\n\x7f\n$endif\n", "[0013dx] line(1) illegal character:  'h'7f\n"},
    {"in a directive word",
     "A\n$if\x02"
     "def X\n$endif\n",
     "case 4\n[0013dx] line(1) illegal character:  'h'2\n",
     std::nullopt,
     {},
     "A\n$ifdef X \n$endif\n\n"},
    {"in a define value",
     "A\n$define V 1\x03"
     "2\nV\n",
     "case 3\n[0013dx] line(2) illegal character:  'h'3\n",
     std::nullopt,
     {},
     "A\n$define V 12\n12\n\n"},
    {"in the rest of a directive line",
     "A\n$undef V x\x1by\n",
     "[0013dx] line(2) illegal character:  'h'1b\n",
     std::nullopt,
     {},
     "A\n$undef V xy\n\n"},
    // Included files count their own lines.
    {"message in an included file",
     "A\nB\n$include bad.inc\n",
     "[0010dx] line(2) invalid preprocessor command:  $bad\n",
     std::nullopt,
     {{"bad.inc", "X\n$bad\n"}}},
    // An included file cannot reach a level of the file that includes it.
    {"endif in an included file",
     "$define A\n$ifdef A\n$include close.inc\n$endif\n",
     "[0007dx] line(1) $endif without $ifdef\n",
     7,
     {{"close.inc", "$endif\n"}}},
    {"else in an included file",
     "$define A\n$ifdef A\n$include else.inc\nB\n$endif\n",
     "[0006dx] line(1) $else without $ifdef\n",
     std::nullopt,
     {{"else.inc", "$else\n"}},
     "$define A \n$ifdef A \n$include else.inc\n$else\n\n\nB\n$endif\n\n"},
    // 33: files that include each other.
    {"file including itself",
     "$include self.inc\n",
     "[0033dx] line(2) $include nesting too deep: self.inc\n",
     33,
     {{"self.inc", "A\n$include self.inc\n"}}},
    {"two files including each other",
     "$include a.inc\n",
     "[0033dx] line(1) $include nesting too deep: a.inc\n",
     33,
     {{"a.inc", "$include b.inc\n"}, {"b.inc", "$include a.inc\n"}}},
};

TEST(Pass2Messages, PrintedLinesAndWhatFollows) {
  for (const MessageCase& c : kMessageCases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files(c.files);
    testing::Pass2Result result = run_pass2_on(c.input, files);
    EXPECT_EQ(result.printed, c.printed);
    EXPECT_EQ(result.fatal, c.fatal);
    if (!c.fatal) {
      EXPECT_EQ(result.errors, 1);
    }
    if (c.text != nullptr) {
      EXPECT_EQ(result.text, c.text);
    }
  }
}

TEST(Pass2Messages, ThirteenthLevelStillPairsWithItsEndif) {
  // The levels beyond the limit are kept, so the text after them is handled as usual.
  std::string input;
  for (int i = 0; i < 13; ++i) input += "$ifndef A\n";
  input += "$define A\nin\n";
  for (int i = 0; i < 13; ++i) input += "$endif\n";
  input += "$ifdef A\nA\n$endif\n";
  testing::Pass2Result result = run_pass2_on(input);
  EXPECT_EQ(result.printed, "[0008dx] line(13) $ifdef nesting too deep\n");
  EXPECT_TRUE(result.text.ends_with("$endif\n$ifdef A \n\n$endif\n\n")) << result.text;
  EXPECT_NE(result.text.find("\nin\n"), std::string::npos);
}

TEST(Pass2Messages, EachMissingEndifIsReportedAtTheEndOfItsOwnFile) {
  // Two included files leave a level open; the main file closes its own level later.
  MemoryFiles files(std::map<std::string, std::string>{{"open.inc", "$ifndef Q\nx\n"}});
  testing::Pass2Result result =
      run_pass2_on("$ifndef P\n$include open.inc\n$include open.inc\n$endif\nend\n", files);
  EXPECT_EQ(result.printed, "[0009dx] missing $endif\n[0009dx] missing $endif\n");
  EXPECT_EQ(result.errors, 2);
  EXPECT_EQ(result.text,
            "$ifndef P \n$include open.inc\n$ifndef Q \nx\n\n\n$include open.inc\n$ifndef Q "
            "\nx\n\n\n$endif\nend\n\n");
}

}  // namespace pass2_messages_test
}  // namespace drom::preprocessor
