/*
 * Checks the operations on a single set, an array of words whose word 0 is a header with the data
 * after it. The header carries the number of data words, flags and a 16-bit size key, and the
 * loops take their length from it. Many arrays here are therefore written by hand with headers
 * that disagree, to show which operand sets the length and which words stay untouched.
 */
#include "fitters/minimizer/cube/part_set.hpp"

#include <gtest/gtest.h>

namespace drom::cube {
namespace part_set_test {

TEST(PartSet, WordCounts) {
  // A size of 0 or less still gets one data word. 32 parts fill a word and 33 open the next; 32736
  // parts are 1023 full words.
  struct Case {
    int parts, data_words;
  } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {32, 1}, {33, 2}, {64, 2}, {65, 3}, {32736, 1023}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parts);
    EXPECT_EQ(data_word_count(c.parts), c.data_words);
    EXPECT_EQ(set_word_size(c.parts), c.data_words + 1);
    PartSetBuffer s = set_new(c.parts);
    EXPECT_EQ(static_cast<int>(s.size()), c.data_words + 1);
    EXPECT_EQ(s[0], static_cast<Word>(c.data_words));
  }
}

TEST(PartSet, MakeFullClearsBitsPastTheSize) {
  // The header starts with all bits set, to prove that it is written anew and not merged.
  Word s[4] = {0xFFFFFFFF, 0, 0, 0};
  // 40 parts are one full word and 8 bits of the second.
  set_make_full(s, 40);
  EXPECT_EQ(s[0], 2u);  // flags and size key cleared
  EXPECT_EQ(s[1], 0xFFFFFFFFu);
  EXPECT_EQ(s[2], 0x000000FFu);
  // 64 is a multiple of 32, so the last word stays whole and nothing is cut off.
  set_make_full(s, 64);
  EXPECT_EQ(s[2], 0xFFFFFFFFu);
  set_make_full(s, 0);  // shift by 0: one whole word
  EXPECT_EQ(s[0], 1u);
  EXPECT_EQ(s[1], 0xFFFFFFFFu);
  set_make_empty(s, 40);
  EXPECT_EQ(s[0], 2u);
  EXPECT_EQ(s[1] | s[2], 0u);
}

TEST(PartSet, TwoOperandOperationsTakeTheFirstSourcesWordCount) {
  // r has flags and a size key; a has 1 data word, b claims 2.
  Word r[3] = {kPrimeFlag | (7u << 16) | 2u, 0xAAAA, 0xBBBB};
  Word a[3] = {1u | kActiveFlag, 0x0F0F, 0x1111};
  Word b[3] = {2u, 0x00FF, 0x2222};
  set_intersect(r, a, b);
  EXPECT_EQ(r[0], kPrimeFlag | (7u << 16) | 1u);  // r's flags and key, a's count
  EXPECT_EQ(r[1], 0x000Fu);
  EXPECT_EQ(r[2], 0xBBBBu);  // beyond a's count: untouched
  set_unite(r, a, b);
  EXPECT_EQ(r[1], 0x0FFFu);
  // Subtraction keeps what a has and b lacks: 0x0F0F without 0x00FF is 0x0F00.
  set_subtract(r, a, b);
  EXPECT_EQ(r[1], 0x0F00u);
  set_exclusive_or(r, a, b);
  EXPECT_EQ(r[1], 0x0FF0u);
  Word m[3] = {1u, 0xFFFF0000u, 0};
  // Bits set in m come from a and the others from b, so the low half is b's 0x00FF.
  set_select_by_mask(r, a, b, m);
  EXPECT_EQ(r[1], 0x00FFu);
  EXPECT_FALSE(set_intersect_nonempty(r, a, m));
  EXPECT_TRUE(set_intersect_nonempty(r, a, b));
  // Unlike the operations above, assignment copies the header too, so r loses its flags and key
  // and takes b's count of 2.
  set_assign(r, b);
  EXPECT_EQ(r[0], 2u);
  EXPECT_EQ(r[2], 0x2222u);
}

TEST(PartSet, TestsUseTheFirstOperandsCountAndIgnoreHeaders) {
  Word a[3] = {1u | kPrimeFlag, 0x3, 0xFFFF};
  Word b[3] = {2u, 0x3, 0x0};
  EXPECT_TRUE(set_equals(a, b));   // word 2 is outside a's count
  EXPECT_FALSE(set_equals(b, a));  // b's count reaches word 2
  EXPECT_TRUE(set_is_subset(a, b));
  EXPECT_FALSE(sets_disjoint(a, b));
  // A count of 0 means that no data word is looked at, so the set is empty whatever follows.
  Word zero_header[3] = {0, 0xFF, 0xFF};
  EXPECT_TRUE(set_is_empty(zero_header));
  EXPECT_TRUE(sets_disjoint(zero_header, a));
  EXPECT_EQ(set_count_bits(a), 2);
  EXPECT_EQ(set_count_bits(b), 2);
  EXPECT_EQ(set_count_common_bits(b, a), 2);
}

TEST(PartSet, BitCountsAndLowestBit) {
  for (unsigned i = 0; i < 256; ++i)
    EXPECT_EQ(bit_count_table[i], static_cast<unsigned>(__builtin_popcount(i)));
  EXPECT_EQ(word_count_bits(0xFFFFFFFFu), 32);
  EXPECT_EQ(lowest_bit_index(0), -1);
  EXPECT_EQ(lowest_bit_index(0x80000000u), 31);
  EXPECT_EQ(lowest_bit_index(0x6), 1);
  PartSetBuffer s = set_new(70);
  for (int p : {0, 5, 31, 32, 69}) set_insert_part(s.data(), p);
  // 70 parts take three data words, and the counters cover all 96 bits of them.
  std::vector<int> counts(96, 0);
  set_add_bit_counts(s.data(), counts.data(), 3);
  for (int p = 0; p < 96; ++p)
    EXPECT_EQ(counts[p], (p == 0 || p == 5 || p == 31 || p == 32 || p == 69) ? 3 : 0);
}

TEST(PartSet, HeaderFields) {
  PartSetBuffer s = set_new(10);
  set_put_flag(s.data(), kCoveredFlag);
  // The digit above 16 bits is dropped, leaving 0x2345; flag and word count must survive the
  // write.
  set_put_size_key(s.data(), 0x12345);  // kept to 16 bits
  EXPECT_EQ(set_size_key(s.data()), 0x2345);
  EXPECT_TRUE(set_has_flag(s.data(), kCoveredFlag));
  EXPECT_EQ(set_data_words(s.data()), 1);
  set_clear_flag(s.data(), kCoveredFlag);
  EXPECT_FALSE(set_has_flag(s.data(), kCoveredFlag));
}

TEST(PartSet, TextStopsPast105Characters) {
  PartSetBuffer s = set_new(128);
  EXPECT_EQ(set_to_text(s.data()), "[]");
  set_insert_part(s.data(), 3);
  set_insert_part(s.data(), 40);
  EXPECT_EQ(set_to_text(s.data()), "[3,40]");
  // Part 40 is already in the set, but the text is cut before reaching it.
  for (int p = 0; p < 100; ++p) set_insert_part(s.data(), p);
  std::string text = set_to_text(s.data());
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text.substr(text.size() - 4), "...]");
  // "[0,1,...,9," is 21 characters, then 3 per two-digit member: member 38 passes 105.
  EXPECT_EQ(text,
            "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,"
            "35,36,37,38...]");
}

TEST(PartSet, HexBreaksTheLineAfterEightWords) {
  PartSetBuffer s = set_new(8 * 32);
  for (int w = 1; w <= 8; ++w) s[static_cast<std::size_t>(w)] = static_cast<Word>(w);
  // The header count is the first of the eight numbers on a line, so the eighth data word goes to
  // the next one.
  EXPECT_EQ(set_write_hex(s.data()), "8 1 2 3 4 5 6 7 \n\t8 \n");
  // Seven data words and the count fill one line exactly, and no empty second line may follow.
  PartSetBuffer small = set_new(7 * 32);
  EXPECT_EQ(set_write_hex(small.data()), "7 0 0 0 0 0 0 0 \n");
}

}  // namespace part_set_test
}  // namespace drom::cube
