/*
 * Lays out a device library in a single byte vector. build_library first makes the header and the
 * whole directory, filled with zeros, so that put_value and put_text can write at fixed offsets.
 * It then appends each record and enters its length and position in the slot of the same index.
 */
#include "devices/library_image.hpp"

#include <algorithm>
#include <stdexcept>

namespace drom::devices {
namespace {

constexpr std::size_t kHeaderSize = 199;
constexpr std::size_t kSlots = 1000;
constexpr std::size_t kSlotSize = 26;
constexpr std::uint16_t kMagic = 54321;

// Writes the low byte first: kMagic, 0xD431, is stored as 31 D4.
void put_value(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void put_text(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text,
              std::size_t width) {
  // At least one zero byte must remain as terminator, so a width of 17 takes 16 characters.
  if (text.size() >= width) throw std::invalid_argument("\"" + text + "\" does not fit its field");
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

std::vector<std::uint8_t> build_library(const LibraryHeaderValues& header,
                                        const std::vector<DeviceImage>& devices) {
  // The last slot therefore stays all zero.
  if (devices.size() >= kSlots) throw std::invalid_argument("a library holds at most 999 devices");
  std::vector<std::uint8_t> bytes(kHeaderSize + kSlots * kSlotSize, 0);
  put_value(bytes, 0, kMagic, 2);
  put_value(bytes, 2, header.libnum, 2);
  put_text(bytes, 4, header.lib, 17);
  put_text(bytes, 21, header.revision, 17);
  put_text(bytes, 38, header.libtext, 17);
  for (std::size_t i = 0; i < devices.size(); ++i) {
    std::vector<std::uint8_t> record = build_record(devices[i]);
    std::size_t slot = kHeaderSize + i * kSlotSize;
    put_text(bytes, slot, devices[i].name, 17);
    bytes[slot + 17] = devices[i].flags;
    put_value(bytes, slot + 18, record.size(), 4);
    // Must come before the insert: the current size is where this record will start, 26199 for the
    // first.
    put_value(bytes, slot + 22, bytes.size(), 4);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

}  // namespace drom::devices
