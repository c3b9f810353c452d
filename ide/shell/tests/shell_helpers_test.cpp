/*
 * Checks the shell's small helpers: conversions between integers and bit strings, character
 * classes, padding and stripping, and the splitting of paths. Most cases sit in tables whose loops
 * put the input in the failure trace, so a new edge case is usually one more row.
 */
#include "ide/shell/shell_helpers.hpp"

#include <gtest/gtest.h>

namespace drom::ide {
namespace shell_helpers_test {

TEST(ShellHelpers, Numbers) {
  // The upper 16 bits are read as a signed number: 131071 is 0x1FFFF and gives 1, while -65536 is
  // 0xFFFF0000 and gives -1.
  EXPECT_EQ(hi_word(131071), 1);
  EXPECT_EQ(hi_word(-65536), -1);
  EXPECT_EQ(hi_word(0x7FFF0000), 32767);
  struct {
    std::int32_t value;
    int width;
    std::string bits;
  } to_bits[] = {{5, 4, "0101"}, {5, 0, ""}, {-1, 3, "111"}, {INT32_MIN, 32, "1" + std::string(31, '0')}};
  for (const auto& c : to_bits) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(value_to_binary_string(c.value, c.width), c.bits);
  }
  // A width beyond 32 is capped at the bits the value has, not padded.
  EXPECT_EQ(value_to_binary_string(5, 40).size(), 32u);
  // Only a 1 sets a bit, so 1x1 reads as 101, which is 5. Of a longer string the last 32
  // characters count: the two leading ones of the final row drop out and leave 0.
  struct {
    std::string bits;
    std::int32_t value;
  } from_bits[] = {{"0101", 5},
                   {"1x1", 5},
                   {"", 0},
                   {"1" + std::string(31, '0'), INT32_MIN},
                   {"11" + std::string(32, '0'), 0}};
  for (const auto& c : from_bits) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(binary_string_to_value(c.bits), c.value);
  }
}

TEST(ShellHelpers, CharacterClasses) {
  // Only the first character decides, as 9x shows by passing as a digit. A blank counts as not
  // printable, as do codes above the tilde.
  struct {
    std::string text;
    bool not_printable, digit, ident, line_break, hex;
  } cases[] = {
      {" ", true, false, false, false, false},  {"!", false, false, false, false, false},
      {"~", false, false, false, false, false}, {"\x7f", true, false, false, false, false},
      {"\n", true, false, false, true, false},  {"\r", true, false, false, true, false},
      {"0", false, true, true, false, true},    {"9x", false, true, true, false, true},
      {"_", false, false, true, false, false},  {"a", false, false, true, false, true},
      {"F", false, false, true, false, true},   {"g", false, false, true, false, false},
      {"Z", false, false, true, false, false},  {"\xe9", true, false, false, false, false},
  };
  for (const auto& c : cases) {
    // Going through unsigned char shows \xe9 as 233 even where char is signed.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.text[0])));
    EXPECT_EQ(is_not_printable(c.text), c.not_printable);
    EXPECT_EQ(is_digit_char(c.text), c.digit);
    EXPECT_EQ(is_ident_char(c.text), c.ident);
    EXPECT_EQ(is_line_break_char(c.text), c.line_break);
    EXPECT_EQ(is_hex_char(c.text), c.hex);
  }
}

TEST(ShellHelpers, Strings) {
  EXPECT_TRUE(is_hex_string(" 1aF "));
  EXPECT_FALSE(is_hex_string("12G"));
  EXPECT_FALSE(is_hex_string("#1"));
  // Empty and blank strings pass, so a caller that needs digits must test for them itself.
  EXPECT_TRUE(is_hex_string(""));
  EXPECT_TRUE(is_hex_string("   "));
  EXPECT_FALSE(is_hex_string("1 2"));
  EXPECT_EQ(zero_pad_left("7", 3), "007");
  EXPECT_EQ(zero_pad_left("1234", 3), "1234");
  // 32 is the code of the fill character, a blank, and 4 the width. Longer text is not cut.
  EXPECT_EQ(pad_right("AB", 32, 4), "AB  ");
  EXPECT_EQ(pad_right("ABCDE", 32, 4), "ABCDE");
  EXPECT_EQ(strip_non_printable("a b\tc\n~\x7f\xe9"), "abc~");
}

TEST(ShellHelpers, Paths) {
  // The last dot of the whole path counts, even inside a directory name: C:\X.Y\FILE splits after
  // C:\X, and the three characters after the dot give Y\F. Extensions are cut to three characters,
  // so JEDEC gives JED. Without a separator the directory is the whole path, and without a dot the
  // extension is the whole name in capitals.
  struct {
    std::string path, dir, stripped, ext, base;
  } cases[] = {
      {"C:\\A\\B.PLD", "C:\\A\\", "C:\\A\\B", "PLD", "B"},
      {"/home/x/design.pld", "/home/x/", "/home/x/design", "PLD", "design"},
      {"C:\\X.Y\\FILE", "C:\\X.Y\\", "C:\\X", "Y\\F", "X"},
      {"A.JEDEC", "A.JEDEC", "A", "JED", "A"},
      {"sim.si", "sim.si", "sim", "SI", "sim"},
      {"noext", "noext", "noext", "NOEXT", "noext"},
      {"/mixed\\sep/f.abs", "/mixed\\sep/", "/mixed\\sep/f", "ABS", "f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(get_path_dir(c.path), c.dir);
    EXPECT_EQ(strip_extension(c.path), c.stripped);
    EXPECT_EQ(get_extension_upper(c.path), c.ext);
    EXPECT_EQ(get_base_name(c.path), c.base);
  }
}

}  // namespace shell_helpers_test
}  // namespace drom::ide
