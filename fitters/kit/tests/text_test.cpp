// The kit's texts, parameters, name table and number constants: the comparison rules for
// absent texts, the fixed-width fields and their truncation message, number conversions of
// texts far longer than any former fixed buffer, the command-line parameter reader and the
// bit vectors of the equation reader's constants.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/core/bit_vector.hpp"
#include "fitters/kit/core/name_table.hpp"
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::fitkit {
namespace text_test {

// Pins the exact results and console messages of the kit's text, parameter, name and bit vector
// functions, mostly through tables of rows that one loop feeds to the function under test. Calls
// that can report take the KitRun held here, and the tests then compare everything it wrote to the
// stream beside it. The stream is declared first because the run is built on it and must be
// destroyed before it. Long number conversions are checked against separate code further down,
// which works by another method so that a shared mistake cannot hide.
struct Captured {
  std::ostringstream console;
  KitRun run{console};
};

// StrSafeCpyTX and the parameter reader report a cut under this same prefix, so one constant
// serves all of them. What follows the prefix differs: appending quotes the buffer as it was
// before the call, copying quotes the whole incoming text.
const std::string kCut = "Name truncation in StrSafeCatTX : ";

// ---- Comparison and editing ----

TEST(KitText, ComparisonsOfAbsentAndCasedTexts) {
  // StrCmp ignores case and gives 0 for equal texts, two absent ones included, while StrEqual
  // gives 1 for equal. The two senses are opposite, so one cannot be swapped for the other in a
  // condition.
  EXPECT_EQ(StrCmp(nullptr, nullptr), 0);
  EXPECT_EQ(StrCmp("abc", "ABC"), 0);
  EXPECT_NE(StrCmp(nullptr, "a"), 0);
  EXPECT_NE(StrCmp("a", nullptr), 0);
  EXPECT_LT(StrCmp("abc", "ABD"), 0);
  EXPECT_GT(StrCmp("abcd", "ABC"), 0);
  EXPECT_EQ(StrEqual(nullptr, "x"), 0);
  EXPECT_EQ(StrEqual(nullptr, nullptr), 1);
  EXPECT_EQ(StrEqual("Clk", "CLK"), 1);
  EXPECT_EQ(StrNCmpNoCase("abcX", "ABCy", 3), 0);
  EXPECT_NE(StrNCmpNoCase("abcX", "ABCy", 4), 0);
  // StrCmpBytes respects case and returns exactly 1 or -1: 'a' is 97 and 'A' is 65, hence 1 in
  // this order.
  EXPECT_EQ(StrCmpBytes("a", "A"), 1);
  EXPECT_EQ(StrCmpBytes("A", "a"), -1);
  EXPECT_EQ(StrCmpBytes("\x80", "a"), 1);  // bytes compare unsigned
  EXPECT_EQ(StrCmpBytes("a", "a"), 0);
  // An absent text gives 1 on either side, so the sign does not flip when the arguments are
  // swapped, and the result cannot serve as a sort order where texts may be null.
  EXPECT_EQ(StrCmpBytes(nullptr, "a"), 1);
  EXPECT_EQ(StrCmpBytes("a", nullptr), 1);
  // The position counts from one and the first match ignoring case wins: "b" already meets "B" at
  // 2, not "b" at 3. That leaves 0 free to mean not found.
  EXPECT_EQ(StrIndexInArgs("b", {"a", "B", "b"}), 2);
  EXPECT_EQ(StrIndexInArgs("z", {"a", "B"}), 0);
  EXPECT_EQ(StrIndexInArgs(nullptr, {"a"}), 0);
}

TEST(KitText, EditingAndNames) {
  std::string text = "aBc-1z";
  StrUpper(text);
  EXPECT_EQ(text, "ABC-1Z");
  StrReverse(text);
  EXPECT_EQ(text, "Z1-CBA");
  EXPECT_EQ(StrDup("x y"), "x y");
  const char* path = "a.b.c";
  EXPECT_EQ(StrRChr(path, '.'), path + 3);
  EXPECT_EQ(StrRChr(path, 'q'), nullptr);
  // Unlike the standard strrchr, a search for the terminating zero finds nothing.
  EXPECT_EQ(StrRChr(path, 0), nullptr);
  EXPECT_EQ(StrRChr(nullptr, '.'), nullptr);
  // Both slash styles end a directory, and the name is cut at its first dot, not its last, so
  // ".tt2.bak" goes whole.
  EXPECT_EQ(StrFileStem("C:\\work\\design.tt2.bak"), "design");
  EXPECT_EQ(StrFileStem("work/dir/top.eqn"), "top");
  EXPECT_EQ(StrFileStem("plain"), "plain");
  EXPECT_FALSE(StrFileStem(nullptr).has_value());
  struct Row {
    long n;
    int digits;
  };
  // Zero still takes one digit, and a negative number gives -1 instead of a count.
  for (const Row& row : {Row{0, 1}, Row{9, 1}, Row{10, 2}, Row{4294967295L, 10}, Row{-1, -1}}) {
    EXPECT_EQ(NumDigits(row.n), row.digits) << row.n;
  }
  // The first argument picks the prefix: 0, 1 and 2 give XXI, XXO and XXL. Any other tested value
  // gives an empty name without failing, so a caller has to check for that.
  EXPECT_EQ(VarGenName(0, 3), "XXI_3");
  EXPECT_EQ(VarGenName(1, 40), "XXO_40");
  EXPECT_EQ(VarGenName(2, 0), "XXL_0");
  EXPECT_EQ(VarGenName(3, 1), "");
  EXPECT_EQ(VarGenName(-1, 1), "");
}

TEST(KitText, AppendIndex) {
  Captured c;
  EXPECT_EQ(StrAppendIndexToStr(c.run, "SF", 12), "SF12");
  // An absent stem counts as an empty one, so the index stands alone and nothing is reported. A
  // negative index is refused with a message and no text.
  EXPECT_EQ(StrAppendIndexToStr(c.run, nullptr, 7), "7");
  EXPECT_EQ(c.console.str(), "");
  EXPECT_FALSE(StrAppendIndexToStr(c.run, "SF", -1).has_value());
  EXPECT_EQ(c.console.str(), "Negative Index in : StrAppendIndexToStr\n");
}

// ---- Fixed-width fields ----

TEST(KitText, SafeCatIntoAField) {
  struct Row {
    const char* buffer;
    const char* more;
    std::string after;
    std::string console;
  };
  const Row rows[] = {
      // 9 characters fill a 10-byte field: nothing is lost, the message still comes.
      {"abcd", "efghi", "abcdefghi", kCut + "abcd\n"},
      {"abcd", "efghijk", "abcdefghi", kCut + "abcd\n"},
      {"abcd", "efgh", "abcdefgh", ""},
      {"abcd", nullptr, "abcd", ""},
  };
  // The width 10 counts a terminating byte, so at most 9 characters stay. "abcd" plus "efghijk"
  // would be 11 characters and keeps "abcdefghi", while a null addition leaves the buffer as it
  // was.
  for (const Row& row : rows) {
    Captured c;
    std::string buffer = row.buffer;
    StrSafeCatTX(c.run, &buffer, row.more, 10);
    EXPECT_EQ(buffer, row.after);
    EXPECT_EQ(c.console.str(), row.console);
  }
  Captured c;
  StrSafeCatTX(c.run, nullptr, "x", 10);
  EXPECT_EQ(c.console.str(), "ERROR : StrSafeCatTX (Str1 is NULL)\n        Result may be incorrect\n");
}

TEST(KitText, SafeCopyIntoAField) {
  struct Row {
    const char* text;
    bool report;
    int result;
    std::string after;
    std::string console;
  };
  // With width 5 at most 4 characters stay. "abcd" loses nothing yet gives result 0 and a message,
  // because filling the field already counts as a cut. Without the report flag the result is still
  // 0 and just the message is dropped.
  const Row rows[] = {
      {"abc", true, 1, "abc", ""},
      {"abcd", true, 0, "abcd", kCut + "abcd\n"},
      {"abcdefg", true, 0, "abcd", kCut + "abcdefg\n"},
      {"abcdefg", false, 0, "abcd", ""},
      {nullptr, true, 1, "", ""},
  };
  for (const Row& row : rows) {
    Captured c;
    // The old content shows that a copy replaces the buffer, and that a null text empties it.
    std::string buffer = "old";
    EXPECT_EQ(StrSafeCpyTX(c.run, &buffer, row.text, 5, row.report), row.result);
    EXPECT_EQ(buffer, row.after);
    EXPECT_EQ(c.console.str(), row.console);
  }
  Captured c;
  EXPECT_EQ(StrSafeCpyTX(c.run, nullptr, "x", 5, true), 0);
  EXPECT_EQ(c.console.str(),
            "Internal Error (in StrSafeCatTX (Str1 is NULL)) - current result may be incorrect\n");
}

TEST(KitText, GrowingTextsHaveNoLimit) {
  Captured c;
  std::optional<std::string> text;
  // The text starts absent, and the first append creates it.
  StrSafeCatPX(c.run, text, "ab");
  EXPECT_EQ(text, "ab");
  StrSafeCatPX(c.run, text, std::string(5000, 'c').c_str());
  EXPECT_EQ(text, "ab" + std::string(5000, 'c'));
  EXPECT_EQ(c.console.str(), "");
  // Appending null is reported but leaves the text alone, at 2 + 5000 characters.
  StrSafeCatPX(c.run, text, nullptr);
  EXPECT_EQ(text->size(), 5002U);
  EXPECT_EQ(c.console.str(), "ERROR : StrSafeCatPX (Str2 is NULL)\n        Result may be incorrect\n");

  std::string buffer(6000, 'b');
  StrPrepend(std::string(7000, 'a'), buffer);
  EXPECT_EQ(buffer, std::string(7000, 'a') + std::string(6000, 'b'));
}

TEST(KitText, JoinLimited) {
  const auto texts = [](std::vector<std::string> items) {
    List<std::string> list;
    for (std::string& t : items) list.add(std::move(t));
    return list;
  };
  // The indent and two items with their separators make 2 + 4 + 4 = 10 characters, so "cc" moves
  // to a new line with its own indent. The separator stays whole at the end of the broken line,
  // trailing blank included, and none follows the last item.
  const List<std::string> short_ones = texts({"aa", "bb", "cc"});
  EXPECT_EQ(StrJoinLimited(&short_ones, ", ", "  ", 10), "  aa, bb, \n  cc");
  // A text as wide as the line on a line of its own stays there.
  const List<std::string> wide = texts({"longword", "x"});
  EXPECT_EQ(StrJoinLimited(&wide, ",", "> ", 4), "> longword,\n> x");
  EXPECT_EQ(StrJoinLimited(nullptr, ",", "> ", 4), "> ");
  // 93 texts of 11 characters with their separators reach 1023; the next would pass 1024.
  const List<std::string> many = texts(std::vector<std::string>(200, "abcdefghij"));
  std::string expected;
  // The dots come on top of the 1023 characters, giving 1026 in all. The line width of 5000 keeps
  // line breaks out of this case.
  for (int i = 0; i < 93; ++i) expected += "abcdefghij ";
  EXPECT_EQ(StrJoinLimited(&many, " ", "", 5000), expected + "...");
}

// ---- Numbers ----

TEST(KitText, UnsignedNumbers) {
  struct Row {
    std::string text;
    int result;
    std::uint32_t value;
    std::string console;
  };
  const Row rows[] = {
      {"4294967295", 1, 4294967295U, ""},
      {"0042", 1, 42, ""},
      {"", 1, 0, ""},
      {"4294967296", 0, 99, "Overflow unsigned integer : 4294967296\n"},
      {"123456789012345678901234567890", 0, 99,
       "Overflow unsigned integer : 123456789012345678901234567890\n"},
      {"12a", 0, 99, "Not an unsigned integer : 12a\n"},
      {"-1", 0, 99, "Not an unsigned integer : -1\n"},
  };
  for (const Row& row : rows) {
    Captured c;
    // The odd start value shows that a refused text leaves the caller's number unchanged, whereas
    // an empty text succeeds and stores 0.
    std::uint32_t value = 99;
    EXPECT_EQ(StrToUnsigned(c.run, value, row.text), row.result) << row.text;
    EXPECT_EQ(value, row.value) << row.text;
    EXPECT_EQ(c.console.str(), row.console);
  }
}

TEST(KitText, DigitClasses) {
  EXPECT_TRUE(StrIsBin("0110"));
  EXPECT_FALSE(StrIsBin("012"));
  EXPECT_TRUE(StrIsOct("01234567"));
  EXPECT_FALSE(StrIsOct("8"));
  EXPECT_TRUE(StrIsDec("0123456789"));
  EXPECT_FALSE(StrIsDec("1a"));
  EXPECT_TRUE(StrIsHex("09afAF"));
  EXPECT_FALSE(StrIsHex("g"));
  // An empty text passes the digit tests, as it holds no wrong digit, so callers that need a
  // number must check for emptiness themselves.
  EXPECT_TRUE(StrIsBin(""));
  EXPECT_TRUE(StrIsHex(""));
  EXPECT_TRUE(StrStartsWithLetter("a1"));
  EXPECT_FALSE(StrStartsWithLetter("1a"));
  EXPECT_FALSE(StrStartsWithLetter(""));
}

TEST(KitText, BinaryDigitsOfNumbers) {
  // Decimal conversion drops leading zeros, but octal and hex give a fixed 3 or 4 binary digits
  // per digit and keep them: "017" becomes 000 001 111.
  EXPECT_EQ(StrDecToBin("10"), "1010");
  EXPECT_EQ(StrDecToBin("0010"), "1010");
  EXPECT_EQ(StrDecToBin("0"), "0");
  EXPECT_EQ(StrDecToBin("1"), "1");
  EXPECT_EQ(StrDecToBin("4294967296"), "1" + std::string(32, '0'));
  EXPECT_EQ(StrDecToBin("1073741823"), std::string(30, '1'));  // one whole pass of thirty
  EXPECT_EQ(StrDecToBin(""), "");
  EXPECT_EQ(StrOctToBin("7"), "111");
  EXPECT_EQ(StrOctToBin("017"), "000001111");
  EXPECT_EQ(StrHexToBin("a"), "1010");
  EXPECT_EQ(StrHexToBin("0F3c"), "0000111100111100");
}

// The decimal digits of a binary text, by repeated multiplication (the conversion under
// test divides): base-10^9 limbs, least significant first, 29 binary digits at a time.
std::string BinaryToDecimal(const std::string& bits) {
  std::vector<std::uint64_t> limbs{0};
  for (std::size_t at = 0; at < bits.size(); at += 29) {
    const std::string chunk = bits.substr(at, 29);
    std::uint64_t carry = std::stoull(chunk, nullptr, 2);
    for (std::uint64_t& limb : limbs) {
      // A limb is below 10^9, thus below 2^30, so a shift of at most 29 plus the carry fits in 64
      // bits. The last chunk may be shorter, hence the shift by its real size.
      const std::uint64_t v = (limb << chunk.size()) + carry;
      limb = v % 1000000000;
      carry = v / 1000000000;
    }
    // A carry left after the top limb opens new limbs; without this the highest digits would be
    // lost.
    for (; carry != 0; carry /= 1000000000) limbs.push_back(carry % 1000000000);
  }
  std::string out = std::to_string(limbs.back());
  // Limbs below the top one are padded to nine digits, since their leading zeros are part of the
  // number. With a single limb the loop does not run.
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    out += std::string(9 - part.size(), '0') + part;
  }
  return out;
}

// The leading 1 gives the number exactly count significant digits and lets it survive a decimal
// round trip, which drops leading zeros. The fixed seed makes a failure repeatable.
std::string RandomBits(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bits = "1";
  while (bits.size() < count) bits += (random() & 1U) != 0 ? '1' : '0';
  return bits;
}

// Numbers of 12,000 digits convert whole: no fixed buffer limits the binary text.
TEST(KitText, LongNumbersConvertWhole) {
  const std::string bits = RandomBits(39900, 5);
  const std::string decimal = BinaryToDecimal(bits);
  ASSERT_GE(decimal.size(), 12000U);
  EXPECT_EQ(StrDecToBin(decimal), bits);

  static const char* const kNibbles[] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                         "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
  const std::string hex_digits = "0123456789abcdefABCDEF";
  std::string hex, hex_bits, octal, octal_bits;
  for (int i = 0; i < 12000; ++i) {
    // 7 and 22 share no factor, so the index runs through all 22 digits, both letter cases
    // included.
    const char h = hex_digits[static_cast<std::size_t>(i * 7 % 22)];
    hex += h;
    // Setting bit 0x20 turns an upper-case letter into lower case: 'F' becomes 'f', then 5 + 10 =
    // 15, "1111".
    hex_bits += kNibbles[h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10];
    const int o = i * 5 % 8;
    octal += static_cast<char>('0' + o);
    // An octal digit is its nibble without the leading zero: 5 is "0101" and gives "101".
    octal_bits += std::string(kNibbles[o]).substr(1);
  }
  EXPECT_EQ(StrHexToBin(hex), hex_bits);
  EXPECT_EQ(StrOctToBin(octal), octal_bits);
}

// ---- Parameters ----

using Pairs = std::vector<std::pair<std::string, std::string>>;

// An absent list and an empty one both give no pairs, so tests that care about the difference
// check has_value as well.
Pairs PairsOf(const std::optional<ParamList>& list) {
  Pairs pairs;
  if (list) {
    for (const Param& p : *list) pairs.emplace_back(p.key, p.value);
  }
  return pairs;
}

TEST(KitParam, CommandLines) {
  struct Row {
    std::string text;
    int result;
    bool has_list;
    Pairs params;
  };
  // Words before the first option get an empty key, and an option without a value gets an empty
  // value. In "x -a -b 5 y" the 5 belongs to b, so y is a stray word after the options and the
  // whole line is refused. Quotes stay part of a value.
  const Row rows[] = {
      {"design.eqn -ifmt EQN -silent -d top",
       1,
       true,
       {{"", "design.eqn"}, {"ifmt", "EQN"}, {"silent", ""}, {"d", "top"}}},
      {"x -a -b 5 y", 0, false, {}},
      {"x y -a", 1, true, {{"", "x"}, {"", "y"}, {"a", ""}}},
      {"-ifmt EQN", 1, true, {{"ifmt", "EQN"}}},
      {"-i a  b\tc -o x", 1, true, {{"i", "a b c"}, {"o", "x"}}},
      {"-I a b", 0, false, {}},  // only a lower-case i takes several words
      {"-d \"a b\" -e", 1, true, {{"d", "\"a b\""}, {"e", ""}}},
      {"-", 1, true, {{"", ""}}},
      {"", 1, false, {}},
      {" \t ", 1, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Captured c;
    // The list starts present, so the rows without one prove that the reader clears it, both on a
    // refused line and on a blank one.
    std::optional<ParamList> list(std::in_place);
    EXPECT_EQ(ParamListFromString(c.run, row.text, list), row.result);
    EXPECT_EQ(list.has_value(), row.has_list);
    EXPECT_EQ(PairsOf(list), row.params);
    EXPECT_EQ(c.console.str(), "");
  }
}

TEST(KitParam, LongKeysAndValuesAreCut) {
  Captured c;
  const std::string key(300, 'k');
  const std::string value(256, 'v');
  std::optional<ParamList> list;
  // 255 characters pass without a message, and longer texts are cut to 255. The messages quote the
  // uncut texts, the key's first.
  EXPECT_EQ(ParamListFromString(c.run, "-" + key + " " + value + " -w " + std::string(255, 'w'), list), 1);
  EXPECT_EQ(PairsOf(list),
            (Pairs{{std::string(255, 'k'), std::string(255, 'v')}, {"w", std::string(255, 'w')}}));
  EXPECT_EQ(c.console.str(), kCut + key + "\n" + kCut + value + "\n");

  // An input value of many words is joined, cut to the word buffer, then to its field.
  Captured joined;
  std::string words;
  for (int i = 0; i < 600; ++i) words += " abc";
  // The list still holds the pairs of the previous call; the expected result shows that they are
  // replaced, not added to. The 600 words join to 2399 characters, cut first to 999 and then to
  // 255, so the second message quotes the 999.
  EXPECT_EQ(ParamListFromString(joined.run, "-i" + words + " -o x", list), 1);
  const std::string all = words.substr(1);
  EXPECT_EQ(PairsOf(list), (Pairs{{"i", all.substr(0, 255)}, {"o", "x"}}));
  EXPECT_EQ(joined.console.str(), kCut + all + "\n" + kCut + all.substr(0, 999) + "\n");
}

TEST(KitParam, WordReaders) {
  Captured c;
  std::string_view cursor = "  \"a b\" c \"\" \"open";
  // StrNextToken strips the quotes and moves the cursor past the word. An empty result does not
  // prove the end of the input, as the quoted empty word shows, and an unclosed quote runs to the
  // end.
  EXPECT_EQ(StrNextToken(cursor), "a b");
  EXPECT_EQ(StrNextToken(cursor), "c");
  EXPECT_EQ(StrNextToken(cursor), std::nullopt);  // the empty quoted word
  EXPECT_EQ(StrNextToken(cursor), "open");
  EXPECT_EQ(StrNextToken(cursor), std::nullopt);

  cursor = " \"a b\" c d -e f";
  // StrNextWord keeps the quotes. With the flag set it joins words up to the next one starting
  // with a dash; standing on such a word it returns nothing and leaves it for the following call.
  EXPECT_EQ(StrNextWord(c.run, cursor, false), "\"a b\"");
  EXPECT_EQ(StrNextWord(c.run, cursor, true), "c d");
  EXPECT_EQ(StrNextWord(c.run, cursor, true), std::nullopt);
  EXPECT_EQ(StrNextWord(c.run, cursor, false), "-e");

  const std::string long_word(1500, 'x');
  // The cursor is a view into long_word, which must outlive it. StrNextWord keeps 999 characters
  // but steps over the whole word, so the cut remainder is not read as another word; StrNextToken
  // has no such limit.
  cursor = long_word;
  EXPECT_EQ(StrNextWord(c.run, cursor, false), std::string(999, 'x'));
  EXPECT_TRUE(cursor.empty());
  cursor = long_word;
  EXPECT_EQ(StrNextToken(cursor), long_word);
  EXPECT_EQ(c.console.str(), "");
}

TEST(KitParam, GetDeleteCopy) {
  Captured c;
  ParamList from;
  from.add(ParamNew("D", "top"));
  from.add(ParamNew(nullptr, nullptr));
  from.add(ParamNew("s", "Fct"));
  // Positions count from one, and null key and value were stored as empty texts.
  EXPECT_EQ(from.at(2).key, "");
  EXPECT_EQ(from.at(2).value, "");
  EXPECT_EQ(ParamNew(std::string(300, 'k').c_str(), "v").key, std::string(255, 'k'));
  EXPECT_EQ(ParamGet(&from, "d"), "top");
  EXPECT_EQ(ParamGet(&from, "x"), std::nullopt);
  EXPECT_EQ(ParamGet(nullptr, "d"), std::nullopt);

  ParamList to;
  to.add(ParamNew("d", "TOP"));
  to.add(ParamNew("s", "Lib"));
  to.add(ParamNew("o", "out"));
  ParamCopy(c.run, &from, to, "d");  // the same value ignoring case: no warning
  // Here the values differ, "Lib" against "Fct", so the overwrite is reported.
  ParamCopy(c.run, &from, to, "S");
  ParamCopy(c.run, &from, to, "x");  // absent from "from": nothing
  EXPECT_EQ(c.console.str(), "Warning - Overwritting parameter S\n");
  // A copied parameter leaves its old place and goes to the end, with the key spelled as the
  // caller wrote it and the value of the source list. That is why "o" now comes first.
  EXPECT_EQ(PairsOf(to), (Pairs{{"o", "out"}, {"d", "top"}, {"S", "Fct"}}));

  // Deletion ignores case too, and an absent key or a null list changes nothing.
  ParamDel(&to, "D");
  ParamDel(&to, "absent");
  ParamDel(nullptr, "o");
  EXPECT_EQ(PairsOf(to), (Pairs{{"o", "out"}, {"S", "Fct"}}));
}

// ---- Name table ----

// The ELF hash in its usual form, written apart from the kit's.
int ElfHash(const std::string& text) {
  std::uint32_t h = 0;
  // Bytes must be read unsigned: a signed 0xFF would add -1 and change the hash.
  for (unsigned char c : text) {
    h = (h << 4) + c;
    // The top four bits are folded back and cleared, so the next shift by 4 loses nothing. Short
    // names do not get that far: "AB" gives 65 * 16 + 66 = 1106, and modulo 500 that is 106.
    const std::uint32_t g = h & 0xF0000000U;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return static_cast<int>(h % 500);
}

TEST(KitNames, HashAndIds) {
  EXPECT_EQ(NameHash(""), 0);
  EXPECT_EQ(NameHash("A"), 65);
  EXPECT_EQ(NameHash("AB"), 106);
  for (const std::string text : {"CLK", "A_VERY_LONG_SIGNAL_NAME_123", "Q[15]", "\xC3\xA9T\xFF"}) {
    EXPECT_EQ(NameHash(text), ElfHash(text)) << text;
  }

  NameTable table;
  int found = -1;
  // The '&' before a letter is dropped, so "&a1" is stored as "a1", and "A1" then finds the same
  // entry. New names take ids from 1 upwards, found tells whether the name was there before, and
  // the counter ends at the next free id.
  EXPECT_EQ(NameId(table, "&a1", found), 1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(NameId(table, "A1", found), 1);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(NameId(table, "&1x", found), 2);  // no letter after '&': the '&' stays
  EXPECT_EQ(found, 0);
  EXPECT_EQ(NameId(table, "1x", found), 3);
  EXPECT_EQ(NameId(table, "&1X", found), 2);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(table.names.items(), (std::vector<std::string>{"a1", "&1x", "1x"}));
  EXPECT_EQ(table.counter, 4);
}

// ---- Bit vectors ----

TEST(KitBitVector, Constants) {
  struct Row {
    const char* text;
    int radix;
    int result;
    std::vector<Word> words;  // w + 1 words when the result is 1
  };
  // Radix 0 lets the text choose: a % prefix names the base, and without one the text is decimal.
  // A nonzero radix must agree with any prefix, so "%H12" fails with 10. Words run from the lowest
  // up, with one zero word after the w counted ones: 4294967296 is 2^32 and gives {0, 1, 0} with w
  // = 2.
  const Row rows[] = {
      {"5", 0, 1, {5, 0}},
      {"%b101", 0, 1, {5, 0}},
      {"%h17", 0, 1, {23, 0}},
      {"%O17", 0, 1, {15, 0}},
      {"%d12", 0, 1, {12, 0}},
      {"0", 0, 1, {0, 0}},
      {"4294967295", 0, 1, {0xFFFFFFFFU, 0}},
      {"4294967296", 0, 1, {0, 1, 0}},
      {"12", 16, 1, {0x12, 0}},
      {"%H12", 16, 1, {0x12, 0}},
      {"101", 2, 1, {5, 0}},
      {"%h", 16, 1, {0, 0}},
      {"%x12", 0, 0, {}},
      {"abc", 0, 0, {}},
      {"%b", 0, 0, {}},
      {"12a", 0, 0, {}},
      {"%b102", 0, 0, {}},
      {"%H12", 10, 0, {}},
      {"19", 8, 0, {}},
      {"%", 2, 0, {}},
      {"1", 3, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " radix " + std::to_string(row.radix));
    // Recognizable start values for both outputs let the refused rows prove that neither was
    // written.
    std::vector<Word> words{77};
    int w = -5;
    EXPECT_EQ(StrToBitVector(row.text, words, w, row.radix), row.result);
    if (row.result == 1) {
      EXPECT_EQ(words, row.words);
      EXPECT_EQ(w, static_cast<int>(row.words.size()) - 1);
    } else {
      EXPECT_EQ(words, std::vector<Word>{77});  // untouched
      EXPECT_EQ(w, -5);
    }
  }
}

TEST(KitBitVector, WordBoundariesAndLongTexts) {
  std::vector<Word> words;
  int w = 0;
  // 33 binary digits need one bit more than a word holds, so a second word is counted.
  ASSERT_EQ(StrToBitVector("%b1" + std::string(32, '0'), words, w, 0), 1);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(words, (std::vector<Word>{0, 1, 0}));

  // A binary text of 12,000 digits: 375 words, each digit in its place.
  const std::string bits = RandomBits(12000, 9);
  ASSERT_EQ(StrToBitVector(bits, words, w, 2), 1);
  ASSERT_EQ(w, 375);
  ASSERT_EQ(words.size(), 376U);
  for (std::size_t k = 0; k < bits.size(); ++k) {
    // The last character is bit 0, so bit k sits in word k / 32 at place k % 32: bit 33 is bit 1
    // of word 1.
    ASSERT_EQ((words[k / 32] >> (k % 32)) & 1U, bits[bits.size() - 1 - k] == '1' ? 1U : 0U) << k;
  }
  EXPECT_EQ(words[375], 0U);

  // Other radixes convert to at most 10,000 binary digits.
  ASSERT_EQ(StrToBitVector(std::string(2500, 'f'), words, w, 16), 1);
  EXPECT_EQ(w, 313);
  EXPECT_EQ(words[312], 0xFFFFU);
  EXPECT_EQ(StrToBitVector(std::string(2501, 'f'), words, w, 16), 0);
  EXPECT_EQ(w, 313);
  // The same limit from the decimal side: the leading 1 of RandomBits makes these numbers exactly
  // 10,001 and 10,000 binary digits long, one on each side of it.
  const std::string decimal = BinaryToDecimal(RandomBits(10001, 3));
  EXPECT_EQ(StrToBitVector(decimal, words, w, 0), 0);
  ASSERT_EQ(StrToBitVector(BinaryToDecimal(RandomBits(10000, 3)), words, w, 0), 1);
  EXPECT_EQ(w, 313);
}

}  // namespace text_test
}  // namespace drom::fitkit
