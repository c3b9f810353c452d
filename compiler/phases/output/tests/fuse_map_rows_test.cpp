// The product terms in the fuse map: AND rows and their literals, constant terms, shared
// rows, OR connections by architecture kind, XOR blocks, unused rows, the PROM map, the
// shared expanders, the fatal limits and damaged records. The sums of products are
// checked by evaluating the map's rows over every input value against the frames.
#include <gtest/gtest.h>

#include <functional>

#include "compiler/phases/output/fuse_map_build.hpp"
#include "compiler/phases/output/tests/fuse_map_test_support.hpp"

namespace drom::output::fuse_test {
namespace fuse_map_rows_test {

using common::kPlaneB;
using common::kPlaneC;

// Inputs 10..16 on pins 2..8 (pin entries 1..7), columns 2k and 2k + 1.
std::vector<PinDesc> input_pins(int count = 7) {
  std::vector<PinDesc> pins{{}};
  for (int k = 0; k < count; ++k)
    pins.push_back({.pin = static_cast<std::uint16_t>(2 + k),
                    .true_col = static_cast<std::uint8_t>(2 * k),
                    .comp_col = static_cast<std::uint8_t>(2 * k + 1)});
  return pins;
}
std::vector<SymbolDesc> input_symbols(int count = 7, std::uint8_t flags = 0) {
  std::vector<SymbolDesc> out;
  for (int k = 0; k < count; ++k)
    out.push_back({.index = 10 + k,
                   .pin_index = static_cast<std::int16_t>(1 + k),
                   .pin = static_cast<std::uint16_t>(2 + k),
                   .flags = flags});
  return out;
}
std::vector<SymbolDesc> with(std::vector<SymbolDesc> a, const std::vector<SymbolDesc>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Whether one row of literals is true for the input values (bit k: input 10 + k).
bool row_true(const Row& row, unsigned inputs) {
  for (const Literal& l : row) {
    if (l.first == 0) return !l.second;
    if (l.first == 1) return l.second;
    if ((((inputs >> (l.first - 10)) & 1u) != 0) != l.second) return false;
  }
  return true;
}
bool sum_true(const std::vector<Row>& rows, unsigned inputs) {
  for (const Row& r : rows)
    if (row_true(r, inputs)) return true;
  return false;
}

TEST_F(FuseMapBuildTest, ConstantTermsFillTheirRow) {
  struct Case {
    const char* what;
    Literal literal;
    std::uint8_t default_value;
    const char* expected;
  };
  const Case cases[] = {{"false literal: all 0", {0, true}, 1, "00000000"},
                        {"true literal complemented: all 0", {1, false}, 1, "00000000"},
                        {"true literal: all 1", {1, true}, 0, "11111111"},
                        {"false literal complemented: all 1", {0, false}, 0, "11111111"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    group = make_group({{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 9}});
    add_frame(group, 2, {{c.literal}});
    auto& b =
        make({.default_value = c.default_value,
              .fuses = 32,
              .cells = {{.cid = 0, .pin = 9}, {.cid = 0, .pin = 9, .type = 14, .first = 8, .width = 8}}});
    b.build();
    EXPECT_EQ(fuses(8, 8), c.expected);
    EXPECT_EQ(fuses(0, 8), std::string(8, c.default_value ? '1' : '0'));
    EXPECT_EQ(messages.error_count(), 0);
  }
}

TEST_F(FuseMapBuildTest, TwoOutputsSharingARow) {
  struct Case {
    const char* what;
    int second_literal;
    std::uint8_t arch;
    bool na8;
    bool conflict;
  };
  const Case cases[] = {{"identical content", 10, 0, false, false},
                        {"different content", 11, 0, false, true},
                        {"different content, kind 3", 11, 3, false, false},
                        {"different content, na[8] is 1", 11, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.lines.clear();
    const int before = messages.error_count();
    group = make_group(
        with(input_symbols(2), {{.index = 2, .name = "first", .cell_index = 0, .sum_cell = 2, .pin = 9},
                                {.index = 3, .name = "second", .cell_index = 1, .sum_cell = 3, .pin = 10}}));
    add_frame(group, 2, {{{10, true}}});
    add_frame(group, 3, {{{c.second_literal, true}}});
    FuseMapSettings settings;
    settings.na8_is_one = c.na8;
    auto& b = make({.arch = c.arch,
                    .fuses = 32,
                    .pin_entries = input_pins(2),
                    .cells = {{.cid = 0, .pin = 9},
                              {.cid = 1, .pin = 10},
                              {.cid = 0, .pin = 9, .type = 14, .first = 4, .width = 4},
                              {.cid = 1, .pin = 10, .type = 14, .first = 4, .width = 4}}},
                   settings);
    b.build();
    EXPECT_EQ(messages.error_count() - before, c.conflict ? 1 : 0);
    EXPECT_EQ(saw("[0013dc]"), c.conflict);
    EXPECT_EQ(saw("conflicting usage of pinnode:  second"), c.conflict);
    EXPECT_EQ(fuses(4, 4), c.second_literal == 10 ? "0111" : "1101");  // written anyway
    EXPECT_EQ(b.rows_list(), (std::vector<std::uint64_t>{4, 4}));
  }
}

// One literal on input 10 (columns 0 and 1 of a 4-fuse row) under every inversion rule.
TEST_F(FuseMapBuildTest, LiteralColumnsFollowPolarityAndFlip) {
  struct Case {
    const char* what;
    bool true_literal;
    std::uint8_t dpol;
    std::uint8_t pin_type;
    std::uint8_t flip;       // the input's own output cell
    std::uint8_t cell_type;  // of that cell
    std::uint8_t companion_flip;
    std::uint8_t literal_plain;  // info byte 48
    bool has_cell;
    const char* row;
    bool plane_c;
  };
  const Case cases[] = {
      {"true literal", true, 0, 0, 0, 0, 0, 0, false, "0111", true},
      {"complemented literal", false, 0, 0, 0, 0, 0, 0, false, "1011", false},
      {"active low input", true, 0x10, 0, 0, 0, 0, 0, false, "1011", false},
      {"flip of the output cell", true, 0, 0, 1, 0, 0, 0, true, "1011", false},
      {"io pin: the flip toggles twice", true, 0, '%', 1, 0, 0, 0, true, "0111", true},
      {"internal with byte 48 = 1: never inverted", true, 0x10, '&', 1, 0, 0, 1, true, "0111", true},
      {"internal with byte 48 = 0", true, 0x10, '&', 0, 0, 0, 0, true, "1011", false},
      {"t feedback: the companion's flip", true, 0, '$', 0, 0, 1, 0, true, "1011", false},
      {"t feedback: companion not flipped", true, 0, '$', 0, 0, 0, 0, true, "0111", true},
      {"type 13 cell: true column only", false, 0, 0, 0, 13, 0, 0, true, "0111", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    group = make_group({{.index = 2, .cell_index = 1, .sum_cell = 2, .pin = 9},
                        {.index = 10,
                         .pin_index = 1,
                         .cell_index = static_cast<std::int16_t>(c.has_cell ? 3 : -1),
                         .pin = 2,
                         .flags = c.dpol}});
    add_frame(group, 2, {{{10, c.true_literal}}});
    auto& b = make({.default_value = 0,
                    .fuses = 32,
                    .literal_plain = c.literal_plain,
                    .pin_entries = {{}, {.pin = 2, .type = c.pin_type, .true_col = 0, .comp_col = 1}},
                    .cells = {{},
                              {.cid = 0, .pin = 9},
                              {.cid = 0, .pin = 9, .type = 14, .first = 4, .width = 4},
                              {.cid = 5, .pin = 2, .type = c.cell_type, .pol = 1, .flip = c.flip},
                              {.cid = 5, .pin = 2, .type = 27, .pol = 6, .flip = c.companion_flip}}});
    b.build();
    EXPECT_EQ(fuses(4, 4), c.row);
    EXPECT_EQ(group.frames[0].frame.test(0, kPlaneC, 10), c.plane_c);
    EXPECT_EQ(messages.error_count(), 0);
  }
}

// Term cells of kind 3: written only on "f502" devices, through the last pin entry of the
// literal's pin; elsewhere counted without being written.
TEST_F(FuseMapBuildTest, Kind3TermCellsAndSharedPinMode) {
  for (const char* name : {"f502a", "g502a"}) {
    SCOPED_TRACE(name);
    const int before = messages.error_count();
    group = make_group(with(input_symbols(1), {{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 9}}));
    add_frame(group, 2, {{{10, true}}, {{10, false}}});
    FuseMapSettings settings;
    settings.device_name = name;
    auto& b = make({.fuses = 32,
                    .pin_entries = {{},
                                    {.pin = 2, .true_col = 0, .comp_col = 1},
                                    {.pin = 2, .true_col = 2, .comp_col = 3}},
                    .cells = {{.cid = 0, .pin = 9},
                              {.cid = 0, .pin = 9, .type = 14, .first = 8, .width = 4, .kind = 3}}},
                   settings);
    b.build();
    const bool shared = name[0] == 'f';
    EXPECT_EQ(fuses(8, 8), shared ? "11011110" : "00000000");
    EXPECT_EQ(messages.error_count() - before, 0);
  }
}

// Family B: the outputs of buried "@"/0 main cells are placed first, those of such cells on
// package pins not at all; every placed output gets its select row.
TEST_F(FuseMapBuildTest, SelectRowDeviceOrder) {
  group = make_group(with(input_symbols(1), {{.index = 2, .cell_index = 0, .sum_cell = 3, .pin = 30},
                                             {.index = 3, .cell_index = 1, .sum_cell = 4, .pin = 9},
                                             {.index = 4, .cell_index = 2, .sum_cell = 5, .pin = 8}}));
  for (int out : {2, 3, 4}) add_frame(group, out, {{{10, true}}});
  FuseMapSettings settings;
  settings.family = device_family("xl78c800");
  auto& b =
      make({.pins = 20,
            .fuses = 64,
            .pin_entries = input_pins(1),
            .cells = {{.cid = 0, .pin = 30, .type = '@', .cfg_value = 1, .first = 60, .width = 1, .main = 1},
                      {.cid = 1, .pin = 9, .type = 0, .cfg_value = 1, .first = 61, .width = 1, .main = 1},
                      {.cid = 2, .pin = 8, .type = 1, .cfg_value = 1, .first = 62, .width = 1, .main = 1},
                      {.cid = 0, .type = 14, .first = 0, .width = 4},
                      {.cid = 1, .type = 14, .first = 8, .width = 4},
                      {.cid = 2, .type = 14, .first = 16, .width = 4}}},
           settings);
  b.build();
  // A placed output selects its single literal (a true) in its select row: column 0 intact.
  EXPECT_EQ(fuses(0, 4), "0111");   // buried "@" cell: placed
  EXPECT_EQ(fuses(8, 4), "0000");   // type 0 main cell on a package pin: not placed
  EXPECT_EQ(fuses(16, 4), "0111");  // any other cell: the main pass
  EXPECT_EQ(fuses(60, 3), "101");
  EXPECT_EQ(messages.error_count(), 0);
}

// Outputs 2 and 3 share one term cell (W 4, X 2); the OR fuses of each row by kind.
TEST_F(FuseMapBuildTest, OrConnectionsByArchitectureKind) {
  struct Case {
    std::uint8_t arch;
    std::uint32_t offset2, offset3;
    const char* rows;      // fuses 0..11
    const char* cursor;    // fuses 20..23
    const char* absolute;  // fuses 30..31
  };
  const Case cases[] = {
      {0, 0, 0, "011111110111", "1111", "11"},  // fixed OR: rows of 4, nothing else
      {1, 0, 1, "011111110111", "0110", "11"},  // OR array at the cursor 20, 2 per row
      {2, 0, 1, "011111110111", "0110", "11"},
      {3, 4, 5, "011101110110", "1111", "11"},  // OR fuses after the AND fuses of the row
      {7, 4, 5, "011101110110", "1111", "11"},
      {5, 30, 31, "111111110111", "1111", "00"},  // fuses 0..1 and absolute connections
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.arch});
    group = make_group(with(input_symbols(2), {{.index = 2, .cell_index = 0, .sum_cell = 2, .pin = 9},
                                               {.index = 3, .cell_index = 1, .sum_cell = 2, .pin = 10}}));
    add_frame(group, 2, {{{10, true}}});
    add_frame(group, 3, {{{11, true}}});
    auto& b = make(
        {.arch = c.arch,
         .default_value = 1,
         .fuses = 40,
         .pin_entries = input_pins(2),
         .cells = {{.cid = 0, .pin = 9, .or_offset = c.offset2},
                   {.cid = 0, .pin = 10, .or_offset = c.offset3},
                   {.cid = 0, .pin = 9, .type = 14, .first = 0, .or_offset = 20, .width = 4, .extra = 2}}});
    b.build();
    const std::string rows = c.arch <= 2 ? fuses(0, 4) + "11" + fuses(4, 4) + "11" : fuses(0, 12);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(fuses(20, 4), c.cursor);
    EXPECT_EQ(fuses(30, 2), c.absolute);
    EXPECT_EQ(messages.error_count(), 0);
  }
}

// Two outputs of one programmable OR array (kind 2) with a common product term: the
// merging leaves one row for it, connected to both outputs, and each output's sum read
// back from the AND rows and the OR connections is its equation over every input value.
TEST_F(FuseMapBuildTest, MergedTermFeedsBothOutputs) {
  const std::vector<std::vector<Row>> sums = {
      {{{10, true}, {11, false}}, {{10, true}, {11, true}}},   // o2 = a!b + ab
      {{{10, true}, {11, true}}, {{10, false}, {11, false}}},  // o3 = ab + !a!b
  };
  group = make_group(with(input_symbols(2), {{.index = 2, .cell_index = 0, .sum_cell = 2, .pin = 9},
                                             {.index = 3, .cell_index = 1, .sum_cell = 2, .pin = 10}}));
  add_frame(group, 2, sums[0]);
  add_frame(group, 3, sums[1]);
  auto& b = make(
      {.arch = 2,
       .default_value = 1,
       .fuses = 40,
       .pin_entries = input_pins(2),
       .cells = {{.cid = 0, .pin = 9, .or_offset = 0},
                 {.cid = 0, .pin = 10, .or_offset = 1},
                 {.cid = 0, .pin = 9, .type = 14, .first = 0, .or_offset = 20, .width = 4, .extra = 2}}});
  merge_terms(index, group, *device);
  EXPECT_EQ(index.terms_merged, 1);
  b.build();
  ASSERT_EQ(messages.error_count(), 0);
  EXPECT_EQ(b.rows_list().size(), 3u);
  for (int out = 0; out < 2; ++out) {
    for (unsigned inputs = 0; inputs < 4; ++inputs) {
      bool value = false;
      for (std::uint64_t n = 0; n < b.rows_list().size(); ++n) {
        if (b.fuses().test(20 + 2 * n + static_cast<std::uint64_t>(out))) continue;  // not connected
        bool product = true;
        for (unsigned k = 0; k < 2; ++k) {
          const bool level = ((inputs >> k) & 1u) != 0;
          if (!b.fuses().test(4 * n + 2 * k) && !level) product = false;
          if (!b.fuses().test(4 * n + 2 * k + 1) && level) product = false;
        }
        value = value || product;
      }
      EXPECT_EQ(value, sum_true(sums[static_cast<std::size_t>(out)], inputs))
          << "output " << out << " inputs " << inputs;
    }
  }
}

TEST_F(FuseMapBuildTest, SharedOutputWithoutTermCellIsReported) {
  group = make_group(with(input_symbols(1), {{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 9},
                                             {.index = 4, .name = "loose", .cell_index = 0, .pin = 11}}));
  add_frame(group, 2, {{{10, true}}});
  group.frames[0].frame.set(0, common::kPlaneA, 4);
  auto& b = make({.arch = 3,
                  .fuses = 40,
                  .pin_entries = input_pins(1),
                  .cells = {{.cid = 0, .pin = 9, .or_offset = 4},
                            {.cid = 0, .pin = 9, .type = 14, .width = 4, .extra = 2}}});
  b.build();
  EXPECT_EQ(messages.error_count(), 1);
  EXPECT_TRUE(saw("[1009dc]"));
  EXPECT_TRUE(saw("loose"));
}

TEST_F(FuseMapBuildTest, OptionDBlowsTheUnusedRowsOfKind3) {
  for (const bool option : {false, true}) {
    for (const std::uint8_t arch : {0, 3}) {
      SCOPED_TRACE(std::to_string(option) + " kind " + std::to_string(arch));
      group = make_group(with(input_symbols(1), {{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 9}}));
      add_frame(group, 2, {{{10, true}}});
      FuseMapSettings settings;
      settings.blow_unused_rows = option;
      auto& b = make({.arch = arch,
                      .fuses = 40,
                      .pin_entries = input_pins(1),
                      .cells = {{.cid = 0, .pin = 9, .or_offset = 4},
                                {.cid = 0, .pin = 9, .type = 14, .width = 4, .extra = 2, .max_terms = 3}}},
                     settings);
      b.build();
      const bool blown = option && arch == 3;
      EXPECT_EQ(fuses(6, 12), std::string(12, blown ? '1' : '0'));
      EXPECT_EQ(fuses(18, 6), "000000");
    }
  }
}

// Rows after the split row go to the second block; a first operand longer than the
// first block starts there.
TEST_F(FuseMapBuildTest, XorOperandsUseTheTwoBlocks) {
  struct Case {
    int rows;
    int split;
    std::uint8_t first_block;
    std::vector<std::uint64_t> expected;
  };
  const Case cases[] = {{3, 0, 3, {100, 112, 116}}, {3, 1, 3, {100, 104, 112}}, {3, 2, 1, {104, 108, 112}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.split);
    group = make_group(with(input_symbols(1), {{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 9}}));
    std::vector<Row> rows;
    for (int r = 0; r < c.rows; ++r) rows.push_back({{10, r % 2 == 0}});
    add_frame(group, 2, rows, c.split);
    auto& b = make({.fuses = 200,
                    .pin_entries = input_pins(1),
                    .cells = {{.cid = 0, .pin = 9},
                              {.cid = 0,
                               .pin = 9,
                               .type = 14,
                               .first = 100,
                               .width = 4,
                               .max_terms = 6,
                               .first_block = c.first_block}}});
    b.build();
    EXPECT_EQ(b.rows_list(), c.expected);
  }
}

// An XOR whose left operand only fits the second block: the block check swaps the
// operands, so the right operand takes the first block and the left one the second.
TEST_F(FuseMapBuildTest, SwappedXorOperandsFillBothBlocks) {
  group = make_group(with(input_symbols(3), {{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 9}}));
  add_frame(group, 2, {{{10, true}}, {{11, true}}, {{12, true}}, {{10, false}, {11, false}}}, 2);
  auto& b = make(
      {.fuses = 200,
       .pin_entries = input_pins(3),
       .cells = {
           {.cid = 0, .pin = 9},
           {.cid = 0, .pin = 9, .type = 14, .first = 100, .width = 8, .max_terms = 4, .first_block = 1}}});
  check_xor_blocks(index, group, *device, messages, 0, 1, false);
  EXPECT_EQ(messages.error_count(), 0);
  b.build();
  EXPECT_EQ(messages.error_count(), 0);
  EXPECT_EQ(b.rows_list(), (std::vector<std::uint64_t>{100, 108, 116, 124}));
  EXPECT_EQ(fuses(100, 8), "10101111");  // !a & !b: the first block holds the right operand
  EXPECT_EQ(fuses(108, 8), "01111111");  // a, then b and c in the second block
  EXPECT_EQ(fuses(116, 8), "11011111");
  EXPECT_EQ(fuses(124, 8), "11110111");
}

TEST_F(FuseMapBuildTest, FatalLimits) {
  struct Case {
    const char* what;
    std::uint8_t width;
    std::uint16_t product_terms;
    int term_count_change;
    const char* code;
  };
  const Case cases[] = {{"terms placed differ from the term count", 4, 8, 1, "[1006dc]"},
                        {"row stride above 200", 201, 8, 0, "[1025dc]"},
                        {"rows list full", 4, 1, 0, "[1026dc]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.lines.clear();
    group = make_group(with(input_symbols(1), {{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 9}}));
    add_frame(group, 2, {{{10, true}}, {{10, false}}});
    auto& b = make({.fuses = 4000,
                    .product_terms = c.product_terms,
                    .pin_entries = input_pins(1),
                    .cells = {{.cid = 0, .pin = 9}, {.cid = 0, .pin = 9, .type = 14, .width = c.width}}});
    index.entries[0].term_count += c.term_count_change;
    EXPECT_THROW(b.build(), common::FatalError);
    EXPECT_TRUE(saw(c.code));
    EXPECT_FALSE(b.built());
  }
}

// Fuses and indices from a damaged record or design: reported, skipped, never outside.
TEST_F(FuseMapBuildTest, DamagedRecordIsReportedAndSkipped) {
  group = make_group(
      with(input_symbols(1), {{.index = 2, .cell_index = 0, .sum_cell = 2, .pin = 9},
                              {.index = 3, .name = "nocell", .cell_index = 99, .sum_cell = 2, .pin = 10},
                              {.index = 4, .name = "nopin", .pin_index = 77, .pin = 11}}));
  add_frame(group, 2, {{{10, true}, {4, true}}, {{10, false}}});
  add_frame(group, 3, {{{10, true}}});
  auto& b =
      make({.fuses = 102,
            .pin_entries = {{}, {.pin = 2, .true_col = 0, .comp_col = 9}},
            .cells = {{.cid = 0, .pin = 9, .cfg_value = 3, .first = 0xFFFFFFF0u, .or_offset = 0, .width = 2},
                      {},
                      {.cid = 0, .pin = 9, .type = 14, .first = 100, .width = 4}}});
  b.build();
  EXPECT_TRUE(b.built());
  EXPECT_EQ(fuses(100, 2), "01");
  EXPECT_TRUE(saw("fuse 102 outside the fuse map"));         // the first row, once
  EXPECT_TRUE(saw("fuse 4294967280 outside the fuse map"));  // the configuration field, once
  EXPECT_TRUE(saw("input column outside the row"));          // column 9 of a 4-fuse row
  EXPECT_TRUE(saw("[1007dc]"));
  EXPECT_TRUE(saw("nocell"));
  EXPECT_TRUE(saw("[1008dc]"));
  EXPECT_TRUE(saw("nopin"));
  EXPECT_EQ(count_lines("outside the fuse map"), 2);
  EXPECT_EQ(messages.error_count(), 5);
}

// A PAL-like device: outputs on pins 18 and 19 with 4 rows of 8 columns each, inputs 10..13
// (input 13 active low). The map's rows, evaluated over every input value, give each
// output's sum of products.
TEST_F(FuseMapBuildTest, EndToEndSumsOfProducts) {
  const std::vector<std::vector<Row>> sums = {
      {{{10, true}, {11, false}}, {{12, true}, {13, true}}, {{10, false}, {11, true}, {13, false}}},
      {{{11, true}}, {{1, true}}},  // a constant-true term
  };
  auto symbols = input_symbols(4);
  symbols[3].flags = 0x10;
  group = make_group(with(symbols, {{.index = 2, .cell_index = 0, .sum_cell = 2, .pin = 18},
                                    {.index = 3, .cell_index = 1, .sum_cell = 3, .pin = 19}}));
  add_frame(group, 2, sums[0]);
  add_frame(group, 3, sums[1]);
  auto& b = make({.fuses = 64,
                  .pin_entries = input_pins(4),
                  .cells = {{.cid = 0, .pin = 18},
                            {.cid = 1, .pin = 19},
                            {.cid = 0, .pin = 18, .type = 14, .first = 0, .width = 8, .max_terms = 4},
                            {.cid = 1, .pin = 19, .type = 14, .first = 32, .width = 8, .max_terms = 4}}});
  b.build();
  ASSERT_EQ(messages.error_count(), 0);
  for (int out = 0; out < 2; ++out) {
    for (unsigned logical = 0; logical < 16; ++logical) {
      const unsigned pins = logical ^ 0x8;  // the active-low input is low when true
      bool map_value = false;
      for (int n = 0; n < 4; ++n) {
        const std::uint64_t row = 32 * out + 8 * n;
        bool product = true;
        for (unsigned k = 0; k < 4; ++k) {
          const bool level = ((pins >> k) & 1u) != 0;
          if (!b.fuses().test(row + 2 * k) && !level) product = false;     // true column connected
          if (!b.fuses().test(row + 2 * k + 1) && level) product = false;  // complement connected
        }
        map_value = map_value || product;
      }
      EXPECT_EQ(map_value, sum_true(sums[out], logical)) << "output " << out << " inputs " << logical;
    }
  }
}

// A PROM device: each output's column P of the 128 x 21 fuses holds its value at every
// address (address bit k is input 10 + k).
TEST_F(FuseMapBuildTest, PromMapMatchesEveryAddress) {
  const std::vector<Row> first = {
      {{10, true}, {12, false}}, {{11, true}, {13, true}, {16, false}}, {{14, false}}};
  const std::vector<Row> second = {
      {{15, true}}, {{17, true}}, {{10, false}, {11, false}}};  // 17 ends its row
  group = make_group(with(input_symbols(8), {{.index = 2, .cell_index = 0, .sum_cell = 2, .pin = 30},
                                             {.index = 3, .cell_index = 1, .sum_cell = 3, .pin = 31}}));
  add_frame(group, 2, first);
  add_frame(group, 3, second);
  auto pins = input_pins(7);
  pins.push_back({.pin = 9, .true_col = 20, .comp_col = 21});
  FuseMapSettings settings;
  settings.prom_map = true;
  auto& b = make({.arch = 0,
                  .fuses = 128 * 21,
                  .pin_entries = pins,
                  .cells = {{.cid = 0, .pin = 30},
                            {.cid = 1, .pin = 31},
                            {.cid = 0, .pin = 30, .type = 14, .or_offset = 3, .width = 14, .kind = 255},
                            {.cid = 1, .pin = 31, .type = 14, .or_offset = 5, .width = 14, .kind = 255}}},
                 settings);
  b.build();
  ASSERT_EQ(messages.error_count(), 0);
  const std::vector<Row> second_kept = {second[0], second[2]};
  for (unsigned a = 0; a < 128; ++a) {
    for (unsigned column = 0; column < 21; ++column) {
      bool expected = false;
      if (column == 3) expected = sum_true(first, a);
      if (column == 5) expected = sum_true(second_kept, a);
      ASSERT_EQ(b.fuses().test(a * 21 + column), expected) << "address " << a << " column " << column;
    }
  }
  EXPECT_TRUE(b.rows_list().empty());
  EXPECT_EQ(b.prom_map().size(), 1792u);
}

// Shared expanders: an output of 5 terms on a "max5" device puts its first three rows in
// its own cell and the others into expander rows taken from the pool.
TEST_F(FuseMapBuildTest, ExpanderRowsHoldTheLongSums) {
  struct Case {
    const char* what;
    std::uint8_t pin_count;
    unsigned expanders;
    bool give_back;
    int pool_after;
    bool own_row_blown;
  };
  const Case cases[] = {{"pin 3 lends its rows", 44, 8, false, 12, false},
                        {"a buried lender gives up its own row", 2, 8, false, 12, true},
                        {"the feedback returns the withdrawn rows", 44, 8, true, 14, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpanderPool pool;
    pool.start_group(c.expanders);
    pool.ask(3, 5, messages);
    group = make_group(with(input_symbols(2), {{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 8},
                                               {.index = 12, .pin_index = 3, .pin = 3}}));
    std::vector<Row> rows(5, Row{{10, true}});
    rows[1] = {{11, true}};
    if (c.give_back) rows[4] = {{10, false}, {12, true}};
    add_frame(group, 2, rows);
    FuseMapSettings settings;
    settings.family = device_family("max5032");
    settings.device_name = "max5032";
    auto pins = input_pins(2);
    pins[1].type = '%';
    pins[1].pin = 3;
    pins.push_back({.pin = 3, .kind = 7, .true_col = 4, .comp_col = 5});
    auto& b =
        make({.pins = c.pin_count,
              .fuses = 46080,
              .product_terms = 16,
              .pin_entries = pins,
              .cells = {{.cid = 0, .pin = 8}, {.cid = 0, .pin = 8, .type = 14, .first = 50, .width = 10}}},
             settings, &pool);
    b.build();
    EXPECT_EQ(b.rows_list(), (std::vector<std::uint64_t>{50, 60, 70, 2448, 2592}));
    EXPECT_EQ(fuses(2448, 10), "0111111111");
    EXPECT_EQ(pool.pool(), c.pool_after);
    EXPECT_EQ(fuses(2736, 10), std::string(10, c.own_row_blown ? '1' : '0'));
    EXPECT_EQ(messages.error_count(), 0);
  }
}

TEST_F(FuseMapBuildTest, ExhaustedExpanderPoolIsFatal) {
  ExpanderPool pool;
  pool.start_group(1);
  pool.ask(3, 5, messages);
  group = make_group(with(input_symbols(1), {{.index = 2, .cell_index = 0, .sum_cell = 1, .pin = 8}}));
  add_frame(group, 2, std::vector<Row>(5, Row{{10, true}}));
  FuseMapSettings settings;
  settings.family = device_family("max5032");
  auto& b =
      make({.pins = 44,
            .fuses = 46080,
            .pin_entries = input_pins(1),
            .cells = {{.cid = 0, .pin = 8}, {.cid = 0, .pin = 8, .type = 14, .first = 50, .width = 10}}},
           settings, &pool);
  EXPECT_THROW(b.build(), common::FatalError);
  EXPECT_TRUE(saw("[0016dc]"));
  EXPECT_TRUE(saw("exceeded number of expander product terms"));
}

}  // namespace fuse_map_rows_test
}  // namespace drom::output::fuse_test
