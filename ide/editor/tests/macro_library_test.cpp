/*
 * Pins how macro definitions are read from text, written back as text and gathered through include
 * files. The inputs are strings, and a map stands in for the disk, so the expected results depend
 * on nothing outside the file. Reading and writing are also joined in a round trip, where text
 * built for a macro file goes back through the reader.
 */
#include "ide/editor/macro_library.hpp"

#include <gtest/gtest.h>

#include <map>

namespace drom::ide {
namespace macro_library_test {

using Defs = std::vector<MacroDefinition>;

// A new reader for each call keeps definitions of one case out of the next.
Defs read(const std::string& text) {
  MacroReader reader;
  reader.read_text(text);
  return reader.definitions();
}

TEST(MacroReader, DefinitionsOfAText) {
  const struct {
    const char* what;
    std::string text;
    Defs defs;
  } cases[] = {
      {"one definition", "$MACRO AND2 A B Y\nY = A & B;\n$MEND\n", {{"AND2", "A B Y", "Y = A & B;\n"}}},
      {"any letter case, CR LF", "$macro M a\r\nx = a;\r\n$Mend\r\n", {{"M", "a", "x = a;\n"}}},
      {"indented lines, empty lines kept", "$MACRO M a\n   x = a;\n\n  $MEND", {{"M", "a", "x = a;\n\n"}}},
      {"text around definitions",
       "junk\n \n$MACRO A x\n$MEND\n \nmore\n$MACRO B y z\ny=z;\n$MEND\n",
       {{"A", "x", ""}, {"B", "y z", "y=z;\n"}}},
      {"no arguments", "$MACRO ONE\nx;\n$MEND\n", {{"ONE", "", "x;\n"}}},
      {"a second header starts afresh",
       "$MACRO A x\nlost;\n$MACRO B y\nkept;\n$MEND\n",
       {{"B", "y", "kept;\n"}}},
      {"an unpaired end is ignored", "$MEND\n$MACRO A x\na;\n$MEND\n$MEND\n", {{"A", "x", "a;\n"}}},
      {"an open definition at the end is dropped", "$MACRO A x\na;\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c.text), c.defs);
  }
}

// Index 299 holding M299 shows that growth loses nothing and that definitions stay in text order.
TEST(MacroReader, TheTableGrowsPastAHundredAndOne) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "$MACRO M" + std::to_string(i) + " a\nx = a;\n$MEND\n";
  const Defs defs = read(text);
  ASSERT_EQ(defs.size(), 300u);
  EXPECT_EQ(defs[299].name, "M299");
}

TEST(MacroText, SkeletonEntryAndReference) {
  // The newline after S ends the header, so the other three leave three empty lines for the body.
  EXPECT_EQ(macro_skeleton("MUX2", {"A", "B", "S"}), "$MACRO MUX2 A B S\n\n\n\n$MEND\n");
  EXPECT_EQ(macro_file_entry("$MACRO A x\n$MEND\n"), " \n$MACRO A x\n$MEND\n\n");
  EXPECT_EQ(macro_definition_text({"AND2", "A B Y", "Y = A & B;\n"}),
            "$MACRO AND2 A B Y\nY = A & B;\n$MEND\n");
  EXPECT_EQ(macro_reference("MUX2", {"SEL", "NC", "OUT1"}), "MUX2(SEL, NC, OUT1);\n");
  EXPECT_EQ(macro_arguments("  A  B S "), (std::vector<std::string>{"A", "B", "S"}));
  EXPECT_EQ(include_name("$INCLUDE gates.mac /* shared */"), "gates.mac");
  EXPECT_EQ(include_name("  $include x.mac"), "x.mac");
  EXPECT_EQ(include_name("$INCLUDE gates.mac\n"), "gates.mac");
  EXPECT_EQ(include_name("PIN 1 = a;"), "");
  // A definition written into a file reads back unchanged, trimmed.
  const std::string typed = "$MACRO REG D Q\n  Q.d = D;\n\n$MEND\n";
  // The same definition goes in twice, once framed by hand and once by macro_file_entry. Both come
  // back, so the reader keeps duplicates. Trimming takes the two blanks before Q.d but leaves the
  // empty line before $MEND.
  EXPECT_EQ(read(" \n" + typed + "\n" + macro_file_entry(typed)),
            (Defs{{"REG", "D Q", "Q.d = D;\n\n"}, {"REG", "D Q", "Q.d = D;\n\n"}}));
}

TEST(MacroText, PlainFileNames) {
  for (const char* good : {"gates.mac", "X.MAC", "a-b_c.mac"}) EXPECT_TRUE(is_plain_file_name(good)) << good;
  // The backslash is refused as well as the slash, so neither can lead out of the folder.
  for (const char* bad : {"", "../x", "..", "a/b.mac", "a\\b.mac", "/etc/passwd", "."})
    EXPECT_FALSE(is_plain_file_name(bad)) << bad;
}

TEST(SourceMacros, IncludesFirstNestedOnceThenTheSource) {
  // The two files include each other, and a.mac also includes itself, so reading ends only if a
  // file already taken is passed over.
  const std::map<std::string, std::string> files = {
      {"/w/a.mac", "$INCLUDE b.mac\n$MACRO A x\na;\n$MEND\n$INCLUDE a.mac\n"},
      {"/w/b.mac", "before;\n$MACRO B y\nb;\n$MEND\n$INCLUDE a.mac\n$MACRO OPEN z\n"},
  };
  // Returning false marks a file as not found; text is then left as it was.
  const auto read_file = [&](const std::string& path, std::string& text) {
    const auto found = files.find(path);
    if (found == files.end()) return false;
    text = found->second;
    return true;
  };
  const SourceMacros got = read_source_macros(
      "$INCLUDE a.mac\n$INCLUDE missing.mac\n$MACRO S q\n   s = q;\n$MEND\n$INCLUDE b.mac\n", "/w/",
      read_file);
  // The source asks for a.mac, which asks for b.mac ahead of its own A, giving B, then A. S comes
  // last although the source defines it before its second include. OPEN has no $MEND and is
  // dropped.
  EXPECT_EQ(got.definitions, (Defs{{"B", "y", "b;\n"}, {"A", "x", "a;\n"}, {"S", "q", "s = q;\n"}}));
  EXPECT_EQ(got.missing, std::vector<std::string>{"/w/missing.mac"});
}

}  // namespace macro_library_test
}  // namespace drom::ide
