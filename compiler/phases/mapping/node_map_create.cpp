// The last step of the node map: symbols the device needs programmed for the cells that
// the design uses. Each bound symbol whose macrocell has connection entries offers one
// symbol per destination of each of its source entries; the destination cell's create
// kind decides whether the offer is kept, reported or only recorded.
#include <algorithm>

#include "compiler/phases/mapping/node_map.hpp"

namespace drom::mapping {
namespace {

using common::MappedSymbol;

// The constructor dereferences group.device, so the device must be set, and the symbols must
// already carry their cell and sum cell indexes from binding.
class SymbolCreator {
 public:
  SymbolCreator(GroupContext& group, MappingMessages& messages)
      : group_(group),
        device_(*group.device),
        messages_(messages),
        capacity_(std::size_t{device_.max_created()} + 1) {}

  void run();

 private:
  void offer(const MappedSymbol& source, const Xref& destination);
  int destination_cell(const MappedSymbol& source, const Xref& destination) const;
  // Returns whether the record is to be appended; on the way it may report a message, claim a bank
  // slot or mark a usage map.
  bool keep(const MappedSymbol& source, MappedSymbol& record, const Cell& cell);
  // Tests the cells bound to DB symbols; records already in group.created are not looked at.
  bool any_cell(auto predicate) const {
    return std::any_of(group_.symbols.begin(), group_.symbols.end(), [&](const MappedSymbol& t) {
      return t.cell_index >= 0 && predicate(device_.cell(static_cast<std::size_t>(t.cell_index)));
    });
  }

  GroupContext& group_;
  const MappingDevice& device_;
  MappingMessages& messages_;
  // One more than the device's figure: with max_created() at 10, eleven records fit and the next
  // offer is an error.
  std::size_t capacity_;
};

void SymbolCreator::run() {
  const bool ep1800 = device_.name() == "ep1800";
  // Offers only read the DB symbols, so the walk can append to group.created.
  for (const MappedSymbol& s : group_.symbols) {
    if (s.cell_index < 0) continue;
    const Cell cell = device_.cell(static_cast<std::size_t>(s.cell_index));
    const bool lhsv = (s.flags & common::kSymLhsv) != 0;
    const bool rhsv = (s.flags & common::kSymRhsv) != 0;
    if (cell.has_xref == 0 || (ep1800 && !lhsv)) continue;
    // A driven symbol always passes. One that is merely read passes if its pin is not marked in
    // driven_pins, and a pin past the end of that map counts as unmarked.
    if (!lhsv && !(rhsv && !map_bit(group_.usage.driven_pins, s.pin))) continue;
    // Both loops advance this one cursor: the outer call steps to a source entry, the inner calls
    // walk that entry's destinations until a negative index.
    XrefCursor cursor = MappingDevice::xref_lookup(cell, 1);
    while (device_.xref_next_by_source(cursor) >= 0) {
      for (int d = device_.xref_next_by_dest(cursor); d >= 0; d = device_.xref_next_by_dest(cursor))
        offer(s, device_.xref(static_cast<std::size_t>(d)));
    }
  }
}

// The macrocell a destination entry names; -1 when there is none.
int SymbolCreator::destination_cell(const MappedSymbol& source, const Xref& destination) const {
  // This pair of values stands for the source's own macrocell, taken without the create kind test
  // below.
  if (destination.type == 19 && destination.pin == 0) return source.cell_index;
  for (std::size_t i = 0; i < device_.cell_count(); ++i) {
    const Cell c = device_.cell(i);
    if (c.create_kind != 0 && c.cid == destination.cid && c.pin == destination.pin &&
        c.type == destination.type)
      return static_cast<int>(i);
  }
  return -1;
}

void SymbolCreator::offer(const MappedSymbol& source, const Xref& destination) {
  // Checked before the offer is examined, so once the list is full even an offer that would have
  // been dropped is reported.
  if (group_.created.size() >= capacity_) {
    messages_.error_symbol(kInternalTooManyCreated, source.name, source.ext);
    return;
  }
  if (source.sum_cell_index < 0) {
    messages_.error_symbol(kInternalCreatedNoSumCell, source.name, source.ext);
    return;
  }
  if (source.demorg == 2) return;

  const int cell_index = destination_cell(source, destination);
  if (cell_index < 0) return;
  const Cell cell = device_.cell(static_cast<std::size_t>(cell_index));

  MappedSymbol record;
  record.name = source.name;
  record.pin = source.pin;
  record.type = common::kSymCreated;
  // Of the source's flags the record inherits just this bit; keep() does not consult it.
  record.flags = source.flags & common::kSymLhsv;
  record.pin_index = -1;
  record.cell_index = static_cast<std::int16_t>(cell_index);
  record.ext_code = cell.type;
  const int sum_index = device_.term_cell_lookup(cell);
  if (sum_index < 0) {
    messages_.error_symbol(kInternalNoSumCellForCell, source.name, source.ext);
    return;
  }
  record.sum_cell_index = static_cast<std::int16_t>(sum_index);
  if (cell.type != 0) {
    auto name = device_.extension_name(cell.type);
    if (!name) {
      messages_.error_symbol(kInternalCreatedExtension, source.name, source.ext);
      return;
    }
    record.ext = *name;
  }
  // When the same name also has an "oemux" symbol, the record loses its "oe" extension but keeps
  // the cell's type as ext_code. This comes before keep() so that its messages print the final
  // name.
  if (extension_is(record, "oe") &&
      std::any_of(group_.symbols.begin(), group_.symbols.end(),
                  [&](const MappedSymbol& t) { return t.name == record.name && extension_is(t, "oemux"); }))
    record.ext.clear();

  if (!keep(source, record, cell)) return;
  // Taken before the append, this equals the record's variable number: with 10 DB symbols and 2
  // records already created, the new one gets 12.
  record.ord = static_cast<std::uint16_t>(group_.symbols.size() + group_.created.size());
  group_.created.push_back(std::move(record));
}

bool SymbolCreator::keep(const MappedSymbol& source, MappedSymbol& record, const Cell& cell) {
  // Cells are compared by the low 16 bits of the offset, so 0x10020 and 0x20020 share the key
  // 0x0020.
  const std::uint32_t key = cell.or_offset & 0xFFFF;
  const auto same_place = [&](const Cell& c) {
    return c.pin == cell.pin && c.type == cell.type && (c.or_offset & 0xFFFF) == key;
  };
  const auto index = static_cast<std::size_t>(record.cell_index);
  const bool used = map_bit(group_.usage.cells_used, index);
  switch (cell.create_kind) {
    case 1:
    case 2:
      // Kept if no DB symbol is bound to the same place. For cell kind 1, a bound cell with the
      // same cid and key also rules it out, whatever its pin or type.
      return !any_cell(same_place) && (cell.cell_kind != 1 || !any_cell([&](const Cell& c) {
                                         return c.cid == cell.cid && (c.or_offset & 0xFFFF) == key;
                                       }));
    case 3:
      if (!any_cell(same_place)) messages_.warning_symbol(kNoExpression, record.name, record.ext);
      return false;
    case 4:
    case 5:
    case 6:
    case 7: {
      // Kinds 4 to 7 use slots 0 to 3. The first source to arrive stores its cell type and later
      // ones must match: if kind 6 stored type 1 in slot 2, a source of type 2 is reported as a
      // bank mix.
      int& slot = group_.bank_slots[cell.create_kind - 4];
      const int type = device_.cell(static_cast<std::size_t>(source.cell_index)).type;
      if (slot == -1)
        slot = type;
      else if (slot != type)
        messages_.error_symbol(kBankedMix, record.name, record.ext);
      return false;
    }
    case 8:
      if (!used) messages_.error_symbol(kNoExpression, record.name, record.ext);
      return false;
    case 9:
      // From a source of type 21, an occupied destination drops the offer silently, and a free one
      // is kept without being marked in created_by_kind9. Other sources get an error or the mark.
      if (device_.cell(static_cast<std::size_t>(source.cell_index)).type == 21) return !used;
      if (used) {
        messages_.error_symbol(kNoExpressionAllowed, record.name, record.ext);
        return false;
      }
      set_map_bit(group_.usage.created_by_kind9, index);
      return true;
    default:
      return true;
  }
}

}  // namespace

void create_symbols(GroupContext& group, MappingMessages& messages) {
  // Clears the created list alone. The bank slots and usage maps are read as they stand, so a
  // caller other than node_map() has to prepare them, with slots at -1 for unclaimed.
  group.created.clear();
  SymbolCreator(group, messages).run();
}

}  // namespace drom::mapping
