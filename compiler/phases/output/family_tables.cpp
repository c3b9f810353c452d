// The pristine family tables, their package overlays and the lookups and borrowing on
// the working copies.
#include "compiler/phases/output/family_tables.hpp"

#include <cstddef>

namespace drom::output {
namespace {

using Pins = std::array<std::uint16_t, 4>;

// Columns are pin, partner, left lender, right lender. The lenders close into two rings of six:
// the left column leads from 11 through 14, 15, 16, 17 and 18 back to 11, and the right column
// runs the other way round. or_table_borrow depends on this mirror, so a changed lender must be
// matched in the neighbour's row.
constexpr std::array<Pins, 12> kEp312Pins{{{11, 26, 14, 18},
                                           {14, 27, 15, 11},
                                           {15, 28, 16, 14},
                                           {16, 29, 17, 15},
                                           {17, 30, 18, 16},
                                           {18, 31, 11, 17},
                                           {20, 33, 19, 23},
                                           {19, 32, 22, 20},
                                           {22, 35, 21, 19},
                                           {21, 34, 2, 22},
                                           {2, 25, 23, 21},
                                           {23, 36, 20, 2}}};

// Same columns as the ep312 table, but two rings of twelve. Row order counts: altera_table derives
// the fuse addresses from the index, and make_ep324 changes row 2 by its position.
constexpr std::array<Pins, 24> kEp324Pins{
    {{4, 41, 11, 5},   {5, 42, 4, 6},    {6, 43, 5, 7},    {7, 44, 6, 9},    {9, 45, 7, 10},
     {10, 46, 9, 17},  {11, 47, 12, 4},  {12, 48, 14, 11}, {14, 49, 15, 12}, {15, 50, 16, 14},
     {16, 51, 17, 15}, {17, 52, 10, 16}, {24, 53, 31, 25}, {25, 54, 24, 26}, {26, 55, 25, 27},
     {27, 56, 26, 29}, {29, 57, 27, 30}, {30, 58, 29, 37}, {31, 59, 32, 24}, {32, 60, 34, 31},
     {34, 61, 35, 32}, {35, 62, 36, 34}, {36, 63, 37, 35}, {37, 64, 30, 36}}};

// v2500b: pin, partner, third pin; the used mark starts at 0.
constexpr std::array<Pins, 24> kV2500bPins{
    {{4, 41, 65, 0},  {5, 42, 66, 0},  {6, 43, 67, 0},  {7, 44, 68, 0},  {8, 45, 69, 0},  {9, 46, 70, 0},
     {11, 47, 71, 0}, {12, 48, 72, 0}, {13, 49, 73, 0}, {14, 50, 74, 0}, {15, 51, 75, 0}, {16, 52, 76, 0},
     {24, 53, 77, 0}, {25, 54, 78, 0}, {26, 55, 79, 0}, {27, 56, 80, 0}, {28, 57, 81, 0}, {29, 58, 82, 0},
     {31, 59, 83, 0}, {32, 60, 84, 0}, {33, 61, 85, 0}, {34, 62, 86, 0}, {35, 63, 87, 0}, {36, 64, 88, 0}}};

// First fuse of each v2500b row's term-count field.
constexpr std::array<std::uint32_t, 24> kV2500bFirst{71644, 71640, 71636, 71632, 71628, 71624, 71576, 71580,
                                                     71584, 71588, 71592, 71596, 71572, 71568, 71564, 71560,
                                                     71556, 71552, 71600, 71604, 71608, 71612, 71616, 71620};

// Row i renames row i of kEp312Pins, so both tables must keep the same order. Lenders are
// renumbered along with the pins: 11 with left lender 14 becomes 13 with left lender 17.
constexpr std::array<Pins, 12> kEp312Lcc{{{13, 30, 17, 22},
                                          {17, 31, 18, 13},
                                          {18, 32, 20, 17},
                                          {20, 33, 21, 18},
                                          {21, 34, 22, 20},
                                          {22, 35, 13, 21},
                                          {24, 36, 23, 27},
                                          {23, 37, 26, 24},
                                          {26, 38, 25, 23},
                                          {25, 39, 3, 26},
                                          {3, 29, 27, 25},
                                          {27, 40, 24, 3}}};

constexpr std::array<Pins, 24> kEp324Lcc{
    {{5, 45, 13, 6},   {6, 46, 5, 7},    {7, 47, 6, 8},    {8, 48, 7, 10},   {10, 49, 8, 11},
     {11, 50, 10, 19}, {13, 51, 14, 5},  {14, 52, 16, 13}, {16, 53, 17, 14}, {17, 54, 18, 16},
     {18, 55, 19, 17}, {19, 56, 11, 18}, {27, 57, 35, 28}, {28, 58, 27, 29}, {29, 59, 28, 30},
     {30, 60, 29, 32}, {32, 61, 30, 33}, {33, 62, 32, 41}, {35, 63, 36, 27}, {36, 64, 38, 35},
     {38, 65, 39, 36}, {39, 66, 40, 38}, {40, 67, 41, 39}, {41, 68, 33, 40}}};

// The last column is 0 here too, so laying this table over working rows also clears their used
// marks.
constexpr std::array<Pins, 24> kV2500bLcc{
    {{5, 45, 69, 0},  {6, 46, 70, 0},  {7, 47, 71, 0},  {8, 48, 72, 0},  {9, 49, 73, 0},  {10, 50, 74, 0},
     {13, 51, 75, 0}, {14, 52, 76, 0}, {15, 53, 77, 0}, {16, 54, 78, 0}, {17, 55, 79, 0}, {18, 56, 80, 0},
     {27, 57, 81, 0}, {28, 58, 82, 0}, {29, 59, 83, 0}, {30, 60, 84, 0}, {31, 61, 85, 0}, {32, 62, 86, 0},
     {35, 63, 87, 0}, {36, 64, 88, 0}, {37, 65, 89, 0}, {38, 66, 90, 0}, {39, 67, 91, 0}, {40, 68, 92, 0}}};

OrTableRow with_pins(const Pins& pins) {
  OrTableRow row;
  row.pin = pins[0];
  row.partner = pins[1];
  row.left = pins[2];
  row.right = pins[3];
  return row;
}

// The ep312 and ep324 rows: 8 terms in two blocks of 4, the outer blocks empty until a
// neighbour lends one.
template <std::size_t N>
std::vector<OrTableRow> altera_table(const std::array<Pins, N>& pins, std::uint32_t row_fuses,
                                     std::uint32_t select_base) {
  std::vector<OrTableRow> rows;
  for (std::size_t i = 0; i < N; ++i) {
    OrTableRow row = with_pins(pins[i]);
    const auto n = static_cast<std::uint32_t>(i);
    row.available = 8;
    row.needed = 0;
    // The second block starts a quarter of row_fuses after the first: ep312 row 1 gives 1088 and
    // 1360. The 0 in the outer slots is a filler, yet row 0 really begins at fuse 0, so
    // block_terms, not block_first, tells whether a slot holds a block.
    row.block_first = {0, row_fuses * n, row_fuses * n + row_fuses / 4, 0};
    row.block_terms = {0, 4, 4, 0};
    // The slots do not follow fuse order: ep312 row 1 gives 13612, 13609, 13611 and 13610 for
    // slots 0 to 3. These fuses belong to the row that uses the slot and stay put when a block is
    // lent.
    row.block_select = {select_base + 3 + 8 * n, select_base + 8 * n, select_base + 2 + 8 * n,
                        select_base + 1 + 8 * n};
    rows.push_back(row);
  }
  return rows;
}

std::vector<OrTableRow> make_ep312() { return altera_table(kEp312Pins, 1088, 13601); }

std::vector<OrTableRow> make_ep324() {
  std::vector<OrTableRow> rows = altera_table(kEp324Pins, 1920, 47281);
  // Slot 0 takes the block of the right lender, so this address matters when pin 6 borrows from
  // pin 7. It is set by row index before an overlay is applied, so it holds for the lcc numbering
  // as well.
  rows[2].block_select[0] = 47230;  // the device's own wiring: not 47300
  return rows;
}

std::vector<OrTableRow> make_v2500b() {
  std::vector<OrTableRow> rows;
  for (std::size_t i = 0; i < kV2500bPins.size(); ++i) {
    OrTableRow row = with_pins(kV2500bPins[i]);
    const std::uint32_t f = kV2500bFirst[i];
    // The slots are four consecutive fuses, with the select fuses 97 further on: row 0 gives 71644
    // to 71647 and 71741 to 71744. available keeps its default 0, where the altera rows start at
    // 8.
    row.block_first = {f, f + 1, f + 2, f + 3};
    row.block_terms = {0, 4, 4, 0};
    row.block_select = {f + 97, f + 98, f + 99, f + 100};
    rows.push_back(row);
  }
  return rows;
}

// The macrocell table. Inside a quadrant block of 13 (or 6) rows the shared bases are
// 800 (320) fuses apart; in quadrants 0 and 2 the base falls as the pin number rises.
std::vector<MacrocellRow> make_macrocells() {
  // Lookups take the first row with a matching pin, so a new range must not overlap the ones below
  // and must be added before the end row.
  std::vector<MacrocellRow> rows;
  auto add = [&](int pin, int hint, int quadrant, int shared, int own, int mode, std::int64_t base,
                 int config) {
    rows.push_back(MacrocellRow{static_cast<std::uint16_t>(pin), static_cast<std::uint16_t>(hint), quadrant,
                                shared, own, mode, base, config});
  };
  for (const int pin : {1, 2, 68, 66, 32, 34, 35, 36}) add(pin, 0, 5, 0, 0, 0, 0, 1);
  // I/O macrocells: 13 per quadrant (the fourteenth pin of each range is a supply pin).
  constexpr std::array<int, 4> kIoFirst{4, 18, 38, 52};
  // I/O bases rise with the pin in all four quadrants: pin 4 gets 95920, and pin 18, the first of
  // quadrant 1, gets 95920 + 800 * 13 = 106320.
  for (int q = 0; q < 4; ++q)
    for (int j = 0; j < 13; ++j) add(kIoFirst[q] + j, 13, q, 3, 2, 0, 95920 + 800 * (13 * q + j), 2);
  const auto falls = [](int q) { return q == 0 || q == 2; };
  // A quadrant spans 6 * 320 = 1920 fuses. Pin 69 in quadrant 0 gets 154944 + 5 * 320 = 156544,
  // pin 74 gets 154944, and pin 75 opens quadrant 1 at 156864.
  for (int q = 0; q < 4; ++q)
    for (int j = 0; j < 6; ++j)
      add(69 + 6 * q + j, 5, q, 4, 1, 2, 154944 + 1920 * q + 320 * (falls(q) ? 5 - j : j), 1);
  for (int q = 0; q < 4; ++q)
    for (int j = 0; j < 13; ++j)
      add(93 + 13 * q + j, 4, q, 3, 1, 1, 96160 + 10400 * q + 800 * (falls(q) ? 12 - j : j), 1);
  // Here j counts the bases and the mirror is applied to the pin, so quadrant 0 is stored from pin
  // 157 with base 95680 down to pin 145 with 105280. The block above mirrors the base instead and
  // stores its pins in rising order.
  for (int q = 0; q < 4; ++q)
    for (int j = 0; j < 13; ++j)
      add(145 + 13 * q + (falls(q) ? 12 - j : j), 4, q, 3, 1, 1, 95680 + 10400 * q + 800 * j, 1);
  // These bases coincide with those of the I/O block: pin 209 and pin 4 both have 95920.
  for (int q = 0; q < 4; ++q)
    for (int j = 0; j < 13; ++j)
      add(197 + 13 * q + (falls(q) ? 12 - j : j), 4, q, 3, 2, 5, 95920 + 10400 * q + 800 * j, 1);
  // Must stay last: macrocell_find_row stops here, so a row added after it would not be found.
  add(kMacrocellEndPin, 0, 0, 0, 0, 0, 0, 0);
  return rows;
}

}  // namespace

const std::vector<OrTableRow>& pristine_or_table(FamilyTable table) {
  // The statics are built on the first call and live until the program ends, so the returned
  // reference stays valid, the empty table's included. Code that changes rows needs its own copy,
  // as family_tables_restore makes.
  static const std::vector<OrTableRow> kNone;
  static const std::vector<OrTableRow> kEp312 = make_ep312();
  static const std::vector<OrTableRow> kEp324 = make_ep324();
  static const std::vector<OrTableRow> kV2500b = make_v2500b();
  switch (table) {
    case FamilyTable::Ep312:
      return kEp312;
    case FamilyTable::Ep324:
      return kEp324;
    case FamilyTable::V2500b:
      return kV2500b;
    default:
      return kNone;
  }
}

const std::vector<std::array<std::uint16_t, 4>>& or_table_overlay(FamilyTable table) {
  static const std::vector<Pins> kNone;
  static const std::vector<Pins> kEp312(kEp312Lcc.begin(), kEp312Lcc.end());
  static const std::vector<Pins> kEp324(kEp324Lcc.begin(), kEp324Lcc.end());
  static const std::vector<Pins> kV2500b(kV2500bLcc.begin(), kV2500bLcc.end());
  switch (table) {
    case FamilyTable::Ep312:
      return kEp312;
    case FamilyTable::Ep324:
      return kEp324;
    case FamilyTable::V2500b:
      return kV2500b;
    default:
      return kNone;
  }
}

const std::vector<MacrocellRow>& pristine_macrocell_table() {
  static const std::vector<MacrocellRow> kTable = make_macrocells();
  return kTable;
}

void family_tables_restore(FamilyTablesState& state, const FamilyChoice& family) {
  // The overlay reads both selected and the copied rows, so it has to come last. The ready flag
  // drops because fresh rows are not balanced yet; family_c_or_arrays raises it after its plan.
  state.selected = family.table;
  state.or_rows = pristine_or_table(family.table);
  state.macrocell_rows = pristine_macrocell_table();
  state.or_arrays_ready = false;
  if (family.lcc_overlay) family_table_overlay(state);
}

void family_table_overlay(FamilyTablesState& state) {
  const auto& overlay = or_table_overlay(state.selected);
  // Rows are matched by position. The lender columns must change together with the pins, because
  // borrowing looks lenders up by pin number; fuse addresses and term counts stay as they are.
  for (std::size_t i = 0; i < state.or_rows.size() && i < overlay.size(); ++i) {
    OrTableRow& row = state.or_rows[i];
    row.pin = overlay[i][0];
    row.partner = overlay[i][1];
    row.left = overlay[i][2];
    row.right = overlay[i][3];
  }
}

int or_table_find(const std::vector<OrTableRow>& rows, int pin) {
  // The whole table is searched by main pin before a partner counts, so a main pin wins over an
  // equal partner in an earlier row. In the ep312 table 26 is no main pin and gives row 0 through
  // its partner column.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].pin == pin) return static_cast<int>(i);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].partner == pin) return static_cast<int>(i);
  return -1;
}

void or_table_borrow(std::vector<OrTableRow>& rows, int row, int lender_pin) {
  const int lender = or_table_find(rows, lender_pin);
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || lender < 0) return;
  OrTableRow& r = rows[static_cast<std::size_t>(row)];
  OrTableRow& l = rows[static_cast<std::size_t>(lender)];
  // Five terms do not fit in one block of four, so a lender needing that many refuses. needed must
  // therefore be filled in for all rows before borrowing starts.
  if (l.needed >= 5 || lender == row) return;
  // Only a block that still holds its four terms can be lent: a lender asked twice for
  // the same block (or with nothing left) lends nothing rather than counts that are not there.
  const bool from_left = r.left == l.pin;
  if (l.available < 4 || l.block_terms[from_left ? 2 : 1] < 4) return;
  l.available = static_cast<std::uint16_t>(l.available - 4);
  r.available = static_cast<std::uint16_t>(r.available + 4);
  // The lender's block 2 goes to the row that calls it left, its block 1 to the row that calls it
  // right, so two neighbours do not compete for one block. Example: ep312 pin 11 needs 10 and pin
  // 14 needs 3. Block 2 of pin 14, first fuse 1360, lands in slot 3 of pin 11, which then has 12
  // terms while pin 14 has 4.
  if (from_left) {
    r.block_first[3] = l.block_first[2];
    r.block_terms[3] = l.block_terms[2];
    l.block_terms[2] = 0;
  } else {
    r.block_first[0] = l.block_first[1];
    r.block_terms[0] = l.block_terms[1];
    l.block_terms[1] = l.block_terms[1] >= 4 ? l.block_terms[1] - 4 : 0;
  }
}

void or_table_balance(std::vector<OrTableRow>& rows) {
  // Rows are served in table order, and a later row sees what earlier ones took. The second test
  // uses the count after the left loan, so a need of 10 met from the left leaves the right lender
  // alone. Two loans bring 8 to 16; a row still short after that stays short, and nothing is
  // reported here.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].needed > rows[i].available) or_table_borrow(rows, static_cast<int>(i), rows[i].left);
    if (rows[i].needed > rows[i].available) or_table_borrow(rows, static_cast<int>(i), rows[i].right);
  }
}

int macrocell_find_row(const std::vector<MacrocellRow>& rows, int pin) {
  for (std::size_t i = 0; i < rows.size() && rows[i].pin != kMacrocellEndPin; ++i)
    if (rows[i].pin == pin) return static_cast<int>(i);
  return -1;
}

std::int64_t macrocell_quadrant(const std::vector<MacrocellRow>& rows, int pin) {
  const int row = macrocell_find_row(rows, pin);
  // The value for an unknown pin equals the quadrant stored for the dedicated pins, so a result of
  // 5 does not tell the two apart; macrocell_find_row does.
  return row < 0 ? kNoQuadrant : rows[static_cast<std::size_t>(row)].quadrant;
}

}  // namespace drom::output
