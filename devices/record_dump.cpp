/*
 * Turns the bytes of a device record into readable text. dump_record prints the section
 * descriptors, then follows the offsets and counts stored in them to the information block and the
 * entries. dump_entry prints each of these from the field tables of record_layout, so a field
 * added there appears in the dump without a change here.
 */
#include "devices/record_dump.hpp"

#include <cstdio>
#include <set>

#include "devices/device_description.hpp"
#include "devices/record_layout.hpp"

namespace drom::devices {
namespace {

// Reads a number stored low byte first: 98 00 gives 152. Bytes beyond the end of the record count
// as zero, so a truncated record still dumps.
std::uint64_t get(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width && offset + i < bytes.size(); ++i)
    v |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
  return v;
}

// snprintf cuts a line at 255 characters, which would also lose its newline. The widest text
// field, 32 bytes, stays well below that.
std::string line(const char* fmt, auto... args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, fmt, args...);
  return buffer;
}

// One entry: every named field, then every non-zero byte no field names.
std::string dump_entry(const RecordKind& kind, const std::vector<std::uint8_t>& record, std::size_t base,
                       const std::string& label) {
  std::string out;
  std::set<std::size_t> named;
  for (const FieldDef& f : kind.fields) {
    // These offsets are relative to the entry, to match the loop over raw bytes below, while `at`
    // is absolute in the record.
    for (std::size_t i = 0; i < f.width; ++i) named.insert(f.offset + i);
    std::size_t at = base + f.offset;
    std::string value;
    if (f.type == FieldType::Text) {
      value = "\"";
      for (std::size_t i = 0; i < f.width && at + i < record.size() && record[at + i] != 0; ++i)
        value += static_cast<char>(record[at + i]);
      value += "\"";
    } else if (f.type == FieldType::I16) {
      // The cast restores the sign: FF FF prints as -1, not 65535.
      value = std::to_string(static_cast<std::int16_t>(get(record, at, 2)));
    } else {
      std::uint64_t v = get(record, at, f.width);
      value = line("%llu (0x%llx)", static_cast<unsigned long long>(v), static_cast<unsigned long long>(v));
    }
    out += line("%06zx  %-28s %s\n", at, (label + "." + std::string(f.name)).c_str(), value.c_str());
  }
  for (std::size_t i = 0; i < kind.size; ++i) {
    // Byte 20 of the information block, for instance, lies between default_fuse and nfuses, so a
    // non-zero value there prints as info.raw[20].
    if (named.count(i) == 0 && base + i < record.size() && record[base + i] != 0)
      out += line("%06zx  %-28s %u\n", base + i, (label + ".raw[" + std::to_string(i) + "]").c_str(),
                  record[base + i]);
  }
  return out;
}

}  // namespace

std::string dump_record(const std::string& name, const std::vector<std::uint8_t>& record) {
  std::string out = "# device record of " + name + ": " + std::to_string(record.size()) + " bytes\n";
  out += "# offset  field                        value\n";
  for (std::size_t s = 0; s < kSectionCount; ++s) {
    // A descriptor takes 20 bytes, so the 13 of them fill the 260 bytes before the information
    // block.
    std::size_t d = s * 20;
    out += line("%06zx  section[%zu]                   cnt=%llu rsize=%llu roff=%llu\n", d, s,
                static_cast<unsigned long long>(get(record, d + 4, 2)),
                static_cast<unsigned long long>(get(record, d + 6, 2)),
                static_cast<unsigned long long>(get(record, d + 8, 4)));
  }
  out += "\n";
  out += dump_entry(info_kind(), record, get(record, 3 * 20 + 8, 4), "info");
  for (const RecordKind& kind : entry_kinds()) {
    std::size_t d = static_cast<std::size_t>(kind.section) * 20;
    std::size_t count = get(record, d + 4, 2);
    std::size_t offset = get(record, d + 8, 4);
    for (std::size_t i = 0; i < count; ++i) {
      out += "\n";
      // Entries are stepped by the size in the layout table, not by the rsize printed above.
      out += dump_entry(kind, record, offset + i * kind.size,
                        std::string(kind.key) + "[" + std::to_string(i) + "]");
    }
  }
  return out;
}

}  // namespace drom::devices
