/*
 * Builds a target library's header and slots in memory, without touching a file. The constructor
 * sets the magic and the name, take_source_header fills the other header fields from each source
 * in turn, and add appends slots whose offsets run on without gaps. Records must therefore be
 * written in the order of the add calls, directly behind the block that bytes returns.
 */
#include "tools/devlib/target_directory.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "compiler/common/byte_codec.hpp"

namespace drom::devlib {
namespace {

// Header fields.
constexpr std::size_t kMagic = 0;      // u16
constexpr std::size_t kLibNumber = 2;  // u16
constexpr std::size_t kLibName = 4;    // char[17]
constexpr std::size_t kRevision = 21;  // char[17]
constexpr std::size_t kLibText = 38;   // char[17]
constexpr std::size_t kTextField = 17;

// Slot fields after the name and flags, which are copied with the size.
constexpr std::size_t kSlotCopied = 22;  // name char[17], flags u8, size u32
constexpr std::size_t kSlotOffset = 22;  // u32

// A text field: at most 16 characters, NUL, and zeros after it.
void put_text(common::LibraryHeader& header, std::size_t pos, std::string_view text) {
  common::ByteWriter(header.bytes).put_text(pos, kTextField, text.substr(0, kMaxFieldText));
}

std::string field_text(const common::LibraryHeader& header, std::size_t pos) {
  return common::ByteView(header.bytes).text(pos, kTextField);
}

}  // namespace

TargetDirectory::TargetDirectory(std::string_view base) {
  common::ByteWriter(header_.bytes).put_u16(kMagic, common::kLibraryMagic);
  put_text(header_, kLibName, base);
}

// The latest source wins, so each one is compared with the source before it: revisions "1", "2",
// "2" report a difference once, at the second.
bool TargetDirectory::take_source_header(const common::LibraryHeader& source) {
  const std::string had = field_text(header_, kRevision);
  const std::string revision = field_text(source, kRevision);
  const bool differs = !had.empty() && had != revision;
  common::ByteWriter(header_.bytes).put_u16(kLibNumber, source.header_word());
  put_text(header_, kRevision, revision);
  put_text(header_, kLibText, field_text(source, kLibText));
  return differs;
}

std::uint64_t TargetDirectory::next_offset() const {
  if (slots_.empty()) return kFirstRecordOffset;
  return std::uint64_t{slots_.back().offset()} + slots_.back().size();
}

// The sum is taken in 64 bits so it cannot wrap: at offset 4294967000 a record of 295 bytes still
// fits, one of 296 does not.
bool TargetDirectory::has_room_for(const common::DirectoryEntry& source_slot) const {
  return slots_.size() < kMaxTargetDevices && next_offset() + source_slot.size() <= UINT32_MAX;
}

void TargetDirectory::add(const common::DirectoryEntry& source_slot) {
  if (!has_room_for(source_slot)) throw std::logic_error("target directory: no room for another record");
  const auto offset = static_cast<std::uint32_t>(next_offset());
  // Name, flags and size come from the source slot; its offset is valid only in the source file
  // and is replaced.
  common::DirectoryEntry slot;
  std::copy_n(source_slot.bytes.begin(), kSlotCopied, slot.bytes.begin());
  common::ByteWriter(slot.bytes).put_u32(kSlotOffset, offset);
  slots_.push_back(slot);
}

std::vector<std::uint8_t> TargetDirectory::bytes() const {
  std::vector<std::uint8_t> out(kFirstRecordOffset, 0);
  std::copy(header_.bytes.begin(), header_.bytes.end(), out.begin());
  auto at = out.begin() + static_cast<std::ptrdiff_t>(common::kDirectoryOffset);
  // Slots beyond the last one added stay zero; their size of 0 is what ends the long listing.
  for (const common::DirectoryEntry& slot : slots_) at = std::copy(slot.bytes.begin(), slot.bytes.end(), at);
  return out;
}

}  // namespace drom::devlib
