// The message explanation file: built from the libraries' message tables and the written
// explanations, checked both ways, read back by the IDE's reader, and covering every code
// the parser's failure corpus makes the parser print.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "ide/build/error_file_builder.hpp"
#include "ide/build/error_messages.hpp"
#include "tests/support/text_pattern.hpp"

namespace drom::ide {
namespace error_file_test {

namespace fs = std::filesystem;

// Opened in binary so that the CR LF pairs reach the checks unchanged. A file that cannot be
// opened gives an empty string instead of an error, so a caller that needs content has to test for
// it.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each explanation file becomes one map entry under its name without extension, so "da.txt"
// supplies the texts for the module with letters "da". Faults in the lines are appended to the
// caller's list and not reported here, which lets one list collect parsing and building problems
// together.
std::map<std::string, std::vector<AuthoredText>> authored_texts(std::vector<std::string>& problems) {
  std::map<std::string, std::vector<AuthoredText>> authored;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(DROM_SOURCE_DIR) / "data/messages"))
    if (e.path().extension() == ".txt")
      authored[e.path().stem().string()] =
          parse_authored_texts(read_file(e.path()), e.path().filename().string(), problems);
  return authored;
}

TEST(ErrorFile, EveryModuleCodeHasItsExplanationAndNoneIsLeftOver) {
  std::vector<std::string> problems;
  const auto authored = authored_texts(problems);
  const std::vector<ModuleMessages> modules = module_message_tables();
  std::vector<std::string> letters;
  for (const ModuleMessages& m : modules) letters.push_back(m.letters);
  // The comparison covers the order as well as the set of letters, so a new module table, or a
  // table moved, needs this list changed too.
  EXPECT_EQ(letters, (std::vector<std::string>{"dx", "da", "db", "dm", "dc", "dk", "sa", "sk", "ps"}));
  // The returned bytes are not needed. The result that counts is the problem list, which already
  // holds whatever the parsing of the explanation files added, and each item in it becomes a
  // failure of its own.
  build_error_file(modules, authored, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  for (const ModuleMessages& m : modules) {
    // Checked apart from the problem list because the builder compares tables with texts: a module
    // lacking the internal-error code in both would agree with itself and raise no problem.
    bool internal = false;
    for (const ModuleMessage& message : m.messages) internal = internal || message.code == kInternalErrorCode;
    EXPECT_TRUE(internal) << m.letters << " has no internal-error entry";
  }
}

TEST(ErrorFile, DriftEitherWayIsRefused) {
  const std::vector<ModuleMessages> modules = {
      {"da", {{1, "could not open"}, {19, ""}, {1000, "program error"}}}};
  // The title is empty by default because a title is accepted only where the table's own text is
  // blank. In the table above that is code 19 alone, so a text for 19 needs the third argument and
  // a text for 1 or 1000 must go without it.
  const auto text = [](int code, const std::string& title = "") {
    return AuthoredText{code, "Fatal", "What it means.", "What to do.", title, 1};
  };
  struct Case {
    const char* name;
    // Keyed by module letters, as the explanation files are. The key "zz" with an empty list shows
    // that a module unknown to the tables is a problem even when it explains nothing.
    std::map<std::string, std::vector<AuthoredText>> authored;
    std::string problem;  // part of the one problem expected; empty: none
  } cases[] = {
      {"complete", {{"da", {text(1), text(19, "vector failed"), text(1000)}}}, ""},
      {"code without text",
       {{"da", {text(1), text(19, "vector failed")}}},
       "1000da: \"program error\" has no explanation"},
      {"text without code",
       {{"da", {text(1), text(2), text(19, "t"), text(1000)}}},
       "0002da: explained, but the module has no such message"},
      {"module without tables",
       {{"da", {text(1), text(19, "t"), text(1000)}}, {"zz", {}}},
       "zz: explanations for a module"},
      {"explained twice", {{"da", {text(1), text(1), text(19, "t"), text(1000)}}}, "0001da: explained twice"},
      {"blank title not given",
       {{"da", {text(1), text(19), text(1000)}}},
       "0019da: the message table's text is blank"},
      {"title given twice", {{"da", {text(1, "x"), text(19, "t"), text(1000)}}}, "0001da: a title is given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems;
    // In the complete case codes are padded to four digits, so 1 with "da" is written as "0001da".
    // Code 19 has no table text and takes "vector failed" from its explanation, and level and
    // description share the second line as "Fatal. What it means.".
    const std::string bytes = build_error_file(modules, c.authored, problems);
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty());
      EXPECT_EQ(bytes,
                "0001da could not open\r\nFatal. What it means.\r\nWhat to do.\r\n"
                "0019da vector failed\r\nFatal. What it means.\r\nWhat to do.\r\n"
                "1000da program error\r\nFatal. What it means.\r\nWhat to do.\r\n");
    } else {
      // Exactly one problem is required, so a fault must not set off a second message about the
      // same code. It is an ASSERT because the next line reads the first element.
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
  }
}

TEST(ErrorFile, MalformedExplanationLinesAreRefused) {
  struct Case {
    // Fields are parted by tabs: code, level, description, advice and an optional title. Four or
    // five fields pass, three are refused, and a comment line passes without counting as
    // malformed.
    const char* line;
    const char* problem;  // empty: accepted
  } cases[] = {
      {"7\tError\tMeaning.\tAdvice.", ""},
      {"# a comment", ""},
      {"7\tError\tMeaning.\tAdvice.\tTitle", ""},
      {"7\tError\tMeaning.", "expected code, level"},
      {"x7\tError\tMeaning.\tAdvice.", "invalid code"},
      {"7\tVery bad\tMeaning.\tAdvice.", "the level must be one word"},
      {"7\tError.\tMeaning.\tAdvice.", "the level must be one word"},
      {"7\tError\t\tAdvice.", "empty description or advice"},
      {"7\tError\tMeaning \xe9.\tAdvice.", "a character outside printable ASCII"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> problems;
    parse_authored_texts(c.line, "da.txt", problems);
    if (*c.problem == '\0') {
      EXPECT_TRUE(problems.empty());
    } else {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(std::string("da.txt:1: ") + c.problem), std::string::npos) << problems[0];
    }
  }
}

TEST(ErrorFile, BuiltFileIsReadCleanlyWithEveryCodeAndTitle) {
  const std::string bytes = read_file(DROM_ERROR_FILE);
  ASSERT_FALSE(bytes.empty()) << DROM_ERROR_FILE;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n') {
      // The test for i > 0 comes first so that a line feed at the very start fails the check
      // instead of reading before the string.
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a line ends without CR LF at byte " << i;
    }
  const ErrorMessageTable table = parse_error_messages(bytes);
  EXPECT_EQ(table.state, ErrorFileState::Read);
  std::size_t codes = 0;
  for (const ModuleMessages& m : module_message_tables()) {
    for (const ModuleMessage& message : m.messages) {
      ++codes;
      const std::string code = message_code_text(message.code, m.letters);
      const ErrorMessageEntry e = lookup_error_message(table, code);
      // The lookup can answer with a fallback entry from the same module, so a found entry proves
      // nothing until its code is compared with the one asked for.
      EXPECT_EQ(e.code, code);
      // A blank table title is filled in from the written explanation, so there is nothing in the
      // table to compare the message with.
      if (!message.title.empty()) {
        EXPECT_EQ(e.message, message.title) << code;
      }
      EXPECT_TRUE(e.level == "Fatal" || e.level == "Error" || e.level == "Warning") << code << " " << e.level;
      EXPECT_FALSE(e.description.empty()) << code;
      EXPECT_FALSE(e.information.empty()) << code;
    }
  }
  // The loop shows that no code is missing; equal counts show that the file holds no extra or
  // repeated entries, which lookups by known codes would not notice.
  EXPECT_EQ(table.entries.size(), codes);
  // An internal error of any number is explained by its module's internal-error entry.
  EXPECT_EQ(lookup_error_message(table, "1017da").code, "1000da");
}

TEST(ErrorFile, EachCodeOfTheParserFailureCorpusHasItsOwnExplanation) {
  const ErrorMessageTable table = parse_error_messages(read_file(DROM_ERROR_FILE));
  const std::string expected =
      read_file(fs::path(DROM_SOURCE_DIR) / "tests/fixtures/parser/fail/expected.txt");
  // The group leaves out the brackets, so "[0105da]" yields "0105da", the form the entries carry
  // as their code.
  const test_support::TextPattern code_pattern(R"(\[([0-9]{4}da)\])");
  std::set<std::string> codes;
  for (const test_support::TextMatch& m : code_pattern.find_all(expected)) codes.insert(m[1]);
  // Guards the loop below: an unreadable corpus file or a changed message format would leave the
  // set empty, and the test would then pass without checking a code.
  EXPECT_GE(codes.size(), 20u);  // the corpus holds more than 40 files over some 30 codes
  for (const std::string& code : codes) {
    std::size_t own = 0;
    // Entries are counted directly instead of looked up, because a lookup would let a general
    // entry of the module stand in for a code without its own text.
    for (const ErrorMessageEntry& e : table.entries) own += e.code == code ? 1 : 0;
    EXPECT_EQ(own, 1u) << code;
  }
}

}  // namespace error_file_test
}  // namespace drom::ide
