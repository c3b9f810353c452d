/*
 * Pins down the built-in keyword table, its lookup, the key classification and the delimiter set
 * as literal expected values, so a changed entry or reordered table fails here.
 */
#include "ide/shell/keyword_table.hpp"

#include <gtest/gtest.h>

namespace drom::ide {
namespace keyword_table_test {

TEST(KeywordTable, DefaultTable) {
  const KeywordTable table = default_keywords();
  // Fatal on mismatch, because the checks below index up to entry 47.
  ASSERT_EQ(table.size(), 48u);
  EXPECT_EQ(table[0].word, "$DEFINE");
  EXPECT_EQ(table[0].color, 8388736);
  EXPECT_EQ(table[14].word, "COMMENTS");
  EXPECT_EQ(table[14].color, 32768);
  EXPECT_EQ(table[47].word, "TABLE");
  EXPECT_EQ(table[47].color, 16711680);
  for (const KeywordEntry& e : table) EXPECT_FALSE(e.bold || e.italic || e.underline) << e.word;
  // Lookup ignores case but needs the whole word: "Pin" gives 37, while "pins", the empty string
  // and "define" without its "$" give -1.
  struct {
    std::string word;
    int index;
  } cases[] = {{"pin", 37},       {"PIN", 37},  {"Pin", 37}, {"$define", 0},  {"define", -1},
               {"SEQUENCED", 43}, {"pins", -1}, {"", -1},    {"comments", 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(find_keyword(table, c.word), c.index);
  }
}

TEST(KeywordTable, KeysAndDelimiters) {
  for (int key : {1, 2, 3, 4, 12, 16, 17, 18, 19, 20, 27, 33, 40, 45, 47, 144})
    EXPECT_TRUE(is_non_edit_key(key)) << key;
  for (int key : {8, 13, 46, 65, 32, 0, 46, 48}) EXPECT_FALSE(is_non_edit_key(key)) << key;
  const std::string& d = delimiter_chars();
  // 255 codes less 10 digits, 52 letters and "_".
  EXPECT_EQ(d.size(), 255u - 63u);
  EXPECT_EQ(d.front(), '\x01');
  // Where char is signed, code 255 reads back as -1, so the cast is needed before comparing.
  EXPECT_EQ(static_cast<unsigned char>(d.back()), 255);
  EXPECT_EQ(d.find_first_of("_09azAZ"), std::string::npos);
  EXPECT_NE(d.find('$'), std::string::npos);
}

}  // namespace keyword_table_test
}  // namespace drom::ide
