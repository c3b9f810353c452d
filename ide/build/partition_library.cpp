/*
 * Decodes a binary library held in memory: an entry count, a directory of names and offsets, and
 * three 16-bit values from the record each offset points to. Entries that fail a bounds check are
 * left out while the readable ones are still returned, and error keeps the last problem met. A
 * second function formats an entry as a display line.
 */
#include "ide/build/partition_library.hpp"

namespace drom::ide {
namespace {

// Little-endian, built from the highest byte down: bytes 10 01 in hex give 272. The caller must
// have checked that the range lies inside the string.
std::uint32_t le(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

std::int16_t le16(const std::string& bytes, std::size_t at) {
  return static_cast<std::int16_t>(le(bytes, at, 2));
}

constexpr std::size_t kDirectoryStart = 4;
constexpr std::size_t kDirectoryEntry = 24;
constexpr std::size_t kNameSize = 20;
constexpr std::size_t kRecordRead = 30;  // up to the end of the third value

}  // namespace

PartitionLibrary read_partition_library(const std::string& bytes) {
  PartitionLibrary library;
  if (bytes.size() < 2) {
    library.error = "the file holds no entry count";
    return library;
  }
  const int count = le16(bytes, 0);
  if (count <= 0) return library;
  for (int i = 0; i < count; ++i) {
    const std::size_t at = kDirectoryStart + static_cast<std::size_t>(i) * kDirectoryEntry;
    // Later entries would lie even further out, so the loop ends here; an offset outside the file
    // costs only its own entry.
    if (at + kDirectoryEntry > bytes.size()) {
      library.error =
          "the directory ends after " + std::to_string(i) + " of " + std::to_string(count) + " entries";
      break;
    }
    PartitionLibraryEntry entry;
    const std::string name = bytes.substr(at, kNameSize);
    // A name filling all 20 bytes has no NUL; find then returns npos and the whole field is kept.
    entry.name = name.substr(0, name.find('\0'));
    entry.offset = static_cast<std::int32_t>(le(bytes, at + kNameSize, 4));
    if (entry.offset < 0 || static_cast<std::size_t>(entry.offset) + kRecordRead > bytes.size()) {
      library.error = "the record of " + entry.name + " lies outside the file";
      continue;
    }
    const std::size_t r = static_cast<std::size_t>(entry.offset);
    entry.first = le16(bytes, r + 20);
    entry.second = le16(bytes, r + 24);
    entry.third = le16(bytes, r + 28);
    library.entries.push_back(entry);
  }
  return library;
}

std::string partition_library_line(const PartitionLibraryEntry& entry) {
  std::string line = entry.name;
  // Pads short names to 20 columns so the numbers line up, the third value coming before the
  // second.
  if (line.size() < kNameSize) line.append(kNameSize - line.size(), ' ');
  return line + std::to_string(entry.third) + "   " + std::to_string(entry.second);
}

}  // namespace drom::ide
