// The start of the fuse map (default value, initial ranges, signature, tables), the
// single-fuse and bit-field writes, the configuration fields and the FUSE statements.
#include "compiler/phases/output/fuse_map_build.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compiler/phases/output/tests/fuse_map_test_support.hpp"

namespace drom::output::fuse_test {
namespace fuse_map_build_test {

// Checks how a builder turns a small made-up device record and a group of symbols into fuse
// values. A typical test fills the shared group, creates a builder from a record, runs it, then
// compares strings of '0' and '1' read from the map, and the error count or captured message text.
// Tests of the starting state call init() alone, and those that need cells, pins, rows or fuse
// statements call build(), with no init() call before it. Errors are counted per message
// collector, while the captured text gathers in one box, so some loops clear the box or use a
// fresh collector for each case.
TEST_F(FuseMapBuildTest, DefaultValueFillsTheMap) {
  struct Case {
    std::uint8_t value;
    bool blown;
    int errors;
  };
  // A default must be 0 or 1. The value 2 is reported once and the map then falls back to 0, so
  // the builder still ends up with a full map of 77 fuses.
  for (const Case& c : {Case{0, false, 0}, Case{1, true, 0}, Case{2, false, 1}}) {
    SCOPED_TRACE(int{c.value});
    box.lines.clear();
    OutputMessages local;
    const auto rec = build_record({.default_value = c.value, .fuses = 77});
    const OutputDevice dev(rec);
    PinIndex idx;
    FuseMapBuilder b(group, dev, idx, nullptr, local, {});
    b.init();
    ASSERT_EQ(b.fuses().count(), 77u);
    EXPECT_EQ(b.default_value(), c.blown ? 1u : 0u);
    // ASSERT ends the test at the first wrong fuse, so a bad fill does not print up to 77
    // failures.
    for (std::size_t f = 0; f < 77; ++f) ASSERT_EQ(b.fuses().test(f), c.blown) << f;
    EXPECT_EQ(local.error_count(), c.errors);
    if (c.errors != 0) {
      EXPECT_TRUE(saw("[1004dc]"));
      EXPECT_TRUE(saw("invalid default JEDEC value"));
    }
  }
}

TEST_F(FuseMapBuildTest, InitialRangesInRangeAreAppliedOthersReported) {
  // Ranges include both ends and are applied in list order: 5 to 9 become 1, then the last range
  // puts fuse 6 back to 0, giving 0000010111. Three are refused: value 2 on 10 to 12, 30 to 40
  // because the last fuse is 39, and 45 to 46.
  auto& b = make({.default_value = 0,
                  .fuses = 40,
                  .ranges = {{5, 9, 1}, {10, 12, 2}, {30, 40, 1}, {45, 46, 1}, {20, 21, 1}, {6, 6, 0}}});
  b.init();
  // Fuses 30 to 39 are still 0, so a range that runs past the end is dropped whole and not cut at
  // the last fuse.
  EXPECT_EQ(fuses(0, 40),
            "0000010111"
            "0000000000"
            "1100000000"
            "0000000000");
  EXPECT_EQ(messages.error_count(), 3);
  EXPECT_EQ(count_lines("[1005dc]"), 3);
  EXPECT_TRUE(saw("invalid initial JEDEC value"));
}

TEST_F(FuseMapBuildTest, SignatureTakesThePartnoTextMostSignificantBitFirst) {
  // Two characters fill 16 of the 64 signature fuses, which leaves 116 to 163 without text.
  group.texts[static_cast<std::size_t>(HeaderText::Partno)] = "AB";
  auto& b =
      make({.default_value = 1, .fuses = 200, .ues_bits = 64, .ues_first = 100, .ranges = {{130, 135, 0}}});
  b.init();
  EXPECT_EQ(fuses(100, 8), "01000001");  // 'A'
  EXPECT_EQ(fuses(108, 8), "01000010");  // 'B'
  // These fuses still hold the default 1, and 130 to 135 the 0 of their initial range, so the
  // signature neither pads its unused part nor clears it.
  EXPECT_EQ(fuses(116, 14), std::string(14, '1'));
  EXPECT_EQ(fuses(130, 6), "000000");  // the rest keeps its value
  EXPECT_EQ(fuses(136, 28), std::string(28, '1'));
  EXPECT_EQ(messages.error_count(), 0);
}

TEST_F(FuseMapBuildTest, SignatureOutsideTheMapStopsTheStart) {
  group = make_group({{.index = 2, .pin_index = 1, .pin = 3}});
  group.texts[static_cast<std::size_t>(HeaderText::Partno)] = "AB";
  // The field must end inside the map: 99 + 65 = 164 just fits 164 fuses, while 100 + 65 = 165 is
  // one too many.
  for (std::uint32_t first : {100u, 150u, 99u}) {
    SCOPED_TRACE(first);
    OutputMessages local;
    const auto rec = build_record(
        {.fuses = 164, .ues_bits = 65, .ues_first = first, .pin_entries = {{.pin = 2}, {.pin = 3}}});
    const OutputDevice dev(rec);
    PinIndex idx;
    FuseMapBuilder b(group, dev, idx, nullptr, local, {});
    b.init();
    const bool inside = first == 99;
    EXPECT_EQ(local.error_count(), inside ? 0 : 1);
    EXPECT_EQ(b.pin_table().at(3), inside ? 2 : -1);  // the tables are filled only after it
    // The second bit of 'A' (01000001) is 1, so this fuse shows whether the text was written. The
    // first bit is 0 and could not tell the two cases apart.
    EXPECT_EQ(b.fuses().test(first + 1), inside);
  }
  EXPECT_TRUE(saw("invalid UES JEDEC number"));
}

TEST_F(FuseMapBuildTest, PinAndCellTablesHoldTheirSymbolsAtTheirPins) {
  // Index 0 counts as no entry for pins and cells alike, so symbols 4 and 7 must stay out. Symbol
  // 8 names a valid pin entry but sits on pin 200, beyond the tables, and must neither be stored
  // nor disturb pin 3.
  group = make_group({{.index = 2, .pin_index = 1, .pin = 3},
                      {.index = 3, .pin_index = 2, .pin = 4},
                      {.index = 4, .pin_index = 0, .pin = 5},
                      {.index = 5, .cell_index = 1, .pin = 6},
                      {.index = 6, .cell_index = 2, .pin = 7},
                      {.index = 7, .cell_index = 0, .pin = 8},
                      {.index = 8, .pin_index = 1, .pin = 200}});
  auto& b = make({.pins = 10,
                  .pin_entries = {{.pin = 5}, {.pin = 3, .kind = 0}, {.pin = 4, .kind = 5}},
                  .cells = {{.main = 1}, {.main = 1}, {.main = 2}}});
  b.init();
  // The tables are indexed directly by pin number, so 10 pins need 11 slots, and -1 marks an empty
  // one.
  ASSERT_EQ(b.pin_table().size(), 11u);
  ASSERT_EQ(b.cell_table().size(), 11u);
  std::vector<int> pins(11, -1), cells(11, -1);
  pins[3] = 2;   // kind 0; kind 5 and entry 0 are not entered
  cells[6] = 5;  // byte 37 == 1; 2 and cell 0 are not entered
  EXPECT_EQ(b.pin_table(), pins);
  EXPECT_EQ(b.cell_table(), cells);
}

TEST_F(FuseMapBuildTest, SingleFusesAndBitFields) {
  auto& b = make({.fuses = 32});
  b.init();
  // The lowest bit goes to the lowest fuse: 1011 is stored as 1, 1, 0, 1 in fuses 0 to 3, and fuse
  // 4 stays untouched.
  b.fuse_write_bits(0, 0b1011, 4);
  EXPECT_EQ(fuses(0, 5), "11010");
  // Bit 0 to fuse 10, a gap of 3 fuses, then bits 1 and 2 of the low byte.
  b.fuse_write_bits_split(10, 0x0305, 3);
  // The high byte 3 skips fuses 11 to 13. The low byte 5 is binary 101, so fuse 10 gets 1, fuse 14
  // gets 0 and fuse 15 gets 1.
  EXPECT_EQ(fuses(10, 7), "1000010");
  b.fuse_set(20, 1);
  EXPECT_TRUE(b.fuse_get(20));
  EXPECT_EQ(messages.error_count(), 0);
  b.fuse_set(20, 2);  // not a fuse value: 0 stored
  EXPECT_FALSE(b.fuse_get(20));
  EXPECT_TRUE(saw("blowing fuse"));
  // Reading outside the map adds no error, which the total of four below depends on.
  EXPECT_FALSE(b.fuse_get(5000));  // outside: the default
  // A field that runs past the end: one report, the fuses inside written.
  b.fuse_write_bits(30, 0xF, 4);
  EXPECT_EQ(fuses(30, 2), "11");
  // Bit 0 lands on fuse 31, the last one. The gap of 2 moves bit 1 to fuse 34, which is outside
  // and gives the second range report.
  b.fuse_write_bits_split(31, 0x0203, 2);
  b.fuse_set(1u << 31, 1);
  // One error comes from the value 2 and three from the writes past the end.
  EXPECT_EQ(messages.error_count(), 4);
  EXPECT_EQ(count_lines("outside the fuse map"), 3);
  EXPECT_TRUE(saw("fuse 32 outside the fuse map"));
  EXPECT_TRUE(saw("fuse 2147483648 outside the fuse map"));
}

// Output cell fields, the pin fields and the "%" pin rule.
TEST_F(FuseMapBuildTest, CellAndPinConfigurationFields) {
  // Flag 0x80 marks the symbols used on a right-hand side; symbol 14 lacks it, so the field of its
  // pin is left alone. Symbols 12 and 13 share pin 4, and the extension code of the second governs
  // that pin's "%" rule.
  group = make_group({{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 8},
                      {.index = 3, .cell_index = 2, .sum_cell = 1, .pin = 9},
                      {.index = 10, .pin_index = 1, .pin = 2, .flags = 0x80},
                      {.index = 11, .pin_index = 2, .pin = 3, .flags = 0x80},
                      {.index = 12, .pin_index = 3, .pin = 4, .flags = 0x80},
                      {.index = 13, .pin_index = 3, .pin = 4, .flags = 0x00, .ext_code = 1},
                      {.index = 14, .pin_index = 4, .pin = 5, .flags = 0x00}});
  add_frame(group, 2, {{{10, true}}});
  // Output 3 has no rows at all, yet its cell's configuration field at fuse 44 is still expected.
  add_frame(group, 3, {});
  const DeviceDesc desc{
      .fuses = 128,
      .pin_entries = {{},
                      {.pin = 2, .cfg_value = 0b10, .cfg_bits = 2, .cfg_first = 60},
                      {.pin = 3, .type = '%', .flip = 255, .cfg_value = 0, .cfg_bits = 1, .cfg_first = 64},
                      {.pin = 4, .type = '%', .flip = 255, .cfg_value = 1, .cfg_bits = 1, .cfg_first = 66},
                      {.pin = 5, .cfg_value = 1, .cfg_bits = 1, .cfg_first = 68}},
      .cells = {{.cid = 0,
                 .pin = 8,
                 .cfg_value = 0b101,
                 .cfg2_value = 0b11,
                 .first = 40,
                 .cfg2_first = 50,
                 .width = 3,
                 .cfg2_bits = 2},
                {.cid = 0, .pin = 8, .type = 14, .first = 0, .width = 4, .max_terms = 2},
                {.cid = 0, .pin = 9, .cfg_value = 0x0201, .first = 44, .width = 2}}};
  auto& b = make(desc);
  b.build();
  EXPECT_EQ(fuses(40, 3), "101");
  EXPECT_EQ(fuses(50, 2), "11");
  EXPECT_EQ(fuses(44, 4), "1000");  // bit 0, a gap of 2, bit 1 of 0x01
  // The value binary 10 is written lowest bit first, hence 01.
  EXPECT_EQ(fuses(60, 2), "01");
  EXPECT_EQ(fuses(64, 1), "1");  // "%" with 255: 0 becomes 1
  EXPECT_EQ(fuses(66, 1), "1");  // a symbol with extension code 1 on the pin keeps it
  EXPECT_EQ(fuses(68, 1), "0");  // not used on a right-hand side
  EXPECT_EQ(messages.error_count(), 0);

  // Architecture kind 1 writes no pin fields.
  DeviceDesc kind1 = desc;
  kind1.arch = 1;
  auto& b1 = make(kind1);
  b1.build();
  // The string helper reads the builder made last: fuse 61 was 1 in the first map and is 0 here.
  EXPECT_EQ(fuses(60, 10), std::string(10, '0'));
  EXPECT_EQ(fuses(40, 3), "101");
}

// The selector field takes the value of the connection entry joining the pin's main
// cell to the source of the output's first literal with the selector code.
TEST_F(FuseMapBuildTest, SelectorFieldChoosesTheConnectionEntry) {
  struct Case {
    const char* what;
    std::uint8_t type;      // the mux cell's type
    std::uint8_t pin_kind;  // kind of the literal's pin entry
    bool true_literal;
    std::string expected;  // selector field, 3 fuses
  };
  // Expected strings show the entry's value lowest bit first: 6 is binary 110 and reads 011, while
  // 3 reads 110.
  const Case cases[] = {
      {"clock, true literal: 15", '*', 5, true, "101"},
      {"clock, complemented literal: 39", '*', 5, false, "011"},
      {"latch enable complemented: 30", ',', 5, false, "110"},
      {"input pin: 23", '0', 0, true, "001"},
      {"forced code 0", ';', 5, true, "000"},
      {"oe cell: own pin, code 2", 2, 5, true, "010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.lines.clear();
    group = make_group({{.index = 2, .cell_index = 1, .sum_cell = 3, .pin = 8},
                        {.index = 3, .cell_index = 2, .sum_cell = 4, .pin = 8},
                        {.index = 10, .pin_index = 1, .pin = 2}});
    add_frame(group, 2, {{{10, true}}});
    add_frame(group, 3, {{{10, c.true_literal}}});
    // All entries share net 1. The side 0 entry is the main cell on pin 8, and the side 1 entries
    // are the candidate sources, told apart by pin and selector code. Their values differ, so a
    // wrong choice shows in the field.
    const std::vector<XrefDesc> xrefs = {{.id = 0, .pin = 8, .kind = 0, .net = 1, .side = 0},
                                         {.id = 0, .pin = 2, .kind = 15, .net = 1, .side = 1, .value = 5},
                                         {.id = 0, .pin = 2, .kind = 39, .net = 1, .side = 1, .value = 6},
                                         {.id = 0, .pin = 2, .kind = 30, .net = 1, .side = 1, .value = 3},
                                         {.id = 0, .pin = 2, .kind = 23, .net = 1, .side = 1, .value = 4},
                                         {.id = 0, .pin = 2, .kind = 0, .net = 1, .side = 1, .value = 0},
                                         {.id = 0, .pin = 8, .kind = 2, .net = 1, .side = 1, .value = 2}};
    // With a default of 1 an unwritten selector field would read 111, which no case expects; even
    // the value 0 is therefore seen to be written.
    auto& b = make({.default_value = 1,
                    .fuses = 128,
                    .pin_entries = {{}, {.pin = 2, .kind = c.pin_kind}},
                    .cells = {{},
                              {.cid = 0, .pin = 8, .type = 0, .main = 1},
                              {.cid = 1, .pin = 8, .type = c.type, .select_first = 70, .select_bits = 3},
                              {.cid = 0, .pin = 8, .type = 14, .first = 0, .width = 4},
                              {.cid = 1, .pin = 8, .type = 14, .first = 8, .width = 4}},
                    .xrefs = xrefs});
    b.build();
    EXPECT_EQ(fuses(70, 3), c.expected);
    EXPECT_EQ(messages.error_count(), 0);
  }
}

TEST_F(FuseMapBuildTest, ClockFusesOfTheSelectorDevice) {
  // The two pins lie on either side of 71, and each must blow its own fuse and leave the other at
  // 0.
  for (std::uint16_t pin : {60, 80}) {
    SCOPED_TRACE(pin);
    group = make_group(
        {{.index = 3, .cell_index = 0, .sum_cell = 1, .pin = pin}, {.index = 10, .pin_index = 1, .pin = 13}});
    add_frame(group, 3, {{{10, true}}});
    FuseMapSettings settings;
    settings.family = device_family("f7024");
    // The map has to reach past fuse 13780, or the clock fuses would fall outside it.
    auto& b = make({.pins = 40,
                    .fuses = 13800,
                    .pin_entries = {{}, {.pin = 13, .kind = 5}},
                    .cells = {{.cid = 0, .pin = pin, .type = '*', .select_first = 70, .select_bits = 2},
                              {.cid = 0, .pin = pin, .type = 14, .first = 0, .width = 4}}},
                   settings);
    b.build();
    EXPECT_EQ(b.fuses().test(13776), pin < 71);
    EXPECT_EQ(b.fuses().test(13780), pin >= 71);
  }
}

// Adds a temporary directory for the statement file; write() returns the path that the settings
// need.
class FuseStatementTest : public FuseMapBuildTest {
 protected:
  std::string write(const std::vector<std::uint8_t>& bytes) { return dir.write("fuse.tmp", bytes); }
  dl::TempDir dir;
};

// Builds one five-byte statement: the fuse number in four bytes, lowest first, then the value.
// Fuse 4000 is 0x0FA0 and gives A0 0F 00 00.
std::vector<std::uint8_t> record5(std::uint32_t fuse, std::uint8_t value) {
  return {static_cast<std::uint8_t>(fuse), static_cast<std::uint8_t>(fuse >> 8),
          static_cast<std::uint8_t>(fuse >> 16), static_cast<std::uint8_t>(fuse >> 24), value};
}

TEST_F(FuseStatementTest, StatementsAreAppliedLastAndTheFileIsDeleted) {
  // Output 2 has a constant-false row at fuses 100..103: the statement for 100 wins.
  group = make_group({{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 8}});
  add_frame(group, 2, {{{0, true}}});
  std::vector<std::uint8_t> bytes;
  // The four records cover a valid 1, a valid 0, a fuse beyond the last one (127) and a value that
  // is not 0 or 1.
  for (const auto& r : {record5(100, 1), record5(5, 0), record5(4000, 1), record5(7, 2)})
    bytes.insert(bytes.end(), r.begin(), r.end());
  bytes.insert(bytes.end(), {1, 2, 3});  // a partial record is ignored
  FuseMapSettings settings;
  settings.fuse_file = write(bytes);
  auto& b =
      make({.default_value = 1,
            .fuses = 128,
            .cells = {{.cid = 0, .pin = 8}, {.cid = 0, .pin = 8, .type = 14, .first = 100, .width = 4}}},
           settings);
  b.build();
  EXPECT_TRUE(b.built());
  // The constant-false row clears fuses 100 to 103 and the statement then sets 100. In the
  // opposite order the row would erase it and this would read 0000.
  EXPECT_EQ(fuses(100, 4), "1000");
  EXPECT_FALSE(b.fuses().test(5));
  EXPECT_FALSE(b.fuses().test(7));
  EXPECT_TRUE(saw("WARNING: Fuse 100 is blown to 1"));
  EXPECT_TRUE(saw("WARNING: Fuse 5 is blown to 0"));
  // The warning quotes the value as given, although a 2 is reported as an error and stored as 0.
  EXPECT_TRUE(saw("WARNING: Fuse 7 is blown to 2"));
  EXPECT_FALSE(saw("WARNING: Fuse 4000"));
  EXPECT_TRUE(saw("[0026dc] FUSE number outside the fuse map:  4000 (the map holds fuses 0 to 127)"));
  EXPECT_TRUE(saw("blowing fuse"));
  // Fuse 4000 and the value 2 count as errors; the warnings do not.
  EXPECT_EQ(messages.error_count(), 2);
  EXPECT_FALSE(std::filesystem::exists(settings.fuse_file));
}

TEST_F(FuseStatementTest, NoFileNoStatements) {
  FuseMapSettings settings;
  // The path is set but the file is never created, and a missing file must pass without error or
  // message.
  settings.fuse_file = dir.path("fuse.tmp");
  auto& b = make({.fuses = 16}, settings);
  b.build();
  EXPECT_TRUE(b.built());
  EXPECT_EQ(messages.error_count(), 0);
  EXPECT_TRUE(box.lines.empty());
}

TEST_F(FuseMapBuildTest, NoMapForArchitectureKinds8And9) {
  for (std::uint8_t kind : {8, 9}) {
    group = make_group({{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 8}});
    add_frame(group, 2, {{{10, true}}});
    auto& b = make({.arch = kind, .fuses = 64, .cells = {{}, {.type = 14, .width = 4}}});
    b.build();
    EXPECT_FALSE(b.built());
    // The record asks for 64 fuses, so a count of 0 shows that the map was not even allocated.
    EXPECT_EQ(b.fuses().count(), 0u);
  }
}

}  // namespace fuse_map_build_test
}  // namespace drom::output::fuse_test
