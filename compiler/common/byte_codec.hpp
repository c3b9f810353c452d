#pragma once
// The one byte codec of the binary files the suite defines (the device library, the
// intermediate files DB, DM and DC, the absolute file, the fuse file): little-endian
// integers and NUL-ended texts in fixed char[] fields. A ByteReader decodes the fields of
// a bounded window of bytes at their offsets; a ByteWriter places fields into a buffer or
// appends them. Every access checks its range and throws std::out_of_range rather than
// touch a byte outside: a format's reader checks its sizes before it decodes and words its
// own errors, so these throws mark a broken invariant, never a damaged file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace drom::common {

class ByteReader {
 public:
  ByteReader() = default;
  // `what` names the bytes in the range errors ("device record").
  explicit ByteReader(std::string_view bytes, const char* what = "bytes")
      : data_(reinterpret_cast<const std::uint8_t*>(bytes.data())), size_(bytes.size()), what_(what) {}
  explicit ByteReader(std::span<const std::uint8_t> bytes, const char* what = "bytes")
      : data_(bytes.data()), size_(bytes.size()), what_(what) {}

  std::size_t size() const { return size_; }
  bool contains(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }

  std::uint8_t u8(std::size_t offset) const;
  std::uint16_t u16(std::size_t offset) const;
  std::uint32_t u32(std::size_t offset) const;
  std::int16_t i16(std::size_t offset) const { return static_cast<std::int16_t>(u16(offset)); }
  // The NUL-ended text of a char[field] at `offset`; a field without NUL gives all of it.
  std::string text(std::size_t offset, std::size_t field) const;
  // The same, or nothing when the field holds no NUL.
  std::optional<std::string> ended_text(std::size_t offset, std::size_t field) const;
  // `out.size()` words from `offset` on.
  void u16_words(std::size_t offset, std::span<std::uint16_t> out) const;
  std::span<const std::uint8_t> bytes(std::size_t offset, std::size_t length) const;

 private:
  void require(std::size_t offset, std::size_t length) const;

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  const char* what_ = "bytes";
};

// Places fields over the bytes of a buffer of fixed size.
class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::uint8_t> bytes, const char* what = "bytes")
      : data_(bytes.data()), size_(bytes.size()), what_(what) {}
  // Over the bytes `out` holds now; the writer must not outlive a change of its size.
  explicit ByteWriter(std::string& out, const char* what = "bytes")
      : data_(reinterpret_cast<std::uint8_t*>(out.data())), size_(out.size()), what_(what) {}

  void put_u8(std::size_t offset, std::uint8_t value);
  void put_u16(std::size_t offset, std::uint16_t value);
  void put_u32(std::size_t offset, std::uint32_t value);
  void put_i16(std::size_t offset, std::int16_t value) { put_u16(offset, static_cast<std::uint16_t>(value)); }
  // `text` into a char[field] at `offset`, the rest of the field zero; the text must leave
  // room for the NUL (std::length_error otherwise).
  void put_text(std::size_t offset, std::size_t field, std::string_view text);
  void put_bytes(std::size_t offset, std::span<const std::uint8_t> bytes);

 private:
  void require(std::size_t offset, std::size_t length) const;

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  const char* what_ = "bytes";
};

// Fields appended to the end of a buffer.
inline void append_u8(std::string& out, std::uint8_t value) { out += static_cast<char>(value); }
void append_u16(std::string& out, std::uint16_t value);
void append_u32(std::string& out, std::uint32_t value);
inline void append_i16(std::string& out, std::int16_t value) {
  append_u16(out, static_cast<std::uint16_t>(value));
}
void append_u16_words(std::string& out, std::span<const std::uint16_t> words);

}  // namespace drom::common
