/*
 * Reads and writes integers, texts and rows of words at byte offsets, low byte first whatever the
 * machine. The ByteReader and ByteWriter methods call require first, which tests the range with
 * fits and throws through outside, so an access out of range touches no byte. The append functions
 * grow a string instead and need no range. Rows of words are copied in bulk on little-endian
 * machines and byte by byte elsewhere, with the same result.
 */
#include "compiler/common/byte_codec.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace drom::common {
namespace {

[[noreturn]] void outside(const char* what, std::size_t offset, std::size_t length, std::size_t size) {
  throw std::out_of_range(std::string(what) + ": " + std::to_string(length) + " bytes at offset " +
                          std::to_string(offset) + " lie outside its " + std::to_string(size) + " bytes");
}

// Comparing with size - offset avoids offset + length, which could wrap round; the first test
// keeps the subtraction from going below zero. With size 10, offset 8 takes a length of 2 but not
// 3, and offset 10 only a length of 0.
bool fits(std::size_t offset, std::size_t length, std::size_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace

// ---- ByteReader ----------------------------------------------------------------------------

void ByteReader::require(std::size_t offset, std::size_t length) const {
  if (!fits(offset, length, size_)) outside(what_, offset, length, size_);
}

std::uint8_t ByteReader::u8(std::size_t offset) const {
  require(offset, 1);
  return data_[offset];
}

std::uint16_t ByteReader::u16(std::size_t offset) const {
  require(offset, 2);
  return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
}

std::uint32_t ByteReader::u32(std::size_t offset) const {
  require(offset, 4);
  std::uint32_t value = 0;
  // From the top byte down: 78 56 34 12 (hex) builds 0x12, 0x1234, 0x123456, 0x12345678. The index
  // is signed so that the loop can end below zero.
  for (int i = 3; i >= 0; --i) value = (value << 8) | data_[offset + static_cast<std::size_t>(i)];
  return value;
}

std::string ByteReader::text(std::size_t offset, std::size_t field) const {
  // The whole field must lie inside, even when the text ends early.
  require(offset, field);
  const std::uint8_t* begin = data_ + offset;
  return std::string(begin, std::find(begin, begin + field, std::uint8_t{0}));
}

std::optional<std::string> ByteReader::ended_text(std::size_t offset, std::size_t field) const {
  require(offset, field);
  const std::uint8_t* begin = data_ + offset;
  const std::uint8_t* nul = std::find(begin, begin + field, std::uint8_t{0});
  // The end of the field means no NUL was found; a NUL in the first byte gives an empty text, not
  // nothing.
  if (nul == begin + field) return std::nullopt;
  return std::string(begin, nul);
}

void ByteReader::u16_words(std::size_t offset, std::span<std::uint16_t> out) const {
  require(offset, 2 * out.size());
  const std::uint8_t* p = data_ + offset;
  // Frame rows are most of a product-term file: on a little-endian machine the words are
  // the file's bytes as they stand.
  if constexpr (std::endian::native == std::endian::little) {
    // An empty span may hold a null pointer, which memcpy must not get even for no bytes.
    if (!out.empty()) std::memcpy(out.data(), p, 2 * out.size());
    return;
  }
  for (std::uint16_t& word : out) {
    word = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    p += 2;
  }
}

std::span<const std::uint8_t> ByteReader::bytes(std::size_t offset, std::size_t length) const {
  require(offset, length);
  return {data_ + offset, length};
}

// ---- ByteWriter ----------------------------------------------------------------------------

void ByteWriter::require(std::size_t offset, std::size_t length) const {
  if (!fits(offset, length, size_)) outside(what_, offset, length, size_);
}

void ByteWriter::put_u8(std::size_t offset, std::uint8_t value) {
  require(offset, 1);
  data_[offset] = value;
}

void ByteWriter::put_u16(std::size_t offset, std::uint16_t value) {
  require(offset, 2);
  data_[offset] = static_cast<std::uint8_t>(value & 0xFF);
  data_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void ByteWriter::put_u32(std::size_t offset, std::uint32_t value) {
  require(offset, 4);
  for (std::size_t i = 0; i < 4; ++i)
    data_[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

void ByteWriter::put_text(std::size_t offset, std::size_t field, std::string_view text) {
  require(offset, field);
  // A text as long as the field is refused, since its NUL would not fit: a field of 8 takes at
  // most 7 bytes. Testing before the copy leaves the buffer as it was.
  if (text.size() >= field)
    throw std::length_error(std::string(what_) + ": a text of " + std::to_string(text.size()) +
                            " bytes does not fit a field of " + std::to_string(field));
  std::memcpy(data_ + offset, text.data(), text.size());
  // Supplies the NUL and clears what a longer, earlier text left behind.
  std::fill(data_ + offset + text.size(), data_ + offset + field, std::uint8_t{0});
}

void ByteWriter::put_bytes(std::size_t offset, std::span<const std::uint8_t> bytes) {
  require(offset, bytes.size());
  std::copy(bytes.begin(), bytes.end(), data_ + offset);
}

// ---- appending -----------------------------------------------------------------------------

void append_u16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void append_u32(std::string& out, std::uint32_t value) {
  // Low byte first: 0x12345678 is appended as 78 56 34 12.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void append_u16_words(std::string& out, std::span<const std::uint16_t> words) {
  if constexpr (std::endian::native == std::endian::little) {
    out.append(reinterpret_cast<const char*>(words.data()), 2 * words.size());
    return;
  }
  // Reserving once keeps the string from growing again and again inside the loop.
  out.reserve(out.size() + 2 * words.size());
  for (std::uint16_t word : words) append_u16(out, word);
}

}  // namespace drom::common
