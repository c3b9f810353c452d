// The product terms of the "xl78c800": each output selects its terms through a select
// row (the term cell's first W fuses, all blown before placement). A single-literal term
// is selected directly by its input column; a wider term is written into a shared row of
// a buried cell, selected by that cell's feedback column. The one-row outputs of the
// pins with a programmable polarity (output cell byte 5 of 6 or 7) write their row in place.
#include <string>

#include "compiler/phases/output/fuse_map_build.hpp"
#include "compiler/phases/output/fuse_map_fields.hpp"
#include "compiler/phases/output/output_messages.hpp"

namespace drom::output {

namespace ff = fuse_field;
using common::kPlaneB;
using common::kPlaneC;

namespace {

constexpr std::uint8_t kPolSingleLow = 6;
constexpr std::uint8_t kPolSingleHigh = 7;
constexpr std::size_t kCellShareable = 35;  // u8: a buried cell that lends its rows
constexpr std::size_t kCellId = 0;          // u16
constexpr unsigned kFirstDirectPin = 35;    // from this pin on the single form ignores the polarity

// Puts `value` at `column` of the row buffer; false when the column lies outside.
bool put(std::string& buffer, std::size_t column, char value) {
  // Callers collect a false result in a flag, so a row with several bad columns gives one message.
  if (column >= buffer.size()) return false;
  buffer[column] = value;
  return true;
}

}  // namespace

std::optional<std::uint64_t> FuseMapBuilder::family_b_place_row(FrameRecord& record, std::size_t row) {
  const auto out = output_cell_of(record.output_symbol);
  const std::uint8_t pol = out ? out->u8(ff::kCellPol) : 0;
  if (record.frame.rows() == 1 && (pol == kPolSingleLow || pol == kPolSingleHigh)) {
    // The single form has already stored its row at the cursor, so there is no column to hand
    // back.
    xl_place_single(record, row);
    return std::nullopt;
  }
  return xl_place_term(record, row);
}

// Returns the column that the select row must use for this term. Constant rows are written at the
// cursor and return nothing.
std::optional<std::uint64_t> FuseMapBuilder::xl_place_term(FrameRecord& record, std::size_t row) {
  common::Frame& frame = record.frame;
  std::size_t n = 0;
  for (std::size_t i = 0; i < frame.header().nvars; ++i)
    if (frame.test(row, kPlaneB, i)) ++n;
  // The stride is checked before it sizes the row buffer.
  if (cursor_.stride > kMaxRowStride)
    messages_.fatal(kInternalRowStride, "row stride " + std::to_string(cursor_.stride));
  const auto stride = static_cast<std::size_t>(cursor_.stride);
  std::string buffer(stride, '1');
  // Constant 1 clears the whole row, constant 2 stores it with every fuse at '1'. Neither needs a
  // literal column.
  switch (row_constant(frame, row)) {
    case 1:
      fuse_fill(cursor_.row, stride, false);
      return std::nullopt;
    case 2:
      fuse_row_store(buffer, cursor_.row);
      return std::nullopt;
    default:
      break;
  }
  std::optional<std::uint64_t> selected;
  bool outside = false;
  for_each_literal(frame, row, [&](std::size_t i, const DesignSymbol& s, common::ByteView pin) {
    const bool invert = literal_invert(i, pin);
    const std::size_t t = pin.u8(ff::kPinTrue);
    const std::size_t c = pin.u8(ff::kPinComplement);
    const bool b = frame.test(row, kPlaneC, i);
    const auto lit_out = cell_at(s.cell_index);
    // Such a cell is reached through its true column whatever the literal's polarity, and plane C
    // is left unchanged.
    if (lit_out && lit_out->u8(ff::kCellType) == ff::kCellTypeTrueOnly) {
      outside |= !put(buffer, t, '0');
      selected = t;
      return;
    }
    // This changes the frame itself: placing the same row twice would turn an inverted literal
    // back. The code below goes on with `b`, the polarity read before the change.
    frame.set(row, kPlaneC, i, b != invert);  // the device-level polarity, as every row carries it
    if (n == 1) {
      // A lone literal selects its own column, true for a set bit. The wider form below puts the
      // '0' on the opposite column: a set bit writes '1' at `t` and '0' at `c`.
      selected = b ? t : c;
    } else if (!b) {
      outside |= !put(buffer, t, '0') || !put(buffer, c, '1');
      selected = t;
    } else {
      outside |= !put(buffer, t, '1') || !put(buffer, c, '0');
      selected = c;
    }
  });
  if (outside)
    messages_.error(kInternalFuseValue,
                    "input column outside the row of " + std::to_string(stride) + " fuses");
  // With one literal the buffer is discarded and no shared row is taken. With more, `selected` is
  // ignored and the column comes from the buried cell found below.
  if (n == 1) return selected;
  const unsigned output_pin = out_pin_of(record.output_symbol);
  const auto shared = xl_find_shared_row(buffer, output_pin);
  if (!shared) report_symbol(kExcessiveProductTerms, record.output_symbol);
  return shared;
}

unsigned FuseMapBuilder::out_pin_of(int symbol) const {
  const auto out = output_cell_of(symbol);
  return out ? out->u16(ff::kCellPin) : 0;
}

// Looks for a buried cell whose companion, another device cell with the same id, has a first row
// that is unused or already holds this pattern. Equal terms therefore share one row. The search
// takes the first fit in device order, so the result depends on which terms were placed before.
std::optional<std::uint64_t> FuseMapBuilder::xl_find_shared_row(const std::string& buffer,
                                                                unsigned output_pin) {
  const std::size_t cells = device_.cell_count();
  for (std::size_t ci = 0; ci < cells; ++ci) {
    const auto c = cell_at(static_cast<long>(ci));
    // A lender lies above the package pins, has type 0 and both marks set, and is not on the
    // output's own pin.
    if (!c || c->u16(ff::kCellPin) <= pin_count_ || c->u8(ff::kCellType) != 0 || c->u8(ff::kCellMain) == 0 ||
        c->u8(kCellShareable) == 0 || c->u16(ff::kCellPin) == output_pin)
      continue;
    for (std::size_t di = 0; di < cells; ++di) {
      const auto d = cell_at(static_cast<long>(di));
      if (di == ci || !d || d->u16(kCellId) != c->u16(kCellId)) continue;
      const std::uint64_t first = d->u32(ff::kCellFirst);
      std::string present;
      const bool all_default = fuse_row_load(present, first, buffer.size());
      // A row with other content belongs to a different term and must not be overwritten.
      if (!all_default && present != buffer) continue;
      if (all_default) fuse_row_store(buffer, first);
      // The term is read back through the lender's pin, so the column is that of `c`, although the
      // row was stored at the first fuse of `d`.
      const auto column = pin_true_column(c->u16(ff::kCellPin));
      if (!column) messages_.error(kInternalNoPinEntry, "pin " + std::to_string(c->u16(ff::kCellPin)));
      return column;
    }
  }
  return std::nullopt;
}

// The first pin entry with this number decides. An empty result means that the device has none.
std::optional<std::uint64_t> FuseMapBuilder::pin_true_column(unsigned pin) const {
  for (std::size_t p = 0; p < device_.pin_entry_count(); ++p) {
    const auto entry = pin_entry_at(static_cast<long>(p));
    if (entry && entry->u16(ff::kPinNumber) == pin) return entry->u8(ff::kPinTrue);
  }
  return std::nullopt;
}

// The twin agrees in pin, id and type but differs in the polarity byte, so a cell is never its own
// twin. The result is -1 when there is none.
long FuseMapBuilder::cell_find_twin(long cell) const {
  const auto c = cell_at(cell);
  if (!c) return -1;
  for (std::size_t i = 0; i < device_.cell_count(); ++i) {
    const auto d = cell_at(static_cast<long>(i));
    if (d && d->u16(ff::kCellPin) == c->u16(ff::kCellPin) && d->u16(kCellId) == c->u16(kCellId) &&
        d->u8(ff::kCellType) == c->u8(ff::kCellType) && d->u8(ff::kCellPol) != c->u8(ff::kCellPol))
      return static_cast<long>(i);
  }
  return -1;
}

// Writes the twin cell's configuration value first, then the term itself at the cursor. The
// configuration is skipped unless both the output cell and its twin have a nonzero width.
void FuseMapBuilder::xl_place_single(FrameRecord& record, std::size_t row) {
  const DesignSymbol* owner = symbol_at(record.output_symbol);
  const auto out = output_cell_of(record.output_symbol);
  if (owner != nullptr && out && out->u8(ff::kCellWidth) != 0) {
    const auto twin = cell_at(cell_find_twin(owner->cell_index));
    if (twin && twin->u8(ff::kCellWidth) != 0) {
      const std::uint32_t value = twin->u16(ff::kCellCfgValue);
      if (value < 256) {
        fuse_write_bits(twin->u32(ff::kCellFirst), value, twin->u8(ff::kCellWidth));
      } else {
        fuse_write_bits_split(twin->u32(ff::kCellFirst), value, twin->u8(ff::kCellWidth));
      }
    }
  }
  if (cursor_.stride > kMaxRowStride)
    messages_.fatal(kInternalRowStride, "row stride " + std::to_string(cursor_.stride));
  const auto stride = static_cast<std::size_t>(cursor_.stride);
  std::string buffer(stride, '1');
  common::Frame& frame = record.frame;
  switch (row_constant(frame, row)) {
    case 1:
      fuse_fill(cursor_.row, stride, false);
      return;
    case 2:
      fuse_row_store(buffer, cursor_.row);
      return;
    default:
      break;
  }
  bool outside = false;
  for_each_literal(frame, row, [&](std::size_t i, const DesignSymbol& s, common::ByteView pin) {
    const bool invert = literal_invert(i, pin);
    const std::size_t t = pin.u8(ff::kPinTrue);
    const std::size_t c = pin.u8(ff::kPinComplement);
    bool bit = frame.test(row, kPlaneC, i);
    // Below pin 35 the literal's polarity counts. From 35 up the bit is forced to false, also in
    // the frame, and literal_invert alone picks the column.
    if (pin.u16(ff::kPinNumber) < kFirstDirectPin) {
      const auto lit_out = cell_at(s.cell_index);
      if (lit_out && lit_out->u8(ff::kCellType) == ff::kCellTypeTrueOnly) {
        outside |= !put(buffer, t, '0');
        return;
      }
      bit = bit != invert;
    } else {
      bit = false;
    }
    frame.set(row, kPlaneC, i, bit);
    const bool w = !invert;
    // For the lower pins the inversion cancels out: a literal that was complemented in the frame
    // gets its '0' in the true column, a true one in the complement column. For the direct pins
    // the '0' goes to the true column exactly when the pin does not invert.
    if (bit != w) {
      outside |= !put(buffer, t, '0') || !put(buffer, c, '1');
    } else {
      outside |= !put(buffer, t, '1') || !put(buffer, c, '0');
    }
  });
  if (outside)
    messages_.error(kInternalFuseValue,
                    "input column outside the row of " + std::to_string(stride) + " fuses");
  // The row belongs to this output alone, so it is stored without the comparison that shared rows
  // go through.
  fuse_row_store(buffer, cursor_.row);
}

}  // namespace drom::output
