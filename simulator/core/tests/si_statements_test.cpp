// The statements of the test description as golden cases: the result columns and test
// values they produce, the vectors they have simulated and the messages they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/core/tests/si_harness.hpp"

namespace drom::sim {
namespace si_statements_test {

using testing::SiRun;
using Lines = std::vector<std::string>;

// These eight items carry the same values as full_header, in the same order. A test that expects
// no messages needs both, since a differing or absent item gives a note.
constexpr const char* kHeader =
    "NAME demo; PARTNO p1; REV 01; DATE today; DESIGNER me; COMPANY co; ASSEMBLY none; LOCATION here;\n";

void full_header(SiRun& run) {
  run.design.headers = {"demo", "p1", "01", "today", "me", "co", "none", "here"};
}

std::string column_names(const SiRun& run) {
  std::string names;
  for (const OrderColumn& column : run.columns.columns) {
    if (!names.empty()) names += ' ';
    names += run.design.symbols.at(static_cast<std::size_t>(column.symbol)).name;
  }
  return names;
}

std::string texts_of(const TokenList& list) {
  std::string out;
  for (const TokenNode& token : list)
    out += std::to_string(token.kind) + "[" + (token.text ? *token.text : "") + "]";
  return out;
}

TEST(SiStatementsTest, OrderFillsColumnsWithTextsAndPolarity) {
  SiRun run;
  full_header(run);
  run.add_symbols("CLK A /B Y");
  // Spacings and quoted texts belong to the item after them: %2 lands on the column of A and "-"
  // on that of B. The last text has no item after it, so it goes to the trailing texts.
  run.read(std::string(kHeader) + "ORDER: CLK, %2, A, \"-\", !B, Y, \" end\";\n");
  EXPECT_EQ(run.fatal, -1);
  EXPECT_EQ(run.message_lines(), Lines{});
  ASSERT_EQ(column_names(run), "CLK A B Y");
  const auto& c = run.columns.columns;
  EXPECT_EQ(c[0].pin, 1);
  EXPECT_EQ(c[2].pin, 3);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c[static_cast<std::size_t>(i)].index, i);
    EXPECT_EQ(c[static_cast<std::size_t>(i)].width, 1);
  }
  // !B on an active-low symbol shows pin levels again; plain items show pin levels.
  EXPECT_EQ(c[0].polarity, 1);
  EXPECT_EQ(c[2].polarity, 1);
  EXPECT_EQ(texts_of(c[1].texts), "68[2]");
  EXPECT_EQ(texts_of(c[2].texts), "67[-]");
  EXPECT_EQ(texts_of(run.columns.trailing_texts), "67[ end]");
  EXPECT_EQ(run.sink.initial_evaluations, 1);
  EXPECT_EQ(run.sink.layouts, 1);
}

TEST(SiStatementsTest, NegatedItemAndActiveLowSymbolInvertTheColumn) {
  SiRun run;
  full_header(run);
  run.add_symbols("A /B");
  // Each item has one inversion, from the ! or from the active-low symbol, and one gives polarity
  // 0; two cancel, as !B on /B does in the test before.
  run.read(std::string(kHeader) + "ORDER: !A, B;");
  ASSERT_EQ(run.columns.columns.size(), 2u);
  EXPECT_EQ(run.columns.columns[0].polarity, 0);
  EXPECT_EQ(run.columns.columns[1].polarity, 0);
}

TEST(SiStatementsTest, VectorLinesAreSimulatedInOrder) {
  SiRun run;
  full_header(run);
  run.add_symbols("CLK A B Y");
  // Blanks between the letters do not count, and neither an empty line nor one with only a comment
  // uses up a vector number, so k10l is vector 2. Small letters reach the sink as capitals.
  run.read(std::string(kHeader) +
           "ORDER: CLK, A, B, Y;\n"
           "VECTORS:\n"
           "C 0 1 H\n"
           "\n"
           "   /* only a comment */\n"
           "k10l\n"
           "x*rz\n"
           "PN01\n");
  EXPECT_EQ(run.fatal, -1);
  EXPECT_EQ(run.message_lines(), Lines{});
  EXPECT_EQ(run.sink.simulated, (Lines{"1:C01H", "2:K10L", "3:X*RZ", "4:PN01"}));
  EXPECT_EQ(run.sink.results, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(run.sink.jedec, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(run.reader.state().vector_number, 4);
}

TEST(SiStatementsTest, FieldOfEightSignalsAndQuotedNumbers) {
  struct Case {
    const char* line;
    const char* letters;
  };
  // Single quotes give the letters 0 and 1, double quotes L and H. '1F' is 0001 1111 with its
  // highest bit on D7, the first column; the last letter belongs to E. X, * and h are not split
  // into bits but fill the columns, and a single X or h is enough for all eight.
  const Case cases[] = {
      {"'1F' 0", "000111110"},   {"\"1F\" 1", "LLLHHHHH1"}, {"'X' 0", "XXXXXXXX0"},
      {"\"**\" 1", "********1"}, {"'h' 0", "HHHHHHHH0"},    {"0000 0001 1", "000000011"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SiRun run;
    full_header(run);
    run.add_symbols("D0 D1 D2 D3 D4 D5 D6 D7 E");
    run.read(std::string(kHeader) + "FIELD DATA = [D7..0];\nORDER: DATA, E;\nVECTORS:\n" + c.line + "\n");
    EXPECT_EQ(run.fatal, -1);
    EXPECT_EQ(run.message_lines(), Lines{});
    ASSERT_EQ(run.columns.columns.size(), 9u);
    EXPECT_EQ(run.columns.columns[0].field_name, "DATA");
    // The first column of a FIELD carries its name and the width of the whole; the column after it
    // has width 1.
    EXPECT_EQ(run.columns.columns[0].width, 8);
    EXPECT_EQ(run.columns.columns[1].width, 1);
    EXPECT_EQ(column_names(run), "D7 D6 D5 D4 D3 D2 D1 D0 E");
    EXPECT_EQ(run.sink.simulated, Lines{std::string("1:") + c.letters});
  }
}

TEST(SiStatementsTest, QuotedNumberOnSingleColumnsSpreadsByBase) {
  struct Case {
    const char* base;
    const char* line;
    const char* letters;
  };
  // The base sets how many columns one digit covers: four for decimal, hex and no BASE statement,
  // three for octal, one for binary. So octal '7' gives 111 and the next 0 fills D, while binary
  // "01" spreads over two columns as LH.
  const Case cases[] = {
      {"", "'5'", "0101"},
      {"BASE: octal;", "'7' 0", "1110"},
      {"BASE: binary;", "'1' \"01\" 1", "1LH1"},
      {"BASE: decimal;", "'9'", "1001"},
      {"BASE: hex;", "\"A\"", "HLHL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SiRun run;
    full_header(run);
    run.add_symbols("A B C D");
    run.read(std::string(kHeader) + c.base + "ORDER: A, B, C, D;\nVECTORS:\n" + c.line + "\n");
    EXPECT_EQ(run.fatal, -1);
    EXPECT_EQ(run.message_lines(), Lines{});
    EXPECT_EQ(run.sink.simulated, Lines{std::string("1:") + c.letters});
  }
}

TEST(SiStatementsTest, RepeatSimulatesTheNextLineWithConsecutiveNumbers) {
  SiRun run;
  full_header(run);
  run.add_symbols("A B");
  // The count covers only the next line, so 01 becomes vectors 1 to 3. A count of 0 still
  // simulates its line once, as vector 4.
  run.read(std::string(kHeader) + "ORDER: A, B;\nVECTORS:\n$REPEAT 3;\n01\n$repeat 0;\n10\n11\n");
  EXPECT_EQ(run.fatal, -1);
  EXPECT_EQ(run.message_lines(), Lines{});
  EXPECT_EQ(run.sink.simulated, (Lines{"1:01", "2:01", "3:01", "4:10", "5:11"}));
}

TEST(SiStatementsTest, DollarStatementsSteerTheRun) {
  SiRun run;
  full_header(run);
  run.add_symbols("A");
  // The 0 between $SIMOFF and $SIMON still reaches the sink and takes number 1. In $MSG, %3 puts
  // three blanks between the texts.
  run.read(std::string(kHeader) +
           "ORDER: A;\nVECTORS:\n$TRACE 3;\n$SIMOFF;\n0\n$SIMON;\n$PRELOAD;\n$BASE: octal;\n"
           "$MSG \"a\", %3, \"b\";\n1\n$EXIT \"bye\";\n0\n");
  EXPECT_EQ(run.fatal, -1);
  EXPECT_EQ(run.message_lines(), Lines{});
  EXPECT_EQ(run.reader.state().trace_level, 3);
  EXPECT_TRUE(run.reader.state().simulate);
  EXPECT_EQ(run.reader.state().base, 18);
  EXPECT_EQ(run.sink.printed, (Lines{"a   b", "bye"}));
  EXPECT_EQ(run.sink.simulated, (Lines{"1:0", "2:1"}));  // nothing after EXIT
  EXPECT_TRUE(run.reader.aborted());
}

TEST(SiStatementsTest, DollarOrderRedefinesColumnsInsideTheSection) {
  SiRun run;
  full_header(run);
  run.add_symbols("A B");
  // The new columns hold from the next line on, so one letter is then a full vector; the section
  // stays open and the numbers run on.
  run.read(std::string(kHeader) + "ORDER: A, B;\nVECTORS:\n01\n$ORDER: B;\nH\n");
  EXPECT_EQ(run.message_lines(), Lines{});
  EXPECT_EQ(run.sink.simulated, (Lines{"1:01", "2:H"}));
  EXPECT_EQ(column_names(run), "B");
}

TEST(SiStatementsTest, LetterStartingAStatementEndsTheSection) {
  SiRun run;
  full_header(run);
  run.add_symbols("A B");
  // The o of order is not a test value, so the line is read as a statement and the section ends; a
  // new VECTORS opens the next one. The vector numbers go on from the first section.
  run.read(std::string(kHeader) + "ORDER: A, B;\nVECTORS:\n01\norder: B;\nvectors:\n1\n");
  EXPECT_EQ(run.fatal, -1);
  EXPECT_EQ(run.message_lines(), Lines{});
  EXPECT_EQ(run.sink.simulated, (Lines{"1:01", "2:1"}));
}

TEST(SiStatementsTest, DesignFieldsAndFieldStatements) {
  SiRun run;
  full_header(run);
  run.add_symbols("A B C");
  run.reader.add_field_node("BUS", testing::member_list(run.pool, {"C", "A"}));
  // BUS comes from the design and F from the text, and both open into columns in their written
  // order; A is in both and gets a column for each.
  run.read(std::string(kHeader) + "FIELD F = ![A, !B];\nORDER: BUS, F;\n");
  EXPECT_EQ(run.message_lines(), Lines{});
  EXPECT_EQ(column_names(run), "C A A B");
  const auto& c = run.columns.columns;
  EXPECT_EQ(c[0].field_name, "BUS");
  EXPECT_EQ(c[2].field_name, "F");
  EXPECT_EQ(c[2].polarity, 0);  // FIELD = ![...]: items without "!" are negated
  EXPECT_EQ(c[3].polarity, 1);
}

TEST(SiStatementsTest, HeaderItemsComparedIgnoringBlanks) {
  SiRun same;
  full_header(same);
  same.add_symbols("A");
  // Blanks and line ends in a value do not count, ASSY and LOC stand for the longer keywords, and
  // DEVICE and FORMAT give no note whatever they hold.
  same.read(
      "NAME  de\n mo ; PARTNO p1; REV 01; DATE today; DESIGNER me; COMPANY co; ASSY none; LOC here;\n"
      "DEVICE anything; FORMAT whatever;\nORDER: A;\n");
  EXPECT_EQ(same.message_lines(), Lines{});

  SiRun differs;
  full_header(differs);
  differs.add_symbols("A");
  differs.read(std::string(kHeader) + "PARTNO other;\nORDER: A;\n");
  EXPECT_EQ(differs.message_lines(), Lines{"[0025sa] Please note: inconsistent header information"});

  SiRun missing;
  missing.add_symbols("A");
  // The second ORDER gives no second note: the missing items are reported once.
  missing.read("ORDER: A;\nORDER: A;\n");
  EXPECT_EQ(missing.message_lines(), Lines{"[0026sa] Please note: missing header item(s)"});
}

}  // namespace si_statements_test
}  // namespace drom::sim
