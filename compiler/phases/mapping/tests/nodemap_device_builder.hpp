/*
 * Turns a plain DeviceFields into everything a mapping test needs in memory. test_device lays the
 * fields out as info bytes and section entries, build_record passes that through the library
 * writer and cuts the finished record out again, and Fixture builds a MappingDevice on the record
 * and a symbol group on the device. The short makers supply the cells, pins and symbols that go
 * in, and CapturedMessages collects what a reporter prints.
 */
#pragma once
// Small device records and symbol tables for the node map and usage check tests: each
// entry is written at the offsets of the data dictionary (devices/README.md, sections 4
// to 6), so a test states a device in a few lines and can damage one field.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compiler/common/tests/library_builder.hpp"
#include "compiler/phases/mapping/mapping_group.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"
#include "tests/support/captured_output.hpp"
#include "tests/support/design_group_builder.hpp"

namespace drom::mapping::testing {

namespace dl = common::testing;

// An empty vector leaves its section just as make_device set it up. Entries are written in vector
// order, so a vector index is also the entry's index in the section.
struct DeviceFields {
  std::string name = "tdev";
  std::uint8_t arch = 0;
  std::uint8_t npins = 24;
  std::uint16_t nodes = 0;         // info u16 at 12
  std::uint8_t seq_nodes = 0;      // info 14
  std::uint8_t nodes_c = 0;        // info 15
  std::uint8_t nodes_d = 0;        // info 16
  std::uint8_t fb_cell_type = 0;   // info 28
  std::int16_t ptdefault = 16;     // info 37
  std::uint16_t max_created = 15;  // info 44
  std::vector<std::pair<std::string, std::uint8_t>> extensions;
  std::vector<PinEntry> pins;
  std::vector<Cell> cells;
  std::vector<Xref> xrefs;
  std::vector<Variant> variants;
};

// Writes no terminator and relies on the section being zeroed beforehand. The text must fit its
// field: at() throws only past the end of the whole section, not at the end of one entry.
inline void put_text(std::vector<std::uint8_t>& bytes, std::size_t pos, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) bytes.at(pos + i) = static_cast<std::uint8_t>(text[i]);
}

// The device as the library writer takes it.
inline dl::TestDevice test_device(const DeviceFields& fields) {
  dl::TestDevice device = dl::make_device(fields.name, fields.arch);
  auto& info = device.info;
  info[common::info_field::kPinCount] = fields.npins;
  // Low byte first: 300 nodes (0x012C) give 0x2C at 12 and 0x01 at 13.
  info[12] = static_cast<std::uint8_t>(fields.nodes);
  info[13] = static_cast<std::uint8_t>(fields.nodes >> 8);
  info[14] = fields.seq_nodes;
  info[15] = fields.nodes_c;
  info[16] = fields.nodes_d;
  info[28] = fields.fb_cell_type;
  info[37] = static_cast<std::uint8_t>(fields.ptdefault);
  // The cast to unsigned makes the shift work on the bit pattern of a negative value: -2 is 0xFFFE
  // and gives 0xFE at 37, 0xFF at 38.
  info[38] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(fields.ptdefault) >> 8);
  info[44] = static_cast<std::uint8_t>(fields.max_created);
  info[45] = static_cast<std::uint8_t>(fields.max_created >> 8);

  // Sizes a section and returns its bytes for filling in place. They start at zero, so any offset
  // not written below reads as 0. The count is kept in 16 bits, which limits a section to 65,535
  // entries.
  auto section = [&device](int index, std::size_t count, std::size_t size) -> std::vector<std::uint8_t>& {
    auto& s = device.sections[index];
    s.count = static_cast<std::uint16_t>(count);
    s.entries.assign(count * size, 0);
    return s.entries;
  };
  if (!fields.extensions.empty()) {
    auto& bytes = section(4, fields.extensions.size(), 21);
    for (std::size_t i = 0; i < fields.extensions.size(); ++i) {
      put_text(bytes, i * 21, fields.extensions[i].first);
      // The text has bytes 0 to 19 and its code byte 20, so entry 1 starts at 21 and has its code
      // at 41.
      bytes[i * 21 + 20] = fields.extensions[i].second;
    }
  }
  if (!fields.pins.empty()) {
    auto& bytes = section(6, fields.pins.size(), 16);
    for (std::size_t i = 0; i < fields.pins.size(); ++i) {
      const auto& p = fields.pins[i];
      const std::size_t at = i * 16;
      dl::put_u16(bytes, at, p.id);
      dl::put_u16(bytes, at + 2, p.pin);
      bytes[at + 4] = p.type;
      bytes[at + 5] = p.kind;
      bytes[at + 6] = p.mode;
    }
  }
  if (!fields.cells.empty()) {
    // Bytes 6 to 13, 18 to 25 and 27 to 30 of each entry are left at zero.
    auto& bytes = section(7, fields.cells.size(), 39);
    for (std::size_t i = 0; i < fields.cells.size(); ++i) {
      const auto& c = fields.cells[i];
      const std::size_t at = i * 39;
      dl::put_u16(bytes, at, c.cid);
      dl::put_u16(bytes, at + 2, c.pin);
      bytes[at + 4] = c.type;
      bytes[at + 5] = c.pol;
      dl::put_u32(bytes, at + 14, c.or_offset);
      bytes[at + 26] = c.term_cid;
      dl::put_u16(bytes, at + 31, c.ptmax);
      bytes[at + 33] = c.xor_rows;
      bytes[at + 34] = c.create_kind;
      bytes[at + 35] = c.has_xref;
      bytes[at + 36] = c.cell_kind;
      bytes[at + 37] = c.fb_flag;
      bytes[at + 38] = c.alt_distance;
    }
  }
  if (!fields.xrefs.empty()) {
    auto& bytes = section(10, fields.xrefs.size(), 13);
    for (std::size_t i = 0; i < fields.xrefs.size(); ++i) {
      const auto& x = fields.xrefs[i];
      const std::size_t at = i * 13;
      dl::put_u16(bytes, at, x.cid);
      dl::put_u16(bytes, at + 2, x.pin);
      // The 16-bit values from here on sit at odd offsets within the entry, with byte 4 left at
      // zero before them.
      dl::put_u16(bytes, at + 5, x.type);
      dl::put_u16(bytes, at + 7, x.key);
      bytes[at + 9] = x.side;
      bytes[at + 11] = x.value;
    }
  }
  if (!fields.variants.empty()) {
    auto& bytes = section(12, fields.variants.size(), 22);
    for (std::size_t i = 0; i < fields.variants.size(); ++i) {
      put_text(bytes, i * 22, fields.variants[i].name);
      bytes[i * 22 + 20] = fields.variants[i].kind;
      bytes[i * 22 + 21] = fields.variants[i].priority;
    }
  }
  return device;
}

inline common::DeviceRecord build_record(const DeviceFields& fields) {
  // The library holds this one device, hence index 0 below. It needs a name of its own because the
  // iterators point into its bytes until the record has copied them.
  const auto lib = dl::build_library({test_device(fields)});
  const auto begin = lib.bytes.begin() + static_cast<std::ptrdiff_t>(lib.record_pos[0]);
  return common::DeviceRecord(
      std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(lib.record_size[0])));
}

// Cells in brief: the fields most tests set.
inline Cell cell(std::uint16_t cid, std::uint16_t pin, std::uint8_t type, std::uint8_t pol = 2) {
  Cell c;
  c.cid = cid;
  c.pin = pin;
  c.type = type;
  c.pol = pol;
  return c;
}
inline Cell sum_cell(std::uint16_t cid, std::uint16_t ptmax = 8) {
  // Polarity is passed as 0 because cell() would otherwise set 2.
  Cell c = cell(cid, 0, kSumCellType, 0);
  c.ptmax = ptmax;
  return c;
}
// Mode comes before kind here, the reverse of their order in the entry: pin_entry(3, 1, 2) sets
// mode 2 and leaves kind 0.
inline PinEntry pin_entry(std::uint16_t pin, std::uint8_t type = 0, std::uint8_t mode = 0,
                          std::uint8_t kind = 0) {
  PinEntry p;
  p.pin = pin;
  p.type = type;
  p.mode = mode;
  p.kind = kind;
  return p;
}

// A symbol record with the name and extension apart, in the argument order of these tests.
inline common::MappedSymbol symbol(std::string name, std::string ext, std::uint16_t pin, std::uint8_t type,
                                   std::uint8_t flags = 0) {
  // Name and extension are assigned afterwards, exactly as given, so a name containing a dot is
  // not split. Type and pin change places in this call.
  common::MappedSymbol s = test_support::make_symbol("", type, pin, flags);
  s.name = std::move(name);
  s.ext = std::move(ext);
  return s;
}

inline constexpr std::uint8_t kLhs = common::kSymLhsv;
inline constexpr std::uint8_t kRhs = common::kSymRhsv;

// A device record, its mapping view and a group whose table starts with the two
// constant records; add symbols with add().
struct Fixture {
  explicit Fixture(const DeviceFields& fields)
      : record(build_record(fields)), device(std::make_unique<MappingDevice>(record, fields.name)) {
    group.device = device.get();
    // The constants take indexes 0 and 1, so the first symbol a test adds gets index 2.
    add(symbol("0", "", 0, common::kSymConstant0));
    add(symbol("1", "", 0, common::kSymConstant1));
    group.usage.reset(*device, 0);
  }
  // Keeps ord equal to the symbol's index in the table, and returns that index for use with at().
  std::size_t add(common::MappedSymbol s) {
    s.ord = static_cast<std::uint16_t>(group.symbols.size());
    group.symbols.push_back(std::move(s));
    return group.symbols.size() - 1;
  }
  common::MappedSymbol& at(std::size_t v) { return group.variable(v); }

  // The order of these members matters: the device is constructed from the record, so the record
  // must come first, and the group, which points to the device, is destroyed before it.
  common::DeviceRecord record;
  std::unique_ptr<MappingDevice> device;
  GroupContext group;
};

// A reporter whose printed messages a test can read.
class CapturedMessages : public MappingMessages {
 public:
  // Members are constructed before this body runs, so the stream already exists when the base
  // class receives it.
  CapturedMessages() { set_output(out_.stream()); }
  std::string text() const { return out_.text(); }

 private:
  test_support::CapturedOutput out_;
};

}  // namespace drom::mapping::testing
