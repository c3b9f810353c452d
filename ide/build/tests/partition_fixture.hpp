#pragma once
// A small partition library "cslib.db" for the tests, made byte by byte: the entry count,
// the directory (20-byte names, 32-bit record offsets) and records whose three values
// stand at record offset + 20, + 24 and + 28. The records lie in the file in the reverse
// of directory order.
#include <cstdint>
#include <string>
#include <vector>

namespace drom::ide::testing {

struct LibraryRow {
  std::string name;  // up to 20 bytes; 20 bytes have no NUL
  std::int16_t first, second, third;
};

inline void put_le(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xff);
}

inline std::string partition_library_bytes(const std::vector<LibraryRow>& rows) {
  const std::size_t directory_end = 4 + 24 * rows.size();
  std::string bytes(directory_end + 32 * rows.size(), '\0');
  put_le(bytes, 0, static_cast<std::uint32_t>(rows.size()), 2);
  put_le(bytes, 2, 0xbeef, 2);  // not read
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::size_t entry = 4 + 24 * i;
    bytes.replace(entry, rows[i].name.size(), rows[i].name);
    const std::size_t record = directory_end + 32 * (rows.size() - 1 - i);
    put_le(bytes, entry + 20, static_cast<std::uint32_t>(record), 4);
    bytes.replace(record, 20, 20, 'x');  // the record's own name: not read
    put_le(bytes, record + 20, static_cast<std::uint16_t>(rows[i].first), 2);
    put_le(bytes, record + 22, 0x7777, 2);
    put_le(bytes, record + 24, static_cast<std::uint16_t>(rows[i].second), 2);
    put_le(bytes, record + 26, 0x7777, 2);
    put_le(bytes, record + 28, static_cast<std::uint16_t>(rows[i].third), 2);
  }
  return bytes;
}

}  // namespace drom::ide::testing
