/*
 * Follows a device description from its text to the bytes of a library record. The parser turns
 * the text into a DeviceImage, which is then built either into a whole library, read back through
 * the common reader, or into a bare record indexed byte by byte. Offsets are written here as plain
 * numbers, independent of the layout tables, so moving a field in those tables fails a test. The
 * tables are also checked for consistency by themselves, and faulty texts must raise an error with
 * the right message and line.
 */
#include "devices/device_description.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "compiler/common/device_library.hpp"
#include "devices/library_image.hpp"
#include "devices/record_dump.hpp"
#include "devices/record_layout.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::devices {
namespace device_description_test {

// The info block is not among entry_kinds(), so it is put in front to get the same checks.
TEST(RecordLayout, FieldsFitTheirEntryAndDoNotOverlap) {
  std::vector<const RecordKind*> kinds = {&info_kind()};
  for (const RecordKind& k : entry_kinds()) kinds.push_back(&k);
  for (const RecordKind* kind : kinds) {
    SCOPED_TRACE(std::string(kind->key));
    // Ties the writer's entry size to the one the library reader steps by; if they differed,
    // entries after the first would be read from the wrong place.
    EXPECT_EQ(kind->size, common::section_entry_size(kind->section));
    // One slot per byte of the entry, holding the name of the field that claimed it; an empty name
    // marks a free byte.
    std::vector<std::string_view> owner(kind->size);
    std::set<std::string_view> names;
    for (const FieldDef& f : kind->fields) {
      EXPECT_TRUE(names.insert(f.name).second) << f.name;
      // Must be fatal: the loop below indexes owner with these offsets and would run past its end.
      ASSERT_LE(f.offset + f.width, kind->size) << f.name;
      for (std::size_t i = f.offset; i < f.offset + f.width; ++i) {
        EXPECT_TRUE(owner[i].empty()) << f.name << " overlaps " << owner[i];
        owner[i] = f.name;
      }
    }
  }
}

// Mixes decimal, hexadecimal, binary and negative numbers. A raw key is a byte offset in the block
// or entry, and a list fills the bytes from there on: 148: [1, 2] sets byte 148 to 1 and byte 149
// to 2.
constexpr const char* kSample = R"(
name: sample
info:
  rev: 3
  npins: 20
  arch: 2
  nfuses: 0x800
  ptdefault: -1
  oe_mode: 3
  clocked: 1
  fitter_program: zorn7180
  raw: {5: 0xAB, 148: [1, 2]}
extensions:
  - {name: d, code: 1}
  - {name: oe, code: 0b101}
pins:
  - {id: 1, pin: 2, type: 36, kind: 1, cfg_fuse: 70000, raw: {9: 9}}
cells:
  - {cid: 7, pin: 19, type: 1, pol: 1, ptmax: 8, ajnum: 1234, jwidth: 32, fb_flag: 1, raw: {20: 9}}
xrefs:
  - {cid: 7, pin: 19, kind: 1, net: 3, side: 0}
  - {cid: 0, pin: 1, kind: 15, net: 3, side: 1, pin_flag: 1, sel_value: 2}
variants:
  - {name: other, kind: 1, priority: 4}
)";

TEST(DeviceDescription, FieldsLandWhereTheReadersLookAndTheReaderAgrees) {
  DeviceImage device = parse_device_description(kSample);
  EXPECT_EQ(device.name, "sample");
  std::vector<std::uint8_t> library = build_library({1, "t", "r1", "x"}, {device});
  const test_support::ScratchDir dir;
  const std::string path = (dir / "sample.dl").string();
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the reader opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(library.data()), static_cast<std::streamsize>(library.size()));

  // Read it back with the library reader that every program uses.
  common::DeviceLibrary lib;
  // The order matters: open the library, select the device, load its record, and only then use
  // record(). Each step is fatal on failure because the next depends on it.
  ASSERT_EQ(lib.open(common::kDlInterface, path), common::DlOpenResult::Opened);
  ASSERT_TRUE(lib.find_device("sample"));
  ASSERT_TRUE(lib.load_record());
  const common::DeviceRecord& record = lib.record();
  EXPECT_TRUE(record.well_formed());
  EXPECT_EQ(record.revision(), 3);
  EXPECT_EQ(record.arch_kind(), 2);
  auto info = record.info();
  EXPECT_EQ(info.u8(8), 20);
  EXPECT_EQ(info.u32(21), 0x800u);
  // ptdefault -1 kept in 16 bits reads back unsigned as 0xFFFF.
  EXPECT_EQ(info.u16(37), 0xFFFF);
  EXPECT_EQ(info.u8(5), 0xAB);
  EXPECT_EQ(info.u8(148), 1);
  EXPECT_EQ(info.u8(149), 2);
  EXPECT_EQ(info.text(67, 13), "zorn7180");

  auto ext = record.section(common::DlSection::Extension);
  ASSERT_EQ(ext.count(), 2u);
  EXPECT_EQ(ext.entry(1).text(0, 20), "oe");
  EXPECT_EQ(ext.entry(1).u8(20), 5);
  auto pins = record.section(common::DlSection::Pin);
  ASSERT_EQ(pins.count(), 1u);
  EXPECT_EQ(pins.entry(0).u16(2), 2);
  EXPECT_EQ(pins.entry(0).u8(4), 36);
  // 70000 does not fit in 16 bits (it would be cut to 4464), so this proves the full width is
  // stored.
  EXPECT_EQ(pins.entry(0).u32(12), 70000u);
  auto cells = record.section(common::DlSection::Cell);
  ASSERT_EQ(cells.count(), 1u);
  EXPECT_EQ(cells.entry(0).u16(0), 7);
  EXPECT_EQ(cells.entry(0).u32(10), 1234u);
  EXPECT_EQ(cells.entry(0).u8(20), 9);
  EXPECT_EQ(cells.entry(0).u16(31), 8);
  EXPECT_EQ(record.section(common::DlSection::Variant).entry(0).u8(21), 4);
  auto xrefs = record.section(common::DlSection::Xref);
  ASSERT_EQ(xrefs.count(), 2u);
  // The second entry is read because its place depends on the entry size as well as on the field
  // offset.
  EXPECT_EQ(xrefs.entry(1).u16(5), 15);
  EXPECT_EQ(xrefs.entry(1).u16(7), 3);
  EXPECT_EQ(xrefs.entry(1).u8(9), 1);
  EXPECT_EQ(xrefs.entry(1).u8(10), 1);
  EXPECT_EQ(xrefs.entry(1).u8(12), 2);
  EXPECT_EQ(cells.entry(0).u8(27), 32);
  EXPECT_EQ(cells.entry(0).u8(37), 1);
  EXPECT_EQ(info.u8(46), 3);
  EXPECT_EQ(info.u16(25), 1);

  // The dump names the fields a review reads.
  std::string dump = dump_record(device.name, build_record(device));
  // The match includes the column padding, so a change of the dump's format shows up here too.
  EXPECT_NE(dump.find("info.nfuses                  2048 (0x800)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("pins[0].raw[9]               9"), std::string::npos) << dump;
}

TEST(DeviceDescription, FaultsAreReportedWithTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"name: x\ninfo: {}\nbogus: 1\n", 3, "unknown key \"bogus\""},
      {"name: x\ninfo:\n  npinz: 3\n", 3, "no field \"npinz\" in info"},
      {"name: x\ninfo:\n  npins: 256\n", 3, "info.npins: 256 is outside 0..255"},
      {"name: x\ninfo:\n  ptdefault: 40000\n", 3, "outside -32768..32767"},
      {"name: x\ninfo:\n  fitter_program: abcdefghijklm\n", 3, "longer than 12 characters"},
      {"name: x\ninfo:\n  rev: 12z\n", 3, "\"12z\" is not a number"},
      {"name: x\ninfo:\n  rev: 0x\n", 3, "is not a number"},
      {"name: X1\ninfo: {}\n", 1, "must be lower case"},
      {"name: abcdefghijklmnopq\ninfo: {}\n", 1, "longer than 16 characters"},
      {"name: x\n", 0, "needs its info block"},
      {"name: x\ninfo: {}\ncells:\n  - {cid: 1, raw: {39: 1}}\n", 4,
       "offset 39 is outside the 39-byte entry"},
      {"name: x\ninfo: {}\ncells: 3\n", 3, "a list of entries is expected"},
      {"name: x\ninfo: {}\npins:\n  - {pin: [1]}\n", 4, "a number is expected"},
      {"name: x\ninfo: {rev: 1\n", 0, ""},
      {"name: x\ninfo: {}\nvariants:\n  - {name: abcdefghijklmnopq}\n", 4, "longer than 16 characters"},
      {"name: x\ninfo: {}\nextensions:\n  - {name: abcdefghij, code: 1}\n", 4, "longer than 9 characters"},
      {"name: x\ninfo: {}\nxrefs:\n  - {dest: 1}\n", 4, "no field \"dest\" in xrefs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse_device_description(c.text);
      // Not fatal, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const DescriptionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      if (c.line != 0) {
        EXPECT_EQ(e.line(), c.line);
      }
    }
  }
}

TEST(DeviceDescription, RecordHasInformationBlockRightAfterTheSectionTable) {
  DeviceImage device = parse_device_description("name: x\ninfo: {rev: 1}\nxrefs:\n  - {cid: 2, net: 3}\n");
  std::vector<std::uint8_t> record = build_record(device);
  // Section table, info block and one xref entry, with no padding between them: 425 bytes. Fatal,
  // since the lines below index into the record.
  ASSERT_EQ(record.size(), 260u + 152u + 13u);
  // Offsets are stored low byte first: 4 + 1 * 256 = 260.
  EXPECT_EQ(record[3 * 20 + 8], 4);  // roff of section 3 = 260
  EXPECT_EQ(record[3 * 20 + 9], 1);
  EXPECT_EQ(record[260], 1);          // rev
  EXPECT_EQ(record[10 * 20 + 4], 1);  // one xref
  // The low byte of net, at offset 7 of the xref entry that follows the info block.
  EXPECT_EQ(record[260 + 152 + 7], 3);
}

}  // namespace device_description_test
}  // namespace drom::devices
