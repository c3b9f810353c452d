// Connection lookups of the output phase on small hand-built device records: the choice
// of the source (pin entry or output cell), the scan over several start ports, the side
// rule, and bounds-checked access.
#include "compiler/phases/output/device_data.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "compiler/common/tests/library_builder.hpp"

namespace drom::output {
namespace device_data_test {

namespace dl = common::testing;

struct Pin {
  std::uint16_t id, pin;
  std::uint8_t type;
};
struct CellRow {
  std::uint16_t cid, pin;
  std::uint8_t type;
};
struct XrefRow {
  std::uint16_t id, pin, kind, net;
  std::uint8_t side, value;
};

common::DeviceRecord build(const std::vector<Pin>& pins, const std::vector<CellRow>& cells,
                           const std::vector<XrefRow>& xrefs) {
  dl::TestDevice device = dl::make_device("tdev", 2);
  auto& p = device.sections[6];
  p.count = static_cast<std::uint16_t>(pins.size());
  p.entries.assign(pins.size() * kPinEntrySize, 0);
  for (std::size_t i = 0; i < pins.size(); ++i) {
    dl::put_u16(p.entries, i * kPinEntrySize, pins[i].id);
    dl::put_u16(p.entries, i * kPinEntrySize + 2, pins[i].pin);
    p.entries[i * kPinEntrySize + 4] = pins[i].type;
  }
  auto& c = device.sections[7];
  c.count = static_cast<std::uint16_t>(cells.size());
  c.entries.assign(cells.size() * kCellSize, 0);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    dl::put_u16(c.entries, i * kCellSize, cells[i].cid);
    dl::put_u16(c.entries, i * kCellSize + 2, cells[i].pin);
    c.entries[i * kCellSize + 4] = cells[i].type;
  }
  auto& x = device.sections[10];
  x.count = static_cast<std::uint16_t>(xrefs.size());
  x.entries.assign(xrefs.size() * kXrefSize, 0);
  for (std::size_t i = 0; i < xrefs.size(); ++i) {
    const std::size_t at = i * kXrefSize;
    dl::put_u16(x.entries, at, xrefs[i].id);
    dl::put_u16(x.entries, at + 2, xrefs[i].pin);
    dl::put_u16(x.entries, at + 5, xrefs[i].kind);
    dl::put_u16(x.entries, at + 7, xrefs[i].net);
    x.entries[at + 9] = xrefs[i].side;
    x.entries[at + 12] = xrefs[i].value;
  }
  const auto lib = dl::build_library({device});
  const auto begin = lib.bytes.begin() + static_cast<std::ptrdiff_t>(lib.record_pos[0]);
  return common::DeviceRecord(
      std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(lib.record_size[0])));
}

common::MappedSymbol sym(std::int16_t pin_index, std::int16_t cell_index) {
  common::MappedSymbol s;
  s.name = "q";
  s.pin_index = pin_index;
  s.cell_index = cell_index;
  return s;
}

// Pin entry 0: pin 5, type "3", id 40. Pin entry 1: pin 6, type 0, id 41.
// Cell 0: cid 7, pin 5, type 2. Cell 1: cid 8, pin 6, type 2.
// Nets: pin entry 0 (net 100) reaches selector 9 at pin 20; cell 0 has two start ports,
// the first on net 200 whose only far port is on its own side, the second on net 300
// reaching selector 9 at pin 20; cell 1's far port has the wrong selector.
const std::vector<Pin> kPins = {{40, 5, '3'}, {41, 6, 0}};
const std::vector<CellRow> kCells = {{7, 5, 2}, {8, 6, 2}};
const std::vector<XrefRow> kXrefs = {
    {40, 5, '3', 100, 0, 0},  // 0: start port of pin entry 0
    {1, 20, 9, 100, 1, 11},   // 1: its far port
    {7, 5, 2, 200, 0, 0},     // 2: first start port of cell 0
    {2, 20, 9, 200, 0, 22},   // 3: same side: not connected
    {7, 5, 2, 300, 1, 0},     // 4: second start port of cell 0
    {3, 21, 9, 300, 0, 33},   // 5: far port at pin 21
    {3, 20, 9, 300, 0, 44},   // 6: far port at pin 20
    {8, 6, 2, 400, 0, 0},     // 7: start port of cell 1
    {4, 20, 5, 400, 1, 55},   // 8: far port with selector 5
    {41, 6, 0, 100, 0, 0},    // 9: start port of pin entry 1 (type 0) on net 100
};

TEST(OutputDevice, XrefLookupChoosesItsSource) {
  const common::DeviceRecord record = build(kPins, kCells, kXrefs);
  ASSERT_TRUE(record.well_formed());
  const OutputDevice device(record);
  struct Case {
    const char* what;
    std::int16_t pin_index, cell_index;
    std::uint16_t dest_pin, selector;
    int expected;
  };
  const Case cases[] = {
      {"pin type \"3\" wins over the output cell", 0, 0, 20, 9, 1},
      {"pin entry alone", 0, -1, 20, 9, 1},
      {"pin entry of type 0 without a cell", 1, -1, 20, 9, 1},
      {"pin entry of type 0 yields to the cell", 1, 0, 20, 9, 6},
      {"cell alone, second start port", -1, 0, 20, 9, 6},
      {"cell, far port at another pin", -1, 0, 21, 9, 5},
      {"cell, no far port with the selector", -1, 1, 20, 9, -1},
      {"cell 1 with its selector", -1, 1, 20, 5, 8},
      {"no pin entry and no cell", -1, -1, 20, 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const common::MappedSymbol s = sym(c.pin_index, c.cell_index);
    EXPECT_EQ(device.xref_lookup(&s, c.dest_pin, c.selector), c.expected);
  }
  EXPECT_EQ(device.xref_lookup(nullptr, 20, 9), -1);
  EXPECT_EQ(device.xref(6).value, 44);
  EXPECT_EQ(device.xref(1).value, 11);
}

TEST(OutputDevice, ScansKeepTheirState) {
  const common::DeviceRecord record = build(kPins, kCells, kXrefs);
  const OutputDevice device(record);
  XrefState state;
  state.source_kind = 2;
  state.source_pin = 5;
  state.source_id = 7;
  EXPECT_EQ(device.xref_next_by_source(state), 2);
  EXPECT_EQ(state.dest_id, 200);
  EXPECT_EQ(state.group, 0);
  EXPECT_EQ(device.xref_next_by_dest(9, 20, state), -1);  // entry 3 is on the same side
  EXPECT_EQ(state.dest_index, -1);
  EXPECT_EQ(device.xref_next_by_source(state), 4);
  EXPECT_EQ(state.dest_id, 300);
  EXPECT_EQ(device.xref_next_by_dest(9, 20, state), 6);
  EXPECT_EQ(device.xref_next_by_dest(9, 20, state), -1);  // from the entry after 6
  EXPECT_EQ(device.xref_next_by_source(state), -1);
}

TEST(OutputDevice, AccessIsBoundsChecked) {
  const common::DeviceRecord record = build(kPins, kCells, kXrefs);
  const OutputDevice device(record);
  EXPECT_EQ(device.pin_entry_count(), 2u);
  EXPECT_EQ(device.cell_count(), 2u);
  EXPECT_EQ(device.xref_count(), kXrefs.size());
  EXPECT_EQ(device.attach_count(), 0u);
  EXPECT_THROW(device.xref(kXrefs.size()), std::out_of_range);
  EXPECT_THROW(device.attach(0), std::out_of_range);
  const common::MappedSymbol past_pins = sym(2, -1);
  EXPECT_THROW(device.xref_lookup(&past_pins, 20, 9), std::out_of_range);
  const common::MappedSymbol past_cells = sym(-1, 5);
  EXPECT_THROW(device.xref_lookup(&past_cells, 20, 9), std::out_of_range);

  // A record whose connection section runs past its end.
  std::vector<std::uint8_t> bytes = record.bytes();
  bytes[10 * 20 + 4] = 0xFF;
  const common::DeviceRecord damaged(bytes);
  const OutputDevice bad(damaged);
  const common::MappedSymbol s = sym(-1, 0);
  EXPECT_THROW(bad.xref_lookup(&s, 20, 9), std::out_of_range);
}

}  // namespace device_data_test
}  // namespace drom::output
