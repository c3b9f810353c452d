// The byte codec under every binary file: little-endian fields at their offsets, fixed
// text fields, and the range checks that turn an access outside the bytes into
// std::out_of_range.
#include "compiler/common/byte_codec.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace drom::common {
namespace byte_codec_test {

using namespace std::string_literals;

// Offsets need no alignment: u16(1) takes the bytes 02 03 and gives 0x0302. The last two bytes, FE
// FF, are 0xFFFE, which is -2 when read as signed.
TEST(ByteCodec, ReadsLittleEndianFields) {
  const std::string bytes = "\x01\x02\x03\x04\xFE\xFF"s;
  const ByteReader in(bytes);
  EXPECT_EQ(in.u8(0), 0x01);
  EXPECT_EQ(in.u16(0), 0x0201);
  EXPECT_EQ(in.u16(1), 0x0302);
  EXPECT_EQ(in.u32(0), 0x04030201u);
  EXPECT_EQ(in.u32(2), 0xFFFE0403u);
  EXPECT_EQ(in.i16(4), -2);
  // The size of the array sets how much is read: three words take all six bytes.
  std::array<std::uint16_t, 3> words{};
  in.u16_words(0, words);
  EXPECT_EQ(words, (std::array<std::uint16_t, 3>{0x0201, 0x0403, 0xFFFE}));
}

// The s suffix keeps the embedded NULs, so the string has ten bytes and efgh fills offsets 6 to 9
// up to the end.
TEST(ByteCodec, TextFields) {
  const std::string bytes = "ab\0cd\0efgh"s;
  const ByteReader in(bytes);
  EXPECT_EQ(in.text(0, 4), "ab");
  EXPECT_EQ(in.ended_text(0, 4), "ab");
  EXPECT_EQ(in.text(3, 3), "cd");
  // A field without its NUL: all of it, or nothing where the NUL is required.
  EXPECT_EQ(in.text(6, 4), "efgh");
  EXPECT_EQ(in.ended_text(6, 4), std::nullopt);
  EXPECT_EQ(in.text(2, 0), "");
}

TEST(ByteCodec, EveryAccessOutsideTheBytesThrows) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4};
  const ByteReader in(bytes, "test record");
  EXPECT_THROW(in.u8(4), std::out_of_range);
  EXPECT_THROW(in.u16(3), std::out_of_range);
  EXPECT_THROW(in.u32(1), std::out_of_range);
  // The end of this access wraps round: SIZE_MAX - 1 + 4 is 2, which a plain test of the sum
  // against 4 would let pass.
  EXPECT_THROW(in.u32(SIZE_MAX - 1), std::out_of_range);
  EXPECT_THROW(in.text(2, 3), std::out_of_range);
  // An empty range may start at the end, offset 4, but not beyond it, even though no byte would be
  // read.
  EXPECT_THROW(in.bytes(5, 0), std::out_of_range);
  std::array<std::uint16_t, 3> words{};
  EXPECT_THROW(in.u16_words(0, words), std::out_of_range);
  EXPECT_EQ(in.bytes(4, 0).size(), 0u);
  try {
    in.u16(3);
    ADD_FAILURE() << "no range error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "test record: 2 bytes at offset 3 lie outside its 4 bytes");
  }

  std::string out(4, '\0');
  ByteWriter w(out);
  EXPECT_THROW(w.put_u8(4, 0), std::out_of_range);
  EXPECT_THROW(w.put_u16(3, 0), std::out_of_range);
  EXPECT_THROW(w.put_u32(1, 0), std::out_of_range);
  // The whole field counts, not just the text: offsets 1 to 4 reach past the end although the
  // letter and its NUL would fit.
  EXPECT_THROW(w.put_text(1, 4, "a"), std::out_of_range);
  // A refused write leaves the output as it was, with no part of the value stored.
  EXPECT_EQ(out, std::string(4, '\0'));
}

TEST(ByteCodec, WritesWhatItReads) {
  // The fields adjoin and take 1 + 2 + 4 + 2 + 5 + 2 = 16 bytes, so a byte left unwritten would
  // show as 0x55. This also proves that put_text fills the rest of its field with NULs.
  std::string out(16, '\x55');
  ByteWriter w(out);
  w.put_u8(0, 0xA1);
  w.put_u16(1, 0xB2C3);
  w.put_u32(3, 0xD4E5F607);
  w.put_i16(7, -1);
  w.put_text(9, 5, "abc");
  const std::array<std::uint8_t, 2> raw = {0x11, 0x22};
  w.put_bytes(14, raw);
  EXPECT_EQ(out,
            "\xA1\xC3\xB2\x07\xF6\xE5\xD4\xFF\xFF"
            "abc\0\0"
            "\x11\x22"s);
  // A text takes its field and leaves room for the NUL.
  EXPECT_THROW(w.put_text(9, 5, "abcde"), std::length_error);
  w.put_text(9, 5, "abcd");
  EXPECT_EQ(ByteReader(out).ended_text(9, 5), "abcd");

  std::string appended;
  append_u8(appended, 0x01);
  append_u16(appended, 0x0302);
  append_u32(appended, 0x07060504);
  append_i16(appended, -2);
  const std::array<std::uint16_t, 2> words = {0x0908, 0x0B0A};
  append_u16_words(appended, words);
  EXPECT_EQ(appended, "\x01\x02\x03\x04\x05\x06\x07\xFE\xFF\x08\x09\x0A\x0B"s);
}

}  // namespace byte_codec_test
}  // namespace drom::common
