#include "tools/devlib/target_directory.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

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

template <std::size_t N>
void put_u16(std::array<std::uint8_t, N>& bytes, std::size_t pos, std::uint16_t value) {
  bytes[pos] = static_cast<std::uint8_t>(value);
  bytes[pos + 1] = static_cast<std::uint8_t>(value >> 8);
}

template <std::size_t N>
void put_u32(std::array<std::uint8_t, N>& bytes, std::size_t pos, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[pos + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A text field: at most 16 characters, NUL, and zeros after it.
void put_text(common::LibraryHeader& header, std::size_t pos, std::string_view text) {
  text = text.substr(0, kMaxFieldText);
  std::fill_n(header.bytes.begin() + static_cast<std::ptrdiff_t>(pos), kTextField, std::uint8_t{0});
  std::copy(text.begin(), text.end(), header.bytes.begin() + static_cast<std::ptrdiff_t>(pos));
}

std::string field_text(const common::LibraryHeader& header, std::size_t pos) {
  return common::ByteView(header.bytes).text(pos, kTextField);
}

}  // namespace

TargetDirectory::TargetDirectory(std::string_view base) {
  put_u16(header_.bytes, kMagic, common::kLibraryMagic);
  put_text(header_, kLibName, base);
}

bool TargetDirectory::take_source_header(const common::LibraryHeader& source) {
  const std::string had = field_text(header_, kRevision);
  const std::string revision = field_text(source, kRevision);
  const bool differs = !had.empty() && had != revision;
  put_u16(header_.bytes, kLibNumber, source.header_word());
  put_text(header_, kRevision, revision);
  put_text(header_, kLibText, field_text(source, kLibText));
  return differs;
}

std::uint64_t TargetDirectory::next_offset() const {
  if (slots_.empty()) return kFirstRecordOffset;
  return std::uint64_t{slots_.back().offset()} + slots_.back().size();
}

bool TargetDirectory::has_room_for(const common::DirectoryEntry& source_slot) const {
  return slots_.size() < kMaxTargetDevices && next_offset() + source_slot.size() <= UINT32_MAX;
}

void TargetDirectory::add(const common::DirectoryEntry& source_slot) {
  if (!has_room_for(source_slot)) throw std::logic_error("target directory: no room for another record");
  const auto offset = static_cast<std::uint32_t>(next_offset());
  common::DirectoryEntry slot;
  std::copy_n(source_slot.bytes.begin(), kSlotCopied, slot.bytes.begin());
  put_u32(slot.bytes, kSlotOffset, offset);
  slots_.push_back(slot);
}

std::vector<std::uint8_t> TargetDirectory::bytes() const {
  std::vector<std::uint8_t> out(kFirstRecordOffset, 0);
  std::copy(header_.bytes.begin(), header_.bytes.end(), out.begin());
  auto at = out.begin() + static_cast<std::ptrdiff_t>(common::kDirectoryOffset);
  for (const common::DirectoryEntry& slot : slots_) at = std::copy(slot.bytes.begin(), slot.bytes.end(), at);
  return out;
}

}  // namespace drom::devlib
