// The product-term placement of the "xl78c800" (select rows, shared rows of buried
// cells, the single-row form) and of the "v5000" (own and shared rows from the
// macrocell table, the cell step, the configuration fuses), fuse by fuse.
#include <gtest/gtest.h>

#include "compiler/phases/output/family_tables.hpp"
#include "compiler/phases/output/output_writers.hpp"
#include "compiler/phases/output/tests/family_test_support.hpp"

namespace drom::output::fuse_test {
namespace family_placement_test {

// ---- family B: "xl78c800" -----------------------------------------------------------------------

// Inputs a (pin 1, columns 0/1), b (pin 2, 2/3), c (pin 40, 4/5); buried cells at pins 20
// and 21 (true columns 10 and 12) lend the rows at 200 and 216. Select rows of 16 fuses.
struct XlOutput {
  std::uint16_t pin;
  std::uint32_t first;  // the output's select row
  std::vector<Row> rows;
  std::uint8_t type = 5;
  std::uint8_t pol = 0;
};

const std::vector<XlOutput>& xl_outputs() {
  static const std::vector<XlOutput> outs{
      {3, 0, {{{2, true}, {3, true}}}},    // a & b: the first free shared row (pin 20)
      {4, 16, {{{2, true}, {3, true}}}},   // the same term: the same row
      {5, 32, {{{2, true}, {3, false}}}},  // another term: the next free row (pin 21)
      {6, 48, {{{2, false}}}},             // one literal: its complement column directly
      {7, 64, {{{2, true}, {4, true}}}, 5, 6},
      {8, 80, {{{2, false}, {3, true}}}},  // a third term: no row left
      {22, 120, {{{2, true}}}, 0},         // a buried output: placed first
  };
  return outs;
}

TEST_F(FamilyRuleTest, SelectRowsAndSharedRowsOfBuriedCells) {
  DeviceDesc d{.pins = 10, .fuses = 256, .product_terms = 64};
  d.pin_entries = {{},
                   {.pin = 1, .true_col = 0, .comp_col = 1},
                   {.pin = 2, .true_col = 2, .comp_col = 3},
                   {.pin = 40, .true_col = 4, .comp_col = 5},
                   {.pin = 20, .true_col = 10, .comp_col = 11},
                   {.pin = 21, .true_col = 12, .comp_col = 13}};
  std::vector<SymbolDesc> symbols{{.index = 2, .name = "a", .pin_index = 1, .pin = 1},
                                  {.index = 3, .name = "b", .pin_index = 2, .pin = 2},
                                  {.index = 4, .name = "c", .pin_index = 3, .pin = 40}};
  const auto& outs = xl_outputs();
  for (std::size_t k = 0; k < outs.size(); ++k) {
    const auto cid = static_cast<std::uint16_t>(k);
    const XlOutput& o = outs[k];
    CellDesc out{.cid = cid, .pin = o.pin, .type = o.type, .pol = o.pol, .main = 1};
    if (o.pol == 6)
      out = {.cid = cid,
             .pin = o.pin,
             .type = o.type,
             .pol = 6,
             .cfg_value = 3,
             .first = 104,
             .width = 2,
             .main = 1};
    d.cells.push_back(out);
    d.cells.push_back({.cid = cid, .pin = o.pin, .type = 14, .first = o.first, .width = 16});
    symbols.push_back({.index = static_cast<int>(5 + k),
                       .name = "o" + std::to_string(o.pin),
                       .cell_index = static_cast<std::int16_t>(2 * k),
                       .sum_cell = static_cast<std::int16_t>(2 * k + 1),
                       .pin = o.pin});
  }
  d.cells.push_back(
      {.cid = 4, .pin = 7, .type = 5, .pol = 7, .cfg_value = 2, .first = 100, .width = 2});  // twin (14)
  d.cells.push_back({.cid = 20, .pin = 20, .type = 0, .main = 1});  // 15: lends its rows
  d.cells.push_back({.cid = 20, .pin = 20, .type = 14, .first = 200, .width = 16});
  d.cells.push_back({.cid = 21, .pin = 21, .type = 0, .main = 1});  // 17: lends its rows
  d.cells.push_back({.cid = 21, .pin = 21, .type = 14, .first = 216, .width = 16});
  ctx->design = make_group(symbols);
  for (std::size_t k = 0; k < outs.size(); ++k) add_frame(ctx->design, static_cast<int>(5 + k), outs[k].rows);
  load(d, "xl78c800", {{15, 35}, {17, 35}});
  build();

  // Shared rows: a true literal keeps its complement column, a false one its true column.
  EXPECT_EQ(fuses(200, 16), row_of(16, {{1, '0'}, {3, '0'}}));
  EXPECT_EQ(fuses(216, 16), row_of(16, {{1, '0'}, {2, '0'}}));
  // Select rows: the shared row's feedback column, or the literal's own column.
  EXPECT_EQ(fuses(0, 16), row_of(16, {{10, '0'}}));
  EXPECT_EQ(fuses(16, 16), row_of(16, {{10, '0'}}));
  EXPECT_EQ(fuses(32, 16), row_of(16, {{12, '0'}}));
  EXPECT_EQ(fuses(48, 16), row_of(16, {{1, '0'}}));
  EXPECT_EQ(fuses(120, 16), row_of(16, {{0, '0'}}));
  // The single-row form writes its row in place (pin 40 and up: polarity ignored) and the
  // twin cell's configuration beside its own.
  EXPECT_EQ(fuses(64, 16), row_of(16, {{1, '0'}, {4, '0'}}));
  EXPECT_EQ(fuses(100, 2), "01");
  EXPECT_EQ(fuses(104, 2), "11");
  // No row left for the third term: error 6, nothing selected.
  EXPECT_EQ(fuses(80, 16), std::string(16, '1'));
  EXPECT_EQ(messages.error_count(), 1);
  EXPECT_TRUE(saw("excessive number of product terms"));
  EXPECT_TRUE(saw("o8"));
  // Nothing else was written.
  EXPECT_EQ(fuses(136, 64), std::string(64, '0'));
  EXPECT_EQ(fuses(232, 24), std::string(24, '0'));
}

// ---- family F: "v5000" --------------------------------------------------------------------------

// Inputs a (pin 5, quadrant 0, columns 0/1), x (pin 18, quadrant 1, 6/7), w (pin 1,
// dedicated, 100/101). Outputs p at pin 4 (rows a, x, w), q at pin 93 with one-row term
// cell (row a), r at pin 145 with a narrow term cell (rows w, a).
DeviceDesc v5000_device() {
  DeviceDesc d{.pins = 68, .fuses = 163200, .product_terms = 64};
  d.pin_entries = {{},
                   {.pin = 5, .true_col = 0, .comp_col = 1},
                   {.pin = 18, .true_col = 6, .comp_col = 7},
                   {.pin = 1, .true_col = 100, .comp_col = 101}};
  d.cells = {{.cid = 0, .pin = 4, .type = 5, .main = 1},
             {.cid = 0, .pin = 4, .type = 14, .first = 1000, .width = 184, .max_terms = 5},
             {.cid = 1, .pin = 93, .type = 5, .main = 1},
             {.cid = 1, .pin = 93, .type = 14, .first = 2000, .width = 184, .max_terms = 1},
             {.cid = 2, .pin = 145, .type = 5, .main = 1},
             {.cid = 2, .pin = 145, .type = 14, .first = 3000, .width = 80, .max_terms = 3}};
  return d;
}

class MacrocellTest : public FamilyRuleTest {
 protected:
  void place() {
    ctx->design = make_group({{.index = 2, .name = "a", .pin_index = 1, .pin = 5},
                              {.index = 3, .name = "x", .pin_index = 2, .pin = 18},
                              {.index = 4, .name = "w", .pin_index = 3, .pin = 1},
                              {.index = 5, .name = "p", .cell_index = 0, .sum_cell = 1, .pin = 4},
                              {.index = 6, .name = "q", .cell_index = 2, .sum_cell = 3, .pin = 93},
                              {.index = 7, .name = "r", .cell_index = 4, .sum_cell = 5, .pin = 145}});
    add_frame(ctx->design, 5, {{{2, true}}, {{3, true}}, {{4, true}}});
    add_frame(ctx->design, 6, {{{2, true}}});
    add_frame(ctx->design, 7, {{{4, true}}, {{2, true}}});
    load(v5000_device(), "v5000");
    build();
  }
};

TEST_F(MacrocellTest, OwnAndSharedRowsFromTheMacrocellTable) {
  place();
  // p: one wide and two narrow rows: the cell step moves its shared base 240 down.
  EXPECT_EQ(fuses(95680, 80), row_of(80, {{0, '0'}}));
  EXPECT_EQ(fuses(95760, 80), row_of(80, {{6, '0'}}));
  EXPECT_EQ(fuses(1000, 184), row_of(184, {{100, '0'}}));
  EXPECT_EQ(fuses(95840, 80), std::string(80, '0'));
  // q: its term cell holds one row: always the term cell's first fuse, counts untouched.
  EXPECT_EQ(fuses(2000, 184), row_of(184, {{0, '0'}}));
  // r: a wide literal in a narrow cell is error 17 (row skipped); the next row is placed.
  EXPECT_EQ(fuses(105280, 80), row_of(80, {{0, '0'}}));
  EXPECT_EQ(fuses(3000, 80), std::string(80, '0'));
  EXPECT_EQ(messages.error_count(), 1);
  EXPECT_TRUE(saw("global feedback in local product term"));
  EXPECT_TRUE(saw("p.  x. in different quadrant"));
  EXPECT_FALSE(saw("p.  a. in different quadrant"));

  const FamilyTablesState* tables = ctx->fuse_map->family_tables();
  ASSERT_NE(tables, nullptr);
  const auto& rows = tables->macrocell_rows;
  EXPECT_EQ(rows[8].shared_base, 95680);
  EXPECT_EQ(rows[8].row_mode, 1);
  EXPECT_EQ(rows[8].own_free, 0);
  EXPECT_EQ(rows[8].shared_free, 1);
  EXPECT_EQ(rows[84].own_free, 1);
  EXPECT_EQ(rows[84].shared_free, 3);
  EXPECT_EQ(rows[148].shared_free, 2);

  // Configuration fuses of the 52 I/O rows, 9 apart from 162624: row 8 lost bit 1 through
  // q (pin 93), row 20 (pin 16) gained bit 0 through r (pin 145), the others keep 2.
  EXPECT_EQ(std::string() + (fuse(162624) ? '1' : '0') + (fuse(162627) ? '1' : '0'), "00");
  EXPECT_EQ(std::string() + (fuse(162633) ? '1' : '0') + (fuse(162636) ? '1' : '0'), "01");
  EXPECT_EQ(std::string() + (fuse(162732) ? '1' : '0') + (fuse(162735) ? '1' : '0'), "11");
  EXPECT_EQ(std::string() + (fuse(163083) ? '1' : '0') + (fuse(163086) ? '1' : '0'), "01");
}

TEST_F(MacrocellTest, EveryBuildStartsFromThePristineTable) {
  place();
  const std::string first = fuses(0, 163200);
  ctx = std::make_unique<GroupContext>();
  place();
  EXPECT_EQ(fuses(0, 163200), first);
  EXPECT_EQ(pristine_macrocell_table()[8].shared_base, 95920);
  EXPECT_EQ(pristine_macrocell_table()[8].config, 2);
}

TEST(MacrocellTable, RulesAndTellingRows) {
  const auto& rows = pristine_macrocell_table();
  ASSERT_EQ(rows.size(), 241u);
  EXPECT_EQ(rows[240].pin, kMacrocellEndPin);
  struct Telling {
    std::size_t row;
    std::uint16_t pin;
    std::int64_t quadrant;
    std::int64_t base;
  };
  for (const Telling& t :
       {Telling{8, 4, 0, 95920}, Telling{60, 69, 0, 156544}, Telling{65, 74, 0, 154944},
        Telling{84, 93, 0, 105760}, Telling{136, 157, 0, 95680}, Telling{148, 145, 0, 105280},
        Telling{188, 209, 0, 95920}, Telling{239, 248, 3, 136720}}) {
    SCOPED_TRACE(t.row);
    EXPECT_EQ(rows[t.row].pin, t.pin);
    EXPECT_EQ(rows[t.row].quadrant, t.quadrant);
    EXPECT_EQ(rows[t.row].shared_base, t.base);
  }
  // Every pin once; bases 800 (320) apart inside a quadrant block, falling with the pin in
  // quadrants 0 and 2 of the buried rows.
  std::vector<int> seen(249, 0);
  for (std::size_t r = 0; r < 240; ++r) ++seen.at(rows[r].pin);
  for (int pin = 0; pin < 249; ++pin) EXPECT_LE(seen[pin], 1) << pin;
  for (std::size_t r = 60; r < 240; ++r) {
    const std::size_t block = r < 84 ? 6 : 13;
    const std::size_t start = r < 84 ? 60 : 84;
    if ((r - start) % block == 0) continue;
    const std::int64_t step = r < 84 ? 320 : 800;
    const auto& a = rows[r - 1];
    const auto& b = rows[r];
    SCOPED_TRACE(r);
    EXPECT_EQ(a.quadrant, b.quadrant);
    const bool falls = b.quadrant == 0 || b.quadrant == 2;
    EXPECT_EQ((b.shared_base - a.shared_base) * (b.pin > a.pin ? 1 : -1), falls ? -step : step);
  }
  EXPECT_EQ(macrocell_quadrant(rows, 30), 1);
  EXPECT_EQ(macrocell_quadrant(rows, 33), kNoQuadrant);  // a pin without a row
  EXPECT_EQ(macrocell_find_row(rows, 65534), -1);
}

// Pins and fuses taken from the tables are checked, never used to read or write outside.
TEST_F(FamilyRuleTest, LookupsOutsideTheTablesAreReported) {
  {
    SCOPED_TRACE("v5000: output cell at pin 200, symbol at pin 4: no row 180 rows earlier");
    DeviceDesc d{.pins = 68, .fuses = 163200, .product_terms = 8};
    d.pin_entries = {{}, {.pin = 5, .true_col = 0, .comp_col = 1}};
    d.cells = {{.cid = 0, .pin = 200, .type = 5},
               {.cid = 0, .pin = 200, .type = 14, .first = 1000, .width = 184, .max_terms = 1}};
    ctx->design = make_group({{.index = 2, .name = "a", .pin_index = 1, .pin = 5},
                              {.index = 3, .name = "o", .cell_index = 0, .sum_cell = 1, .pin = 4}});
    add_frame(ctx->design, 3, {{{2, true}}});
    load(d, "v5000");
    build();
    EXPECT_EQ(messages.error_count(), 1);
    EXPECT_TRUE(saw("[1026dc]"));
    EXPECT_EQ(fuses(1000, 184), row_of(184, {{0, '0'}}));  // the row is still placed
  }
  {
    SCOPED_TRACE("v5000: a pin without a row in the table");
    box.lines.clear();
    ctx = std::make_unique<GroupContext>();
    DeviceDesc d{.pins = 68, .fuses = 163200, .product_terms = 8};
    d.pin_entries = {{}, {.pin = 5, .true_col = 0, .comp_col = 1}};
    d.cells = {{.cid = 0, .pin = 33, .type = 5},
               {.cid = 0, .pin = 33, .type = 14, .first = 1000, .width = 184, .max_terms = 4}};
    ctx->design = make_group({{.index = 2, .name = "a", .pin_index = 1, .pin = 5},
                              {.index = 3, .name = "o", .cell_index = 0, .sum_cell = 1, .pin = 33}});
    add_frame(ctx->design, 3, {{{2, true}}});
    load(d, "v5000");
    EXPECT_THROW(build(), common::FatalError);
    EXPECT_TRUE(saw("[1026dc]"));
  }
  {
    SCOPED_TRACE("v2500b: table fuses past a short map");
    box.lines.clear();
    ctx = std::make_unique<GroupContext>();
    DeviceDesc d{.pins = 68, .fuses = 64, .product_terms = 16};
    d.pin_entries = {{}, {.pin = 1, .true_col = 0, .comp_col = 1}};
    d.cells = {{.cid = 0, .pin = 6, .type = 5, .main = 1},
               {.cid = 0, .pin = 6, .type = 14, .first = 0, .width = 8}};
    ctx->design = make_group({{.index = 2, .name = "a", .pin_index = 1, .pin = 1},
                              {.index = 3, .name = "o", .cell_index = 0, .sum_cell = 1, .pin = 6}});
    add_frame(ctx->design, 3, single_rows(9, 2));
    load(d, "v2500b");
    build();
    EXPECT_EQ(fuses(0, 64).substr(0, 8), row_of(8, {{0, '0'}}));
    EXPECT_GE(count_lines("[1005dc]"), 24);  // each idle-output fuse and the term-count fuse
  }
  {
    SCOPED_TRACE("ep312: an output pin without a row keeps its term cell's rows");
    box.lines.clear();
    ctx = std::make_unique<GroupContext>();
    DeviceDesc d{.pins = 40, .fuses = 14000, .product_terms = 8};
    d.pin_entries = {{}, {.pin = 1, .true_col = 0, .comp_col = 1}};
    d.cells = {{.cid = 0, .pin = 3, .type = 5, .main = 1},
               {.cid = 0, .pin = 3, .type = 14, .first = 500, .width = 68}};
    ctx->design = make_group({{.index = 2, .name = "a", .pin_index = 1, .pin = 1},
                              {.index = 3, .name = "o", .cell_index = 0, .sum_cell = 1, .pin = 3}});
    add_frame(ctx->design, 3, single_rows(2, 2));
    load(d, "ep312");
    OutputRun run(messages);
    family_c_or_arrays(run, *ctx);
    build(&run);
    EXPECT_TRUE(saw("[1026dc]"));
    EXPECT_EQ(fuses(500, 68), row_of(68, {{0, '0'}}));
    EXPECT_EQ(fuses(568, 68), row_of(68, {{0, '0'}}));
  }
}

}  // namespace family_placement_test
}  // namespace drom::output::fuse_test
