// Field tables of the device record. Names follow devices/README.md.
#include <array>

#include "devices/record_layout.hpp"

namespace drom::devices {
namespace {

using T = FieldType;

// Widths narrower than the record's field are deliberate: an extension name longer than
// 9 characters can never match a design's extension, and a variant name must fit the
// 16 characters of a directory entry (devices/README.md, "Decisions").
constexpr std::array kInfoFields = {
    FieldDef{"rev", 0, T::U16, 2},
    FieldDef{"gnd_pin", 2, T::U8, 1},
    FieldDef{"vcc_pin", 3, T::U8, 1},
    FieldDef{"npins", 8, T::U8, 1},
    FieldDef{"prom_address_bits", 9, T::U8, 1},
    FieldDef{"prom_word_width", 10, T::U8, 1},
    FieldDef{"outline", 11, T::U8, 1},
    FieldDef{"nodes", 12, T::U16, 2},
    FieldDef{"seq_nodes", 14, T::U8, 1},
    FieldDef{"nodes_c", 15, T::U8, 1},
    FieldDef{"nodes_d", 16, T::U8, 1},
    FieldDef{"arch", 17, T::U8, 1},
    FieldDef{"fitter", 18, T::U8, 1},
    FieldDef{"default_fuse", 19, T::U8, 1},
    FieldDef{"nfuses", 21, T::U32, 4},
    FieldDef{"clocked", 25, T::U16, 2},
    FieldDef{"init_eval", 27, T::U8, 1},
    FieldDef{"fb_cell_type", 28, T::U8, 1},
    FieldDef{"pterms", 29, T::U16, 2},
    FieldDef{"ptdefault", 37, T::I16, 2},
    FieldDef{"or_groups", 39, T::U16, 2},
    FieldDef{"pin_map_size", 41, T::U16, 2},
    FieldDef{"download", 43, T::U8, 1},
    FieldDef{"max_created", 44, T::U16, 2},
    FieldDef{"oe_mode", 46, T::U8, 1},
    FieldDef{"reg_pol", 47, T::U8, 1},
    FieldDef{"int_fb_pol", 48, T::U8, 1},
    FieldDef{"power_on", 49, T::U8, 1},
    FieldDef{"next_state_code", 51, T::U8, 1},
    FieldDef{"next_state_code2", 52, T::U8, 1},
    FieldDef{"next_state_count", 53, T::U8, 1},
    FieldDef{"sync_out_code", 54, T::U8, 1},
    FieldDef{"sync_out_code2", 55, T::U8, 1},
    FieldDef{"sync_out_count", 56, T::U8, 1},
    FieldDef{"ues_bits", 61, T::U8, 1},
    FieldDef{"ues_fuse", 62, T::U32, 4},
    FieldDef{"preload_pol", 66, T::U8, 1},
    FieldDef{"fitter_program", 67, T::Text, 13},
    FieldDef{"fitter_entry", 80, T::Text, 32},
    FieldDef{"pla_letters", 112, T::Text, 20},
    FieldDef{"fitter_device", 132, T::Text, 20},
};

// Bytes 10 to 19 belong to no field, so the dump lists them as raw when they are not zero.
constexpr std::array kExtensionFields = {
    FieldDef{"name", 0, T::Text, 10},  // char[20] in the record
    FieldDef{"code", 20, T::U8, 1},
};

// Two texts of up to 19 characters, each with its NUL, fill the 40-byte entry.
constexpr std::array kNameTextFields = {
    FieldDef{"name", 0, T::Text, 20},
    FieldDef{"text", 20, T::Text, 20},
};

// Byte 9 has no field. cfg_fuse takes bytes 12 to 15 and so ends the 16-byte entry.
constexpr std::array kPinFields = {
    FieldDef{"id", 0, T::U16, 2},        FieldDef{"pin", 2, T::U16, 2}, FieldDef{"type", 4, T::U8, 1},
    FieldDef{"kind", 5, T::U8, 1},       FieldDef{"mode", 6, T::U8, 1}, FieldDef{"true_col", 7, T::U8, 1},
    FieldDef{"comp_col", 8, T::U8, 1},   FieldDef{"cfg", 10, T::U8, 1}, FieldDef{"cfg_bits", 11, T::U8, 1},
    FieldDef{"cfg_fuse", 12, T::U32, 4},
};

// The fields follow one another without a gap, from cid at 0 to alt_distance at 38, which makes 39
// bytes. Nothing is aligned: cfg is a 16-bit value at offset 7, so it has to be read byte by byte
// rather than through a struct laid over the record. Widening one field means moving all that
// follow it and changing the entry size in kEntryKinds.
constexpr std::array kCellFields = {
    FieldDef{"cid", 0, T::U16, 2},          FieldDef{"pin", 2, T::U16, 2},
    FieldDef{"type", 4, T::U8, 1},          FieldDef{"pol", 5, T::U8, 1},
    FieldDef{"flip", 6, T::U8, 1},          FieldDef{"cfg", 7, T::U16, 2},
    FieldDef{"cfg2", 9, T::U8, 1},          FieldDef{"ajnum", 10, T::U32, 4},
    FieldDef{"or_offset", 14, T::U32, 4},   FieldDef{"cfg2_fuse", 18, T::U32, 4},
    FieldDef{"sel_fuse", 22, T::U32, 4},    FieldDef{"term_cid", 26, T::U8, 1}, 
    FieldDef{"jwidth", 27, T::U8, 1},       FieldDef{"row_extra", 28, T::U8, 1},
    FieldDef{"cfg2_bits", 29, T::U8, 1},    FieldDef{"sel_bits", 30, T::U8, 1},
    FieldDef{"ptmax", 31, T::U16, 2},       FieldDef{"xor_rows", 33, T::U8, 1},
    FieldDef{"create_kind", 34, T::U8, 1},  FieldDef{"has_xref", 35, T::U8, 1},
    FieldDef{"cell_kind", 36, T::U8, 1},    FieldDef{"fb_flag", 37, T::U8, 1},
    FieldDef{"alt_distance", 38, T::U8, 1},
};

// Packed as well: text holds up to 8 characters and a NUL, and the four 32-bit values start at the
// odd offset 11 and end at byte 26.
constexpr std::array kFormatStepFields = {
    FieldDef{"text", 0, T::Text, 9}, FieldDef{"op", 9, T::U8, 1},  FieldDef{"group", 10, T::U8, 1},
    FieldDef{"a", 11, T::U32, 4},    FieldDef{"b", 15, T::U32, 4}, FieldDef{"c", 19, T::U32, 4},
    FieldDef{"d", 23, T::U32, 4},
};

// Two 32-bit numbers and one byte make 9 bytes with no padding, so from the second entry on the
// numbers are unaligned.
constexpr std::array kFuseInitFields = {
    FieldDef{"first", 0, T::U32, 4},
    FieldDef{"last", 4, T::U32, 4},
    FieldDef{"value", 8, T::U8, 1},
};

// Byte 4 has no field: pin ends at byte 3 and the 16-bit kind starts at 5.
constexpr std::array kXrefFields = {
    FieldDef{"cid", 0, T::U16, 2},         FieldDef{"pin", 2, T::U16, 2},
    FieldDef{"kind", 5, T::U16, 2},        FieldDef{"net", 7, T::U16, 2},
    FieldDef{"side", 9, T::U8, 1},         FieldDef{"pin_flag", 10, T::U8, 1},
    FieldDef{"create_mark", 11, T::U8, 1}, FieldDef{"sel_value", 12, T::U8, 1},
};

// The type byte comes first, so the text starts at offset 1 and has room for 22 characters and its
// NUL.
constexpr std::array kAttachFields = {
    FieldDef{"atype", 0, T::U8, 1},
    FieldDef{"astr", 1, T::Text, 23},
};

// The name's 17 bytes equal the width build_library gives a directory name. Bytes 17 to 19 have no
// field.
constexpr std::array kVariantFields = {
    FieldDef{"name", 0, T::Text, 17},  // char[20] in the record
    FieldDef{"kind", 20, T::U8, 1},
    FieldDef{"priority", 21, T::U8, 1},
};

// The size must agree with kInfoSize, the length DeviceImage gives its info bytes. The last field,
// fitter_device, ends exactly there: 132 + 20 = 152.
const RecordKind kInfo{"info", 3, 152, kInfoFields};

// The section number selects the descriptor in the record's table, so section 12 is described at
// byte 240. The size is the step from one entry to the next and must cover the kind's last field.
// dump_record prints the kinds in the order they stand here.
const std::array kEntryKinds = {
    RecordKind{"extensions", 4, 21, kExtensionFields},
    RecordKind{"name_texts", 5, 40, kNameTextFields},
    RecordKind{"pins", 6, 16, kPinFields},
    RecordKind{"cells", 7, 39, kCellFields},
    RecordKind{"format_steps", 8, 27, kFormatStepFields},
    RecordKind{"fuse_ranges", 9, 9, kFuseInitFields},
    RecordKind{"xrefs", 10, 13, kXrefFields},
    RecordKind{"attach", 11, 24, kAttachFields},
    RecordKind{"variants", 12, 22, kVariantFields},
};

}  // namespace

const RecordKind& info_kind() { return kInfo; }
// The span refers to an array that lives as long as the program, so callers may keep it or
// pointers into it.
std::span<const RecordKind> entry_kinds() { return kEntryKinds; }

// The match is exact, case included, and an unknown key gives nullptr. So does "info", because the
// information block is kept apart from the entry kinds and reached through info_kind().
const RecordKind* find_entry_kind(std::string_view key) {
  for (const RecordKind& k : kEntryKinds)
    if (k.key == key) return &k;
  return nullptr;
}

// Names are unique only within a kind, which is why the kind is needed: "cfg" is one byte at
// offset 10 in a pin but two bytes at offset 7 in a cell. An unknown name gives nullptr.
const FieldDef* find_field(const RecordKind& kind, std::string_view name) {
  for (const FieldDef& f : kind.fields)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace drom::devices
