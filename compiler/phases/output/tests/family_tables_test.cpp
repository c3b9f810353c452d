// The fuse maps of the table-driven device families, each on a small hand-built record
// under the device name that selects the family: the OR-array blocks of "ep312", the
// term-count fuses of "v2500b", the select rows and shared rows of "xl78c800" and the
// macrocell table of "v5000"; and the pristine tables every group and run starts from.
#include "compiler/phases/output/family_tables.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "compiler/phases/output/output_driver.hpp"
#include "compiler/phases/output/output_writers.hpp"
#include "compiler/phases/output/tests/family_test_support.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::output::fuse_test {
namespace family_tables_test {

using test_support::numbered;

// ---- family C: "ep312" ------------------------------------------------------------------------

// Outputs at pins 11 (row 0: 12 terms), 14 (row 1: 2), 16 (row 3: 12) and 17 (row 4: 5).
// Pin 11 borrows block 2 of its left lender 14; pin 16's left lender 17 needs 5 and lends
// nothing, so it borrows block 1 of its right lender 15. Rows are 68 fuses (W 68).
struct Ep312Design {
  static constexpr std::uint32_t kFuses = 14000;
  static DeviceDesc device(std::uint8_t default_value) {
    DeviceDesc d{.pins = 40, .default_value = default_value, .fuses = kFuses, .product_terms = 64};
    d.pin_entries = {{}, {.pin = 1, .true_col = 0, .comp_col = 1}};
    const std::uint16_t pins[] = {11, 14, 16, 17};
    for (std::uint16_t k = 0; k < 4; ++k) {
      d.cells.push_back({.cid = k, .pin = pins[k], .type = 5, .main = 1});
      d.cells.push_back({.cid = k, .pin = pins[k], .type = 14, .first = 0, .width = 68, .max_terms = 8});
    }
    return d;
  }
  static void design(DesignGroup& group) {
    std::vector<SymbolDesc> symbols{{.index = 2, .name = "a", .pin_index = 1, .pin = 1}};
    const std::uint16_t pins[] = {11, 14, 16, 17};
    for (int k = 0; k < 4; ++k) {
      symbols.push_back({.index = 3 + k,
                         .name = numbered("o", pins[k]),
                         .cell_index = static_cast<std::int16_t>(2 * k),
                         .sum_cell = static_cast<std::int16_t>(2 * k + 1),
                         .pin = pins[k]});
    }
    group = make_group(symbols);
    group.symbols[3].type = 2;  // a limited kind: its frame's term limit follows the table
    const int terms[] = {12, 2, 12, 5};
    for (int k = 0; k < 4; ++k) add_frame(group, 3 + k, single_rows(terms[k], 2));
    group.frames[0].frame.header().ptmax = 8;
  }
};

TEST_F(FamilyRuleTest, OrArrayBlocksAreBorrowedAndPlacedBlockByBlock) {
  for (const std::uint8_t default_value : {0, 1}) {
    SCOPED_TRACE(int{default_value});
    ctx = std::make_unique<GroupContext>();
    Ep312Design::design(ctx->design);
    load(Ep312Design::device(default_value), "ep312");
    OutputRun run(messages);
    family_c_or_arrays(run, *ctx);
    ASSERT_TRUE(run.family_tables);
    const auto& rows = run.family_tables->or_rows;
    EXPECT_EQ(rows[0].available, 12);  // borrowed 4 from its left lender (needs 2)
    EXPECT_EQ(rows[1].available, 4);
    EXPECT_EQ(rows[3].available, 12);  // from its right lender: the left one needs 5
    EXPECT_EQ(rows[4].available, 8);
    EXPECT_EQ(rows[2].available, 4);
    // The term cells' maximum counts and the limited frame's term limit follow the table.
    EXPECT_EQ(ctx->device->cell(1).u16(31), 12);
    EXPECT_EQ(ctx->device->cell(3).u16(31), 4);
    EXPECT_EQ(ctx->device->cell(5).u16(31), 12);
    EXPECT_EQ(ctx->device->cell(7).u16(31), 8);
    EXPECT_EQ(ctx->design.frames[0].frame.header().ptmax, 12);

    build(&run);
    EXPECT_EQ(messages.error_count(), 0);
    const std::string term = row_of(68, {{0, '0'}});  // literal a, true column 0 intact
    // Pin 11: blocks 1 (0), 2 (272) and the borrowed block 3 (1360, the lender's block 2).
    for (const std::uint64_t r : {0, 68, 136, 204, 272, 340, 408, 476, 1360, 1428, 1496, 1564}) {
      EXPECT_EQ(fuses(r, 68), term) << r;
    }
    // Select fuses 13601 + 8i + (block 1: 0, block 3: 1, block 2: 2, block 0: 3).
    EXPECT_EQ(fuses(13601, 4), "0001");  // row 0: block 0 has no terms
    EXPECT_EQ(fuses(13609, 4), "0111");  // row 1: blocks 3, 2 (lent), 0 off
    EXPECT_EQ(fuses(13625, 4), "0100");  // row 3: block 3 off, borrowed block 0 on
    EXPECT_EQ(fuses(13633, 4), "0101");  // row 4: blocks 0 and 3 off
    for (const std::uint64_t r : {1088, 1156}) EXPECT_EQ(fuses(r, 68), term) << r;
    for (const std::uint64_t r : {2176, 2244, 2312, 2380, 3264, 3332, 3400, 3468, 3536, 3604, 3672, 3740})
      EXPECT_EQ(fuses(r, 68), term) << r;
    for (const std::uint64_t r : {4352, 4420, 4488, 4556, 4624}) EXPECT_EQ(fuses(r, 68), term) << r;
    // Nothing else: the lent-away block of row 1 and the blocks of row 2 stay untouched.
    const std::string untouched(68, default_value != 0 ? '1' : '0');
    EXPECT_EQ(fuses(1360 + 4 * 68, 68), untouched);
    EXPECT_EQ(fuses(2176 + 4 * 68, 68), untouched);
    EXPECT_EQ(ctx->fuse_map->rows_list().size(), 31u);
  }
}

// The first row of each OR-array table and package borrows block 2 of its left lender:
// 12 terms in blocks 1, 2 and 3 (the lender's), fuse by fuse.
TEST_F(FamilyRuleTest, EveryTableAndPackageBorrowsFromItsLeftLender) {
  struct Case {
    const char* name;
    std::uint16_t pin;
    std::uint16_t lender;
    std::uint32_t lender_row;
    std::uint32_t row_fuses;  // fuses per table row: 16 rows of W
    std::uint32_t select;     // first select fuse
  };
  const Case cases[] = {{"ep312", 11, 14, 1, 1088, 13601},
                        {"ep312lcc", 13, 17, 1, 1088, 13601},
                        {"ep324", 4, 11, 6, 1920, 47281},
                        {"ep324lcc", 5, 13, 6, 1920, 47281}};
  for (const Case& c : cases) {
    for (const std::uint8_t default_value : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + " default " + std::to_string(default_value));
      ctx = std::make_unique<GroupContext>();
      const std::uint8_t w = static_cast<std::uint8_t>(c.row_fuses / 16);
      DeviceDesc d{.pins = 68, .default_value = default_value, .fuses = c.select + 200, .product_terms = 64};
      d.pin_entries = {{}, {.pin = 1, .true_col = 0, .comp_col = 1}};
      d.cells = {{.cid = 0, .pin = c.pin, .type = 5, .main = 1},
                 {.cid = 0, .pin = c.pin, .type = 14, .width = w, .max_terms = 8},
                 {.cid = 1, .pin = c.lender, .type = 5, .main = 1},
                 {.cid = 1, .pin = c.lender, .type = 14, .width = w, .max_terms = 8}};
      ctx->design = make_group({{.index = 2, .name = "a", .pin_index = 1, .pin = 1},
                                {.index = 3, .name = "o", .cell_index = 0, .sum_cell = 1, .pin = c.pin},
                                {.index = 4, .name = "l", .cell_index = 2, .sum_cell = 3, .pin = c.lender}});
      add_frame(ctx->design, 3, single_rows(12, 2));
      add_frame(ctx->design, 4, single_rows(1, 2));
      load(d, c.name);
      OutputRun run(messages);
      family_c_or_arrays(run, *ctx);
      build(&run);
      EXPECT_EQ(messages.error_count(), 0);
      const std::string term = row_of(w, {{0, '0'}});
      const std::uint32_t quarter = c.row_fuses / 4;
      const std::uint32_t lender_first = c.lender_row * c.row_fuses;
      for (std::uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(fuses(j * w, w), term) << j;
        EXPECT_EQ(fuses(quarter + j * w, w), term) << j;
        EXPECT_EQ(fuses(lender_first + quarter + j * w, w), term) << j;
      }
      EXPECT_EQ(fuses(lender_first, w), term);
      EXPECT_EQ(fuses(lender_first + w, w), std::string(w, default_value != 0 ? '1' : '0'));
      EXPECT_EQ(fuses(c.select, 4), "0001");
      EXPECT_EQ(fuses(c.select + 8 * c.lender_row, 4), "0111");
    }
  }
}

TEST_F(FamilyRuleTest, EachGroupAndRunStartsFromThePristineTables) {
  std::string first_map;
  for (int run_number = 0; run_number < 2; ++run_number) {
    SCOPED_TRACE(run_number);
    ctx = std::make_unique<GroupContext>();
    Ep312Design::design(ctx->design);
    load(Ep312Design::device(0), "ep312");
    OutputRun run(messages);
    family_c_or_arrays(run, *ctx);
    build(&run);
    const std::string map = fuses(0, Ep312Design::kFuses);
    if (run_number == 0) first_map = map;
    EXPECT_EQ(map, first_map);
    // A second group of the same run, on the lcc package: fresh table, overlay applied.
    ctx->family = device_family("ep312lcc");
    family_c_or_arrays(run, *ctx);
    EXPECT_EQ(run.family_tables->or_rows[0].pin, 13);
    EXPECT_EQ(run.family_tables->or_rows[0].available, 8);  // pin 11 is not in the lcc table
    EXPECT_EQ(run.family_tables->or_rows[1].block_terms[2], 4u);
  }
  // The pristine tables never change.
  const auto& pristine = pristine_or_table(FamilyTable::Ep312);
  ASSERT_EQ(pristine.size(), 12u);
  EXPECT_EQ(pristine[1].block_terms, (std::array<std::uint32_t, 4>{0, 4, 4, 0}));
  EXPECT_EQ(pristine[0].available, 8);
  EXPECT_EQ(pristine[0].pin, 11);
}

TEST_F(FamilyRuleTest, PristineTableValues) {
  const auto& ep312 = pristine_or_table(FamilyTable::Ep312);
  EXPECT_EQ(ep312[11].pin, 23);
  EXPECT_EQ(ep312[11].block_first, (std::array<std::uint32_t, 4>{0, 11968, 12240, 0}));
  EXPECT_EQ(ep312[11].block_select, (std::array<std::uint32_t, 4>{13692, 13689, 13691, 13690}));
  const auto& ep324 = pristine_or_table(FamilyTable::Ep324);
  ASSERT_EQ(ep324.size(), 24u);
  EXPECT_EQ(ep324[2].block_select, (std::array<std::uint32_t, 4>{47230, 47297, 47299, 47298}));
  EXPECT_EQ(ep324[3].block_select[0], 47308u);
  EXPECT_EQ(ep324[23].block_first, (std::array<std::uint32_t, 4>{0, 44160, 44640, 0}));
  const auto& v2500b = pristine_or_table(FamilyTable::V2500b);
  ASSERT_EQ(v2500b.size(), 24u);
  EXPECT_EQ(v2500b[6].pin, 11);
  EXPECT_EQ(v2500b[6].left, 71);
  EXPECT_EQ(v2500b[6].block_first, (std::array<std::uint32_t, 4>{71576, 71577, 71578, 71579}));
  EXPECT_EQ(v2500b[6].block_select, (std::array<std::uint32_t, 4>{71673, 71674, 71675, 71676}));
  FamilyTablesState state;
  family_tables_restore(state, device_family("ep324lcc"));
  EXPECT_EQ(state.or_rows[23].pin, 41);
  EXPECT_EQ(state.or_rows[23].right, 40);
  EXPECT_EQ(state.or_rows[23].block_first, ep324[23].block_first);  // the overlay only renames pins
  family_tables_restore(state, device_family("ep324"));
  EXPECT_EQ(state.or_rows, ep324);
}

TEST_F(FamilyRuleTest, BorrowingRules) {
  std::vector<OrTableRow> rows = pristine_or_table(FamilyTable::Ep312);
  // A lender pin without a row lends nothing; a lender is never asked twice for a block.
  rows[0].needed = 16;
  rows[0].left = 99;
  or_table_balance(rows);
  EXPECT_EQ(rows[0].available, 12);  // only the right lender (pin 18, row 5) gave
  EXPECT_EQ(rows[5].available, 4);
  EXPECT_EQ(rows[0].block_first[0], rows[5].block_first[1]);
  or_table_borrow(rows, 0, 18);  // block 1 of pin 18 is gone already
  EXPECT_EQ(rows[0].available, 12);
  EXPECT_EQ(rows[5].available, 4);
  EXPECT_EQ(or_table_find(rows, 31), 5);  // a partner pin finds its row
  EXPECT_EQ(or_table_find(rows, 99), -1);
}

// ---- family G: "v2500b", "v2500blcc" ------------------------------------------------------------

struct V2500bOutput {
  std::uint16_t pin;
  int terms;
  std::uint16_t ext;
};

DeviceDesc v2500b_device(std::uint8_t default_value, const std::vector<V2500bOutput>& outs) {
  DeviceDesc d{
      .pins = 68, .default_value = default_value, .fuses = 72000, .product_terms = 64, .or_groups = 16};
  d.pin_entries = {{}, {.pin = 1, .true_col = 0, .comp_col = 1}};
  for (std::size_t k = 0; k < outs.size(); ++k) {
    const auto cid = static_cast<std::uint16_t>(k);
    d.cells.push_back({.cid = cid, .pin = outs[k].pin, .type = 5, .main = 1});
    d.cells.push_back({.cid = cid,
                       .pin = outs[k].pin,
                       .type = 14,
                       .first = static_cast<std::uint32_t>(1000 * k),
                       .width = 8});
  }
  return d;
}

DesignGroup v2500b_design(const std::vector<V2500bOutput>& outs) {
  std::vector<SymbolDesc> symbols{{.index = 2, .name = "a", .pin_index = 1, .pin = 1}};
  for (std::size_t k = 0; k < outs.size(); ++k) {
    symbols.push_back({.index = static_cast<int>(3 + k),
                       .name = numbered("o", outs[k].pin),
                       .cell_index = static_cast<std::int16_t>(2 * k),
                       .sum_cell = static_cast<std::int16_t>(2 * k + 1),
                       .pin = outs[k].pin,
                       .ext_code = outs[k].ext});
  }
  DesignGroup group = make_group(symbols);
  for (std::size_t k = 0; k < outs.size(); ++k)
    add_frame(group, static_cast<int>(3 + k), single_rows(outs[k].terms, 2));
  return group;
}

// Row 0: pin 4 (4 terms) with a combinatorial partner at 41; row 1: pin 5 (6 terms),
// partner 42; row 2: pin 6 (9 terms); row 3: pin 7 registered (10 terms), partner 44.
TEST_F(FamilyRuleTest, TermCountPartnerAndIdleFuses) {
  const std::vector<V2500bOutput> outs{{4, 4, 0}, {41, 1, 0}, {5, 6, 0}, {42, 1, 0},
                                       {6, 9, 0}, {7, 10, 1}, {44, 1, 0}};
  for (const std::uint8_t default_value : {0, 1}) {
    SCOPED_TRACE(int{default_value});
    ctx = std::make_unique<GroupContext>();
    ctx->design = v2500b_design(outs);
    load(v2500b_device(default_value, outs), "v2500b");
    build();
    EXPECT_EQ(messages.error_count(), 0);
    const bool d = default_value != 0;
    // Partner fuse (block 1 select, F + 98) and term-count fuse (block 1 first, F + 1).
    EXPECT_FALSE(fuse(71644 + 98));  // 4 terms: the partner keeps its terms
    EXPECT_EQ(fuse(71644 + 1), d);
    EXPECT_TRUE(fuse(71640 + 98));  // 6 terms: blown
    EXPECT_EQ(fuse(71640 + 1), d);
    EXPECT_TRUE(fuse(71636 + 1));    // 9 terms: the term-count fuse
    EXPECT_EQ(fuse(71636 + 98), d);  // no partner output
    EXPECT_TRUE(fuse(71632 + 1));    // registered, 10 terms, combinatorial partner
    EXPECT_FALSE(fuse(71632 + 98));
    // Idle-output fuses (block 2 first, F + 2): every row but the registered output's.
    const std::uint32_t firsts[] = {71644, 71640, 71636, 71632, 71628, 71624, 71576, 71580,
                                    71584, 71588, 71592, 71596, 71572, 71568, 71564, 71560,
                                    71556, 71552, 71600, 71604, 71608, 71612, 71616, 71620};
    for (std::size_t r = 0; r < 24; ++r) EXPECT_EQ(fuse(firsts[r] + 2), r != 3 || d) << r;
    EXPECT_EQ(fuses(0, 8), row_of(8, {{0, '0'}}));  // the terms themselves are placed as usual
  }
}

TEST_F(FamilyRuleTest, LccOverlayRenumbersTheRows) {
  struct Case {
    const char* name;
    std::uint32_t partner_fuse;  // the 6-term output at pin 5 with a partner at 45
  };
  for (const Case& c : {Case{"v2500b", 71640 + 98}, Case{"v2500blcc", 71644 + 98}}) {
    SCOPED_TRACE(c.name);
    const std::vector<V2500bOutput> outs{{5, 6, 0}, {45, 1, 0}, {42, 1, 0}};
    ctx = std::make_unique<GroupContext>();
    ctx->design = v2500b_design(outs);
    load(v2500b_device(0, outs), c.name);
    auto& b = build();
    EXPECT_TRUE(fuse(c.partner_fuse));
    EXPECT_EQ(fuse(71640 + 98) && fuse(71644 + 98), false);
    ASSERT_NE(b.family_tables(), nullptr);
    EXPECT_EQ(b.family_tables()->or_rows[0].pin, std::string(c.name) == "v2500blcc" ? 5 : 4);
  }
  // The working copies of one build never reach the pristine table.
  EXPECT_EQ(pristine_or_table(FamilyTable::V2500b)[0].pin, 4);
  EXPECT_EQ(pristine_or_table(FamilyTable::V2500b)[0].right, 0);
}

}  // namespace family_tables_test
}  // namespace drom::output::fuse_test
