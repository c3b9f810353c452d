#pragma once
// The header and directory of a target library as its build adds sources and devices.
// The slots fill the directory from the front; the first record starts right after the
// directory and each further one right after its predecessor.
#include <cstdint>
#include <string_view>
#include <vector>

#include "compiler/common/device_library.hpp"

namespace drom::devlib {

// A target holds at most 999 devices, so its 1000th slot is always zero.
inline constexpr std::size_t kMaxTargetDevices = common::kMaxDirectoryEntries - 1;
// Where the records of a library begin: header and 1000 slots (26199).
inline constexpr std::uint32_t kFirstRecordOffset = static_cast<std::uint32_t>(
    common::kDirectoryOffset + common::kMaxDirectoryEntries * common::kDirectoryEntrySize);
// Text fields of the header hold at most 16 characters and their NUL.
inline constexpr std::size_t kMaxFieldText = 16;

class TargetDirectory {
 public:
  // A zero header with the magic and `base` as the library name; no slots.
  explicit TargetDirectory(std::string_view base);

  // Takes the library number, revision text and library text of a source of the
  // target. Returns true when the target had a revision from an earlier source and it
  // differs from this source's.
  bool take_source_header(const common::LibraryHeader& source);

  // Whether a slot for this record can be added: fewer than 999 slots, and the record
  // ends within the 4 GiB that 32-bit offsets reach.
  bool has_room_for(const common::DirectoryEntry& source_slot) const;
  // Adds a slot with the source slot's name, flags and size; the offset follows the
  // previous slot's record. Requires has_room_for(source_slot).
  void add(const common::DirectoryEntry& source_slot);

  std::size_t size() const { return slots_.size(); }
  const common::LibraryHeader& header() const { return header_; }
  const std::vector<common::DirectoryEntry>& slots() const { return slots_; }

  // The header and the 1000 slots as they are written (26199 bytes).
  std::vector<std::uint8_t> bytes() const;

 private:
  std::uint64_t next_offset() const;

  common::LibraryHeader header_;
  std::vector<common::DirectoryEntry> slots_;
};

}  // namespace drom::devlib
