// The documentation file: banners, equations in expanded sum-of-products form, the symbol
// table, the totals; and whole compiler runs with option x.
#include "compiler/phases/output/documentation_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/phases/output/tests/doc_run_support.hpp"
#include "tests/support/design_group_builder.hpp"

namespace drom::output {
namespace documentation_file_test {

// Rule line of a banner drawn 79 wide with '='; the expected texts below share it, so a change of
// the page width has to be made here and in their hard-coded indents.
const std::string kEq(79, '=');

// The indent is half the width left over by the title: "Fuse Plot" has 9 characters, so (79 - 9) /
// 2 = 35 blanks. Nothing is padded on the right.
TEST(DocumentationBannerTest, TitleCentredOrNotIndented) {
  EXPECT_EQ(doc_banner("Fuse Plot", 79, '='),
            "\n" + kEq + "\n" + std::string(35, ' ') + "Fuse Plot\n" + kEq + "\n");
  // An odd remainder rounds down: (8 - 3) / 2 gives 2 blanks.
  EXPECT_EQ(doc_banner("abc", 8, '*'), "\n********\n  abc\n********\n");
  // At 85 characters the title is wider than the banner: it is neither cut nor indented, and the
  // rules keep their 79 characters.
  const std::string long_title(85, 't');
  const std::string stars(79, '*');
  EXPECT_EQ(doc_banner(long_title, 79, '*'), "\n" + stars + "\n" + long_title + "\n" + stars + "\n");
}

// A hand-made group: symbols 0 and 1 the constants, then the named ones, each with a kind.
class DocumentationEquationTest : public ::testing::Test {
 protected:
  // The constants take indices 0 and 1, so the first symbol a test adds has index 2. Row lists
  // rely on this when they write 0, 1 or -1 for a constant.
  DocumentationEquationTest() {
    add("0", 6);
    add("1", 7);
  }
  // Returns an index and not a reference, since a later push_back may move the symbols. The tests
  // keep these indices as literals for frame().
  std::size_t add(const std::string& name, std::uint8_t kind, const std::string& ext = "",
                  std::uint8_t flags = 0) {
    DesignSymbol s = test_support::make_symbol<DesignSymbol>("", kind, 0, flags);
    s.name = name;  // names may hold a dot
    s.ext = ext;
    design_.symbols.push_back(s);
    return design_.symbols.size() - 1;
  }
  // The frame of `output`: each row a list of literals (negative: complemented) and flags.
  void frame(std::size_t output, const std::vector<std::pair<std::vector<int>, std::uint16_t>>& rows) {
    std::vector<test_support::FrameRow> frame_rows;
    for (const auto& [literals, flags] : rows) {
      test_support::FrameRow row{{}, flags};
      // The sign carries the polarity, so index 0 can only be given uncomplemented (-0 is 0); -1
      // is the complemented constant 1.
      for (const int literal : literals)
        row.literals.push_back({static_cast<std::size_t>(literal < 0 ? -literal : literal), literal >= 0});
      frame_rows.push_back(row);
    }
    const common::FrameHeader header{0, 0, static_cast<std::uint16_t>(nvars_), 0, 0, 8};
    const int index =
        test_support::attach_frame(design_, output, test_support::make_frame(header, output, frame_rows));
    // The link from the frame back to its symbol is set by hand here; equation() goes the other
    // way, through the symbol's first_frame.
    design_.frames[static_cast<std::size_t>(index)].output_symbol = static_cast<int>(output);
  }
  // Needs an earlier frame() call for the same output, because first_frame is used as an index
  // without a check.
  std::string equation(std::size_t output) {
    const DesignSymbol& s = design_.symbols[output];
    return doc_print_equation(design_, s, design_.frames[static_cast<std::size_t>(s.first_frame)], column_);
  }

  DesignGroup design_;
  std::size_t nvars_ = 40;
  int column_ = 0;
};

TEST_F(DocumentationEquationTest, RowsJoinedAsASum) {
  const std::size_t y = add("Y", 2);
  const int a = static_cast<int>(add("A", 2));
  const int b = static_cast<int>(add("B", 2));
  const int c = static_cast<int>(add("C", 2));
  // The flag of a row selects the operator printed after it: 1 on the first row gives the "#"
  // before C, and 0 on the last row adds nothing.
  frame(y, {{{a, -b}, 1}, {{c}, 0}});
  EXPECT_EQ(equation(y), "Y =>\n    A & !B\n  # C\n\n");
  EXPECT_EQ(column_, 0);
}

// Polarity set with kSymLpol puts the "!" before the name on the left of the equation.
TEST_F(DocumentationEquationTest, RowForms) {
  const std::size_t y = add("Y", 2, "", common::kSymLpol);
  const int a = static_cast<int>(add("A", 2));
  const int q = static_cast<int>(add("Q", 5, "d"));
  const int n = static_cast<int>(add("N", 9));
  const int odd = static_cast<int>(add("O", 12));
  frame(y, {{{0, a}, 2},       // the constant 0 ends the row's scan
            {{a, q}, 4 | 1},   // a deleted row prints nothing
            {{-1, -q, n}, 1},  // the constant 1 complemented, an extended variable
            {{-odd}, 0}});
  // Row by row: flag 2 on the first row prints "$" after it; the deleted row adds neither text nor
  // operator, although it also carries flag 1; the third row turns the complemented 1 into 0 and
  // ends in "#". The kind 12 symbol prints "?" in place of its name, still with its "!". Constants
  // and extended names are followed by an extra blank.
  EXPECT_EQ(equation(y), "!Y =>\n    0 \n  $ 0  & !Q.d  & N\n  # !? \n\n");
}

TEST_F(DocumentationEquationTest, FieldOnTheLeftPrintsOneList) {
  const std::size_t f = add("F", 1);
  const int a = static_cast<int>(add("A", 2));
  const int b = static_cast<int>(add("B", 2));
  const int c = static_cast<int>(add("C", 2));
  // With a symbol of kind 1 on the left, the literals of both rows run together, separated by
  // commas, and the row boundary leaves no trace.
  frame(f, {{{a, b}, 0}, {{-c}, 0}});
  EXPECT_EQ(equation(f), "F =>\n    A , B , !C\n\n");
}

TEST_F(DocumentationEquationTest, LongRowsWrap) {
  const std::size_t y = add("Y", 2);
  std::vector<int> literals;
  // Eight names of twelve equal letters, 'a' to 'h', so that each name's place in the wrapped text
  // is easy to see.
  for (int i = 0; i < 8; ++i)
    literals.push_back(static_cast<int>(add(std::string(12, static_cast<char>('a' + i)), 2)));
  frame(y, {{literals, 0}});
  const std::string text = equation(y);
  // 4 + 12, then 3 + 12 each: the fifth name ends at column 76, the sixth would pass 79.
  const std::string row = "    " + std::string(12, 'a') + " & " + std::string(12, 'b') + " & " +
                          std::string(12, 'c') + " & " + std::string(12, 'd') + " & " + std::string(12, 'e') +
                          " & \n      " + std::string(12, 'f') + " & " + std::string(12, 'g');
  // The separator stays at the end of the full line, and the next line is indented by 6. The
  // comparison stops at the seventh name.
  EXPECT_NE(text.find(row), std::string::npos) << text;
}

TEST_F(DocumentationEquationTest, SymbolTableListsAndLeavesOut) {
  const std::size_t y = add("y", 2, "", common::kSymDpol | 2);
  const std::size_t m = add("m", 3);  // intermediate with no rows: not listed
  // k is read by the equation of y below, which is not enough to get it a line in the table.
  const std::size_t k = add("k", 3);  // intermediate without frame: not listed
  add(".hidden", 2);
  const std::size_t loser = add("lost", 2);
  // This value of ff alone keeps the symbol out of the table, as demorg 2 does for dm; both are
  // otherwise ordinary kind 2 symbols.
  design_.symbols[loser].ff = 6;
  const std::size_t dm = add("dm", 2);
  design_.symbols[dm].demorg = 2;
  const std::size_t reg = add("r", 5, "d", common::kSymDpol);
  const std::size_t oe = add("r", 5, "oe", common::kSymDpol);
  design_.symbols[y].pin = 23;
  frame(y, {{{static_cast<int>(k)}, 0}});
  frame(m, {});
  frame(reg, {{{1}, 0}});
  const std::string table = doc_symbol_table(design_);
  // The 1 is the row count of y's frame, the 8 agrees with the last field of the header built in
  // frame(), and the 2 comes from the low flag bits; r.d, without those bits, shows 0 there.
  EXPECT_NE(table.find("\n !  y                           23       V        1       8       2     \n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("\n !  r                   d       0        X        1       8       0     \n"),
            std::string::npos)
      << table;
  // r.oe has the same polarity flag as r.d but no frame: it loses the "!" and shows dashes for the
  // numbers.
  EXPECT_NE(table.find("\n    r                   oe      0        X        -       -       -     \n"),
            std::string::npos)
      << table;
  // The one-letter names are searched with blanks around them, as the bare letters may occur
  // inside other words of the table.
  for (const char* gone : {" m ", " k ", ".hidden", "lost", "dm"})
    EXPECT_EQ(table.find(gone), std::string::npos) << gone;
  EXPECT_TRUE(table.starts_with("\f\n" + kEq + "\n"));
  EXPECT_TRUE(table.ends_with("          T : function\n\n"));
  (void)oe;
  // The intermediate without rows still has its (empty) equation.
  EXPECT_NE(doc_expanded_terms(design_).find("\nm =>\n    \n"), std::string::npos);
}

TEST(DocumentationTotalsTest, Lines) {
  EXPECT_EQ(doc_totals_text(3, 7),
            "\nTotal product terms merged: 3\n\nTotal product terms used by OR Arrays: 7\n\n");
}

// ---- whole runs ----------------------------------------------------------------------------

class DocumentationRunTest : public DocRunTest {};

TEST_F(DocumentationRunTest, Syn16aDesign) {
  const test_support::ProgramRun run =
      compile("x", shared() / "drom.dl", "syn16a", source_dir() / "tests/fixtures/output/outputs.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::string doc = read_bytes(dir_ / "outputs.doc");
  const std::string stars(79, '*');
  // The title is the design name, indented (79 - 7) / 2 = 36. The comparison stops after "Library
  // ", so the rest of that line is left open.
  EXPECT_TRUE(doc.starts_with("\n" + stars + "\n" + std::string(36, ' ') + "outputs\n" + stars +
                              "\n\nDROM(WM)        5.0a\nDevice          syn16a  Library "))
      << doc;
  EXPECT_NE(
      doc.find(
          "\nName            outputs\nPartno          4711\nRevision        1\nDate            14/12/26\n"
          "Designer        Tester\nCompany         Drom\nAssembly        Board\nLocation        U7\n\n" +
          kEq + "\n" + std::string(28, ' ') + "Expanded Product Terms\n" + kEq +
          "\n\n"
          "four =>\n    a & b\n  # c & d\n  # e & f\n  # !a & !c & g\n\n"
          "one =>\n    1 \n\n"
          "t.d  =>\n    !g & t\n  # g & !t\n\n"
          "zero =>\n    0 \n\n\f"),
      std::string::npos)
      << doc;
  EXPECT_NE(doc.find("\n    four                        14       V        4       4       1     \n"),
            std::string::npos);
  EXPECT_NE(doc.find("\n    t                   d       15       X        2       4       1     \n"),
            std::string::npos);
  EXPECT_NE(doc.find("\n    a                           2        V        -       -       -     \n"),
            std::string::npos);
  EXPECT_TRUE(doc.ends_with("          T : function\n\n")) << doc;  // no totals, no plot
  // The text is written under a temporary name with the suffix ".part", which must be gone after a
  // successful run.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "outputs.doc.part"));
}

TEST_F(DocumentationRunTest, P22v10Design) {
  const test_support::ProgramRun run =
      compile("x", shared() / "drom.dl", "p22v10", source_dir() / "tests/fixtures/output/docv10.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::string doc = read_bytes(dir_ / "docv10.doc");
  // Each part is searched on its own, so their order is not checked. The table marks y with "!"
  // while its equation starts with plain "y". The intermediate m is listed here because it has a
  // row.
  for (const std::string& part : {
           std::string("Device          p22v10  Library "),
           std::string("\nm =>\n    a & b\n\n"),
           std::string("\ny =>\n    a & b\n  # c & !d\n\n"),
           std::string("\nq.d  =>\n    !a & q\n  # a & !q\n\n"),
           std::string("\nz.oe  =>\n    c\n\n"),
           std::string("\n !  y                           23       V        2       8       1     \n"),
           std::string("\n    m                           0        I        1       -       -     \n"),
           std::string("\n    z                   oe      21       X        1       1       1     \n"),
       }) {
    EXPECT_NE(doc.find(part), std::string::npos) << part << "\n" << doc;
  }
  EXPECT_EQ(doc.find("Total product terms"), std::string::npos);
}

// A documentation file that cannot be written: fatal 1 with its path, no file left behind.
// The temporary of a documentation file whose name leaves no room for its suffix cannot be
// made: fatal "could not open" with the file's name, and no file.
TEST_F(DocumentationRunTest, OpenFailureIsFatal) {
  // The stem has 7 + 240 = 247 characters. With ".doc" or ".pld" it makes 251, within the usual
  // limit of 255 for a file name; ".doc.part" makes 256 and cannot be created.
  const std::string stem = "outputs" + std::string(240, 'o');
  // compile() copies the source into the scratch directory under the same name, and copy_file
  // fails when both paths are the same file; hence the separate directory.
  std::filesystem::create_directories(dir_ / "src");
  std::filesystem::copy_file(source_dir() / "tests/fixtures/output/outputs.pld", dir_ / "src" / (stem + ".pld"));
  const test_support::ProgramRun run = compile("x", shared() / "drom.dl", "syn16a", dir_ / "src" / (stem + ".pld"));
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("could not open:  " + stem + ".doc"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir_ / (stem + ".doc")));
}

// A device with programmable OR arrays (architecture kind 5) gets the totals after the
// symbol table; with f as well, the fuse plot follows after a form feed.
TEST_F(DocumentationRunTest, TotalsAndFusePlotAfterTheDesign) {
  // An edit whose text is not found is skipped silently, so both strings must match the YAML
  // exactly, including the blank after "arch: 0".
  const Path library = make_library(source_dir() / "tests/fixtures/output/syn16hl.yaml",
                                    {{"name: syn16hl", "name: syn16or"}, {"arch: 0 ", "arch: 5 "}});
  const test_support::ProgramRun run =
      compile("xf", library, "syn16or", source_dir() / "tests/fixtures/output/outputs.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::string doc = read_bytes(dir_ / "outputs.doc");
  // The three line ends after "function" are the two that close the symbol table and the one that
  // opens the totals; likewise the line end after the form feed belongs to the banner.
  EXPECT_NE(doc.find("          T : function\n\n\nTotal product terms merged: 0\n\n"
                     "Total product terms used by OR Arrays: 0\n\n\f\n" +
                     kEq + "\n" + std::string(35, ' ') + "Fuse Plot\n"),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find("\n\nLEGEND    single fuse\n"), std::string::npos) << doc;
}

}  // namespace documentation_file_test
}  // namespace drom::output
