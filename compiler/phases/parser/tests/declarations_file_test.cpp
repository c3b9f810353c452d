// The declarations file: entities and entries read from text, lookups, where the file is
// looked for, and the checks of DECLARE statements against it.
#include "compiler/phases/parser/declarations_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/parser/tests/parser_test_support.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::parser {
namespace declarations_file_test {

namespace fs = std::filesystem;
using test_support::numbered;

// An entity as text: "NAME: entry kind [value], ...".
std::string describe(const std::vector<DeclarationEntity>& entities) {
  // Rendering the parsed result as one string lets a test row state its whole expectation as a
  // literal, and a failure prints both sides in readable form.
  std::string text;
  for (const DeclarationEntity& e : entities) {
    // Each entity adds at least its name and ":", so a non-empty text means this is not the first
    // one and needs the separator.
    if (!text.empty()) text += " | ";
    text += e.name + ":";
    for (const DeclarationEntry& entry : e.entries) {
      text += " " + entry.name + " " + std::to_string(entry.kind);
      // The value is shown for kind 3 alone, so these tests do not look at what the parser leaves
      // in it for other kinds.
      if (entry.kind == 3) {
        text += ' ';
        text += std::to_string(entry.value);
      }
      text += ",";
    }
  }
  // The comma after the last entry stays, and an entity without entries ends at its colon: "A"
  // gives "A:", "A : x 1;" gives "A: x 1,".
  return text;
}

TEST(DeclarationsFile, EntitiesAndEntriesAreRead) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // Malformed input still yields entities instead of failing. In "A : x 1; y 5;" the ";" closes A,
  // so y is read as a new entity name; the 5 stands where ":" belongs and is lost, and the next
  // ";" becomes an entry name with kind 0.
  const std::vector<Case> cases = {
      {"one entity", "QUARN : twoclock 5, Global_OE 1;", "QUARN: twoclock 5, Global_OE 1,"},
      {"vector value", "BUS = width 3 4 , names 5;", "BUS: width 3 4, names 5,"},
      {"a \";\" ends the entity", "A : x 1; y 5;", "A: x 1, | y: ; 0,"},
      {"comments and line ends", "# head\r\nA : x 1 # tail\n , y 5\t;\n", "A: x 1, y 5,"},
      {"two entities", "A : x 1; B : y 3 8;", "A: x 1, | B: y 3 8,"},
      {"kind not a number reads as 0", "A : x kind; B : y 1;", "A: x 0, | B: y 1,"},
      {"words with & and _", "A_1 : x&y 5;", "A_1: x&y 5,"},
      {"long names are kept whole", "AN_ENTITY_NAME_OF_MANY_LETTERS : AN_ENTRY_NAME_OF_MANY_LETTERS 5;",
       "AN_ENTITY_NAME_OF_MANY_LETTERS: AN_ENTRY_NAME_OF_MANY_LETTERS 5,"},
      {"character 26 ends the input", "A : x 1;\x1a B : y 1;", "A: x 1,"},
      {"cut at the end of an entry", "A : x 1, y", "A: x 1, y 0,"},
      {"cut after the name", "A", "A:"},
      {"cut before the value", "A : x 3", "A: x 3 0,"},
      {"empty", " # nothing\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(parse_declarations(c.text)), c.expected);
  }
}

TEST(DeclarationsFile, AtMostTenEntities) {
  std::string text;
  // Twelve entities, E0 to E11, are two more than are kept.
  for (int i = 0; i < 12; ++i) text += numbered("E", i) + " : x 1;\n";
  const std::vector<DeclarationEntity> entities = parse_declarations(text);
  // Must stop the test on failure, because back() on an empty vector is undefined. With ten kept,
  // E9 as the last one shows that the surplus is dropped from the end.
  ASSERT_EQ(entities.size(), kMaxDeclarationEntities);
  EXPECT_EQ(entities.back().name, "E9");
}

TEST(DeclarationsFile, LookupIsExact) {
  const std::vector<DeclarationEntity> entities = parse_declarations("A : x 1, y 3 4; B : x 5;");
  struct Case {
    const char* entity;
    const char* member;
    int kind;  // -1: not declared
  };
  // x is declared with kind 1 in A and 5 in B, so a search that ignored the entity would fail
  // here; the lower-case "a" and upper-case "X" rows pin case sensitivity for both names.
  const std::vector<Case> cases = {
      {"A", "x", 1},  {"A", "y", 3},  {"B", "x", 5},  {"B", "y", -1},
      {"a", "x", -1}, {"A", "X", -1}, {"C", "x", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entity) + "." + c.member);
    const DeclarationEntry* entry = find_declaration(entities, c.entity, c.member);
    // Turning a null result into -1 lets a single comparison cover found and not found.
    EXPECT_EQ(entry == nullptr ? -1 : entry->kind, c.kind);
  }
}

TEST(DeclarationsFile, PathInTheDirectoryOrTheInstallation) {
  struct Case {
    const char* directory;
    const char* installation;
    const char* expected;
  };
  // A non-empty directory wins over the installation. A "/" is added when the chosen directory
  // lacks a final separator, and a final backslash counts as one. With both empty the bare file
  // name remains, relative to the working directory.
  const std::vector<Case> cases = {
      {"/opt/drom/Shared/", "/inst/", "/opt/drom/Shared/declare.def"},
      {"/opt/drom/Shared", "/inst/", "/opt/drom/Shared/declare.def"},
      {"C:\\drom\\", "/inst/", "C:\\drom\\declare.def"},
      {"", "/inst/Shared/", "/inst/Shared/declare.def"},
      {"", "/inst/Shared", "/inst/Shared/declare.def"},
      {"", "", "declare.def"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    EXPECT_EQ(declarations_path(c.directory, c.installation), c.expected);
  }
}

TEST(DeclarationsFile, InstallationIsTheDirectoryOfTheParser) {
  // Here the parser is linked into this test program.
  const std::string dir = installation_shared_dir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // The link /proc/self/exe leads to the running program. canonical() resolves symbolic links on
  // both sides, and throws if a path does not exist.
  EXPECT_EQ(fs::canonical(dir), fs::canonical(fs::read_symlink("/proc/self/exe").parent_path()));
}

TEST(DeclarationsFile, ShippedFileDeclaresTheFittersStrategyEntries) {
  // The installation's copy, as the console compiler finds it.
  std::ifstream in(std::string(DROM_SHARED_DIR) + "/declare.def", std::ios::binary);
  // Without this stop an unopened file would read as empty text and show up as a missing entry
  // instead.
  ASSERT_TRUE(in.good());
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<DeclarationEntity> entities = parse_declarations(text);
  for (const char* entry : {"twoclock",      "Global_OE",
                            "cascade_logic", "foldback_Logic",
                            "FOLD",          "global_fold",
                            "xor_synthesis", "soft_buffer",
                            "fast_inlatch",  "output_fast",
                            "mc_power",      "open_collector",
                            "preassign",     "logic_doubling",
                            "push_gate",     "optimize",
                            "security",      "pin_keep",
                            "jtag",          "power_reset",
                            "pd1",           "pd2",
                            "TDI_pullup",    "TMS_pullup",
                            "GCK_ITD"}) {
    SCOPED_TRACE(entry);
    const DeclarationEntry* found = find_declaration(entities, "QUARN", entry);
    // Ends the test at the first missing entry, since the next line dereferences the pointer; a
    // wrong kind lets the loop go on.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, 5);
  }
}

// out_ must stay declared before messages_: members are initialized in declaration order, and
// messages_ is built on the stream of out_.
class DeclarationsRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart. Tests within one process
    // share this path, so TearDown has to empty it, or the missing-file test could find a file
    // left by another.
    dir_ = fs::temp_directory_path() / ("declarations_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  testing::CapturedOutput out_;
  ParserMessages messages_{out_.stream()};
};

TEST_F(DeclarationsRead, FromTheGivenDirectory) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(dir_ / "declare.def") << "A : x 1;\n";
  Declarations declarations(dir_.string(), messages_, "/nowhere/");
  EXPECT_TRUE(declarations.declares("A", "x"));
  EXPECT_FALSE(declarations.declares("A", "y"));
}

TEST_F(DeclarationsRead, EmptyDirectoryMeansTheInstallation) {
  std::ofstream(dir_ / "declare.def") << "A : x 1;\n";
  Declarations declarations("", messages_, dir_.string() + "/");
  EXPECT_EQ(declarations.path(), (dir_ / "declare.def").string());
  EXPECT_TRUE(declarations.declares("A", "x"));
}

TEST_F(DeclarationsRead, MissingFileIsFatalOneWithItsPath) {
  // Constructed outside the try block: the file is expected to be opened by the first lookup, so a
  // missing one must not throw here.
  Declarations declarations(dir_.string(), messages_, "/nowhere/");
  try {
    declarations.declares("A", "x");
    FAIL() << "no fatal error";
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kCouldNotOpen);
  }
  // The error is also reported as text, with its code and the full path tried; the captured output
  // is printed if either is absent.
  EXPECT_NE(out_.text().find("[0001da]"), std::string::npos) << out_.text();
  EXPECT_NE(out_.text().find((dir_ / "declare.def").string()), std::string::npos) << out_.text();
}

}  // namespace declarations_file_test
}  // namespace drom::parser
