// The argument line of the fitter command file: paths with blanks, quotes, backslashes or
// line ends come back from the line as the very words that were written.
#include "compiler/common/argument_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drom::common {
namespace argument_line_test {

using Words = std::vector<std::string>;

// A blank goes before each word, the first included, so the split must also skip a leading blank.
// The word a\nb c holds a backslash and the letter n, and must not come back with a line end in
// it.
TEST(ArgumentLine, EveryWordComesBackWhole) {
  const Words words = {
      "design.tt2",
      "-drom",
      "/home/ann/my designs/ctr.tt2",
      "/opt/drom suite/Shared/",
      "C:\\work\\ctr.tt2",
      "C:\\my work\\ctr.tt2",
      "say \"hi\"",
      "tab\there",
      "line\nend",
      "back\\slash at end\\",
      "\"",
      "a\\nb c",
      "*.x",
      "$HOME",
  };
  std::string line;
  for (const std::string& w : words) line += " " + quote_argument(w);
  EXPECT_EQ(split_arguments(line), words) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << "a line end would cut the line";
}

// A backslash alone does not call for quotes, so C:\work\top.tt2 stays as it is; once a blank
// forces quotes, each backslash inside them is doubled.
TEST(ArgumentLine, QuotesOnlyWhatNeedsThem) {
  struct Case {
    const char* word;
    const char* written;
  } cases[] = {
      {"/src/top.tt2", "/src/top.tt2"},
      {"C:\\work\\top.tt2", "C:\\work\\top.tt2"},
      {"/my designs/top", "\"/my designs/top\""},
      {"a\"b", "\"a\\\"b\""},
      {"a b\\c", "\"a b\\\\c\""},
      {"two\nlines", "\"two\\nlines\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(quote_argument(c.word), c.written);
  }
}

// Quotes may open and close inside a word: pre"fix mid"post is the one word prefix midpost. An
// empty pair gives an empty word where blanks alone give none, an unclosed quote runs to the end
// of the line, and a backslash outside quotes stands for itself.
TEST(ArgumentLine, SplitsAtWhiteSpaceOutsideQuotes) {
  struct Case {
    const char* line;
    Words words;
  } cases[] = {
      {"", {}},
      {" \t ", {}},
      {"\t -i  x.tt2 ", {"-i", "x.tt2"}},
      {" \"/my designs/top\".tt2 -drom", {"/my designs/top.tt2", "-drom"}},
      {"pre\"fix mid\"post next", {"prefix midpost", "next"}},
      {"\"\" x", {"", "x"}},
      {"\"open to the end", {"open to the end"}},
      {"a\\b", {"a\\b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(split_arguments(c.line), c.words);
  }
}

}  // namespace argument_line_test
}  // namespace drom::common
