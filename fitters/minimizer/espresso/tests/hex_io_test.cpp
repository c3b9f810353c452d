// The text and hexadecimal forms of sets and families, and the checks of the hex reader.
#include "fitters/minimizer/espresso/hex_io.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "mincov_test_util.hpp"

namespace drom::espresso {
namespace hex_io_test {

using cube::Family;
using cube::Word;

using RunFixture = testing::CapturedRun;

// An empty set prints as "[]" and a short one in full, while a long one ends in "...]" instead of
// its closing bracket.
TEST(SetText, MemberListStopsAfterOneHundredFiveCharacters) {
  cube::PartSetBuffer s = cube::set_new(100);
  EXPECT_EQ(set_to_text(s.data()), "[]");
  for (int i = 0; i < 100; ++i) cube::set_insert_part(s.data(), i);
  std::string text = set_to_text(s.data());
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text.substr(text.size() - 4), "...]");
  // The member whose digits pass 105 characters is the last one written.
  std::string before = text.substr(0, text.size() - 4);
  // The bracket and members 0 to 9 with their commas take 20 characters, and each two-digit member
  // adds 3: 104 characters after 37, 107 after 38. So 38 is the last member written, since the
  // text before it was still within the limit.
  EXPECT_GT(before.size(), 105u);
  EXPECT_LE(before.substr(0, before.rfind(',')).size(), 105u);
  cube::PartSetBuffer few = cube::set_new(40);
  for (int p : {0, 3, 33}) cube::set_insert_part(few.data(), p);
  EXPECT_EQ(set_to_text(few.data()), "[0,3,33]");
}

// The header word counts toward the eight on a line. A set of 256 parts has eight data words
// behind its header, nine in all, so the last one, 18, moves to a second line that starts with a
// tab.
TEST(SetWriteHex, EightWordsPerLine) {
  cube::PartSetBuffer s = cube::set_new(8 * 32);
  for (int w = 1; w <= 8; ++w) s[static_cast<std::size_t>(w)] = static_cast<Word>(0x10 + w);
  std::ostringstream out;
  set_write_hex(out, s.data());
  EXPECT_EQ(out.str(), "8 11 12 13 14 15 16 17 \n\t18 \n");
}

TEST(HexFamily, WriteThenReadGivesTheSameFamily) {
  RunFixture f;
  // The sizes stand for a set without parts, a word partly used, a word exactly full, one part
  // over into a second word, and several words.
  for (int size : {0, 5, 32, 33, 100}) {
    SCOPED_TRACE("sf_size " + std::to_string(size));
    Family a = cube::sf_create(f.run.ctx, 3, size);
    for (int i = 0; i < 3; ++i) {
      cube::PartSetBuffer s = cube::set_new(size);
      for (int p = i; p < size; p += 3) cube::set_insert_part(s.data(), p);
      // The flag and the size key sit in the header word, so the comparison below starts at word 0
      // to check them along with the members.
      cube::set_put_flag(s.data(), cube::kActiveFlag);
      cube::set_put_size_key(s.data(), 7 + i);
      cube::sf_add_set(f.run.ctx, a, s.data());
    }
    std::ostringstream text;
    sf_write_hex(text, *a);
    std::istringstream in(text.str());
    Family b = sf_read_hex(f.run, in);
    ASSERT_EQ(b->count, a->count);
    EXPECT_EQ(b->sf_size, a->sf_size);
    for (int i = 0; i < a->count; ++i)
      for (int w = 0; w < a->wsize; ++w)
        EXPECT_EQ(b->set_at(i)[w], a->set_at(i)[w]) << "set " << i << " word " << w;
  }
}

TEST(HexFamily, ShortHeaderWordCountIsFilledWithZeros) {
  RunFixture f;
  // A 40-part family whose second set gives only one data word (and a "0x" prefix).
  Family a = sf_read_hex_text(f.run, "2 40\n2 ff 1\n0x2001 5\n");
  ASSERT_EQ(a->count, 2);
  // The header 0x2001 announces one data word, but 40 parts need two. The reader raises the count
  // to 2, keeps the upper bits of the header and zeroes the missing word.
  EXPECT_EQ(a->set_at(1)[0], 0x2002u);
  EXPECT_EQ(a->set_at(1)[1], 5u);
  EXPECT_EQ(a->set_at(1)[2], 0u);
  EXPECT_EQ(a->set_at(0)[2], 1u);
}

TEST(HexFamily, BadInputIsAFatalMessage) {
  struct Case {
    const char* input;
    const char* message;
  };
  // The family line is decimal and the set words are hexadecimal: 3ff is reported as 1023, and 10
  // sets bit 4, just past a set of parts 0 to 3. The word 100000000 needs 33 bits and does not
  // fit. A set count too long to hold is reported as 1000000000000.
  const std::vector<Case> cases = {
      {"", "sf_read_hex: cannot read the family size"},
      {"3", "sf_read_hex: cannot read the family size"},
      {"x 4", "sf_read_hex: cannot read the family size"},
      {"-1 4\n", "sf_read_hex: bad family size -1 4"},
      {"1 -4\n", "sf_read_hex: bad family size 1 -4"},
      {"1 40000\n1 0\n", "sf_read_hex: bad family size 1 40000"},
      {"1000000000 4\n1 1\n", "sf_read_hex: family of 1000000000 sets of 4 parts is too large"},
      {"99999999999999999999 4\n", "sf_read_hex: family of 1000000000000 sets of 4 parts is too large"},
      {"3 4\n1 1\n1 2\n", "sf_read_hex: set 2: cannot read word 0"},
      {"1 4\n1\n", "sf_read_hex: set 0: cannot read word 1"},
      {"1 4\n1 zz\n", "sf_read_hex: set 0: cannot read word 1"},
      {"1 4\n1 100000000\n", "sf_read_hex: set 0: cannot read word 1"},
      {"1 4\n2 1 1\n", "sf_read_hex: set 0: 2 data words, the family has 1"},
      {"1 4\n3ff 1\n", "sf_read_hex: set 0: 1023 data words, the family has 1"},
      {"1 4\n1 10\n", "sf_read_hex: set 0: member 4 is past the set size 4"},
      {"20000 32736\n", "sf_read_hex: family of 20000 sets of 32736 parts is too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    RunFixture f;
    try {
      sf_read_hex_text(f.run, c.input);
      ADD_FAILURE() << "no fatal error";
    } catch (const EspressoFatal& e) {
      EXPECT_EQ(e.text(), c.message);
    }
  }
}

TEST(HexFamily, HugeFamilyWithinTheInputIsRefusedByWordLimit) {
  // Enough input for 300,000 one-word sets, each of 32,736 parts: far more than the limit.
  std::string text = "300000 32736\n";
  // Each set costs two characters of text but 1024 words of memory, so the family would take
  // 307,200,000 words although the input is long enough for its count.
  for (int i = 0; i < 300000; ++i) text += "0\n";
  RunFixture f;
  try {
    sf_read_hex_text(f.run, text);
    ADD_FAILURE() << "no fatal error";
  } catch (const EspressoFatal& e) {
    EXPECT_EQ(e.text(), "sf_read_hex: family of 300000 sets of 32736 parts is too large");
  }
}

TEST(SetFamilyLimits, MoreThan1023DataWordsIsFatal) {
  RunFixture f;
  Family ok = cube::sf_create(f.run.ctx, 1, cube::kMaxSetParts);
  EXPECT_EQ(ok->wsize, 1024);
  try {
    cube::sf_create(f.run.ctx, 1, cube::kMaxSetParts + 1);
    ADD_FAILURE() << "no fatal error";
  } catch (const EspressoFatal& e) {
    EXPECT_EQ(e.text(), "set family: a set of 32737 parts needs more than 1023 data words");
  }
  // A transposed covering table of more rows than a set can hold.
  Family rows = cube::sf_create(f.run.ctx, cube::kMaxSetParts + 1, 3);
  rows->count = cube::kMaxSetParts + 1;
  // The count was raised by hand, so the rows are made valid empty sets before the transpose reads
  // them. Its result would be three sets of 32737 parts, one part over the limit.
  for (int i = 0; i < rows->count; ++i) cube::set_make_empty(rows->set_at(i), 3);
  EXPECT_THROW(cube::sf_transpose(f.run.ctx, std::move(rows)), EspressoFatal);
  EXPECT_THROW(cube::set_new(cube::kMaxSetParts + 1), cube::CubeFatal);
}

TEST(SetFamilyLimits, SizeMismatchTexts) {
  RunFixture f;
  Family a = cube::sf_create(f.run.ctx, 1, 4);
  Family b = cube::sf_create(f.run.ctx, 1, 5);
  try {
    cube::sf_join(f.run.ctx, *a, *b);
    ADD_FAILURE();
  } catch (const EspressoFatal& e) {
    EXPECT_EQ(e.text(), "sf_join: sf_size mismatch");
  }
  try {
    // The append takes b by move, so it comes after the join, which still reads b.
    cube::sf_append(f.run.ctx, a, std::move(b));
    ADD_FAILURE();
  } catch (const EspressoFatal& e) {
    EXPECT_EQ(e.text(), "sf_append: sf_size mismatch");
  }
}

}  // namespace hex_io_test
}  // namespace drom::espresso
