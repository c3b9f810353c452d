// The set-up of the OR-array devices before the writers run: the term blocks each output
// gets, the maximum term counts of the term cells and the term limits of the frames.
#include "compiler/phases/output/family_or_arrays.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "compiler/common/byte_codec.hpp"
#include "compiler/phases/output/fuse_map_fields.hpp"
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

namespace ff = fuse_field;

namespace {

// Symbol kinds whose frames carry a term limit of the device.
bool limited_kind(std::uint8_t kind) { return kind == 2 || kind == 5 || kind == 9 || kind == 10; }

std::optional<common::ByteView> cell_of(const OutputDevice& device, long index) {
  try {
    if (index < 0 || static_cast<std::size_t>(index) >= device.cell_count()) return std::nullopt;
    return device.cell(static_cast<std::size_t>(index));
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

// Writes a term cell's maximum product terms into the loaded record (in place: the
// device view keeps pointing at it).
void set_max_terms(common::DeviceRecord& record, long cell, std::uint16_t value) {
  try {
    const std::size_t at = std::size_t{record.section_offset(static_cast<int>(common::DlSection::Cell))} +
                           static_cast<std::size_t>(cell) * kCellSize + ff::kCellMaxTerms;
    if (cell < 0 || at + 2 > record.size()) return;
    std::vector<std::uint8_t> bytes = record.bytes();
    common::ByteWriter(bytes).put_u16(at, value);
    record = common::DeviceRecord(std::move(bytes));
  } catch (const std::out_of_range&) {
  }
}

}  // namespace

std::vector<int> family_c_plan(std::vector<OrTableRow>& rows, const PinIndex& index, const DesignGroup& group,
                               const OutputDevice& device) {
  std::vector<int> drawn(index.entries.size(), -1);
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    const PinIndexEntry& entry = index.entries[e];
    if (entry.symbol < 0 || static_cast<std::size_t>(entry.symbol) >= group.symbols.size()) continue;
    const DesignSymbol& s = group.symbols[static_cast<std::size_t>(entry.symbol)];
    if (entry.term_count <= 0 || !term_cell_of(s, device)) continue;
    const auto out = cell_of(device, s.cell_index);
    if (!out || out->u8(ff::kCellMain) == 0) continue;
    const int row = or_table_find(rows, out->u16(ff::kCellPin));
    if (row < 0) continue;
    rows[static_cast<std::size_t>(row)].needed =
        static_cast<std::uint16_t>(std::min(entry.term_count, 0xFFFF));
    drawn[e] = row;
  }
  or_table_balance(rows);
  return drawn;
}

void family_c_or_arrays(OutputRun& run, GroupContext& group) {
  if (!group.device || !group.record) return;
  if (!run.family_tables) run.family_tables = std::make_shared<FamilyTablesState>();
  FamilyTablesState& tables = *run.family_tables;
  // Every group starts from the pristine table: what an earlier group borrowed or placed
  // (or its package overlay) must not carry over.
  family_tables_restore(tables, group.family);
  const std::vector<int> drawn = family_c_plan(tables.or_rows, group.index, group.design, *group.device);
  tables.or_arrays_ready = true;

  for (std::size_t e = 0; e < drawn.size(); ++e) {
    if (drawn[e] < 0) continue;
    const DesignSymbol& s = group.design.symbols[static_cast<std::size_t>(group.index.entries[e].symbol)];
    set_max_terms(*group.record, s.sum_cell_index,
                  tables.or_rows[static_cast<std::size_t>(drawn[e])].available);
  }
  for (std::size_t i = 2; i < group.design.symbols.size(); ++i) {
    const DesignSymbol& s = group.design.symbols[i];
    if (s.first_frame < 0 || static_cast<std::size_t>(s.first_frame) >= group.design.frames.size()) continue;
    if (!limited_kind(s.kind())) continue;
    common::FrameHeader& header = group.design.frames[static_cast<std::size_t>(s.first_frame)].frame.header();
    if (header.ptmax <= 2) continue;
    const int row = or_table_find(tables.or_rows, s.pin);
    if (row >= 0) header.ptmax = tables.or_rows[static_cast<std::size_t>(row)].available;
  }
}

}  // namespace drom::output
