#pragma once
// The named fields of a device record: the information block and the entries of each
// section, as the programs that read them know them. devices/README.md says what each
// field means.
#include <cstdint>
#include <span>
#include <string_view>

namespace drom::devices {

enum class FieldType : std::uint8_t { U8, U16, I16, U32, Text };

struct FieldDef {
  std::string_view name;
  std::uint16_t offset;
  FieldType type;
  std::uint16_t width;  // bytes; for Text the field size including its NUL
};

struct RecordKind {
  std::string_view key;  // the description's key for the section
  int section;           // section number in the record
  std::uint16_t size;    // entry size
  std::span<const FieldDef> fields;
};

// The information block (section 3) and the entry kinds of sections 4 to 12.
const RecordKind& info_kind();
std::span<const RecordKind> entry_kinds();
const RecordKind* find_entry_kind(std::string_view key);
const FieldDef* find_field(const RecordKind& kind, std::string_view name);

}  // namespace drom::devices
