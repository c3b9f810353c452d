/*
 * Checks the text helpers one group at a time: character and string tests, bit strings, path
 * names, comments and byte buffers. The helpers keep no state between calls, so mostly an input is
 * paired with its expected result. SplitComment and the byte buffer functions are the exceptions
 * in form, since they change an argument in place. Empty input, widths at the 64-bit limit and
 * unclosed comments are the edges covered.
 */
#include "waveform/document/text_utils.hpp"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

namespace drom::wavedoc {
namespace text_utils_test {

TEST(TextUtilsTest, CharacterAndStringTests) {
  struct Case {
    const char* name;
    bool (*test)(std::string_view);
    const char* text;
    bool expected;
  };
  // The character tests look at the first character only, so "7x" passes. The octal, hex and
  // decimal string tests tolerate blanks around the digits, and a string of blanks passes as hex;
  // the digit and binary tests refuse blanks but accept an empty string. H and L must be capitals.
  const Case cases[] = {
      {"IsDigitChar", IsDigitChar, "7x", true},
      {"IsDigitChar", IsDigitChar, "a", false},
      {"IsOctalChar", IsOctalChar, "8", false},
      {"IsHexChar", IsHexChar, "f", true},
      {"IsHexChar", IsHexChar, "G", false},
      {"IsOctalString", IsOctalString, " 17 ", true},
      {"IsOctalString", IsOctalString, "18", false},
      {"IsOctalString", IsOctalString, "1\"", false},
      {"IsHexString", IsHexString, "1F", true},
      {"IsHexString", IsHexString, "1f", true},
      {"IsHexString", IsHexString, "g", false},
      {"IsHexString", IsHexString, " 1F ", true},
      {"IsHexString", IsHexString, "   ", true},
      {"IsDecimalString", IsDecimalString, " 12 ", true},
      {"IsDecimalString", IsDecimalString, "A", false},
      {"IsDigitString", IsDigitString, " 12", false},
      {"IsDigitString", IsDigitString, "", true},
      {"IsBinaryString", IsBinaryString, "", true},
      {"IsBinaryString", IsBinaryString, "10 ", false},
      {"IsBinaryString", IsBinaryString, "0110", true},
      {"IsHLString", IsHLString, "HLLH", true},
      {"IsHLString", IsHLString, "hl", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(\"" + c.text + "\")");
    EXPECT_EQ(c.test(c.text), c.expected);
  }
  // An empty string has no first character to test, so this throws instead of answering false.
  EXPECT_THROW(IsDigitChar(""), std::invalid_argument);
}

TEST(TextUtilsTest, BitStrings) {
  EXPECT_EQ(ValueToBinaryString(5, 4), "0101");
  EXPECT_EQ(ValueToHLString(5, 4), "LHLH");
  // Digits are the low bits of the two's complement value, highest first, so -1 in three digits is
  // "111". A width of zero or less gives an empty string.
  EXPECT_EQ(ValueToBinaryString(-1, 3), "111");
  EXPECT_EQ(ValueToBinaryString(5, 0), "");
  EXPECT_EQ(ValueToBinaryString(5, -2), "");
  EXPECT_EQ(BinaryStringToValue("0101"), 5u);
  // The "x" counts as a zero bit but keeps its place: 4 + 0 + 1 = 5.
  EXPECT_EQ(BinaryStringToValue("1x1"), 5u);
  EXPECT_EQ(BinaryStringToValue(""), 0u);
  EXPECT_EQ(HLStringToValue("HLH"), 5u);
  EXPECT_EQ(HLStringToValue("hlh"), 0u);
  // Buses wider than 30 members convert whole: 64-bit numbers, the sign bit above 63.
  EXPECT_EQ(ValueToBinaryString(std::int64_t{1} << 40, 42), "01" + std::string(40, '0'));
  EXPECT_EQ(BinaryStringToValue("1" + std::string(63, '0')), std::uint64_t{1} << 63);
  EXPECT_EQ(HLStringToValue(std::string(64, 'H')), ~std::uint64_t{0});
  // Places above bit 63 repeat the sign: -2 in 66 digits is 65 ones and a 0, while 2 is padded
  // with zeros.
  EXPECT_EQ(ValueToBinaryString(-2, 66), std::string(65, '1') + "0");
  EXPECT_EQ(ValueToBinaryString(2, 66), std::string(64, '0') + "10");
  // The length decides here: 65 digits do not fit 64 bits, so the call throws rather than losing
  // the top one.
  EXPECT_THROW(BinaryStringToValue(std::string(65, '1')), std::length_error);
}

TEST(TextUtilsTest, FileNamesLookAtTheLastComponentOnly) {
  struct Case {
    const char* path;
    const char* without_extension;
    const char* directory;
  };
  // Both "/" and "\" separate components, and a dot counts as an extension only after the last of
  // them, so the one in "a.b" stays. A path without a separator comes back unchanged from
  // GetPathDir.
  const Case cases[] = {
      {"C:\\a.b\\design.si", "C:\\a.b\\design", "C:\\a.b\\"},
      {"C:\\a.b\\design", "C:\\a.b\\design", "C:\\a.b\\"},
      {"design", "design", "design"},
      {"design.si", "design", "design.si"},
      {"C:\\x\\y.si", "C:\\x\\y", "C:\\x\\"},
      {"/home/a.b/design", "/home/a.b/design", "/home/a.b/"},
      {"dir.d/sub\\x.y.si", "dir.d/sub\\x.y", "dir.d/sub\\"},
      {"a/.si", "a/", "a/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(StripExtension(c.path), c.without_extension);
    EXPECT_EQ(GetPathDir(c.path), c.directory);
  }
}

TEST(TextUtilsTest, Comments) {
  // Blanks go as well as control characters; "~" is the last character kept and 0x7f is dropped.
  EXPECT_EQ(StripNonPrintable(" a\tb\x01 c~\x7f"), "abc~");
  // The kinds are 0 for no comment, 1 for one left open, 2 for the end of one begun earlier, 3 for
  // a complete one and 4 for a complete one followed by an open one.
  EXPECT_EQ(CommentKind("plain"), 0);
  EXPECT_EQ(CommentKind("a /* b */ c"), 3);
  EXPECT_EQ(CommentKind("a /* b */ c /* d"), 4);
  EXPECT_EQ(CommentKind("a */ c"), 2);
  EXPECT_EQ(CommentKind("/* open"), 1);
  EXPECT_EQ(StripComments("a/*b*/c/*d"), "ac");
  EXPECT_EQ(StripComments("/*/x"), "x");
  EXPECT_EQ(StripComments("x*/y"), "y");
  EXPECT_EQ(StripComments("0 1 /* note */ 1"), "0 1  1");

  std::string line = "a /* b */ c";
  // The flag decides whether the comment is also cut from the line; the returned text is the same
  // either way.
  EXPECT_EQ(SplitComment(line, true), "/* b */");
  EXPECT_EQ(line, "a  c");
  line = "a /* b */ c";
  EXPECT_EQ(SplitComment(line, false), "/* b */");
  EXPECT_EQ(line, "a /* b */ c");
  line = "a /* open";
  EXPECT_EQ(SplitComment(line, true), "/* open");
  EXPECT_EQ(line, "a ");
  line = "end */ b";
  EXPECT_EQ(SplitComment(line, true), "end */");
  EXPECT_EQ(line, " b");
  line = "none";
  EXPECT_EQ(SplitComment(line, true), "");
  EXPECT_EQ(line, "none");
}

TEST(TextUtilsTest, ByteBuffers) {
  std::array<std::uint8_t, 3> buffer{9, 9, 9};
  // The terminating zero needs a byte too: "AB" fills three, which is why the two-byte buffer
  // below throws.
  StringToBytes("AB", buffer);
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 3>{65, 66, 0}));
  std::array<std::uint8_t, 2> short_buffer{};
  EXPECT_THROW(StringToBytes("AB", short_buffer), std::length_error);
  const std::array<std::uint8_t, 4> bytes{65, 66, 0, 67};
  std::string text = "old";
  // Reading stops at the first zero, so 67 is never reached, and the old text is replaced. Without
  // a zero the text ends at 256 characters.
  BytesToString(bytes, text);
  EXPECT_EQ(text, "AB");
  std::array<std::uint8_t, 300> long_buffer;
  long_buffer.fill('x');
  BytesToString(long_buffer, text);
  EXPECT_EQ(text.size(), 256u);
}

}  // namespace text_utils_test
}  // namespace drom::wavedoc
