// Pass 2 from the macro-expansion text to the first hand-over text: golden texts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "compiler/phases/preprocessor/tests/pass2_harness.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::preprocessor {
namespace pass2_text_test {

using test_support::numbered;
using testing::MemoryFiles;
using testing::run_pass2_on;

// One row of the table: pass 2 runs on input, and the text it hands over must equal expected to
// the last line end. The rows hold only inputs that go through without a message, since the loop
// also demands empty printed output and no errors.
struct TextCase {
  const char* name;
  std::string input;
  // Compared as a whole, so extra line ends count. For an included file holding C, three follow
  // the letter before the next source line: the file's own, one for its end and one for the rest
  // of the $include line.
  std::string expected;
  std::map<std::string, std::string> files = {};
};

// Every file read adds one line end at its end; directive lines stay, starting with "$".
const TextCase kTextCases[] = {
    {"empty input is one line end", "", "\n"},
    {"plain text passes with one more line end", "A = B;\nC\n", "A = B;\nC\n\n"},
    {"last line without line end", "A = B;", "A = B;\n"},

    // $define and substitution.
    {"define and replace", "$define ON 1\nX = ON;\n", "$define ON 1\nX = 1;\n\n"},
    {"longest name: nothing after it is looked at", "$define ON 1\nONE\n", "$define ON 1\n1E\n\n"},
    {"a longer name makes a letter after a shorter one count",
     "$define ON 1\n$define ONLINE 2\nONE ONLINE ON;\n", "$define ON 1\n$define ONLINE 2\nONE 2 1;\n\n"},
    {"a name ending a longer word is replaced", "$define ON 1\nXON;\n", "$define ON 1\nX1;\n\n"},
    {"digit and underscore after a name do not stop it", "$define ON 1\nON1 ON_A\n",
     "$define ON 1\n11 1_A\n\n"},
    {"digit and underscore with a longer name defined", "$define ON 1\n$define ONLINE 2\nON1 ON_A\n",
     "$define ON 1\n$define ONLINE 2\n11 1_A\n\n"},
    {"names are compared with case", "$define On 1\nON on On\n", "$define On 1\nON on 1\n\n"},
    {"define without text removes the name", "$define EMPTY\nA EMPTY B\n", "$define EMPTY \nA  B\n\n"},
    {"blanks before the value are skipped, blanks after it kept", "$define A   1  \nxA;\n",
     "$define A 1  \nx1  ;\n\n"},
    {"a comment after the value is not part of it", "$define A 1 /* one */\n(A)\n",
     "$define A 1 /* one */\n(1)\n\n"},
    {"a comment right after the name is the value", "$define A /* one */\n(A)\n",
     "$define A /* one */\n(/* one */)\n\n"},
    {"the value is not searched again", "$define A 1\n$define B A\nB A\n",
     "$define A 1\n$define B A\nA 1\n\n"},
    {"inside strings and comments names are replaced too", "$define ON 1\n\"ON\" /* ON */\n",
     "$define ON 1\n\"1\" /* 1 */\n\n"},
    {"undef stops the replacement", "$define A x\nA\n$undef A\nA\n", "$define A x\nx\n$undef A \nA\n\n"},
    {"undef of a name never defined is no error", "$undef NEVER\nA\n", "$undef NEVER \nA\n\n"},
    {"defined again after undef takes the new value", "$define A x\n$undef A\n$define A y\nA\n",
     "$define A x\n$undef A \n$define A y\ny\n\n"},
    {"a long name defined again after a shorter new one is still found",
     "$define LONG 1\n$undef LONG\n$define S 2\n$define LONG 3\nLONG S\n",
     "$define LONG 1\n$undef LONG \n$define S 2\n$define LONG 3\n3 2\n\n"},
    {"a name just before a directive line is replaced",
     "$define ON 1\n$define ONLINE 2\nX = ON\n$undef ONLINE\n",
     "$define ON 1\n$define ONLINE 2\nX = 1\n$undef ONLINE \n\n"},
    {"a name at the end of the file is replaced", "$define ON 1\n$define ONLINE 2\nX = ON",
     "$define ON 1\n$define ONLINE 2\nX = 1\n"},
    {"define on the last line without line end", "$define A 1", "$define A 1\n"},
    {"a $ after column 1 is text", "$define ON 1\nA $ON\n", "$define ON 1\nA $1\n\n"},
    {"directive words in any case", "$DEFINE A 1\n$IfDef A\nA\n$ELSE\nB\n$EndIf\n",
     "$DEFINE A 1\n$IfDef A \n1\n$ELSE\n$EndIf\n\n"},
    {"blanks before the word and rest of the line are kept",
     "$  define  A  1\n$ifdef A  rest of line\n$endif  // done\n",
     "$define A 1\n$ifdef A  rest of line\n$endif // done\n\n"},

    // Conditionals.
    {"ifdef of a defined name is true", "$define A\n$ifdef A\nyes\n$else\nno\n$endif\nend\n",
     "$define A \n$ifdef A \nyes\n$else\n$endif\nend\n\n"},
    {"ifdef of an unknown name is false", "$ifdef A\nyes\n$else\nno\n$endif\n",
     "$ifdef A \n$else\nno\n$endif\n\n"},
    {"ifdef of an undefined name is false", "$define A\n$undef A\n$ifdef A\nyes\n$endif\n",
     "$define A \n$undef A \n$ifdef A \n$endif\n\n"},
    {"ifndef of a name never defined is true", "$ifndef A\nyes\n$else\nno\n$endif\n",
     "$ifndef A \nyes\n$else\n$endif\n\n"},
    {"ifndef of a defined name is false", "$define A\n$ifndef A\nyes\n$else\nno\n$endif\n",
     "$define A \n$ifndef A \n$else\nno\n$endif\n\n"},
    {"an inner level of a false branch stays false in both branches",
     "$ifdef X\n$define A\n$ifdef A\nin\n$else\nout\n$endif\n$else\nB\n$endif\nA\n",
     "$ifdef X \n$defineA\n$ifdef A \n$else\n$endif\n$else\nB\n$endif\nA\n\n"},
    {"nested true and false levels",
     "$define A\n$ifdef A\n$ifndef A\nno\n$else\nyes\n$endif\nafter\n$endif\n",
     "$define A \n$ifdef A \n$ifndef A \n$else\nyes\n$endif\nafter\n$endif\n\n"},
    {"a $ anywhere in a false branch is a directive", "$ifdef X\nA = $B;\n$endif\nC\n",
     "$ifdef X \n$B;\n$endif\nC\n\n"},
    {"an $endif inside the text of a false branch ends it", "$ifdef X\nA $endif\nC\n",
     "$ifdef X \n$endif\nC\n\n"},
    {"twelve nested levels",
     std::string(12 * 0, ' ') + "$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n"
                                "$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n$ifndef A\n"
                                "deep\n$endif\n$endif\n$endif\n$endif\n$endif\n$endif\n"
                                "$endif\n$endif\n$endif\n$endif\n$endif\n$endif\n",
     "$ifndef A \n$ifndef A \n$ifndef A \n$ifndef A \n$ifndef A \n$ifndef A \n"
     "$ifndef A \n$ifndef A \n$ifndef A \n$ifndef A \n$ifndef A \n$ifndef A \n"
     "deep\n$endif\n$endif\n$endif\n$endif\n$endif\n$endif\n"
     "$endif\n$endif\n$endif\n$endif\n$endif\n$endif\n\n"},

    // $include.
    {"include in place, with the rest of the line after the file",
     "A\n$include one.inc\nB\n",
     "A\n$include one.inc\nC\n$include two.inc\nE\n\ntail\nD\n\n\nB\n\n",
     {{"one.inc", "C\n$include two.inc tail\nD\n"}, {"two.inc", "E\n"}}},
    {"definitions of an included file stay in force",
     "$include defs.inc\nX = ON;\n",
     "$include defs.inc\n$define ON 1\n\n\nX = 1;\n\n",
     {{"defs.inc", "$define ON 1\n"}}},
    {"definitions reach into an included file",
     "$define ON 1\n$include use.inc\n",
     "$define ON 1\n$include use.inc\nX = 1;\n\n\n\n",
     {{"use.inc", "X = ON;\n"}}},
    {"include inside a true level closed after it",
     "$define A\n$ifdef A\n$include one.inc\n$endif\n",
     "$define A \n$ifdef A \n$include one.inc\nC\n\n\n$endif\n\n",
     {{"one.inc", "C\n"}}},
    {"an included file with its own closed levels",
     "$include one.inc\nB\n",
     "$include one.inc\n$ifdef X \n$endif\nC\n\n\nB\n\n",
     {{"one.inc", "$ifdef X\nno\n$endif\nC\n"}}},
    {"include on the last line without line end",
     "A\n$include one.inc",
     "A\n$include one.inc\nC\n\n\n\n",
     {{"one.inc", "C\n"}}},
    {"include and define are not done in a false branch",
     "$ifdef X\n$include one.inc\n$define Y 1\n$endif\nY\n",
     "$ifdef X \n$includeone.inc\n$defineY 1\n$endif\nY\n\n",
     {{"one.inc", "C\n"}}},

    // Sources written on Windows: a carriage return is part of the line end or a blank.
    {"CR LF line ends", "$define A 1\r\n$ifdef A\r\nA\r\n$endif\r\n",
     "$define A 1\n$ifdef A \n1\n$endif\n\n"},
    {"doubled CR and CR at the end of the file", "$define A 1\r\r\n$ifdef A\r\nA\r\n$endif\r",
     "$define A 1\n$ifdef A \n1\n$endif\n\n"},
    {"a stray CR separates directive words", "$ifdef\rA\n$endif\r \n", "$ifdef A \n$endif \n\n"},
};

// Runs the rows in one test with EXPECT checks throughout, so a row that fails does not hide the
// results of those after it.
TEST(Pass2Text, GoldenHandOverTexts) {
  for (const TextCase& c : kTextCases) {
    // The rows share the same check lines, so this name in the failure output is what tells which
    // one went wrong.
    SCOPED_TRACE(c.name);
    // Made anew for each row: the files of one row must not be readable in the next, as one.inc
    // has different texts in different rows.
    MemoryFiles files(c.files);
    testing::Pass2Result result = run_pass2_on(c.input, files);
    EXPECT_EQ(result.text, c.expected);
    // A matching text alone is not enough, because pass 2 can print a message and go on: an
    // unreadable $include leaves its line in the text and counts one error. The empty output, zero
    // count and unset fatal value rule that out.
    EXPECT_EQ(result.printed, "");
    EXPECT_EQ(result.errors, 0);
    EXPECT_FALSE(result.fatal.has_value());
  }
}

// The name must reach the reader as one string with its backslash and mixed case, and the lists
// kept by the reader show what was asked for. Resolving the name in pass 2 as well would change
// the string and fail here.
TEST(Pass2Text, IncludeNamesGoToTheFileReaderAsWrittenFromTheCurrentDirectory) {
  // The reader resolves '\' separators and letter case; pass 2 passes the name on.
  MemoryFiles files(std::map<std::string, std::string>{{"Sub\\One.INC", "C\n"}});
  testing::Pass2Result result = run_pass2_on("$include Sub\\One.INC\n", files);
  EXPECT_EQ(result.errors, 0) << result.printed;
  // Four line ends follow C: the included file's own, one for its end, the $include line's and one
  // for the end of the main input.
  EXPECT_EQ(result.text, "$include Sub\\One.INC\nC\n\n\n\n");
  // Comparing with a one-element list checks the spelling and also that the file was asked for
  // once.
  EXPECT_EQ(files.requests, std::vector<std::string>{"Sub\\One.INC"});
  EXPECT_EQ(files.base_dirs, std::vector<std::string>{""});
}

// Builds a chain in which f1.inc includes f2.inc and so on to f16.inc, which holds plain text. It
// is the counterpart of the endless includes that end in fatal message 33: a chain this deep must
// still go through with no error.
TEST(Pass2Text, SixteenNestedIncludesWork) {
  std::map<std::string, std::string> chain;
  for (int i = 1; i <= 16; ++i) {
    // For i = 15 the text is an $include of f16.inc; for i = 16 it is the word deep, which ends
    // the chain.
    chain[numbered("f", i) + ".inc"] = i < 16 ? numbered("$include f", i + 1) + ".inc\n" : "deep\n";
  }
  MemoryFiles files(chain);
  testing::Pass2Result result = run_pass2_on("$include f1.inc\n", files);
  EXPECT_EQ(result.errors, 0) << result.printed;
  // The word stands only in the last file, so finding it shows that the innermost level was read.
  EXPECT_NE(result.text.find("deep\n"), std::string::npos);
  // One request for each file of the chain: none is skipped and none is asked for a second time.
  EXPECT_EQ(files.requests.size(), 16u);
}

// Defines 501 names, one of them 5000 characters long with a value of 20000, then uses three of
// them on one line. The sizes are the point of the test, so they must stay large.
TEST(Pass2Text, LongNamesAndValuesHaveNoLimit) {
  // Far beyond any fixed store: more than 16000 characters of text, more than 260 waiting.
  const std::string name(5000, 'N');
  // A different letter from the name's, so a name left unreplaced cannot pass for the value.
  const std::string value(20000, 'v');
  std::string input;
  // Each name carries its own number as its value, D7 giving 7, so the expected text can be read
  // off the names used.
  for (int i = 0; i < 500; ++i) input += "$define D" + std::to_string(i) + " " + std::to_string(i) + "\n";
  input += "$define " + name + " " + value + "\n" + name + ";D499;D7\n";
  testing::Pass2Result result = run_pass2_on(input);
  EXPECT_EQ(result.errors, 0) << result.printed;
  // Only the end is compared because the 501 $define lines stay in the text before it. The leading
  // line end ties the value to the start of its line, so nothing of the long name may remain in
  // front.
  EXPECT_TRUE(result.text.ends_with("\n" + value + ";499;7\n\n"));
}

}  // namespace pass2_text_test
}  // namespace drom::preprocessor
