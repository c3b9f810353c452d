// The mapping phase's view of a device record: information values, entries and lookups,
// on hand-built records and on the shipped devices.
#include "compiler/phases/mapping/mapping_device.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "compiler/phases/mapping/tests/nodemap_device_builder.hpp"

namespace drom::mapping {
namespace mapping_device_test {

using testing::build_record;
using testing::cell;
using testing::DeviceFields;
using testing::pin_entry;
using testing::sum_cell;

// The values are set in the record one by one and read back through the accessors. 300, 1000 and
// 513 do not fit in one byte, so an accessor that kept only the low byte would fail here.
TEST(MappingDevice, InformationValues) {
  DeviceFields fields;
  fields.npins = 20;
  fields.nodes = 300;
  fields.seq_nodes = 2;
  fields.nodes_c = 3;
  fields.nodes_d = 4;
  fields.fb_cell_type = 21;
  fields.ptdefault = 1000;
  fields.max_created = 513;
  const auto record = build_record(fields);
  const MappingDevice device(record, fields.name);
  EXPECT_EQ(device.npins(), 20);
  EXPECT_EQ(device.first_nodes(), 300);
  EXPECT_EQ(device.sequential_nodes(), 2);
  // All four kinds of node are added up and the 20 pins are left out: 300 + 2 + 3 + 4 = 309.
  EXPECT_EQ(device.node_count(), 309u);
  EXPECT_EQ(device.fb_cell_type(), 21);
  EXPECT_EQ(device.default_ptmax(), 1000);
  EXPECT_EQ(device.max_created(), 513);
  EXPECT_FALSE(device.na8());
}

// Pin 12 has a combinational and a registered entry for the plain name, and an "oe"
// entry; pin 13 only a registered one.
DeviceFields lookup_device(std::uint8_t arch) {
  DeviceFields fields;
  fields.arch = arch;
  fields.extensions = {{"d", 1}, {"oe", 2}};
  // Lookups answer with indices into these lists, so the numbers expected in the cases below
  // depend on the order here. Entry 4 differs from entries 0 and 1 only in its last number, 2, and
  // is the one mode_entry_lookup(12, 2) must find.
  fields.pins = {pin_entry(12, 0, 0), pin_entry(12, 0, 1), pin_entry(12, 2, 0), pin_entry(13, 0, 1),
               pin_entry(12, 0, 2)};
  // Cells 0 and 4 are the sum cells of cid 0 and 1. Cells 2 and 3 are both registers of pin 12, so
  // cell_lookup(12, 1) has two candidates and must return the first, 2.
  fields.cells = {sum_cell(0),       cell(0, 12, 0), cell(0, 12, 1, 1),
                cell(0, 12, 1, 2), sum_cell(1),    cell(1, 13, 1, 1)};
  fields.cells[3].term_cid = 1;  // the pol-2 register of pin 12 has the rows of cid 1
  return fields;
}

// What a failed lookup returns depends on arch: -1 on arch 0, but index 0 is possible on arch 8
// and 9. The cases also hold the exceptions: an unknown extension gives 0 on arch 9 but still -1
// on arch 8, and cell_lookup_pol1 gives -1 even on arch 9.
TEST(MappingDevice, Lookups) {
  struct Case {
    const char* what;
    std::uint8_t arch;
    // Lambdas without captures convert to this plain function pointer, so the device has to come
    // in as a parameter.
    int (*lookup)(const MappingDevice&);
    int expected;
  };
  const Case cases[] = {
      {"registered entry", 0, [](const MappingDevice& d) { return d.pin_entry_lookup(12, 0, 1); }, 1},
      {"combinational entry", 0, [](const MappingDevice& d) { return d.pin_entry_lookup(12, 0, 0); }, 0},
      {"mode missing: pin and type", 0, [](const MappingDevice& d) { return d.pin_entry_lookup(13, 0, 0); },
       3},
      {"low byte of the pin", 0, [](const MappingDevice& d) { return d.pin_entry_lookup(0x10C, 2, 0); }, 2},
      {"no entry", 0, [](const MappingDevice& d) { return d.pin_entry_lookup(14, 0, 0); }, -1},
      {"no entry, arch 8", 8, [](const MappingDevice& d) { return d.pin_entry_lookup(14, 0, 0); }, 0},
      {"unknown code", 0, [](const MappingDevice& d) { return d.pin_entry_lookup(12, -1, 0); }, -1},
      {"mode entry", 0, [](const MappingDevice& d) { return d.mode_entry_lookup(12, 2); }, 4},
      {"mode entry missing", 0, [](const MappingDevice& d) { return d.mode_entry_lookup(13, 2); }, -1},
      {"mode entry missing, arch 9", 9, [](const MappingDevice& d) { return d.mode_entry_lookup(13, 2); }, 0},
      {"cell", 0, [](const MappingDevice& d) { return d.cell_lookup(12, 1); }, 2},
      {"cell missing", 0, [](const MappingDevice& d) { return d.cell_lookup(13, 0); }, -1},
      {"cell missing, arch 9", 9, [](const MappingDevice& d) { return d.cell_lookup(13, 0); }, 0},
      {"cell of pol 1", 0, [](const MappingDevice& d) { return d.cell_lookup_pol1(12, 1); }, 2},
      {"no cell of pol 1, arch 9", 9, [](const MappingDevice& d) { return d.cell_lookup_pol1(12, 0); }, -1},
      {"sum cell", 0, [](const MappingDevice& d) { return d.sum_cell_lookup(1); }, 4},
      {"no sum cell", 0, [](const MappingDevice& d) { return d.sum_cell_lookup(7); }, -1},
      {"no sum cell, arch 8", 8, [](const MappingDevice& d) { return d.sum_cell_lookup(7); }, 0},
      {"term cell of the cid", 0, [](const MappingDevice& d) { return d.term_cell_lookup(d.cell(2)); }, 0},
      {"term cell of its own", 0, [](const MappingDevice& d) { return d.term_cell_lookup(d.cell(3)); }, 4},
      {"extension", 0, [](const MappingDevice& d) { return d.extension_lookup("oe"); }, 2},
      {"empty extension", 0, [](const MappingDevice& d) { return d.extension_lookup(""); }, 0},
      {"blank extension", 0, [](const MappingDevice& d) { return d.extension_lookup(" x"); }, 0},
      {"unknown extension", 0, [](const MappingDevice& d) { return d.extension_lookup("ck"); }, -1},
      {"unknown extension, arch 8", 8, [](const MappingDevice& d) { return d.extension_lookup("ck"); }, -1},
      {"unknown extension, arch 9", 9, [](const MappingDevice& d) { return d.extension_lookup("ck"); }, 0},
  };
  // Each case builds its own record, because arch is stored there and decides what a failed lookup
  // returns.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto fields = lookup_device(c.arch);
    const auto record = build_record(fields);
    const MappingDevice device(record, fields.name);
    EXPECT_EQ(c.lookup(device), c.expected);
  }
}

// Index 0 is the answer of a failed lookup on arch 8 and 9 only when there is an entry 0.
TEST(MappingDevice, FailedLookupOnEmptySectionsIsNone) {
  // Pins, cells and extensions stay empty while arch is 9. Falling back to index 0 here would hand
  // the caller an index that cell() then rejects with an exception.
  DeviceFields fields;
  fields.arch = 9;
  const auto record = build_record(fields);
  const MappingDevice device(record, fields.name);
  EXPECT_EQ(device.pin_entry_lookup(3, 0, 0), -1);
  EXPECT_EQ(device.mode_entry_lookup(3, 0), -1);
  EXPECT_EQ(device.cell_lookup(3, 0), -1);
  EXPECT_EQ(device.sum_cell_lookup(3), -1);
  // An extension code is not an index: 0 stands for the plain name, so it is a valid answer even
  // when the device has no extensions.
  EXPECT_EQ(device.extension_lookup("d"), 0);
  EXPECT_FALSE(device.extension_name(1).has_value());
  EXPECT_THROW(device.cell(0), std::out_of_range);
}

TEST(MappingDevice, ExtensionNames) {
  const auto fields = lookup_device(0);
  const auto record = build_record(fields);
  const MappingDevice device(record, fields.name);
  EXPECT_EQ(device.extension_name(2), "oe");
  EXPECT_EQ(device.extension_name(1), "d");
  // Code 0 is what an empty extension gives, and it has no name to turn back into.
  EXPECT_FALSE(device.extension_name(0).has_value());
}

TEST(MappingDevice, ConnectionWalk) {
  DeviceFields fields;
  // Cell 1 supplies what a source must match: cid 5, pin 14 and kind 1. Entries 0 and 5 agree in
  // all three; entry 7 has cid 6 and is passed over.
  fields.cells = {sum_cell(5), cell(5, 14, 1)};
  // Entries: 0 a source (net 7, side 0); 1 a destination on net 7; 2 same side: not a
  // destination; 3 another pin: not one; 4 value 0: hidden; 5 a second source on net 9
  // whose destination 6 stands before a later source; 7 a source with another cid.
  fields.xrefs = {
      {5, 14, 1, 7, 0, 1}, {0, 14, 2, 7, 1, 1}, {0, 14, 2, 7, 0, 1},  {0, 15, 2, 7, 1, 1},
      {0, 14, 2, 7, 1, 0}, {5, 14, 1, 9, 1, 1}, {0, 14, 17, 9, 0, 1}, {6, 14, 1, 7, 0, 1},
  };
  const auto record = build_record(fields);
  const MappingDevice device(record, fields.name);
  XrefCursor cursor = MappingDevice::xref_lookup(device.cell(1), 1);
  std::vector<std::pair<int, int>> found;
  // The outer call moves the cursor to the next source, and the inner loop takes that source's
  // destinations until the result is negative. Both work on one cursor, so cursor.source tells
  // which source a destination belongs to. Entry 0 (net 7, side 0) pairs with entry 1 on side 1,
  // and entry 5 (net 9, side 1) with entry 6 on side 0.
  while (device.xref_next_by_source(cursor) >= 0) {
    for (int d = device.xref_next_by_dest(cursor); d >= 0; d = device.xref_next_by_dest(cursor))
      found.emplace_back(cursor.source, d);
  }
  // The second source finds its destination 6 and, on net 9 with side 1, nothing else.
  EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{0, 1}, {5, 6}}));
  // A finished walk stays finished: a further call gives -1 again and does not start over.
  EXPECT_EQ(device.xref_next_by_source(cursor), -1);
}

TEST(MappingDevice, Variants) {
  DeviceFields fields;
  fields.variants = {{"alt16", 4, 1}, {"other", 1, 9}};
  const auto record = build_record(fields);
  const MappingDevice device(record, fields.name);
  ASSERT_EQ(device.variant_count(), 2u);
  EXPECT_EQ(device.variant(1).name, "other");
  EXPECT_EQ(device.variant(1).kind, 1);
  EXPECT_EQ(device.variant(1).priority, 9);
  // A position past the last variant throws, unlike the lookups that fall back to index 0 on arch
  // 8 and 9.
  EXPECT_THROW(device.variant(2), std::out_of_range);
}

// The shipped syn16a, as its description lists it: per output pin the term cell, then
// the combinational and the registered variant.
TEST(MappingDevice, ShippedDevice) {
  const std::string path = std::string(DROM_SHARED_DIR) + "/drom.dl";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no device library at " << path;
  common::DeviceLibrary library(common::kDlMappingInterface);
  // The library is opened, the device found and its record loaded, in this order, before record()
  // is handed to MappingDevice. Each step is an ASSERT, so a failure stops the test before the
  // next step relies on it.
  ASSERT_EQ(library.open(common::kDlMappingInterface, path), common::DlOpenResult::Opened);
  ASSERT_TRUE(library.find_device("syn16a"));
  ASSERT_TRUE(library.load_record());
  const MappingDevice device(library.record(), "syn16a");
  EXPECT_EQ(device.npins(), 16);
  EXPECT_EQ(device.default_ptmax(), 16);
  EXPECT_EQ(device.extension_lookup("d"), 1);
  EXPECT_EQ(device.extension_lookup("oe"), -1);
  // Each output pin takes three cells in a row, starting at 3k. For k = 2, pin 14, these are sum
  // cell 6, combinational cell 7 and registered cell 8; the cid of the sum cell is k itself.
  for (std::uint16_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const std::uint16_t pin = 12 + k;
    EXPECT_EQ(device.cell_lookup(pin, 0), 3 * k + 1);
    EXPECT_EQ(device.cell_lookup(pin, 1), 3 * k + 2);
    EXPECT_EQ(device.sum_cell_lookup(k), 3 * k);
    EXPECT_EQ(device.cell(3 * k).ptmax, 4);
    EXPECT_EQ(device.cell(3 * k + 2).cell_kind, 1);
    EXPECT_EQ(device.pin_entry_lookup(pin, 0, 0), 11 + k);  // after pins 1-11 and ground pin 8
  }
  EXPECT_EQ(device.pin_entry_lookup(1, 0, 0), 0);
  // Pin 2 is an input and has no cell, and on this device the failed lookup gives -1 and not 0.
  EXPECT_EQ(device.cell_lookup(2, 0), -1);
}

}  // namespace mapping_device_test
}  // namespace drom::mapping
