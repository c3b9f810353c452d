// The line ends a save keeps: a file read and written unchanged is the same bytes, whatever
// its ends (LF, CR LF, lone CR, mixed); an edit gives the file's first end to the lines it
// wrote or changed and leaves every other line's end as it was.
#include "ide/editor/line_ends.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace drom::ide {
namespace line_ends_test {

std::string visible(const std::string& bytes) {
  std::string shown;
  for (char c : bytes)
    shown += c == '\r' ? std::string("<CR>") : c == '\n' ? std::string("<LF>") : std::string(1, c);
  return shown;
}

TEST(LineEnds, ReadAndWrittenUnchanged) {
  const char* files[] = {
      "",           "a",         "a\n",  "a\r\n",   "a\r", "a\rb\r\nc\nd",
      "\r\r\n\n\r", "x\r\n\r\n", "\n\n", "a\r\r\n", "\r",  "end\r\nwithout\rend",
  };
  for (const std::string bytes : files) {
    SCOPED_TRACE(visible(bytes));
    const SplitText split = split_line_ends(bytes);
    EXPECT_EQ(split.text.find('\r'), std::string::npos);
    EXPECT_EQ(join_line_ends(split.text, split.ends), bytes);
  }
  // The text the editor holds: one '\n' for each end.
  EXPECT_EQ(split_line_ends("a\rb\r\nc\nd").text, "a\nb\nc\nd");
  EXPECT_EQ(split_line_ends("a\r\r\n").text, "a\n\n");
}

TEST(LineEnds, EditsKeepTheEndsOfTheOtherLines) {
  const struct {
    const char* name;
    std::string file;
    std::string edited;  // the text after the edit, line ends '\n'
    std::string saved;
  } cases[] = {
      {"line changed", "a\rb\r\nc\nd", "a\nB\nc\nd", "a\rB\rc\nd"},
      {"line added", "a\rb\r\nc\nd", "a\nnew\nb\nc\nd", "a\rnew\rb\r\nc\nd"},
      {"line removed", "a\rb\r\nc\nd", "a\nc\nd", "a\rc\nd"},
      {"added after the last line", "a\rb\r\nc\nd", "a\nb\nc\nd\ne", "a\rb\r\nc\nd\re"},
      {"last end removed", "a\r\nb\r", "a\nb", "a\r\nb"},
      {"in a CR LF file", "x\r\ny\rz\r\n", "x\ny\nZ\n", "x\r\ny\rZ\r\n"},
      {"between equal lines", "}\r\n}\n}\r", "}\nX\n}\n", "}\r\nX\r\n}\r"},
      {"first and last changed", "h1\r\nx\ny\r\nh2\rz\n", "H1\nx\ny\nh2\nZ\n", "H1\r\nx\ny\r\nh2\rZ\r\n"},
      {"a new file", "", "one\ntwo\n", "one\ntwo\n"},
      {"everything new", "a\r", "b\nc", "b\rc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(visible(join_line_ends(c.edited, split_line_ends(c.file).ends)), visible(c.saved));
  }
  // With no file read, every line ends with LF.
  EXPECT_EQ(join_line_ends("p\nq\n", LineEnds{}), "p\nq\n");
}

TEST(LineEnds, SameLines) {
  const std::vector<std::string_view> before = {"a", "b", "x", "c", "b", "d"};
  const std::vector<std::string_view> now = {"a", "x", "b", "c", "new", "d"};
  // a at both ends of the prefix, d of the suffix; x and c found once in each; "b" twice
  // in the file is matched only where its stretch begins or ends with it.
  EXPECT_EQ(same_lines(before, now), (std::vector<int>{0, 2, -1, 3, -1, 5}));
  // A line moved over another is the same line once only.
  EXPECT_EQ(same_lines({"p", "q"}, {"q", "p"}), (std::vector<int>{-1, 0}));
}

// Work grows with the lines, not with their square: a file of 200,000 lines, every one of
// them changed, and one of 200,000 equal lines with one changed in the middle.
TEST(LineEnds, LargeFiles) {
  std::string file, edited;
  for (int i = 0; i < 200000; ++i) {
    file += "line " + std::to_string(i) + (i % 2 == 0 ? "\r" : "\r\n");
    edited += "LINE " + std::to_string(i) + "\n";
  }
  const std::string saved = join_line_ends(edited, split_line_ends(file).ends);
  // Each line with the file's first end, a CR.
  EXPECT_EQ(saved.size(), edited.size());
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\r'), 200000);
  EXPECT_EQ(saved.find('\n'), std::string::npos);
  std::string same(200000 * 2, '\n');
  for (std::size_t i = 0; i < same.size(); i += 2) same[i] = 'x';
  std::string changed = same;
  changed[200000] = 'y';
  std::string crlf;
  for (char c : same) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string expected;
  for (char c : changed) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(join_line_ends(changed, split_line_ends(crlf).ends), expected);
}

}  // namespace line_ends_test
}  // namespace drom::ide
