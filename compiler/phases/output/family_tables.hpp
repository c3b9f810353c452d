#pragma once
// The tables behind the device families whose fuse maps follow a table of their own:
// - the OR-array tables of the "ep312"/"ep324" devices and the term-count table of the
//   "v2500b" devices (rows of pins and four term blocks each), with the package overlays
//   that renumber their pins for the lcc packages;
// - the macrocell table of the "v5000" (per pin: quadrant, free rows, row mode, shared
//   base, configuration bits).
// The pristine tables are immutable; a run works on copies held in FamilyTablesState,
// which are taken afresh from the pristine tables for every design group that uses them,
// so neither a second group nor a second run ever sees what an earlier one changed.
#include <array>
#include <cstdint>
#include <vector>

#include "compiler/phases/output/device_family.hpp"

namespace drom::output {

inline constexpr int kOrTableBlocks = 4;

// One row of an OR-array table (families C and G).
struct OrTableRow {
  std::uint16_t pin = 0;
  std::uint16_t partner = 0;
  std::uint16_t left = 0;   // left lender (family C); third pin (family G)
  std::uint16_t right = 0;  // right lender (family C); used mark (family G)
  std::uint16_t available = 0;
  std::uint16_t needed = 0;
  std::array<std::uint32_t, kOrTableBlocks> block_first{};   // first fuse of each term block
  std::array<std::uint32_t, kOrTableBlocks> block_terms{};   // terms left in each block
  std::array<std::uint32_t, kOrTableBlocks> block_select{};  // fuse that enables each block
  bool operator==(const OrTableRow&) const = default;
};

// One row of the "v5000" macrocell table. Signed: the cell step moves bases down, and a
// computed fuse number below 0 must be caught, not wrapped.
struct MacrocellRow {
  std::uint16_t pin = 0;
  std::uint16_t terms_hint = 0;  // 13, 5 or 4 by block of rows (documentation only)
  std::int64_t quadrant = 0;     // 0..3; 5 for the dedicated pins
  std::int64_t shared_free = 0;  // narrow shared rows still free
  std::int64_t own_free = 0;     // wide own rows still free
  std::int64_t row_mode = 0;     // 0..5: how a taken row becomes a fuse address
  std::int64_t shared_base = 0;  // first fuse of the shared rows
  std::int64_t config = 0;       // two configuration bits for the closing step
  bool operator==(const MacrocellRow&) const = default;
};

inline constexpr std::uint16_t kMacrocellEndPin = 65534;
inline constexpr std::int64_t kNoQuadrant = 5;

// The pristine tables.
const std::vector<OrTableRow>& pristine_or_table(FamilyTable table);  // empty for None
// The overlay of a table's lcc package: four pins per row (empty for None).
const std::vector<std::array<std::uint16_t, 4>>& or_table_overlay(FamilyTable table);
// The macrocell table, its end row included.
const std::vector<MacrocellRow>& pristine_macrocell_table();

// Run-level working copies of the tables.
struct FamilyTablesState {
  FamilyTable selected = FamilyTable::None;
  std::vector<OrTableRow> or_rows;           // the selected table, overlay applied
  std::vector<MacrocellRow> macrocell_rows;  // the "v5000" table
  bool or_arrays_ready = false;              // family C: the borrowing pass ran for this group
};

// Copies the table of `family` (and the macrocell table) from the pristine tables and
// applies the package overlay when the family asks for it.
void family_tables_restore(FamilyTablesState& state, const FamilyChoice& family);
// Applies the selected table's overlay to the working rows.
void family_table_overlay(FamilyTablesState& state);

// Row lookups on the working OR-array table; -1: none.
int or_table_find(const std::vector<OrTableRow>& rows, int pin);
// Moves four terms from the row of `lender_pin` to row `row` (only when the lender needs
// fewer than 5); a lender pin without a row lends nothing.
void or_table_borrow(std::vector<OrTableRow>& rows, int row, int lender_pin);
// Each row that needs more than it has borrows from its left, then its right lender.
void or_table_balance(std::vector<OrTableRow>& rows);

// Macrocell lookups; -1: the pin has no row (the end row stops the search).
int macrocell_find_row(const std::vector<MacrocellRow>& rows, int pin);
// The quadrant of a pin; a pin without a row has none (5).
std::int64_t macrocell_quadrant(const std::vector<MacrocellRow>& rows, int pin);

}  // namespace drom::output
