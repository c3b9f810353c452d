#pragma once
// The partition library "cslib.db" of the outside partitioning components, as its viewer
// reads it: a 16-bit entry count at 0, then from offset 4 a directory of 24 bytes an
// entry (a name of 20 bytes ended by the first NUL, a 32-bit record offset), and at each
// record offset r three 16-bit values at r + 20, r + 24 and r + 28 (little-endian). The
// viewer never writes the file. The reader checks the count and every offset against
// the file's size: a directory cut short ends the list, and an entry whose record lies
// outside the file is left out; `error` says what was wrong.
#include <cstdint>
#include <string>
#include <vector>

namespace drom::ide {

inline constexpr char kPartitionLibraryFile[] = "cslib.db";

struct PartitionLibraryEntry {
  std::string name;  // at most 20 characters
  std::int32_t offset = 0;
  std::int16_t first = 0;
  std::int16_t second = 0;
  std::int16_t third = 0;
};

struct PartitionLibrary {
  std::vector<PartitionLibraryEntry> entries;  // directory order
  std::string error;                           // empty when the file is sound
};

PartitionLibrary read_partition_library(const std::string& bytes);

// The viewer's line of an entry: the name padded to 20, the third value and three
// blanks, then the second value.
std::string partition_library_line(const PartitionLibraryEntry& entry);

}  // namespace drom::ide
