// Field tables of the device record. Names follow devices/README.md.
#include <array>

#include "devices/record_layout.hpp"

namespace drom::devices {
namespace {

using T = FieldType;

constexpr std::array kInfoFields = {
    FieldDef{"rev", 0, T::U16, 2},
    FieldDef{"gnd_pin", 2, T::U8, 1},
    FieldDef{"vcc_pin", 3, T::U8, 1},
    FieldDef{"npins", 8, T::U8, 1},
    FieldDef{"prom_address_bits", 9, T::U8, 1},
    FieldDef{"prom_word_width", 10, T::U8, 1},
    FieldDef{"package", 11, T::U8, 1},
    FieldDef{"nodes", 12, T::U16, 2},
    FieldDef{"nodes_b", 14, T::U8, 1},
    FieldDef{"nodes_c", 15, T::U8, 1},
    FieldDef{"nodes_d", 16, T::U8, 1},
    FieldDef{"arch", 17, T::U8, 1},
    FieldDef{"fitter", 18, T::U8, 1},
    FieldDef{"default_fuse", 19, T::U8, 1},
    FieldDef{"nfuses", 21, T::U32, 4},
    FieldDef{"clock_phases", 25, T::U16, 2},
    FieldDef{"sim_output_flag", 27, T::U8, 1},
    FieldDef{"feed_cell_type", 28, T::U8, 1},
    FieldDef{"pterms", 29, T::U16, 2},
    FieldDef{"pt_limit", 37, T::I16, 2},
    FieldDef{"or_groups", 39, T::U16, 2},
    FieldDef{"count_41", 41, T::U16, 2},
    FieldDef{"download", 43, T::U8, 1},
    FieldDef{"max_symbols", 44, T::U16, 2},
    FieldDef{"sim_pin_default", 47, T::U8, 1},
    FieldDef{"unflip_38", 48, T::U8, 1},
    FieldDef{"sim_init_state", 49, T::U8, 1},
    FieldDef{"next_state_ext", 51, T::U8, 1},
    FieldDef{"next_state_ext2", 52, T::U8, 1},
    FieldDef{"next_state_count", 53, T::U8, 1},
    FieldDef{"sync_out_ext", 54, T::U8, 1},
    FieldDef{"sync_out_ext2", 55, T::U8, 1},
    FieldDef{"sync_out_count", 56, T::U8, 1},
    FieldDef{"ues_bits", 61, T::U8, 1},
    FieldDef{"ues_fuse", 62, T::U32, 4},
    FieldDef{"sim_flag_66", 66, T::U8, 1},
    FieldDef{"fitter_program", 67, T::Text, 13},
    FieldDef{"fitter_entry", 80, T::Text, 32},
    FieldDef{"pla_letters", 112, T::Text, 20},
    FieldDef{"fitter_device", 132, T::Text, 20},
};

constexpr std::array kExtensionFields = {
    FieldDef{"name", 0, T::Text, 20},
    FieldDef{"code", 20, T::U8, 1},
};

constexpr std::array kNameTextFields = {
    FieldDef{"name", 0, T::Text, 20},
    FieldDef{"text", 20, T::Text, 20},
};

constexpr std::array kPinFields = {
    FieldDef{"id", 0, T::U16, 2},
    FieldDef{"pin", 2, T::U16, 2},
    FieldDef{"type", 4, T::U8, 1},
    FieldDef{"kind", 5, T::U8, 1},
    FieldDef{"mode", 6, T::U8, 1},
    FieldDef{"true_col", 7, T::U8, 1},
    FieldDef{"comp_col", 8, T::U8, 1},
    FieldDef{"cfg", 10, T::U8, 1},
    FieldDef{"cfg_bits", 11, T::U8, 1},
    FieldDef{"cfg_fuse", 12, T::U32, 4},
};

constexpr std::array kCellFields = {
    FieldDef{"cid", 0, T::U16, 2},
    FieldDef{"pin", 2, T::U16, 2},
    FieldDef{"type", 4, T::U8, 1},
    FieldDef{"pol", 5, T::U8, 1},
    FieldDef{"flip", 6, T::U8, 1},
    FieldDef{"cfg", 7, T::U16, 2},
    FieldDef{"cfg_b", 9, T::U8, 1},
    FieldDef{"fuse", 10, T::U32, 4},
    FieldDef{"or_offset", 14, T::U32, 4},
    FieldDef{"cfg2_fuse", 18, T::U32, 4},
    FieldDef{"sel_fuse", 22, T::U32, 4},
    FieldDef{"width", 26, T::U8, 1},
    FieldDef{"row_width", 27, T::U8, 1},
    FieldDef{"row_extra", 28, T::U8, 1},
    FieldDef{"cfg2_bits", 29, T::U8, 1},
    FieldDef{"sel_bits", 30, T::U8, 1},
    FieldDef{"ptmax", 31, T::U16, 2},
    FieldDef{"first_rows", 33, T::U8, 1},
    FieldDef{"symbol_kind", 34, T::U8, 1},
    FieldDef{"has_xref", 35, T::U8, 1},
    FieldDef{"cell_kind", 36, T::U8, 1},
    FieldDef{"flag_37", 37, T::U8, 1},
    FieldDef{"alt_distance", 38, T::U8, 1},
};

constexpr std::array kFormatStepFields = {
    FieldDef{"text", 0, T::Text, 9},
    FieldDef{"op", 9, T::U8, 1},
    FieldDef{"group", 10, T::U8, 1},
    FieldDef{"a", 11, T::U32, 4},
    FieldDef{"b", 15, T::U32, 4},
    FieldDef{"c", 19, T::U32, 4},
    FieldDef{"d", 23, T::U32, 4},
};

constexpr std::array kFuseInitFields = {
    FieldDef{"first", 0, T::U32, 4},
    FieldDef{"last", 4, T::U32, 4},
    FieldDef{"value", 8, T::U8, 1},
};

constexpr std::array kXrefFields = {
    FieldDef{"cid", 0, T::U16, 2},
    FieldDef{"pin", 2, T::U16, 2},
    FieldDef{"kind", 5, T::U16, 2},
    FieldDef{"dest", 7, T::U16, 2},
    FieldDef{"side", 9, T::U8, 1},
    FieldDef{"source_mark", 11, T::U8, 1},
    FieldDef{"value", 12, T::U8, 1},
};

constexpr std::array kAttachFields = {
    FieldDef{"atype", 0, T::U8, 1},
    FieldDef{"astr", 1, T::Text, 23},
};

constexpr std::array kVariantFields = {
    FieldDef{"name", 0, T::Text, 20},
    FieldDef{"kind", 20, T::U8, 1},
    FieldDef{"priority", 21, T::U8, 1},
};

const RecordKind kInfo{"info", 3, 152, kInfoFields};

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
std::span<const RecordKind> entry_kinds() { return kEntryKinds; }

const RecordKind* find_entry_kind(std::string_view key) {
  for (const RecordKind& k : kEntryKinds)
    if (k.key == key) return &k;
  return nullptr;
}

const FieldDef* find_field(const RecordKind& kind, std::string_view name) {
  for (const FieldDef& f : kind.fields)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace drom::devices
