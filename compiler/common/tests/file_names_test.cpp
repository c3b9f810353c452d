/*
 * Pins down how paths are cut and rejoined, how temporary names are built from a run number, and
 * how text, argument vectors, lines and separated lists are handled. Tables of inputs and expected
 * results drive the path, temporary-name and list tests, with SCOPED_TRACE putting the failing
 * row's input into the message. Expectations are literal strings, so changing a naming rule means
 * changing rows here. The work-file test builds on the same run-number rule as the temporary
 * names. The line and list readers are called repeatedly on one source, so their results depend on
 * call order.
 */
#include "compiler/common/file_names.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "compiler/common/work_files.hpp"

namespace drom::common {
namespace file_names_test {

TEST(FileNamesTest, MakeOutName) {
  struct Case {
    const char* directory;
    const char* source;
    const char* extension;
    const char* expected;
  };
  const Case cases[] = {
      {"", "design.PLD", ".jed", "design.jed"},              // ".pld" dropped in any case
      {"D/", "./sub/counter.pld", ".lst", "D/counter.lst"},  // directory of the source dropped
      {"D", "./sub/counter.pld", ".lst", "D/counter.lst"},   // joined with '/'
      {"D\\", "counter.pld", ".lst", "D\\counter.lst"},      // a directory's own separator is kept
      {"", "a.txt", ".lst", "a.txt.lst"},                    // other extensions stay
      {"", "a.pld.bak", ".lst", "a.pld.bak.lst"},            // only a trailing ".pld" goes
      {"out/", "my.dir/x", ".jed", "out/x.jed"},             // dot in a directory name
      {"", "my.dir/x.pld", ".jed", "x.jed"},
      {"", ".hidden.pld", ".jed", ".hidden.jed"},  // not a "./" prefix
      {"", "..x.pld", ".mx", "..x.mx"},
      {"", ".\\win\\name.Pld", ".doc", "name.doc"},  // backslashes split too
      {"/p/", "a\\b/c.pld", ".abs", "/p/c.abs"},     // the last separator of either kind
      {"/p/", "a/b\\c.pld", ".abs", "/p/c.abs"},
      {"", "", ".jed", ".jed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + " | " + c.source + " | " + c.extension);
    EXPECT_EQ(make_out_name(c.directory, c.source, c.extension), c.expected);
  }
}

// Unlike make_out_name, which removes only a trailing ".pld", this cuts the name at its first '.',
// so "design.x.pld" with ".abs" becomes "design.abs". The path's own directory is dropped before
// the cut, which keeps the dot in "my.dir/x" from counting.
TEST(FileNamesTest, MakeFileName) {
  struct Case {
    const char* directory;
    const char* path;
    const char* extension;
    const char* expected;
  };
  const Case cases[] = {
      {"/tools", "fit.new", "", "/tools/fit"},
      {"/tools/", "fit.new", ".so", "/tools/fit.so"},
      {"", "fit.new", "", "fit"},
      {"/", "fit", "", "/fit"},
      {"/w", "/src/my.dir/design.x.pld", ".abs", "/w/design.abs"},  // first '.' of the name only
      {"", "my.dir/x", ".abs", "x.abs"},
      {"", "c:\\d\\zorn.exe", "", "zorn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + " | " + c.path + " | " + c.extension);
    EXPECT_EQ(make_file_name(c.directory, c.path, c.extension), c.expected);
  }
}

// The directory keeps its trailing separator and the extension its dot, so joining the three parts
// gives the path back: "/d/" + "x.y" + ".pld". The extension starts at the last dot of the name,
// even when nothing stands before it, as in "/d/.pld".
TEST(FileNamesTest, DirPartAndSplitPath) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
  };
  const Case cases[] = {
      {"/d/x.y.pld", "/d/", "x.y", ".pld"},
      {"x.pld", "", "x", ".pld"},
      {"sub\\x.pld", "sub\\", "x", ".pld"},
      {"my.dir/x", "my.dir/", "x", ""},  // a dot in the directory is not an extension
      {"/d/", "/d/", "", ""},
      {"/d/.pld", "/d/", "", ".pld"},
      {"noext", "", "noext", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(dir_part(c.path), c.directory);
    PathParts parts = split_path(c.path);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.extension, c.extension);
  }
}

// The run number overwrites the pattern from its third character and leaves the rest: "42" on
// "DAXXXXXX" gives "DA42XXXX". A pattern shorter than two characters is filled with 'X' first,
// hence "XX7".
TEST(FileNamesTest, MakeTempName) {
  struct Case {
    const char* pattern;
    const char* run_number;
    const char* expected;
  };
  const Case cases[] = {
      {"DBXXXXXX", "000042", "DB000042"},
      {"DBXXXXXX", "1234567", "DB234567"},  // the last six characters
      {"DAXXXXXX", "42", "DA42XXXX"},
      {"DC", "000042", "DC000042"},  // a short pattern is lengthened
      {"", "7", "XX7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.run_number);
    EXPECT_EQ(make_temp_name(c.pattern, c.run_number), c.expected);
  }
}

TEST(FileNamesTest, WorkFilesAreNamedByTwoLettersAndTheRunNumber) {
  // A set drops duplicates, so two work files sharing a name would leave it smaller than
  // kWorkFiles.
  std::set<std::string> names;
  for (WorkFile file : kWorkFiles) {
    // Seven digits go in and the last six come out, so run numbers 42 and 1000042 share their file
    // names.
    const std::string name = work_file_name(file, "1000042");
    EXPECT_EQ(name.size(), 8u);
    EXPECT_EQ(name.substr(2), "000042") << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), kWorkFiles.size()) << "every work file has a name of its own";
  EXPECT_EQ(work_file_name(WorkFile::FirstHandOver, "000042"), "DA000042");
  EXPECT_EQ(work_file_name(WorkFile::Fuses, "000042"), "DF000042");
  EXPECT_EQ(work_file_name(WorkFile::FitterCommand, "000042"), "DR000042");
}

TEST(FileNamesTest, CopyArgsKeepsTheNullEntryAndLeavesTheCallersVector) {
  char a[] = "dromx", b[] = "&";
  char* argv[] = {a, b, nullptr};
  std::vector<char*> copy = copy_args(argv);
  // Compares pointers, not text: the entries still refer to the caller's strings, which must
  // outlive the copy.
  EXPECT_EQ(copy, (std::vector<char*>{a, b, nullptr}));
  char one[] = "1";
  copy[1] = one;
  EXPECT_EQ(argv[1], b);
  // A null argv still yields the terminating null entry, so the result is never empty.
  EXPECT_EQ(copy_args(nullptr), std::vector<char*>{nullptr});
}

TEST(FileNamesTest, TextConversions) {
  // The last byte lies outside ASCII; the checks compare just the first six characters and leave
  // its converted value open.
  std::string text = "Abc-9z\xC9";
  str_upper(text);
  EXPECT_EQ(text.substr(0, 6), "ABC-9Z");
  str_lower(text);
  EXPECT_EQ(text.substr(0, 6), "abc-9z");
  char device[] = "P22V10-MX";
  str_lower(device);
  EXPECT_STREQ(device, "p22v10-mx");
  // Passes if the call returns: a null pointer must be accepted without being dereferenced.
  str_lower(static_cast<char*>(nullptr));

  // Empty text counts as all digits, so a caller that needs a number has to test for emptiness
  // itself.
  const std::pair<const char*, bool> digits[] = {
      {"", true}, {"0123456789", true}, {"12a", false}, {" 1", false}, {"-1", false}};
  for (const auto& [input, expected] : digits) {
    SCOPED_TRACE(input);
    EXPECT_EQ(is_all_digits(input), expected);
  }

  const std::tuple<const char*, const char*, bool> pairs[] = {{"", "", true},
                                                              {"IoCk", "iock", true},
                                                              {"dq", "DQ", true},
                                                              {"dq", "dqq", false},
                                                              {"c374t", "c373t", false}};
  for (const auto& [a, b, expected] : pairs) {
    SCOPED_TRACE(std::string(a) + " " + b);
    EXPECT_EQ(equal_ignoring_case(a, b), expected);
  }
}

// The result counts the bytes consumed, line end included, while the line comes back without it:
// "crlf\r\n" gives 6 and "crlf". A blank line therefore returns 1 or 2 and can't be confused with
// -1 at the end of the file.
TEST(FileNamesTest, ReadLineAcceptsCrlfAndLfAndAnyLength) {
  const std::string long_line(5000, 'L');
  const std::string input = "crlf\r\nlf\n\n\r\n" + long_line + "\nlast";
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fwrite(input.data(), 1, input.size(), file);
  // An update stream must be repositioned between writing and reading.
  std::rewind(file);

  struct Expect {
    int result;
    std::string line;
  };
  // The final line has no line end and returns its bare length, 4. Both reads after it return -1
  // and clear the line, so "last" doesn't linger.
  const std::vector<Expect> expected = {
      {6, "crlf"}, {3, "lf"}, {1, ""}, {2, ""}, {5001, long_line}, {4, "last"}, {-1, ""}, {-1, ""},
  };
  std::string line = "stale";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read_line(file, line), expected[i].result);
    EXPECT_EQ(line, expected[i].line);
  }
  std::fclose(file);
  EXPECT_EQ(read_line(nullptr, line), -1);
}

// A separator ends an item rather than starting another: "A;" holds one item and ";" a single
// empty one, while "A;;B" keeps the empty item in the middle.
TEST(FileNamesTest, NextPathItem) {
  struct Case {
    const char* text;
    char separator;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"A;B", ';', {"A", "B"}},
      {"/bin:/usr/bin", ':', {"/bin", "/usr/bin"}},
      {"A;", ';', {"A"}},
      {"A;;B", ';', {"A", "", "B"}},
      {";", ';', {""}},
      {"only", ';', {"only"}},
      {"", ';', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string_view rest = c.text;
    std::vector<std::string> items;
    std::string item;
    while (next_path_item(item, rest, c.separator)) {
      items.push_back(item);
      // Stops the loop if a call keeps returning true without shortening the rest.
      ASSERT_LE(items.size(), 10u);
    }
    EXPECT_EQ(items, c.items);
  }
  // The rest after each item, and an empty text leaves the item alone.
  std::string_view rest = "A;B";
  std::string item = "untouched";
  ASSERT_TRUE(next_path_item(item, rest, ';'));
  EXPECT_EQ(item, "A");
  EXPECT_EQ(rest, "B");
  ASSERT_TRUE(next_path_item(item, rest, ';'));
  EXPECT_EQ(item, "B");
  EXPECT_TRUE(rest.empty());
  EXPECT_FALSE(next_path_item(item, rest, ';'));
  EXPECT_EQ(item, "B");
}

}  // namespace file_names_test
}  // namespace drom::common
