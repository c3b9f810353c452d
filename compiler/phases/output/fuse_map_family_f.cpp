// The product terms of the "v5000": every macrocell has a block of wide own rows (184
// fuses) and a block of narrow shared rows (80 fuses, reaching the first 80 input
// columns only), placed through the macrocell table, whose free counts, row modes and
// shared bases the cell step adapts to how the neighbouring macrocells are used.
#include <string>

#include "compiler/common/printer.hpp"
#include "compiler/phases/output/fuse_map_build.hpp"
#include "compiler/phases/output/fuse_map_fields.hpp"
#include "compiler/phases/output/output_messages.hpp"

namespace drom::output {

namespace ff = fuse_field;
using common::kPlaneB;
using common::kPlaneC;

namespace {

constexpr std::size_t kWideRow = 184;
constexpr std::size_t kNarrowRow = 80;
constexpr std::size_t kNarrowColumns = 80;  // input columns a narrow row reaches
// Moving a shared base back by this much makes room for three more narrow rows in front: 3 times
// 80 fuses.
constexpr std::int64_t kBaseShift = 240;    // three narrow rows
constexpr std::uint64_t kConfigFirst = 162624;
// Distance between the configuration fuses of two neighbouring I/O rows.
constexpr std::uint64_t kConfigStep = 9;
constexpr int kFirstIoPin = 4;
constexpr int kLastIoPinLimit = 66;
constexpr int kLastPlainIoPin = 65;
constexpr int kFirstPartnerPin = 68;

// Partners of the buried rows: the I/O row at the same position in its block.
constexpr long kPartnerNodesLow = 76;    // pins 93-144
// These offsets count rows of the macrocell table, not pins.
constexpr long kPartnerNodesMid = 128;   // pins 145-196
constexpr long kPartnerNodesHigh = 180;  // pins 197 and up

}  // namespace

// The end marker of the table counts as no row, which lets loops over the table stop on a null
// result.
MacrocellRow* FuseMapBuilder::macrocell_at(long row) {
  if (!tables_ || row < 0 || static_cast<std::size_t>(row) >= tables_->macrocell_rows.size()) return nullptr;
  MacrocellRow& r = tables_->macrocell_rows[static_cast<std::size_t>(row)];
  return r.pin == kMacrocellEndPin ? nullptr : &r;
}

// Places the terms of all frames chained to one pin index entry. Row positions come from the
// macrocell table and its free counts, so family_f_cell_step must have planned the rows before.
void FuseMapBuilder::family_f_place_entry(int entry) {
  if (!tables_ || entry < 0 || static_cast<std::size_t>(entry) >= index_.entries.size()) return;
  const PinIndexEntry& e = index_.entries[static_cast<std::size_t>(entry)];
  const DesignSymbol* owner = symbol_at(e.symbol);
  const auto term = owner != nullptr ? term_cell_of(*owner, device_) : std::nullopt;
  if (!term) return;
  const common::ByteView t = *term;
  RowCursor& c = cursor_;
  c.width = t.u8(ff::kCellWidth);
  if (c.width == 0) return;
  c.extra = t.u8(ff::kCellExtra);
  c.row = t.u32(ff::kCellFirst);
  // The alternate start lies kCellFirstBlock rows further on. With width 80, no extra fuses, 2
  // rows and first fuse 1000 it is 1160.
  c.alternate = (c.width + c.extra) * t.u8(ff::kCellFirstBlock) + t.u32(ff::kCellFirst);
  c.stride = c.width;
  int count = 0;
  std::size_t guard = 0;
  // The guard ends the walk when the frame links form a loop.
  for (int f = e.first_frame; f >= 0 && guard <= group_.frames.size(); ++guard) {
    FrameRecord* record = frame_at(f);
    if (record == nullptr) break;
    f = record->next_frame;
    const int symbol = record->output_symbol;
    set_cell_config(symbol);
    common::Frame& frame = record->frame;
    if (frame.rows() == 0) continue;
    const DesignSymbol* s = symbol_at(symbol);
    const auto out = output_cell_of(symbol);
    if (s != nullptr && out) {
      const long r = macrocell_find_row(tables_->macrocell_rows, s->pin);
      const long pin = out->u16(ff::kCellPin);
      long offset = 0;
      if (pin >= 197)
        offset = kPartnerNodesHigh;
      else if (pin >= 145)
        offset = kPartnerNodesMid;
      else if (pin >= 93)
        offset = kPartnerNodesLow;
      // A buried macrocell in use changes the configuration of its I/O partner, which
      // family_f_closing_step later turns into fuses. This happens before the unwritten test, so
      // it also applies to outputs whose rows are only counted. Pins below 93 have no partner to
      // change.
      if (offset != 0) {
        MacrocellRow* partner = r >= 0 ? macrocell_at(r - offset) : nullptr;
        if (partner == nullptr) {
          messages_.error(kInternalRowsFull, "pin " + std::to_string(s->pin) + " has no partner row");
        } else if (offset == kPartnerNodesHigh) {
          partner->config = 1;
        } else if (offset == kPartnerNodesLow) {
          // Only bit 1 is cleared here and only bit 0 is set in the last case, so the other bit
          // keeps what earlier steps put there.
          partner->config &= ~std::int64_t{2};
        } else {
          partner->config |= 1;
        }
      }
    }
    if (t.u8(ff::kCellKind) == ff::kKindUnwritten) {
      // Not written, but counted: every row the frame still has.
      for (std::size_t r = 0; r < frame.rows(); ++r)
        if ((frame.flags(r) & kRowDeleted) == 0) ++count;
      continue;
    }
    for (std::size_t r = 0; r < frame.rows(); ++r) {
      const std::uint16_t flags = frame.flags(r);
      if ((flags & kRowDeleted) == 0) {
        // Counted before placement, so a row that is reported and not placed does not also trip
        // the term count check at the end.
        ++count;
        bool narrow = f_row_shareable(*record, r);
        // A cell 80 fuses wide has narrow rows only, so a literal beyond column 79 cannot be
        // placed in it.
        if (!narrow && t.u8(ff::kCellWidth) == kNarrowColumns) {
          report_symbol(kGlobalFeedbackInLocalTerm, symbol);
        } else {
          // A cell with a single term has one fixed row at its first fuse and uses up no free
          // count. Otherwise f_choose_row may reset `narrow` when it falls back to an own row, and
          // f_place_row must then see the changed value to write 184 fuses.
          const std::int64_t first = t.u16(ff::kCellMaxTerms) == 1 ? std::int64_t{t.u32(ff::kCellFirst)}
                                                                   : f_choose_row(symbol, t, narrow);
          // On -1 the shortage has already been reported by f_choose_row.
          if (first != -1) f_place_row(*record, r, first, narrow);
        }
      }
      // The split mark also takes effect on a deleted row, because it marks a position in the
      // frame rather than a term.
      if ((flags & common::kRowXorSplit) != 0) c.row = c.alternate;
    }
  }
  // The entry's term count was fixed earlier. A difference means that the frames and the pin index
  // no longer agree, so the run stops here.
  if (count != e.term_count) {
    messages_.fatal(kInternalTermCount, owner->name + ": " + std::to_string(count) + " terms placed of " +
                                            std::to_string(e.term_count));
  }
}

// Whether a row can go into a narrow shared row: every literal reaches it through the
// first 80 columns. A narrow literal from another quadrant is only warned about.
bool FuseMapBuilder::f_row_shareable(const FrameRecord& record, std::size_t row) {
  const DesignSymbol* o = symbol_at(record.output_symbol);
  const auto term = o != nullptr ? term_cell_of(*o, device_) : std::nullopt;
  // The only row of a wide single-term cell is an own row, whatever its literals are.
  if (term && term->u16(ff::kCellMaxTerms) == 1 && term->u8(ff::kCellWidth) == kWideRow) return false;
  const common::Frame& frame = record.frame;
  // A constant row has no literal that could need a column beyond 79.
  if (row_constant(frame, row) != 0) return true;
  const std::int64_t own = o != nullptr ? macrocell_quadrant(tables_->macrocell_rows, o->pin) : kNoQuadrant;
  bool shareable = true;
  for_each_literal(frame, row, [&](std::size_t, const DesignSymbol& s, common::ByteView pin) {
    // Both columns must be in reach, since f_place_row writes both: columns 78 and 80 would make
    // the row wide.
    if (pin.u8(ff::kPinTrue) < kNarrowColumns && pin.u8(ff::kPinComplement) < kNarrowColumns) {
      const std::int64_t q = macrocell_quadrant(tables_->macrocell_rows, pin.u16(ff::kPinNumber));
      if (q != kNoQuadrant && q != own && o != nullptr) {
        common::out_printf("warning:  %s.%s  %s.%s in different quadrant\n", o->name.c_str(), o->ext.c_str(),
                           s.name.c_str(), s.ext.c_str());
      }
    } else {
      shareable = false;
    }
  });
  return shareable;
}

// The first fuse of the next free row of the output's macrocell: an own (wide) row, or a
// shared (narrow) row, falling back to an own row when the shared rows are gone.
std::int64_t FuseMapBuilder::f_choose_row(int symbol, common::ByteView term, bool& narrow) {
  // `narrow` works both ways: it states the wish on entry and the kind of row actually chosen on
  // return. Each successful call uses up one own or shared row of the macrocell.
  const DesignSymbol* s = symbol_at(symbol);
  const long index = s != nullptr ? macrocell_find_row(tables_->macrocell_rows, s->pin) : -1;
  MacrocellRow* r = macrocell_at(index);
  if (r == nullptr) {
    messages_.fatal(kInternalRowsFull,
                    "pin " + std::to_string(s != nullptr ? s->pin : 0) + " not in the macrocell table");
  }
  const std::int64_t f0 = term.u32(ff::kCellFirst);
  const auto own_row = [&]() -> std::int64_t {
    // `k` is the count after this row is taken, so rows are handed out upwards. In mode 3 with 3
    // free rows, `k` runs 2, 1, 0 and the rows start at f0, f0 + 184 and f0 + 368.
    const std::int64_t k = --r->own_free;
    switch (r->row_mode) {
      case 0:
        // Mode 0 lies one wide row higher than mode 5: `k` = 1 gives f0 + 184 here and f0 there.
        return f0 + (1 - k) * std::int64_t{kWideRow} + std::int64_t{kWideRow};
      case 3:
        return f0 + (2 - k) * std::int64_t{kWideRow};
      case 4:
        return f0 + (3 - k) * std::int64_t{kWideRow};
      case 5:
        return f0 + (1 - k) * std::int64_t{kWideRow};
      default:
        return f0;
    }
  };
  const auto shared_row = [&]() -> std::int64_t {
    const std::int64_t k = --r->shared_free;
    // `slots` is one less than the full number of shared rows, so the first row lands on the base.
    // The counts set in family_f_cell_step must match: 3 rows in mode 1, 6 in mode 3, 9 in mode 4.
    // In mode 4 the first call has `k` = 8 and gives the base itself.
    std::int64_t slots = 2;
    if (r->row_mode == 2) slots = 3;
    if (r->row_mode == 3) slots = 5;
    if (r->row_mode == 4) slots = 8;
    return r->shared_base + (slots - k) * std::int64_t{kNarrowRow};
  };
  // A wide row can never use a shared row, while a narrow one takes an own row only after the
  // shared rows are gone.
  if (!narrow && r->own_free > 0) return own_row();
  if (narrow) {
    if (r->shared_free > 0) return shared_row();
    if (r->own_free > 0) {
      narrow = false;
      return own_row();
    }
  }
  report_symbol(kExcessiveProductTerms, symbol);
  return -1;
}

void FuseMapBuilder::f_place_row(FrameRecord& record, std::size_t row, std::int64_t first, bool narrow) {
  if (cursor_.stride > kMaxRowStride) {
    messages_.fatal(kInternalRowStride, "row stride " + std::to_string(cursor_.stride));
  }
  // The width follows the kind of row chosen, not the cursor's stride.
  const std::size_t width = narrow ? kNarrowRow : kWideRow;
  if (first < 0) {
    messages_.error(kInternalFuseValue, "fuse " + std::to_string(first) + " outside the fuse map");
    return;
  }
  const auto p = static_cast<std::uint64_t>(first);
  const common::Frame& frame = record.frame;
  std::string buffer(width, '1');
  switch (row_constant(frame, row)) {
    case 1:
      fuse_fill(p, width, false);
      return;
    case 2:
      fuse_row_store(buffer, p);
      return;
    default:
      break;
  }
  if (fuses_.count() < cursor_.row) return;
  // The old content is read before the store, since the check for conflicting use below needs it.
  std::string present;
  const bool all_default = fuse_row_load(present, p, width);
  bool outside = false;
  for_each_literal(frame, row, [&](std::size_t i, const DesignSymbol&, common::ByteView pin) {
    // The device-level polarity is computed here without changing the frame.
    const bool effective = frame.test(row, kPlaneC, i) != literal_invert(i, pin);
    const std::size_t t = pin.u8(ff::kPinTrue);
    const std::size_t c = pin.u8(ff::kPinComplement);
    // A literal with either column out of range writes neither, and the remaining literals are
    // still handled.
    if (t >= width || c >= width) {
      outside = true;
      return;
    }
    buffer[t] = effective ? '0' : '1';
    buffer[c] = effective ? '1' : '0';
  });
  if (outside)
    messages_.error(kInternalFuseValue,
                    "input column outside the row of " + std::to_string(width) + " fuses");
  // An untouched row or one with the same pattern is no conflict, so equal terms may meet in one
  // row. On a conflict the message is given and the new row still replaces the old one.
  if (!all_default && present != buffer) report_symbol(kConflictingPinnodeUsage, record.output_symbol);
  fuse_row_store(buffer, p);
}

// Before the terms of an I/O or buried macrocell are placed: plan how many own and
// shared rows its outputs take, borrowing the neighbours' rows when it needs more.
void FuseMapBuilder::family_f_cell_step(int entry) {
  if (!tables_ || entry < 0 || static_cast<std::size_t>(entry) >= index_.entries.size()) return;
  const PinIndexEntry& e = index_.entries[static_cast<std::size_t>(entry)];
  const DesignSymbol* owner = symbol_at(e.symbol);
  const auto term = owner != nullptr ? term_cell_of(*owner, device_) : std::nullopt;
  // Outputs that are not written take no rows, so they need no plan.
  if (!term || term->u8(ff::kCellKind) == ff::kKindUnwritten) return;
  std::size_t guard = 0;
  for (int f = e.first_frame; f >= 0 && guard <= group_.frames.size(); ++guard) {
    FrameRecord* record = frame_at(f);
    if (record == nullptr) break;
    f = record->next_frame;
    const common::Frame& frame = record->frame;
    if (frame.rows() == 0) continue;
    std::int64_t a = 0;
    std::int64_t b = 0;
    for (std::size_t r = 0; r < frame.rows(); ++r) {
      if ((frame.flags(r) & kRowDeleted) != 0) continue;
      // `a` counts the rows that need an own row, `b` those that would also fit a shared one.
      if (f_row_shareable(*record, r))
        ++b;
      else
        ++a;
    }
    const DesignSymbol* s = symbol_at(record->output_symbol);
    const auto cell = output_cell_of(record->output_symbol);
    const long index = s != nullptr ? macrocell_find_row(tables_->macrocell_rows, s->pin) : -1;
    MacrocellRow* r = macrocell_at(index);
    if (r == nullptr || !cell) {
      messages_.error(kInternalRowsFull,
                      "pin " + std::to_string(s != nullptr ? s->pin : 0) + " not in the macrocell table");
      continue;
    }
    const bool plain_io = cell->u8(ff::kCellType) != 0 && cell->u16(ff::kCellPin) <= kLastPlainIoPin;
    // Mode 1 offers one own and three shared rows. With `a` = 0 and `b` = 4 the fourth narrow row
    // falls back to the own row, so the sum is what has to fit.
    if (plain_io && a <= 1 && a + b <= 4) {
      r->shared_base -= kBaseShift;
      r->row_mode = 1;
      r->own_free = 1;
      r->shared_free = 3;
    } else if (plain_io && a == 2 && a + b <= 9) {
      // Three own and six shared rows hold up to nine terms. With `a` = 2 and `b` = 7 the seventh
      // narrow row takes the third own row.
      r->own_free = 3;
      r->shared_free = 6;
      r->row_mode = 3;
      r->config = 0;
      r->shared_base -= kBaseShift;
    } else if (r->own_free >= a && r->own_free + r->shared_free >= a + b) {
      // fits as it is
    } else {
      // Widen: the configuration bits belong to the I/O row of a buried macrocell.
      MacrocellRow* config_row = r->pin >= kFirstPartnerPin ? macrocell_at(index - kPartnerNodesMid) : r;
      // After the message the macrocell's own row stands in, so that the widening below has a
      // configuration to write to.
      if (config_row == nullptr) {
        messages_.error(kInternalRowsFull, "pin " + std::to_string(r->pin) + " has no partner row");
        config_row = r;
      }
      // Same layout as the plain case with two wide rows, but here up to three wide rows are
      // accepted and the configuration may belong to the partner row.
      if (a <= 3 && a + b <= 9) {
        r->own_free = 3;
        r->shared_free = 6;
        r->row_mode = 3;
        config_row->config = 0;
        r->shared_base -= kBaseShift;
      } else {
        // The largest layout has 13 rows. A greater need is not refused here: f_choose_row reports
        // it when the counts run out.
        r->own_free = 4;
        r->shared_free = 9;
        r->row_mode = 4;
        config_row->config = 2;
        // In this mode the base moves only for pins below 68. Buried macrocells keep theirs.
        if (r->pin < kFirstPartnerPin) r->shared_base -= kBaseShift;
      }
    }
  }
}

// After all passes: the two configuration fuses of every I/O macrocell.
void FuseMapBuilder::family_f_closing_step() {
  if (!tables_) return;
  const long first = macrocell_find_row(tables_->macrocell_rows, kFirstIoPin);
  std::uint64_t fuse = kConfigFirst;
  // The walk starts at the row of pin 4 and does nothing when that pin is missing. It ends at the
  // end marker or at the first pin from 66 up, so the I/O rows must lie together in the table.
  for (long r = first; r >= 0; ++r) {
    const MacrocellRow* row = macrocell_at(r);
    if (row == nullptr || row->pin >= kLastIoPinLimit) break;
    fuse_set(fuse, static_cast<unsigned>(row->config & 1));
    // Bit 1 goes three fuses after bit 0. For the third row the fuses are 162642 and 162645, and a
    // configuration of 2 writes 0 and 1 to them.
    fuse_set(fuse + 3, static_cast<unsigned>((row->config >> 1) & 1));
    fuse += kConfigStep;
  }
}

}  // namespace drom::output
