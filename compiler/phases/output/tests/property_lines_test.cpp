// The property lines of the fitter PLA file: PROPERTY and DECLARE statements of the
// property file translated into "#$" lines, DECLARE statements by the declarations file.
#include "compiler/phases/output/property_lines.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "compiler/phases/output/tests/list_box_messages.hpp"
#include "tests/support/numbered_name.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace property_lines_test {

using test_support::numbered;

const char* const kDeclarations =
    "# test declarations\n"
    "ENT :\n"
    "  counted 1,   # a name list with its count\n"
    "  plain 5,\n"
    "  vec 3 4,\n"
    "  odd 7;\n"
    "OTHER : x 5;\n";

class PropertyLinesTest : public ListBoxMessagesTest {
 protected:
  PropertyLines translate(const std::string& oed) {
    asked = 0;
    const std::function<const Declarations&()> load = [this]() -> const Declarations& {
      ++asked;
      return table;
    };
    return translate_properties(oed, load, messages);
  }
  Declarations table = Declarations::parse(kDeclarations);
  int asked = 0;
};

TEST_F(PropertyLinesTest, StatementsBecomeLines) {
  struct Case {
    const char* oed;
    const char* lines;
    bool device = false;
  } cases[] = {
      {"PROPERTY XILINX FAST ;\n", "#$ PROPERTY XILINX FAST ;\n"},
      {"PROPERTY  QUARN slew fast ;\n", "#$ PROPERTY QUARN slew fast;\n"},
      {"PROPERTY PHILIPS P22V10 ;\n", "#$ DEVICE P22V10;\n", true},
      {"PROPERTY CYPRESS slew fast ;\n", "#$ CYPRESS PROPERTY slew fast;\n"},
      // "," is followed by a blank; ".", "-" and ":" join the word after them.
      {"PROPERTY X a.b - c : d , 12 e ;", "#$ PROPERTY X a .b-c:d, 12 e;\n"},
      {"PROPERTY INTEL @EQ w.eq = [ a, b ] == [c, d]\n", "#$ PROPERTY INTEL @EQ w.eq=[ a, b]==[ c, d]\n"},
      // Two statements: each its own line.
      {"PROPERTY X a ;\nPROPERTY Y b ;\n", "#$ PROPERTY X a ;\n#$ PROPERTY Y b ;\n"},
      // A PHILIPS statement leaves the blank after the first word of later statements.
      {"PROPERTY PHILIPS P1 ;\nPROPERTY X a b ;\n", "#$ DEVICE P1;\n#$ PROPERTY X a b;\n", true},
      {"DECLARE ENT counted :  [ A B C ] ;\n", "#$ PROPERTY ENT counted 3 A B C \n"},
      {"DECLARE ENT plain :  [ A B C ] ;\n", "#$ PROPERTY ENT plain A B C \n"},
      {"DECLARE OTHER x :  [ Q ] ;\n", "#$ PROPERTY OTHER x Q \n"},
      // Radix letters: h reads 10 as sixteen, d as ten, o as eight; values are written in hex.
      {"DECLARE ENT vec :  [ A B C D ] INIT_TO ( 'h' 10 , 'd' 10 , 'o' 10 , 'd' 255 ) ;\n",
       "#$ PROPERTY ENT vec [A B C D ]INIT_TO(10,a,8,ff)\n"},
      // Undeclared entries, other kinds and other statements write nothing.
      {"DECLARE ENT missing :  [ A ] ;\nDECLARE NONE counted : [ A ] ;\n", ""},
      {"DECLARE ENT odd :  [ A ] ;\n", ""},
      {"INIT_TO ( 1 ) ;\nInstance x ;\n", ""},
      {"", ""},
      {"\x1aPROPERTY X a ;", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oed);
    const PropertyLines out = translate(c.oed);
    EXPECT_EQ(out.text, c.lines);
    EXPECT_EQ(out.device_line_given, c.device);
  }
  EXPECT_EQ(messages.error_count(), 0);
  EXPECT_EQ(messages.warning_count(), 0);
}

TEST_F(PropertyLinesTest, DeclarationsAreAskedForOnceAndOnlyForDeclare) {
  translate("PROPERTY X a ;\n");
  EXPECT_EQ(asked, 0);
  translate("DECLARE ENT plain : [ A ] ;\nDECLARE ENT counted : [ B ] ;\n");
  EXPECT_EQ(asked, 1);
}

TEST_F(PropertyLinesTest, VectorWithOtherNameCountWarnsAndIsWritten) {
  const PropertyLines out = translate("DECLARE ENT vec : [ A B C ] INIT_TO ( 1 ) ;\n");
  EXPECT_EQ(out.text, "#$ PROPERTY ENT vec [A B C ]INIT_TO(1)\n");
  EXPECT_EQ(messages.warning_count(), 1);
  EXPECT_TRUE(saw("incorrect number of variables in DECLARE statement: vec"))
      << ::testing::PrintToString(box.lines);
}

TEST_F(PropertyLinesTest, UnexpectedTokenIsErrorWithBothTokens) {
  const PropertyLines out = translate("PROPERTY 5 x ;\n");
  EXPECT_EQ(messages.error_count(), 1);
  EXPECT_TRUE(saw("Error found in OED file  syntax error")) << ::testing::PrintToString(box.lines);
  // The token texts are printed as a text of their own (a line once the next text comes).
  EXPECT_TRUE(saw("(PROPERTY)(5)") || common::wp_pending_line().find("(PROPERTY)(5)") != std::string::npos)
      << ::testing::PrintToString(box.lines);
  EXPECT_EQ(out.text, "#$ PROPERTY 5 x ;\n");
}

// Runs `work` on a thread of its own and gives its result; a translation that does not end
// within the time fails the whole test program at once rather than hanging it.
template <typename Work>
auto ends_within(std::chrono::seconds limit, Work work) {
  std::packaged_task<decltype(work())()> task(std::move(work));
  auto result = task.get_future();
  std::thread(std::move(task)).detach();
  if (result.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "the translation did not end within %lld seconds\n",
                 static_cast<long long>(limit.count()));
    std::_Exit(1);
  }
  return result.get();
}

// A statement cut off by the end of the file ends the translation instead of looping: what
// was read is written as the statement goes, each token still expected is a syntax error
// (the end of the file standing for it), and nothing follows.
TEST_F(PropertyLinesTest, CutStatementsEndAtTheEndOfTheFile) {
  struct Case {
    const char* oed;
    const char* lines;
    int errors;         // "syntax error", each with the previous and the current token
    const char* shown;  // the token texts of the first of them
    int asked;          // the declarations were asked for
  } cases[] = {
      // Names up to the end; "]" and ";" are missing.
      {"DECLARE ENT plain : [ A B", "#$ PROPERTY ENT plain A B \n", 2, "(B)()", 1},
      // The vector's values up to the end: "(" is written, the radix letter read.
      {"DECLARE ENT vec : [ A B C D ] ( 'h", "#$ PROPERTY ENT vec [A B C D ](\n", 0, "", 1},
      {"DECLARE ENT vec : [ A B C D ] ( 1 ", "#$ PROPERTY ENT vec [A B C D ](1\n", 0, "", 1},
      // No entry name: nothing is declared under "", so nothing is written.
      {"DECLARE ENT", "", 0, "", 1},
      // The identifier after PROPERTY is missing: the line holds its blank.
      {"PROPERTY", "#$ PROPERTY  \n", 1, "(PROPERTY)()", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oed);
    box.lines.clear();
    const int errors_before = messages.error_count();
    const PropertyLines out = ends_within(std::chrono::seconds(20), [&] { return translate(c.oed); });
    EXPECT_EQ(out.text, c.lines);
    EXPECT_FALSE(out.device_line_given);
    EXPECT_EQ(messages.error_count() - errors_before, c.errors);
    EXPECT_EQ(count_lines("Error found in OED file  syntax error"), c.errors)
        << ::testing::PrintToString(box.lines);
    if (c.errors > 0) {
      EXPECT_TRUE(saw(c.shown) || common::wp_pending_line().find(c.shown) != std::string::npos)
          << ::testing::PrintToString(box.lines);
    }
    EXPECT_EQ(asked, c.asked);
  }
  EXPECT_EQ(messages.warning_count(), 0);
}

// Tokens and names are not cut, however long.
TEST_F(PropertyLinesTest, LongTokensAreKeptWhole) {
  const std::string word(300, 'w');
  EXPECT_EQ(translate("PROPERTY X " + word + " ;").text, "#$ PROPERTY X " + word + " ;\n");
  const std::string entity(40, 'E');
  const Declarations long_table = Declarations::parse(entity + " : " + word + " 5;");
  ASSERT_NE(long_table.lookup(entity, word), nullptr);
  EXPECT_EQ(long_table.lookup(entity, word)->kind, 5);
}

TEST(Declarations, FileForms) {
  const Declarations table = Declarations::parse(kDeclarations);
  ASSERT_EQ(table.entities().size(), 2u);
  ASSERT_NE(table.lookup("ENT", "vec"), nullptr);
  EXPECT_EQ(table.lookup("ENT", "vec")->kind, 3);
  EXPECT_EQ(table.lookup("ENT", "vec")->value, 4);
  EXPECT_EQ(table.lookup("ENT", "odd")->kind, 7);
  EXPECT_EQ(table.lookup("ent", "vec"), nullptr);  // names are compared exactly
  EXPECT_EQ(table.lookup("OTHER", "x")->kind, 5);

  std::string many;
  for (int i = 0; i < 25; ++i) many += numbered("E", i) + " : a 1;\n";
  const Declarations limited = Declarations::parse(many);
  EXPECT_EQ(limited.entities().size(), Declarations::kMaxEntities);
  EXPECT_NE(limited.lookup("E19", "a"), nullptr);
  EXPECT_EQ(limited.lookup("E20", "a"), nullptr);

  // A file that ends inside an entity keeps what it read.
  const Declarations cut = Declarations::parse("A : x 1, y 3");
  ASSERT_EQ(cut.entities().size(), 1u);
  EXPECT_NE(cut.lookup("A", "x"), nullptr);
  EXPECT_EQ(Declarations::parse("\x1a"
                                "A : x 1;")
                .entities()
                .size(),
            0u);
}

TEST_F(PropertyLinesTest, DeclarationsFileOfTheSharedDirectory) {
  namespace fs = std::filesystem;
  const test_support::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  std::ofstream(dir / "declare.def") << kDeclarations;
  const Declarations table = read_declarations(dir.string() + "/", messages);
  EXPECT_NE(table.lookup("ENT", "plain"), nullptr);
  fs::remove(dir / "declare.def");
  EXPECT_THROW(read_declarations(dir.string() + "/", messages), common::FatalError);
  EXPECT_TRUE(saw("could not open:  " + (dir / "declare.def").string()))
      << ::testing::PrintToString(box.lines);
}

}  // namespace property_lines_test
}  // namespace drom::output
