/*
 * Decodes the fixed-layout entries of a device record into small structs and searches them from
 * the first entry on, so table order decides between equal matches. Nothing is cached: each call
 * reads the record again, and the object holds only a reference to it and a name. The pin and cell
 * lookups return an index that `pin_entry` or `cell` can decode. The connection walk keeps its
 * state in the caller's `XrefCursor`: `xref_lookup` fills it, `xref_next_by_source` picks a
 * source, and `xref_next_by_dest` then lists that source's destinations.
 */
#include "compiler/phases/mapping/mapping_device.hpp"

#include <utility>

namespace drom::mapping {
namespace {

using common::DlSection;

// Offsets inside the information block.
constexpr std::size_t kInfoNodes = 12;
constexpr std::size_t kInfoSeqNodes = 14;
constexpr std::size_t kInfoNodesC = 15;
constexpr std::size_t kInfoNodesD = 16;
constexpr std::size_t kInfoFbCellType = 28;
constexpr std::size_t kInfoPtDefault = 37;
constexpr std::size_t kInfoMaxCreated = 44;
constexpr std::size_t kInfoPlaLetters = 112;  // char[20]

// An empty or blank extension text means "no extension".
bool no_extension(std::string_view text) { return text.empty() || text.front() == ' '; }

}  // namespace

// `record_` is a reference, so the record must outlive this object and stay at its address.
// `bind_to` fills `BoundGroup::record` before it creates the device, and the heap-allocated group
// keeps both together.
MappingDevice::MappingDevice(const common::DeviceRecord& record, std::string name)
    : record_(record), name_(std::move(name)) {}

std::uint8_t MappingDevice::npins() const { return record_.info().u8(common::info_field::kPinCount); }
std::uint16_t MappingDevice::first_nodes() const { return record_.info().u16(kInfoNodes); }
std::uint8_t MappingDevice::sequential_nodes() const { return record_.info().u8(kInfoSeqNodes); }
// The sum can pass 16 bits, hence the wider result: 65535 + 3 * 255 = 66300.
std::uint32_t MappingDevice::node_count() const {
  const auto info = record_.info();
  return std::uint32_t{info.u16(kInfoNodes)} + info.u8(kInfoSeqNodes) + info.u8(kInfoNodesC) +
         info.u8(kInfoNodesD);
}
std::uint8_t MappingDevice::fb_cell_type() const { return record_.info().u8(kInfoFbCellType); }
// The stored 16 bits are read as signed, so 0xFFFF comes back as -1.
std::int16_t MappingDevice::default_ptmax() const {
  return static_cast<std::int16_t>(record_.info().u16(kInfoPtDefault));
}
std::uint16_t MappingDevice::max_created() const { return record_.info().u16(kInfoMaxCreated); }
bool MappingDevice::fitter_reads_phase() const {
  return record_.info().text(kInfoPlaLetters, 20).find('n') != std::string::npos;
}
bool MappingDevice::fitter_takes_xor() const {
  return record_.info().text(kInfoPlaLetters, 20).find('x') != std::string::npos;
}

std::size_t MappingDevice::pin_entry_count() const { return record_.section(DlSection::Pin).count(); }
std::size_t MappingDevice::cell_count() const { return record_.section(DlSection::Cell).count(); }
std::size_t MappingDevice::xref_count() const { return record_.section(DlSection::Xref).count(); }
std::size_t MappingDevice::variant_count() const { return record_.section(DlSection::Variant).count(); }

PinEntry MappingDevice::pin_entry(std::size_t index) const {
  const auto e = record_.section(DlSection::Pin).entry(index);
  return PinEntry{e.u16(0), e.u16(2), e.u8(4), e.u8(5), e.u8(6)};
}

// Offsets are packed, not aligned: `ptmax` takes bytes 31 and 32, directly before `xor_rows` at
// 33. Byte 38 is the last of the 39.
Cell MappingDevice::cell(std::size_t index) const {
  const auto e = record_.section(DlSection::Cell).entry(index);
  Cell c;
  c.cid = e.u16(0);
  c.pin = e.u16(2);
  c.type = e.u8(4);
  c.pol = e.u8(5);
  c.or_offset = e.u32(14);
  c.term_cid = e.u8(26);
  c.ptmax = e.u16(31);
  c.xor_rows = e.u8(33);
  c.create_kind = e.u8(34);
  c.has_xref = e.u8(35);
  c.cell_kind = e.u8(36);
  c.fb_flag = e.u8(37);
  c.alt_distance = e.u8(38);
  return c;
}

// The initializer is positional, so its order must follow the fields of `Xref`: `net` becomes
// `key`, and `create_mark` becomes `value`.
Xref MappingDevice::xref(std::size_t index) const {
  const common::DlXref x = common::decode_xref(record_.section(DlSection::Xref).entry(index));
  return Xref{x.cid, x.pin, x.kind, x.net, x.side, x.create_mark};
}

Variant MappingDevice::variant(std::size_t index) const {
  const auto e = record_.section(DlSection::Variant).entry(index);
  return Variant{e.text(0, 20), e.u8(20), e.u8(21)};
}

// An entry with the wanted mode wins wherever it stands; otherwise the first entry of that pin and
// type is taken. With matches at index 3 (mode 0) and 7 (mode 1), `registered` 1 gives 7, while 2
// gives 3.
int MappingDevice::pin_entry_lookup(std::uint16_t pin, int ext_code, int registered) const {
  const std::uint16_t low = pin & 0xFF;
  const std::size_t count = pin_entry_count();
  int fallback = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const PinEntry e = pin_entry(i);
    if (e.pin != low || e.type != ext_code) continue;
    if (e.mode == registered) return static_cast<int>(i);
    if (fallback < 0) fallback = static_cast<int>(i);
  }
  return fallback >= 0 ? fallback : not_found(count);
}

int MappingDevice::mode_entry_lookup(std::uint16_t pin, int code) const {
  const std::uint16_t low = pin & 0xFF;
  const std::size_t count = pin_entry_count();
  for (std::size_t i = 0; i < count; ++i) {
    const PinEntry e = pin_entry(i);
    if (e.pin == low && e.mode == code) return static_cast<int>(i);
  }
  return not_found(count);
}

// On kinds 8 and 9 a result of 0 can mean either a match in the first cell or no match, so it does
// not prove that cell 0 fits.
int MappingDevice::cell_lookup(std::uint16_t pin, int ext_code) const {
  const std::uint16_t low = pin & 0xFF;
  const std::size_t count = cell_count();
  for (std::size_t i = 0; i < count; ++i) {
    const Cell c = cell(i);
    if (c.pin == low && c.type == ext_code) return static_cast<int>(i);
  }
  return not_found(count);
}

// Skips `not_found`, so here -1 tells absence apart from a match at index 0 on every device.
int MappingDevice::cell_lookup_pol1(std::uint16_t pin, int ext_code) const {
  const std::uint16_t low = pin & 0xFF;
  const std::size_t count = cell_count();
  for (std::size_t i = 0; i < count; ++i) {
    const Cell c = cell(i);
    if (c.pin == low && c.type == ext_code && c.pol == 1) return static_cast<int>(i);
  }
  return -1;
}

// The cid is compared in full, without the low-byte mask that the pin lookups apply.
int MappingDevice::sum_cell_lookup(std::uint16_t cid) const {
  const std::size_t count = cell_count();
  for (std::size_t i = 0; i < count; ++i) {
    const Cell c = cell(i);
    if (c.cid == cid && c.type == kSumCellType) return static_cast<int>(i);
  }
  return not_found(count);
}

int MappingDevice::extension_lookup(std::string_view text) const {
  if (no_extension(text)) return 0;
  const auto section = record_.section(DlSection::Extension);
  for (std::size_t i = 0; i < section.count(); ++i) {
    const auto e = section.entry(i);
    if (e.text(0, 20) == text) return e.u8(20);
  }
  // Only kind 9 is lenient here, unlike `not_found`, which also covers kind 8. Stored codes are
  // bytes, so -1 cannot clash with one.
  return arch_kind() == 9 ? 0 : -1;
}

// The first entry with the code wins. A code outside 0 to 255, such as the -1 of a failed
// `extension_lookup`, matches no entry and gives no name.
std::optional<std::string> MappingDevice::extension_name(int code) const {
  const auto section = record_.section(DlSection::Extension);
  for (std::size_t i = 0; i < section.count(); ++i) {
    const auto e = section.entry(i);
    if (e.u8(20) == code) return e.text(0, 20);
  }
  return std::nullopt;
}

XrefCursor MappingDevice::xref_lookup(const Cell& cell, std::uint8_t value) {
  XrefCursor cursor;
  cursor.source_type = cell.type;
  cursor.source_pin = cell.pin;
  cursor.source_cid = cell.cid;
  cursor.value = value;
  return cursor;
}

int MappingDevice::xref_next_by_source(XrefCursor& cursor) const {
  const int count = static_cast<int>(xref_count());
  for (int i = cursor.source + 1; i < count; ++i) {
    const Xref x = xref(static_cast<std::size_t>(i));
    if (x.pin == cursor.source_pin && x.value == cursor.value && x.type == cursor.source_type &&
        x.cid == cursor.source_cid) {
      cursor.source = i;
      cursor.dest_key = x.key;
      cursor.source_side = x.side;
      // Restarts the destination search, since destinations may stand before their source in the
      // table.
      cursor.dest = -1;
      return i;
    }
  }
  // Parks the cursor past the end, so further calls keep returning -1 instead of starting over.
  cursor.source = count;
  return -1;
}

int MappingDevice::xref_next_by_dest(XrefCursor& cursor) const {
  const int count = static_cast<int>(xref_count());
  // Until a source has been found there is no key to match, and the cursor is left unmoved.
  if (cursor.dest_key < 0) return -1;
  for (int i = cursor.dest + 1; i < count; ++i) {
    const Xref x = xref(static_cast<std::size_t>(i));
    // The side test also keeps the source entry from being returned as its own destination. Type
    // and cid are not compared, so a destination may belong to another cell.
    if (x.key == cursor.dest_key && x.side != cursor.source_side && x.value == cursor.value &&
        x.pin == cursor.source_pin) {
      cursor.dest = i;
      return i;
    }
  }
  cursor.dest = count;
  return -1;
}

}  // namespace drom::mapping
