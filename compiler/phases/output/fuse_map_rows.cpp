// The product terms of the fuse map: the main pass over the pin index, the rows of one
// output (AND-array rows and their OR connections), the row helpers and the expander
// rows of the shared-expander devices.
#include <algorithm>

#include "compiler/phases/output/cell_polarity.hpp"
#include "compiler/phases/output/fuse_map_build.hpp"
#include "compiler/phases/output/fuse_map_fields.hpp"
#include "compiler/phases/output/output_messages.hpp"

namespace drom::output {

namespace ff = fuse_field;
using common::kPlaneA;
using common::kPlaneB;
using common::kPlaneC;
using common::kRowXorSplit;

namespace {

// Rows with this flag were merged away: never placed.
constexpr std::uint16_t kRowGone = kRowDeleted;

// Literal pin-entry types with a rule of their own.
constexpr std::uint8_t kTypeCompanionD = 34;  // '"': companion cell of type 1
constexpr std::uint8_t kTypeCompanionL = 35;  // '#': companion cell of type 28
constexpr std::uint8_t kTypeCompanionT = 36;  // '$': companion cell of type 27
constexpr std::uint8_t kTypeIo = 37;          // '%'
constexpr std::uint8_t kTypeInternal = 38;    // '&'
constexpr std::uint8_t kPinKindFeedback = 7;
constexpr std::size_t kFirstRealVariable = 2;  // variables 0 and 1 are the constants

// Cell type to look for beside the symbol's own cell; 0 for pin types that have no companion.
std::uint8_t companion_type(std::uint8_t pin_type) {
  switch (pin_type) {
    case kTypeCompanionD:
      return 1;
    case kTypeCompanionL:
      return 28;
    case kTypeCompanionT:
      return 27;
    default:
      return 0;
  }
}

}  // namespace

// Walks the frame chain of one pin index entry and gives each live row its place in the AND array.
// cursor_ carries the position: place_term_row and set_term_or both read it, so it may move on
// only after both have run for a row. The rows counted on the way must equal the entry's
// term_count, or the run ends with a fatal message.
void FuseMapBuilder::place_output_terms(int entry) {
  if (entry < 0 || static_cast<std::size_t>(entry) >= index_.entries.size()) return;
  PinIndexEntry& e = index_.entries[static_cast<std::size_t>(entry)];
  const DesignSymbol* owner = symbol_at(e.symbol);
  if (owner == nullptr) return;
  const auto term = term_cell_of(*owner, device_);
  if (!term) return;
  const common::ByteView t = *term;
  const DeviceFamily family = settings_.family.family;

  RowCursor& c = cursor_;
  c.width = t.u8(ff::kCellWidth);
  if (c.width == 0) return;
  c.extra = t.u8(ff::kCellExtra);
  c.stride = c.width + c.extra;
  c.row = t.u32(ff::kCellFirst);
  const std::uint64_t first_block = t.u8(ff::kCellFirstBlock);
  // Start of the second block of rows. With width 40, 4 OR fuses, 8 rows in the first block and
  // first fuse 1000 it is 44 * 8 + 1000 = 1352. It has to be worked out here, while the stride
  // still includes the OR fuses; the switch below may reduce it.
  c.alternate = c.stride * first_block + t.u32(ff::kCellFirst);
  c.or_cursor = 0;

  shared_row_base_ = 0;
  if (family == DeviceFamily::B) {
    // The whole row is set first; each position that family_b_place_row returns is later cleared
    // relative to shared_row_base_.
    fuse_fill(c.row, c.width, true);  // the select row
    shared_row_base_ = c.row;
  }
  // A PROM map has no second block, so a jump to the alternate row leads back to the first row.
  if (settings_.prom_map) c.alternate = c.row;
  // Kind 0 has no OR fuses to write, and kinds 1 and 2 keep them in an area of their own, followed
  // by or_cursor. In both cases the rows lie only c.width apart. The other kinds keep the full
  // stride, inputs plus OR fuses.
  switch (settings_.arch_kind) {
    case 0:
      c.stride = c.width;
      break;
    case 1:
    case 2:
      c.stride = c.width;
      c.or_cursor = t.u32(ff::kCellOrOffset);
      break;
    default:
      break;
  }

  const std::uint8_t term_kind = t.u8(ff::kCellKind);
  const bool f502 = settings_.device_name.rfind("f502", 0) == 0;
  int placed = 0;
  std::size_t guard = 0;
  // The guard ends the walk after at most one step more than there are frames, so links that form
  // a ring cannot loop forever.
  for (int f = e.first_frame; f >= 0 && guard <= group_.frames.size(); ++guard) {
    FrameRecord* record = frame_at(f);
    if (record == nullptr) break;
    const int next = record->next_frame;
    set_cell_config(record->output_symbol);
    common::Frame& frame = record->frame;
    if (frame.rows() == 0) {
      f = next;
      continue;
    }
    bool shared_pin = false;
    // These rows still count towards the total checked at the end. Only device names starting with
    // "f502" go on and write them, with the literals moved to the shared pin's entry.
    if (term_kind == ff::kKindUnwritten) {
      if (f502) {
        shared_pin = true;
      } else {
        // Not written, but counted: every row the frame still has.
        for (std::size_t r = 0; r < frame.rows(); ++r)
          if ((frame.flags(r) & kRowGone) == 0) ++placed;
        f = next;
        continue;
      }
    }
    // A frame with more rows than the first block holds goes to the second block as a whole.
    if (first_block != 0 && count_first_block_rows(frame) > first_block) c.row = c.alternate;
    if (family == DeviceFamily::C) {
      const auto out = output_cell_of(record->output_symbol);
      if (out && out->u8(ff::kCellMain) != 0) family_c_choose_row(entry);
    }
    if (family == DeviceFamily::E && pool_ != nullptr && e.term_count >= 4) {
      place_with_expanders(*record, placed);
      f = next;
      continue;
    }
    // Deleted rows take no space: the cursor moves only past rows that were placed.
    for (std::size_t r = 0; r < frame.rows(); ++r) {
      const std::uint16_t flags = frame.flags(r);
      if ((flags & kRowGone) == 0) {
        ++placed;
        if (family == DeviceFamily::B) {
          const auto position = family_b_place_row(*record, r);
          if (position && shared_row_base_ < fuses_.count()) fuse_set(*position + shared_row_base_, 0);
        } else {
          place_term_row(*record, r, shared_pin, record->output_symbol);
        }
        set_term_or(*record, r);
        c.row += c.stride;
        c.or_cursor += c.extra;
        if (family == DeviceFamily::C) family_c_row_placed(entry, placed < e.term_count);
      }
      // Tested outside the block above, so a deleted row that carries the split flag still sends
      // the rows after it to the second block.
      if ((flags & kRowXorSplit) != 0 && !settings_.prom_map) c.row = c.alternate;
    }
    f = next;
  }

  if (placed != e.term_count) {
    messages_.fatal(kInternalTermCount, owner->name + ": " + std::to_string(placed) + " terms placed of " +
                                            std::to_string(e.term_count));
  }
  // The cursor stands just behind the last placed row here. With 5 terms and a maximum of 8, the
  // next three rows are blown in full.
  if (c.extra != 0 && settings_.blow_unused_rows && settings_.arch_kind == 3) {
    const int most = t.u16(ff::kCellMaxTerms);
    for (int n = e.term_count; n < most; ++n) {
      fuse_row_blow();
      c.row += c.stride;
    }
  }
}

// Tells whether the literal's polarity must be turned round. The symbol's flag, the flip of its
// own cell and the flip of a companion cell each toggle the result, so two of them cancel out. A
// variable without a symbol is not inverted.
bool FuseMapBuilder::literal_invert(std::size_t variable, common::ByteView pin) {
  const DesignSymbol* s = symbol_at(static_cast<long>(variable));
  if (s == nullptr) return false;
  const auto out = cell_at(s->cell_index);
  bool invert = (s->flags & ff::kSymbolDpol) != 0;
  if (out && out->u8(ff::kCellFlip) != 0) invert = !invert;
  const std::uint8_t type = pin.u8(ff::kPinType);
  switch (type) {
    case kTypeCompanionD:
    case kTypeCompanionL:
    case kTypeCompanionT:
      if (out) {
        const auto companion =
            cell_at(find_companion_cell(device_, group_, static_cast<int>(variable), companion_type(type)));
        if (companion && companion->u8(ff::kCellFlip) != 0) invert = !invert;
      }
      break;
    case kTypeIo:
      // This is the second toggle for the same flip, so it undoes the one above and only the
      // symbol's flag remains.
      if (out && out->u8(ff::kCellFlip) != 0) invert = !invert;
      break;
    case kTypeInternal:
      // Overrides whatever the flag and the cell flip gave.
      if (literal_noninvert_ == 1) invert = false;
      break;
    default:
      break;
  }
  return invert;
}

// Plane B says that a variable occurs in the row, plane C with which polarity. The result is 1
// when the row needs constant 0 to be true or constant 1 to be false, 2 when it holds a constant
// that is met, and 0 without constants. Variable 1 with its plane C bit clear therefore gives 1,
// and with the bit set gives 2.
int FuseMapBuilder::row_constant(const common::Frame& frame, std::size_t row) {
  const bool b0 = frame_bit(frame, row, kPlaneB, 0);
  const bool b1 = frame_bit(frame, row, kPlaneB, 1);
  if ((b0 && frame_bit(frame, row, kPlaneC, 0)) || (b1 && !frame_bit(frame, row, kPlaneC, 1))) return 1;
  return b0 || b1 ? 2 : 0;
}

// Builds the row as text, starting from all '1' (no column selected), puts '0' at the selected
// columns and stores it in one go. In PROM row mode the literals go straight to the PROM map
// instead. False comes back only when a column beyond the stride ends a PROM row early.
bool FuseMapBuilder::place_term_row(FrameRecord& record, std::size_t row, bool shared_pin, int symbol) {
  RowCursor& c = cursor_;
  if (c.stride > kMaxRowStride) {
    messages_.fatal(kInternalRowStride, "row stride " + std::to_string(c.stride));
  }
  const auto stride = static_cast<std::size_t>(c.stride);
  std::string buffer(stride, '1');
  if (fuses_.count() < c.row) return true;
  std::string present;
  // The old contents have to be read before the store below, since the conflict check compares
  // them with the new row.
  const bool all_default = fuse_row_load(present, c.row, stride);
  common::Frame& frame = record.frame;

  const bool b0 = frame_bit(frame, row, kPlaneB, 0);
  const bool b1 = frame_bit(frame, row, kPlaneB, 1);
  // Same test as case 1 of row_constant: a row that cannot be true gets every fuse cleared, which
  // selects all columns at once. A constant that is met leaves the row all '1', and its other
  // literals are not looked at.
  if ((b0 && frame_bit(frame, row, kPlaneC, 0)) || (b1 && !frame_bit(frame, row, kPlaneC, 1))) {
    if (prom_row_mode_) {
      for (std::size_t i = 0; i < stride; ++i) prom_put(c.row + i, '0');
    } else {
      fuse_fill(c.row, stride, false);
    }
    return true;
  }
  if (b0 || b1) {
    // A PROM row without literals constrains no address bit: nothing to write there.
    if (!prom_row_mode_) fuse_row_store(buffer, c.row);
    return true;
  }

  bool column_outside = false;
  const std::size_t variables = std::min<std::size_t>(frame.header().nvars, group_.symbols.size());
  for (std::size_t i = kFirstRealVariable; i < frame.header().nvars; ++i) {
    if (!frame.test(row, kPlaneB, i)) continue;
    // The frame may have more variables than there are symbols. Such a literal is reported and
    // left out, and the rest of the row is still built.
    if (i >= variables) {
      messages_.error(kInternalNoPinEntry, "symbol " + std::to_string(i));
      continue;
    }
    const DesignSymbol& s = group_.symbols[i];
    const auto out = cell_at(s.cell_index);
    auto pin = pin_entry_at(s.pin_index);
    if (!pin) {
      report_symbol(kInternalNoPinEntry, static_cast<long>(i));
      continue;
    }
    if (shared_pin) {
      const std::uint16_t number = pin->u16(ff::kPinNumber);
      // Searching from the end makes the last entry with this pin number the one used, both for
      // the columns and for the pin type below.
      for (long p = static_cast<long>(device_.pin_entry_count()) - 1; p >= 0; --p) {
        const auto candidate = pin_entry_at(p);
        if (candidate && candidate->u16(ff::kPinNumber) == number) {
          pin = candidate;
          break;
        }
      }
    }
    const bool invert = literal_invert(i, *pin);
    const std::uint8_t type = pin->u8(ff::kPinType);
    const int pin_number = pin->u16(ff::kPinNumber);
    if (settings_.family.family == DeviceFamily::E && pool_ != nullptr) {
      if (type == kTypeIo) pool_->withdraw(pin_number, messages_);
      if (type == 0 && pin->u8(ff::kPinKind) == kPinKindFeedback) pool_->give_back(pin_number, messages_);
    }
    const std::size_t true_column = pin->u8(ff::kPinTrue);
    const std::size_t complement_column = pin->u8(ff::kPinComplement);
    if (settings_.prom_map && (complement_column > stride || true_column > stride)) {
      // The row ends here: nothing of it is stored.
      if (prom_row_mode_) prom_put(c.row + stride, '0');
      // The caller adds one stride after each row, so stepping back here makes the next row reuse
      // this place: 64 becomes 48 and then 64 again with a stride of 16.
      c.row -= c.stride;
      return false;
    }
    auto put = [&](std::size_t column, char value) {
      if (prom_row_mode_) {
        prom_put(c.row + column, value);
      } else if (column < stride) {
        buffer[column] = value;
      } else {
        column_outside = true;
      }
    };
    // The complement column keeps its '1', and neither the polarity nor the inversion is consulted
    // for this cell type.
    if (out && out->u8(ff::kCellType) == ff::kCellTypeTrueOnly) {
      put(true_column, '0');
      continue;
    }
    // Exactly one of the two columns is selected. A set plane C bit with inversion gives effective
    // false: the true column stays '1' and the complement column gets '0'.
    const bool effective = frame.test(row, kPlaneC, i) != invert;
    put(true_column, effective ? '0' : '1');
    put(complement_column, effective ? '1' : '0');
    // The frame now holds the polarity as written, so placing the same row a second time would
    // apply an inversion again.
    frame.set(row, kPlaneC, i, effective);
  }
  if (column_outside) {
    messages_.error(kInternalFuseValue,
                    "input column outside the row of " + std::to_string(stride) + " fuses");
  }
  if (prom_row_mode_) return true;  // the row lives in the PROM map

  // A conflict needs an earlier stored row with the same first fuse, contents that are not all
  // default, and a difference from the new row. Identical rows share the place silently. After the
  // report the new row is still stored over the old one.
  if (!settings_.na8_is_one && settings_.arch_kind != 3 && !all_default && fuse_row_used(c.row) &&
      buffer != present) {
    report_symbol(kConflictingPinnodeUsage, symbol);
  }
  fuse_row_store(buffer, c.row);
  return true;
}

// Connects the row just placed to its outputs: all OR fuses of the row are set, then the one of
// each output in plane A is cleared. It must run before the cursor moves on.
void FuseMapBuilder::set_term_or(const FrameRecord& record, std::size_t row) {
  const RowCursor& c = cursor_;
  std::uint64_t start = 0;
  std::uint64_t base = 0;
  switch (settings_.arch_kind) {
    case 0:
      return;
    case 1:
    case 2:
      start = base = c.or_cursor;
      break;
    case 3:
    case 7:
    case 8:
      // Here the output's offset counts from the start of the row and so includes the inputs: row
      // 1000 with width 40 fills from 1040, and offset 42 clears fuse 1042. For kinds 1 and 2 it
      // counts from the OR cursor.
      start = c.row + c.width;
      base = c.row;
      break;
    default:
      break;
  }
  fuse_fill(start, c.extra, true);
  const common::Frame& frame = record.frame;
  for (std::size_t i = 0; i < frame.header().nvars; ++i) {
    if (!frame.test(row, kPlaneA, i)) continue;
    const DesignSymbol* s = symbol_at(static_cast<long>(i));
    const auto term = s != nullptr ? term_cell_of(*s, device_) : std::nullopt;
    if (!term) {
      report_symbol(kInternalNoTermCell, static_cast<long>(i));
      continue;
    }
    if (term->u8(ff::kCellExtra) == 0) continue;
    const auto out = cell_at(s->cell_index);
    if (!out) {
      report_symbol(kInternalNoOutputCell, static_cast<long>(i));
      continue;
    }
    fuse_set(base + out->u32(ff::kCellOrOffset), 0);
  }
}

// The first three live rows use the output's own consecutive rows and each later one comes from
// the pool: five rows take two expander rows. The pool is asked beforehand whether it can meet the
// request.
void FuseMapBuilder::place_with_expanders(FrameRecord& record, int& placed) {
  if (!pool_->enough_for_request()) messages_.fatal(kExceededExpanderTerms);
  RowCursor& c = cursor_;
  common::Frame& frame = record.frame;
  std::vector<std::size_t> rows;
  // Collecting the live rows first lets n count placed rows only and shows which one is the last.
  for (std::size_t r = 0; r < frame.rows(); ++r)
    if ((frame.flags(r) & kRowGone) == 0) rows.push_back(r);
  for (std::size_t n = 0; n < rows.size(); ++n) {
    ++placed;
    place_term_row(record, rows[n], false, record.output_symbol);
    set_term_or(record, rows[n]);
    c.or_cursor += c.extra;
    if (n + 1 == rows.size()) break;  // no row follows: nothing more is taken from the pool
    if (n < 2) {
      c.row += c.stride;
      continue;
    }
    const ExpanderRow taken = pool_->take(pin_count_);
    // First fuse 0 is the pool's sign that no row was left.
    if (taken.first_fuse == 0) messages_.fatal(kExceededExpanderTerms);
    if (taken.blow_own_row) fuse_fill(*taken.blow_own_row, c.stride, true);
    c.row = taken.first_fuse;
  }
}

// ---- row helpers ------------------------------------------------------------------------------

void FuseMapBuilder::fuse_row_store(const std::string& buffer, std::uint64_t first) {
  // Each store adds an entry, even for a place already listed, so the capacity limits the number
  // of stores and not of different rows.
  if (rows_.size() >= rows_capacity_) {
    messages_.fatal(kInternalRowsFull, "rows list of " + std::to_string(rows_capacity_) + " rows");
  }
  rows_.push_back(first);
  outside_reported_ = false;
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    // The rest of the row is given up at the first fuse that put_fuse refuses.
    if (!put_fuse(first + i, buffer[i] == '1')) break;
  }
}

// Fills the buffer with the present fuses and returns true when each equals the default value,
// which is also the result for a count of 0.
bool FuseMapBuilder::fuse_row_load(std::string& buffer, std::uint64_t first, std::size_t count) const {
  buffer.assign(count, '0');
  bool all_default = true;
  for (std::size_t i = 0; i < count; ++i) {
    const bool blown = fuse_get(first + i);
    buffer[i] = blown ? '1' : '0';
    if (blown != (default_ != 0)) all_default = false;
  }
  return all_default;
}

// Matches only the first fuse of a stored row; a row that merely overlaps one is not found.
bool FuseMapBuilder::fuse_row_used(std::uint64_t first) const {
  return std::find(rows_.begin(), rows_.end(), first) != rows_.end();
}

// Leaves the cursor where it is; the caller moves it on.
void FuseMapBuilder::fuse_row_blow() { fuse_fill(cursor_.row, cursor_.stride, true); }

}  // namespace drom::output
