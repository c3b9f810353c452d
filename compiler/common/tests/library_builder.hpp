#pragma once
// A small writer of device library files for tests: a header with the magic, a
// directory of 1000 slots, and per device a record of 13 section descriptors, the
// 152-byte information block at 260 and the given sections after it. The layout it
// reports lets a test damage exactly one field.
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "compiler/common/device_library.hpp"

namespace drom::common::testing {

inline void put_u16(std::vector<std::uint8_t>& bytes, std::size_t pos, std::uint16_t value) {
  bytes.at(pos) = static_cast<std::uint8_t>(value);
  bytes.at(pos + 1) = static_cast<std::uint8_t>(value >> 8);
}

inline void put_u32(std::vector<std::uint8_t>& bytes, std::size_t pos, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(pos + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

struct TestSection {
  std::uint16_t count = 0;
  std::vector<std::uint8_t> entries;  // count entries of the section's entry size
};

struct TestDevice {
  std::string name;
  std::uint8_t flags = 1;  // bit 0: in use
  DeviceInfoBlock info{};
  std::map<int, TestSection> sections;  // sections 4 to 12
  std::size_t trailing_bytes = 0;       // bytes after the sections that no section owns
};

// A device whose information block is a pattern that differs from device to device, with
// the given revision, architecture kind and pin count in place.
inline TestDevice make_device(const std::string& name, std::uint8_t arch_kind = 2,
                              std::uint16_t revision = 1) {
  TestDevice device;
  device.name = name;
  std::uint8_t seed = 0;
  for (char c : name) seed = static_cast<std::uint8_t>(seed * 31 + static_cast<std::uint8_t>(c));
  for (std::size_t i = 0; i < device.info.size(); ++i)
    device.info[i] = static_cast<std::uint8_t>(seed + 7 * i);
  device.info[info_field::kRevision] = static_cast<std::uint8_t>(revision);
  device.info[info_field::kRevision + 1] = static_cast<std::uint8_t>(revision >> 8);
  device.info[info_field::kPinCount] = 24;
  device.info[info_field::kArchKind] = arch_kind;
  return device;
}

// Entries of a section whose entry i has the bytes (i + 1) * 16 + j for j < entry size.
inline TestSection numbered_entries(int section, std::uint16_t count) {
  const std::size_t size = section_entry_size(section);
  TestSection result{count, std::vector<std::uint8_t>(count * size)};
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = 0; j < size; ++j)
      result.entries[i * size + j] = static_cast<std::uint8_t>((i + 1) * 16 + j);
  }
  return result;
}

struct BuiltLibrary {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> entry_pos;    // file offset of each device's directory entry
  std::vector<std::size_t> record_pos;   // file offset of each device's record
  std::vector<std::size_t> record_size;  // size of each device's record
};

inline constexpr std::size_t kInfoPos = 260;  // where the builder puts the information block

// Devices take directory slots 0, 1, ... unless `slots` names each device's slot.
inline BuiltLibrary build_library(const std::vector<TestDevice>& devices, std::size_t directory_slots = 1000,
                                  std::vector<std::size_t> slots = {}) {
  if (slots.empty()) {
    for (std::size_t i = 0; i < devices.size(); ++i) slots.push_back(i);
  }
  BuiltLibrary lib;
  lib.bytes.assign(kDirectoryOffset + directory_slots * kDirectoryEntrySize, 0);
  put_u16(lib.bytes, 0, kLibraryMagic);
  put_u16(lib.bytes, 2, 7);
  const std::string revision = "rev-test";
  std::copy(revision.begin(), revision.end(), lib.bytes.begin() + 21);

  for (std::size_t d = 0; d < devices.size(); ++d) {
    const TestDevice& device = devices[d];
    std::vector<std::uint8_t> record(kInfoPos, 0);
    put_u16(record, 20 * 3 + 4, 1);
    put_u32(record, 20 * 3 + 8, kInfoPos);
    record.insert(record.end(), device.info.begin(), device.info.end());
    for (const auto& [index, section] : device.sections) {
      put_u16(record, 20 * index + 4, section.count);
      put_u32(record, 20 * index + 8, static_cast<std::uint32_t>(record.size()));
      record.insert(record.end(), section.entries.begin(), section.entries.end());
    }
    record.resize(record.size() + device.trailing_bytes, 0xA5);

    const std::size_t entry = kDirectoryOffset + slots[d] * kDirectoryEntrySize;
    std::copy(device.name.begin(), device.name.end(), lib.bytes.begin() + entry);
    lib.bytes[entry + 17] = device.flags;
    put_u32(lib.bytes, entry + 18, static_cast<std::uint32_t>(record.size()));
    put_u32(lib.bytes, entry + 22, static_cast<std::uint32_t>(lib.bytes.size()));
    lib.entry_pos.push_back(entry);
    lib.record_pos.push_back(lib.bytes.size());
    lib.record_size.push_back(record.size());
    lib.bytes.insert(lib.bytes.end(), record.begin(), record.end());
  }
  return lib;
}

// A directory of its own for one test, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("drom_dl_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string path(const std::string& name) const { return (path_ / name).string(); }
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string file = path(name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace drom::common::testing
