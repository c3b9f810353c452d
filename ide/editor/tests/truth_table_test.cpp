// The truth-table editor's data: the entry boxes, the fill modes, cell edits and typed
// values, and the TABLE statement, as tables of cases.
#include "ide/editor/truth_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drom::ide {
namespace truth_table_test {

// Widths go in before the row count because that entry triggers the first fill, which needs the
// input width. The three results are dropped, so an entry that is refused or blank shows up only
// as a size left at 0, as with the blank output width in the Statement test.
TruthTable make_table(const std::string& in_width, const std::string& out_width, const std::string& rows,
                      FillMode mode = FillMode::Increasing, const std::string& from = "0") {
  TruthTable t;
  t.enter_width(TableHalf::Inputs, in_width);
  t.enter_width(TableHalf::Outputs, out_width);
  t.enter_rows(rows, mode, from);
  return t;
}

// Here count must not exceed the number of stored input patterns, since the end iterator is moved
// without a bounds check. Both iterators come from the same vector because inputs() returns a
// reference.
std::vector<std::string> first_inputs(const TruthTable& t, int count) {
  return {t.inputs().begin(), t.inputs().begin() + count};
}

// Each case uses a new table without rows, so only the width and the returned entry are tested
// here. Resizing of existing patterns is covered by RowsAndWidthsChangeKeepPatterns.
TEST(TruthTable, WidthEntries) {
  struct Case {
    TableHalf half;
    const char* text;
    int width;
    const char* message;
    const char* box_text;  // nullptr: the box keeps its text
    bool repaint;
  };
  // Both range checks look at the typed value before it is rounded. So 32.5 is refused although it
  // would round to 32, and 0.4 passes as positive, then rounds to 0 and still asks for a repaint.
  const Case cases[] = {
      {TableHalf::Inputs, "", 0, "", nullptr, false},
      {TableHalf::Inputs, "  ", 0, "", nullptr, false},
      {TableHalf::Inputs, "4", 4, "", nullptr, true},
      {TableHalf::Inputs, " 4 ", 4, "", nullptr, true},
      {TableHalf::Inputs, "2.5", 2, "", nullptr, true},  // halves to the even neighbour
      {TableHalf::Inputs, "3.5", 4, "", nullptr, true},
      {TableHalf::Inputs, "0.4", 0, "", nullptr, true},  // positive, but not set
      {TableHalf::Inputs, "32", 32, "", nullptr, true},
      {TableHalf::Inputs, "abc", 0, "The input variable width must be numeric.", nullptr, false},
      {TableHalf::Inputs, "0x10", 0, "The input variable width must be numeric.", nullptr, false},
      {TableHalf::Inputs, "0", 0, "The input width must be a positive value.", nullptr, false},
      {TableHalf::Inputs, "-3", 0, "The input width must be a positive value.", nullptr, false},
      {TableHalf::Inputs, "32.5", 0, "The input width is limited to 32 bits.", "32", false},
      {TableHalf::Outputs, "x", 0, "The output variable width must be numeric.", nullptr, false},
      {TableHalf::Outputs, "-1", 0, "The output variable width must be a positive value.", nullptr, false},
      {TableHalf::Outputs, "1e3", 0, "The output variable width is limited to 32 bits.", "32", false},
      {TableHalf::Outputs, "1e1", 10, "", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TruthTable t;
    const TableEntry entry = t.enter_width(c.half, c.text);
    EXPECT_EQ(c.half == TableHalf::Inputs ? t.input_width() : t.output_width(), c.width);
    EXPECT_EQ(entry.message, c.message);
    // The focus goes back exactly when there is a message; a blank box unsets the width without
    // holding the user there.
    EXPECT_EQ(entry.focus_back, std::string(c.message) != "");
    EXPECT_EQ(entry.box_text.has_value(), c.box_text != nullptr);
    // EXPECT failures do not end the test, so the optional is tested again before it is
    // dereferenced.
    if (c.box_text != nullptr && entry.box_text) {
      EXPECT_EQ(*entry.box_text, c.box_text);
    }
    EXPECT_EQ(entry.repaint, c.repaint);
  }
}

// Both widths are set first so that an accepted count can be checked down to the patterns: three
// input bits counted from 0 and two output zeros per row.
TEST(TruthTable, RowEntries) {
  struct Case {
    const char* text;
    int rows;
    const char* message;
  };
  // As with the widths, the limit applies before rounding: 500.2 is refused although it is nearest
  // to 500.
  const Case cases[] = {
      {"", 0, ""},
      {"1", 1, ""},
      {"500", 500, ""},
      {"501", 0, "The number of rows must be less than 500."},
      {"500.2", 0, "The number of rows must be less than 500."},
      {"0", 0, "The number of rows must be a positive value."},
      {"ten", 0, "The number of rows must be numeric."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TruthTable t;
    t.enter_width(TableHalf::Inputs, "3");
    t.enter_width(TableHalf::Outputs, "2");
    const TableEntry entry = t.enter_rows(c.text, FillMode::Increasing, "0");
    EXPECT_EQ(t.rows(), c.rows);
    EXPECT_EQ(entry.message, c.message);
    // A refused count sets rows() to 0 but leaves the pattern vectors at their one initial entry,
    // so sizes are compared for accepted counts only.
    if (c.rows > 0) {
      EXPECT_EQ(static_cast<int>(t.inputs().size()), c.rows);
      EXPECT_EQ(t.outputs().back(), "00");
    }
  }
}

// Covers the generated input column for each mode, including rows beyond the width and From values
// that are negative, fractional or larger than 32 bits.
TEST(TruthTable, FillModes) {
  struct Case {
    FillMode mode;
    const char* from;
    int width;
    int rows;
    std::vector<std::string> expected;  // the first rows
  };
  // Counting keeps the low bits of each value. From 14 in four bits gives 14, 15, then 16, whose
  // low four bits are 0000. Decreasing puts From in the last row, so 4294967295 with two rows
  // needs one more than the 32-bit maximum in row 0, which wraps to 0000.
  const Case cases[] = {
      {FillMode::Increasing, "14", 4, 4, {"1110", "1111", "0000", "0001"}},
      {FillMode::Increasing, "-1", 4, 2, {"1111", "0000"}},
      {FillMode::Increasing, "2.5", 3, 2, {"010", "011"}},
      // From beyond 32 bits wraps within the width: 2^32 + 5 counts on from 5.
      {FillMode::Increasing, "4294967301", 4, 2, {"0101", "0110"}},
      {FillMode::Increasing, "-4294967297", 4, 2, {"1111", "0000"}},
      {FillMode::Decreasing, "0", 2, 3, {"10", "01", "00"}},
      {FillMode::Decreasing, "4294967295", 4, 2, {"0000", "1111"}},
      {FillMode::Zero, "x", 3, 2, {"000", "000"}},
      {FillMode::Set, "x", 3, 2, {"111", "111"}},
      {FillMode::OneHotRight, "0", 4, 6, {"1000", "0100", "0010", "0001", "0000", "0000"}},
      {FillMode::FillLeft, "0", 3, 3, {"001", "011", "111"}},
      {FillMode::FillRight, "0", 3, 3, {"100", "110", "111"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + std::to_string(static_cast<int>(c.mode)));
    // The table starts one bit wide and is widened before the fill, so the patterns compared below
    // come from the explicit fill and not from the one run by the row entry.
    TruthTable t = make_table("1", "1", std::to_string(c.rows));
    t.enter_width(TableHalf::Inputs, std::to_string(c.width));
    EXPECT_EQ(t.fill(c.mode, c.from), "");
    EXPECT_TRUE(t.filled());
    EXPECT_EQ(first_inputs(t, static_cast<int>(c.expected.size())), c.expected);
  }
}

// Set first writes ones everywhere, which makes visible which rows a later mode leaves alone. With
// width 4, OneHotLeft writes its single ones to rows 0 to 3, zeros to rows 4 to 31, and does not
// touch rows 32 to 39.
TEST(TruthTable, FillsThatStopEarlyKeepTheLaterRows) {
  TruthTable t = make_table("4", "1", "40", FillMode::Set);
  t.fill(FillMode::OneHotLeft, "0");
  EXPECT_EQ(first_inputs(t, 4), (std::vector<std::string>{"0001", "0010", "0100", "1000"}));
  for (int r = 4; r < 32; ++r) EXPECT_EQ(t.inputs()[r], "0000") << r;
  for (int r = 32; r < 40; ++r) EXPECT_EQ(t.inputs()[r], "1111") << r;

  // FillLeft stops after as many rows as there are bits: rows 0 to 2 are its own, while rows 3 and
  // 4 still hold the ones from Set.
  TruthTable fill = make_table("3", "1", "5", FillMode::Set);
  fill.fill(FillMode::FillLeft, "0");
  EXPECT_EQ(first_inputs(fill, 5), (std::vector<std::string>{"001", "011", "111", "111", "111"}));
}

// From is parsed even though the table has no rows yet. The failure must leave the filled flag
// off, because that flag decides whether the next row entry runs a fill.
TEST(TruthTable, FromThatIsNoNumber) {
  TruthTable t;
  t.enter_width(TableHalf::Inputs, "2");
  EXPECT_EQ(t.fill(FillMode::Increasing, "x"), "The from value for setting the input must be numeric.");
  EXPECT_FALSE(t.filled());
  EXPECT_EQ(t.fill(FillMode::Zero, "x"), "");  // only the counting modes read From
  EXPECT_TRUE(t.filled());
}

// The width is checked before From is parsed, so the unusable "x" produces no message here.
TEST(TruthTable, FillWithoutWidthDoesNothing) {
  TruthTable t;
  EXPECT_EQ(t.fill(FillMode::Increasing, "x"), "");
  EXPECT_FALSE(t.filled());
}

TEST(TruthTable, ModeBeforeRowsThenRows) {
  // A mode clicked before the row count fills the single entry (Set) and sets the flag;
  // the rows entered afterwards start from "0"s, row 0 keeping what Set wrote.
  TruthTable t;
  t.enter_width(TableHalf::Inputs, "3");
  t.enter_width(TableHalf::Outputs, "1");
  t.fill(FillMode::Set, "0");
  // The Increasing mode passed here has no effect because the flag is already set; had it run, the
  // rows would read 000, 001, 010.
  t.enter_rows("3", FillMode::Increasing, "0");
  EXPECT_EQ(first_inputs(t, 3), (std::vector<std::string>{"111", "000", "000"}));
}

// Patterns are cut and padded at the right end, so the leftmost bits stay: 101 becomes 10100 at
// width 5 and 101 again at width 3. Padding therefore changes the number a pattern stands for,
// here from 5 to 20.
TEST(TruthTable, RowsAndWidthsChangeKeepPatterns) {
  TruthTable t = make_table("3", "1", "6", FillMode::Increasing, "5");
  EXPECT_EQ(t.inputs()[0], "101");
  t.enter_width(TableHalf::Inputs, "5");
  EXPECT_EQ(t.inputs()[0], "10100");
  t.enter_width(TableHalf::Inputs, "3");
  EXPECT_EQ(t.inputs()[0], "101");
  // Shrinking discards the patterns of rows 2 to 5. Row 2 held 111 from the count that began at 5,
  // and comes back as 000 when the table grows again.
  t.enter_rows("2", FillMode::Increasing, "0");
  EXPECT_EQ(t.inputs().size(), 2u);
  t.enter_rows("4", FillMode::Increasing, "0");  // no refill once filled
  EXPECT_EQ(first_inputs(t, 4), (std::vector<std::string>{"101", "110", "000", "000"}));
}

// Column 0 is the leftmost character, the most significant bit, and flipping a cell twice restores
// it.
TEST(TruthTable, CellEdits) {
  TruthTable t = make_table("4", "20", "3");
  EXPECT_TRUE(t.flip(TableHalf::Outputs, 1, 0));
  EXPECT_EQ(t.pattern(TableHalf::Outputs, 1), "10000000000000000000");
  EXPECT_TRUE(t.flip(TableHalf::Outputs, 1, 0));
  EXPECT_EQ(t.pattern(TableHalf::Outputs, 1), std::string(20, '0'));
  // The closing lines and the separator: no cell.
  EXPECT_FALSE(t.flip(TableHalf::Inputs, 3, 0));
  EXPECT_FALSE(t.flip(TableHalf::Inputs, 0, -1));
  EXPECT_FALSE(t.flip(TableHalf::Inputs, 0, 4));

  struct Case {
    TableHalf half;
    const char* answer;
    const char* message;
    const char* pattern;
  };
  // Row 2 of the counted input column starts as 0010, so that pattern in a result means the answer
  // was not stored. Values wider than the half lose their high bits: 1A is 11010, of which four
  // bits keep 1010. In the 20-bit half, 8000 sets bit 15, the fifth character from the left.
  const Case cases[] = {
      {TableHalf::Inputs, "ff", "", "1111"},
      {TableHalf::Inputs, "1F", "", "1111"},
      {TableHalf::Inputs, " 1A ", "", "1010"},
      {TableHalf::Outputs, "8000", "", "00001000000000000000"},
      {TableHalf::Inputs, "", "", "0010"},
      {TableHalf::Inputs, "123456789", "The value must represent a number of 32 bits or less.", "0010"},
      {TableHalf::Inputs, "12G",
       "The value must be a hexadecimal number composed of the digits 0 - 9 and the letters A - F. ", "0010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // A new table for each case keeps one stored answer from hiding a later one that was refused.
    TruthTable u = make_table("4", "20", "3");
    EXPECT_EQ(u.enter_value(c.half, 2, c.answer), c.message);
    EXPECT_EQ(u.pattern(c.half, 2), c.pattern);
  }
}

// Names are trimmed of spaces, but the separators around them stay, so two empty names leave
// double spaces on either side of the arrow. The statement exists only while both widths and the
// row count are set.
TEST(TruthTable, Statement) {
  TruthTable t = make_table("2", "1", "3");
  t.flip(TableHalf::Outputs, 1, 0);
  EXPECT_EQ(t.statement(" sel ", "y"),
            "TABLE sel => y {\r\n    'b'00 => 'b'0;\r\n    'b'01 => 'b'1;\r\n    'b'10 => 'b'0;}\r\n");
  EXPECT_EQ(t.statement("", "")->substr(0, 12), "TABLE  =>  {");
  TruthTable unset = make_table("2", "", "3");
  EXPECT_FALSE(unset.statement("a", "b").has_value());
}

// Leading zeros vanish except for the single digit of a zero value. The last case has bit 31 set
// and must come out as a positive 32-bit number.
TEST(TruthTable, PatternHex) {
  EXPECT_EQ(pattern_hex("0000"), "0h");
  EXPECT_EQ(pattern_hex("11010"), "1Ah");
  EXPECT_EQ(pattern_hex("1" + std::string(31, '0')), "80000000h");
}

}  // namespace truth_table_test
}  // namespace drom::ide
