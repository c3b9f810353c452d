/*
 * Turns short field lists into the inputs of a fuse map build and runs the build's setup. A
 * DeviceDesc is encoded by build_record into the bytes of a real device record, while make_group
 * and add_frame fill a DesignGroup with symbols and product-term rows. The fixture's make joins
 * both: it decodes the record, builds the pin index from group and device, and creates the
 * builder. A test therefore fills group first, then calls make, then runs the builder and reads
 * its result through fuses.
 */
#pragma once
// Small hand-built device records and design groups for the fuse map tests: a record is
// described field by field (everything not given is 0), a group by its symbols and the
// literals of each output's rows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "compiler/common/printer.hpp"
#include "compiler/common/tests/library_builder.hpp"
#include "compiler/common/tests/window_spies.hpp"
#include "compiler/phases/output/fuse_map_build.hpp"
#include "compiler/phases/output/output_messages.hpp"
#include "compiler/phases/output/tests/list_box_messages.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::output::fuse_test {

namespace dl = common::testing;

// One entry of record section 6; build_record gives each member a fixed byte position, so the
// order here is free but the offsets there are not.
struct PinDesc {
  std::uint16_t pin = 0;
  std::uint8_t type = 0;
  std::uint8_t kind = 0;
  std::uint8_t flip = 0;
  std::uint8_t true_col = 0;
  std::uint8_t comp_col = 0;
  std::uint8_t cfg_value = 0;
  std::uint8_t cfg_bits = 0;
  std::uint32_t cfg_first = 0;
  std::uint16_t id = 0;
};

// One entry of record section 7. The member widths match the put calls in build_record: a 16-bit
// member takes two bytes there and a 32-bit one four, so widening a member here alone would cut
// its value.
struct CellDesc {
  std::uint16_t cid = 0;
  std::uint16_t pin = 0;
  std::uint8_t type = 0;
  std::uint8_t pol = 0;
  std::uint8_t flip = 0;
  std::uint16_t cfg_value = 0;
  std::uint8_t cfg2_value = 0;
  std::uint32_t first = 0;
  std::uint32_t or_offset = 0;
  std::uint32_t cfg2_first = 0;
  std::uint32_t select_first = 0;
  std::uint8_t width = 0;
  std::uint8_t extra = 0;
  std::uint8_t cfg2_bits = 0;
  std::uint8_t select_bits = 0;
  std::uint16_t max_terms = 0;
  std::uint8_t first_block = 0;
  std::uint8_t kind = 0;
  std::uint8_t main = 0;
};

// One entry of section 9: two 32-bit fuse numbers, then the value at byte 8.
struct RangeDesc {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint8_t value = 0;
};

// One entry of section 10. Bytes 4, 10 and 11 of the entry have no member and stay 0.
struct XrefDesc {
  std::uint16_t id = 0;
  std::uint16_t pin = 0;
  std::uint16_t kind = 0;
  std::uint16_t net = 0;
  std::uint8_t side = 0;
  std::uint8_t value = 0;
};

// Unlike the entry types above, some defaults here are not 0: a plain DeviceDesc has 10 pins, 256
// fuses, 64 product terms and 8 OR groups, so a test names only what it depends on.
struct DeviceDesc {
  std::uint8_t arch = 0;
  std::uint8_t pins = 10;
  std::uint8_t default_value = 0;
  std::uint32_t fuses = 256;
  std::uint16_t product_terms = 64;
  std::uint8_t ues_bits = 0;
  std::uint32_t ues_first = 0;
  std::uint8_t literal_plain = 0;  // info byte 48
  std::uint16_t or_groups = 8;
  std::vector<PinDesc> pin_entries;
  std::vector<CellDesc> cells;
  std::vector<RangeDesc> ranges;
  std::vector<XrefDesc> xrefs;
};

// Writes the info block and the four entry tables at their byte offsets, packs the device into a
// one-device library and cuts its record out again. The tests thus read the same byte layout that
// the library builder produces.
inline common::DeviceRecord build_record(const DeviceDesc& desc) {
  dl::TestDevice device = dl::make_device("tdev", desc.arch);
  device.info.fill(0);
  device.info[0] = 1;
  device.info[8] = desc.pins;
  device.info[17] = desc.arch;
  device.info[19] = desc.default_value;
  // The put helpers work on a byte vector here, so the info block is edited in a copy and copied
  // back once all its fields are in.
  std::vector<std::uint8_t> info(device.info.begin(), device.info.end());
  dl::put_u32(info, 21, desc.fuses);
  dl::put_u16(info, 29, desc.product_terms);
  dl::put_u16(info, 39, desc.or_groups);
  info[48] = desc.literal_plain;
  info[61] = desc.ues_bits;
  dl::put_u32(info, 62, desc.ues_first);
  std::copy(info.begin(), info.end(), device.info.begin());

  auto& pins = device.sections[6];
  pins.count = static_cast<std::uint16_t>(desc.pin_entries.size());
  // Zero-filling first means that bytes without a member, such as byte 9 of a pin entry, are 0
  // rather than missing.
  pins.entries.assign(desc.pin_entries.size() * kPinEntrySize, 0);
  for (std::size_t i = 0; i < desc.pin_entries.size(); ++i) {
    const PinDesc& p = desc.pin_entries[i];
    const std::size_t at = i * kPinEntrySize;
    dl::put_u16(pins.entries, at, p.id);
    dl::put_u16(pins.entries, at + 2, p.pin);
    pins.entries[at + 4] = p.type;
    pins.entries[at + 5] = p.kind;
    pins.entries[at + 6] = p.flip;
    pins.entries[at + 7] = p.true_col;
    pins.entries[at + 8] = p.comp_col;
    pins.entries[at + 10] = p.cfg_value;
    pins.entries[at + 11] = p.cfg_bits;
    dl::put_u32(pins.entries, at + 12, p.cfg_first);
  }
  auto& cells = device.sections[7];
  cells.count = static_cast<std::uint16_t>(desc.cells.size());
  cells.entries.assign(desc.cells.size() * kCellSize, 0);
  for (std::size_t i = 0; i < desc.cells.size(); ++i) {
    const CellDesc& c = desc.cells[i];
    auto& e = cells.entries;
    const std::size_t at = i * kCellSize;
    dl::put_u16(e, at, c.cid);
    dl::put_u16(e, at + 2, c.pin);
    e[at + 4] = c.type;
    e[at + 5] = c.pol;
    e[at + 6] = c.flip;
    // Sits at an odd offset and covers bytes 7 and 8, which is why the next field starts at 9.
    dl::put_u16(e, at + 7, c.cfg_value);
    e[at + 9] = c.cfg2_value;
    dl::put_u32(e, at + 10, c.first);
    dl::put_u32(e, at + 14, c.or_offset);
    dl::put_u32(e, at + 18, c.cfg2_first);
    dl::put_u32(e, at + 22, c.select_first);
    e[at + 27] = c.width;
    e[at + 28] = c.extra;
    e[at + 29] = c.cfg2_bits;
    e[at + 30] = c.select_bits;
    dl::put_u16(e, at + 31, c.max_terms);
    e[at + 33] = c.first_block;
    e[at + 36] = c.kind;
    e[at + 37] = c.main;
  }
  // With no ranges the section stays as make_device left it; sections 6 and 7 are overwritten even
  // when empty.
  if (!desc.ranges.empty()) {
    auto& ranges = device.sections[9];
    ranges.count = static_cast<std::uint16_t>(desc.ranges.size());
    for (const RangeDesc& r : desc.ranges) {
      std::vector<std::uint8_t> entry(kFuseRangeSize, 0);
      dl::put_u32(entry, 0, r.first);
      dl::put_u32(entry, 4, r.last);
      entry[8] = r.value;
      ranges.entries.insert(ranges.entries.end(), entry.begin(), entry.end());
    }
  }
  if (!desc.xrefs.empty()) {
    auto& xrefs = device.sections[10];
    xrefs.count = static_cast<std::uint16_t>(desc.xrefs.size());
    for (const XrefDesc& x : desc.xrefs) {
      std::vector<std::uint8_t> entry(kXrefSize, 0);
      dl::put_u16(entry, 0, x.id);
      dl::put_u16(entry, 2, x.pin);
      dl::put_u16(entry, 5, x.kind);
      dl::put_u16(entry, 7, x.net);
      entry[9] = x.side;
      entry[12] = x.value;
      xrefs.entries.insert(xrefs.entries.end(), entry.begin(), entry.end());
    }
  }
  // The library holds just this device, so index 0 gives the position and size of its record.
  const auto lib = dl::build_library({device});
  const auto begin = lib.bytes.begin() + static_cast<std::ptrdiff_t>(lib.record_pos[0]);
  return common::DeviceRecord(
      std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(lib.record_size[0])));
}

// Shared by make_group, which creates this many symbols, and add_frame, which puts it in the frame
// header, so that literals may name variables 0 to 19.
inline constexpr std::uint16_t kVars = 20;

// Overrides for one symbol of make_group. The three index members default to -1, as 0 would be a
// valid index.
struct SymbolDesc {
  int index = 0;
  std::string name;
  std::int16_t pin_index = -1;
  std::int16_t cell_index = -1;
  std::int16_t sum_cell = -1;
  std::uint16_t pin = 0;
  std::uint8_t flags = 0;
  std::uint16_t ext_code = 0;
};

// A literal of a row: the variable and whether it is the true form.
using Literal = std::pair<int, bool>;
using Row = std::vector<Literal>;

// Makes kVars symbols with numbered names, then applies the overrides in order. If two share an
// index the later one wins, though an empty name keeps the name already there.
inline DesignGroup make_group(const std::vector<SymbolDesc>& symbols) {
  DesignGroup group;
  group.symbols.resize(kVars);
  for (std::size_t i = 0; i < kVars; ++i) group.symbols[i].name = test_support::numbered("v", i);
  for (const SymbolDesc& s : symbols) {
    // at() throws for an index of 20 or more, and for a negative one too, since the cast makes it
    // huge.
    DesignSymbol& d = group.symbols.at(static_cast<std::size_t>(s.index));
    if (!s.name.empty()) d.name = s.name;
    d.pin_index = s.pin_index;
    d.cell_index = s.cell_index;
    d.sum_cell_index = s.sum_cell;
    d.pin = s.pin;
    d.flags = s.flags;
    d.ext_code = s.ext_code;
  }
  return group;
}

// Gives symbol `out` a frame with these rows (the last row's flags 0, the others "more";
// `split` marks one row as the end of the first XOR block).
inline void add_frame(DesignGroup& group, int out, const std::vector<Row>& rows, int split = -1) {
  std::vector<test_support::FrameRow> frame_rows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    test_support::FrameRow row;
    for (const Literal& l : rows[r]) row.literals.push_back({static_cast<std::size_t>(l.first), l.second});
    row.flags = r + 1 < rows.size() ? common::kRowMore : 0;
    // Replaces the flag just chosen instead of adding to it. Three rows with split 0 get
    // kRowXorSplit, kRowMore and 0; the default -1 matches no row.
    if (static_cast<int>(r) == split) row.flags = common::kRowXorSplit;
    frame_rows.push_back(row);
  }
  const auto output = static_cast<std::size_t>(out);
  const int index = test_support::attach_frame(
      group, output, test_support::make_frame(common::FrameHeader{0, 0, kVars, 0, 0, 0}, output, frame_rows));
  // Set after attaching, because only then is the frame's index in the group known.
  group.frames[static_cast<std::size_t>(index)].output_symbol = out;
}

// Everything one build needs, with the messages and printed lines captured.
class FuseMapBuildTest : public ListBoxMessagesTest {
 protected:
  // Loads the record, builds the pin index and makes the builder.
  FuseMapBuilder& make(const DeviceDesc& desc, FuseMapSettings settings = {}, ExpanderPool* pool = nullptr) {
    record = build_record(desc);
    // Order matters from here on: the index is built from the decoded device, and the builder
    // takes both.
    device.emplace(record);
    build_pin_index(index, group, *device, messages);
    // Overwrites whatever the caller put in arch_kind, so the settings cannot disagree with the
    // record.
    settings.arch_kind = desc.arch;
    // A second make in the same test destroys the earlier builder and its fuses.
    builder.emplace(group, *device, index, pool, messages, std::move(settings));
    return *builder;
  }
  // Fuses first..first+count-1 as "0"/"1" characters.
  std::string fuses(std::uint64_t first, std::size_t count) const {
    std::string out;
    // Needs an earlier make, since builder is empty until then. Character i stands for fuse first
    // + i, so the lowest fuse is leftmost.
    for (std::size_t i = 0; i < count; ++i) out += builder->fuses().test(first + i) ? '1' : '0';
    return out;
  }

  DesignGroup group;
  common::DeviceRecord record;
  std::optional<OutputDevice> device;
  PinIndex index;
  // Declared last and so destroyed first, before the device, index and group it was made from.
  std::optional<FuseMapBuilder> builder;
};

}  // namespace drom::output::fuse_test
