// The fuse-map rules of the devices driven by an OR-array table: the term blocks of the
// "ep312"/"ep324" outputs (chosen while their rows are placed) and the term-count,
// partner and idle-output fuses of the "v2500b" devices (set after placement).
#include <memory>
#include <string>

#include "compiler/phases/output/family_or_arrays.hpp"
#include "compiler/phases/output/fuse_map_build.hpp"
#include "compiler/phases/output/fuse_map_fields.hpp"

namespace drom::output {

namespace ff = fuse_field;

namespace {

constexpr int kNoBlock = -1;
constexpr int kLargeOutputTerms = 8;  // more: the output takes its partner's terms as well
constexpr int kSmallOutputTerms = 5;  // fewer: the partner keeps its own terms
constexpr std::uint16_t kExtCombinatorial = 0;
bool registered_ext(std::uint16_t code) { return code == 1 || code == 27; }

}  // namespace

// The tables of this build: the run's copies as the group's set-up left them when they
// are for this device, else fresh copies (family C then plans its blocks here).
void FuseMapBuilder::prepare_family_tables() {
  c_entry_ = c_row_ = c_block_ = kNoBlock;
  const DeviceFamily family = settings_.family.family;
  if (family != DeviceFamily::C && family != DeviceFamily::F && family != DeviceFamily::G) {
    tables_.reset();
    return;
  }
  const auto& given = settings_.family_tables;
  if (family == DeviceFamily::C && given && given->or_arrays_ready &&
      given->selected == settings_.family.table) {
    tables_ = given;
    return;
  }
  tables_ = std::make_shared<FamilyTablesState>();
  family_tables_restore(*tables_, settings_.family);
  if (family == DeviceFamily::C) {
    family_c_plan(tables_->or_rows, index_, group_, device_);
    tables_->or_arrays_ready = true;
  }
}

// Before the first row of an output: blocks without terms are switched off, the first
// block with terms is switched on and its first fuse becomes the row cursor. A further
// frame of the same output goes on where the previous one stopped.
void FuseMapBuilder::family_c_choose_row(int entry) {
  if (!tables_) return;
  if (entry == c_entry_) {
    if (c_row_ >= 0) cursor_.row = c_next_row_;
    return;
  }
  c_entry_ = entry;
  c_row_ = c_block_ = kNoBlock;
  if (entry < 0 || static_cast<std::size_t>(entry) >= index_.entries.size()) return;
  const auto out = output_cell_of(index_.entries[static_cast<std::size_t>(entry)].symbol);
  if (!out) return;
  const unsigned pin = out->u16(ff::kCellPin);
  const int row = or_table_find(tables_->or_rows, static_cast<int>(pin));
  if (row < 0) {
    messages_.error(kInternalRowsFull, "pin " + std::to_string(pin) + " not in the OR-array table");
    return;
  }
  const OrTableRow& r = tables_->or_rows[static_cast<std::size_t>(row)];
  int first = kNoBlock;
  for (int b = 0; b < kOrTableBlocks; ++b) {
    if (r.block_terms[b] == 0) {
      fuse_set(r.block_select[b], 1);
    } else if (first == kNoBlock) {
      first = b;
    }
  }
  if (first == kNoBlock) {
    messages_.fatal(kInternalTermCount, "pin " + std::to_string(pin) + ": no term block left");
  }
  c_row_ = row;
  c_block_ = first;
  cursor_.row = r.block_first[first];
  fuse_set(r.block_select[first], 0);
  c_next_row_ = cursor_.row;
}

// After each placed row: the current block has one term less; an exhausted block hands
// over to the next block that still has terms (switched on when rows remain).
void FuseMapBuilder::family_c_row_placed(int entry, bool more_rows) {
  if (!tables_ || entry != c_entry_ || c_row_ < 0 || c_block_ < 0 || c_block_ >= kOrTableBlocks) return;
  OrTableRow& r = tables_->or_rows[static_cast<std::size_t>(c_row_)];
  std::uint32_t& terms = r.block_terms[c_block_];
  if (terms > 0) --terms;
  if (terms == 0) {
    int next = kNoBlock;
    for (int b = c_block_ + 1; b < kOrTableBlocks && next == kNoBlock; ++b)
      if (r.block_terms[b] != 0) next = b;
    if (next == kNoBlock) {
      if (more_rows) {
        messages_.fatal(kInternalTermCount, "pin " + std::to_string(r.pin) + ": no term block left");
      }
      c_block_ = kOrTableBlocks;  // exhausted: nothing more is placed for this output
      c_next_row_ = cursor_.row;
      return;
    }
    c_block_ = next;
    cursor_.row = r.block_first[next];
    if (more_rows) fuse_set(r.block_select[next], 0);
  }
  c_next_row_ = cursor_.row;
}

// After placement: term-count fuses of the outputs and their partners, used marks of the
// registered outputs, idle-output fuses of the rows no registered output uses.
void FuseMapBuilder::family_g_fuse_rules() {
  if (!tables_) return;
  std::vector<OrTableRow>& rows = tables_->or_rows;
  // Whether a symbol of some pin index entry sits at `pin` with extension code 0.
  const auto partner_combinatorial = [&](unsigned pin) {
    for (const PinIndexEntry& other : index_.entries) {
      const DesignSymbol* s = symbol_at(other.symbol);
      if (s != nullptr && s->pin == pin && s->ext_code == kExtCombinatorial) return true;
    }
    return false;
  };
  for (int pass = 1; pass <= 3; ++pass) {
    for (std::size_t e = 0; e < index_.entries.size(); ++e) {
      if (!entry_has_terms(static_cast<int>(e))) continue;
      const PinIndexEntry& entry = index_.entries[e];
      const DesignSymbol* s = symbol_at(entry.symbol);
      const auto out = cell_at(s->cell_index);
      if (!out) continue;
      const unsigned pin = out->u16(ff::kCellPin);
      const bool main = out->u8(ff::kCellMain) != 0;
      for (OrTableRow& row : rows) {
        if (row.pin != pin) continue;
        if (pass == 1 && main && s->ext_code == kExtCombinatorial) {
          if (entry.term_count <= kLargeOutputTerms && partner_combinatorial(row.partner)) {
            fuse_set(row.block_select[1], 1);
            if (entry.term_count < kSmallOutputTerms) fuse_set(row.block_select[1], 0);
          }
          if (entry.term_count > kLargeOutputTerms) fuse_set(row.block_first[1], 1);
        } else if (pass == 2 && main && registered_ext(s->ext_code)) {
          if (partner_combinatorial(row.partner)) {
            fuse_set(row.block_first[1], 1);
            fuse_set(row.block_select[1], 0);
          }
          if (entry.term_count > kLargeOutputTerms) fuse_set(row.block_first[1], 1);
        } else if (pass == 3 && pin != 0 && registered_ext(s->ext_code)) {
          row.right = 1;  // used
        }
      }
    }
  }
  for (const OrTableRow& row : rows)
    if (row.right == 0) fuse_set(row.block_first[2], 1);
}

}  // namespace drom::output
