// The configuration fields of the fuse map (output cells, pins, selector fields) and the
// conversion of the PROM map into PROM fuses.
#include <stdexcept>

#include "compiler/phases/output/fuse_map_build.hpp"
#include "compiler/phases/output/fuse_map_fields.hpp"
#include "compiler/phases/output/output_messages.hpp"

namespace drom::output {

namespace ff = fuse_field;

namespace {

// Output cell types whose selector code comes from the first literal of the output.
bool selects_from_literal(std::uint8_t k) {
  // The type byte mixes character codes and small numbers. Types 2, 15 and 23 are absent here
  // because set_xref_select uses the type number itself as their selector code.
  switch (k) {
    case '*':
    case '+':
    case ',':
    case ';':
    case '<':
    case '>':
    case '?':
    case 'C':
    case '0':
      return true;
    default:
      return false;
  }
}

// The selector code of a literal on a pin of kind `b`, for an output cell of type `k`.
unsigned literal_code(std::uint8_t b, std::uint8_t k, bool complemented) {
  // Only the group of kinds 5, 12 and 20 to 22 looks at the polarity. On kind 12, a '*' cell gets
  // 15 for a true literal and 39 for a complemented one, while a ',' cell gets 29 and 30. An
  // unlisted kind gives 0.
  switch (b) {
    case 0:
    case 7:
    case 11:
      return 23;
    case 2:
      return 40;
    case 3:
      return 41;
    case 9:
    case 13:
      return 17;
    case 14:
      return k == '>' ? 7 : k == '?' ? 5 : k == '+' ? 17 : 0;
    case 5:
    case 12:
    case 20:
    case 21:
    case 22:
      if (k == '*' || k == 'C') return complemented ? 39 : 15;
      return k == ',' && complemented ? 30 : 29;
    default:
      return 0;
  }
}

// Fuses the clock selection of the "f7024" sets beside its selector fields.
constexpr std::uint64_t kClockFuseLow = 13776;
// Output pins from kClockLowPinLimit (71) up use this fuse, lower ones use kClockFuseLow.
constexpr std::uint64_t kClockFuseHigh = 13780;
constexpr long kClockSourcePin = 13;
constexpr long kClockLowPinLimit = 71;

}  // namespace

// Writes up to three independent fields of the output cell. A bit count of zero means that the
// cell has no such field, so its first fuse and value are not used.
void FuseMapBuilder::set_cell_config(int symbol) {
  const auto c = output_cell_of(symbol);
  if (!c) {
    report_symbol(kInternalNoOutputCell, symbol);
    return;
  }
  const unsigned bits = c->u8(ff::kCellWidth);
  if (bits != 0) {
    const std::uint32_t value = c->u16(ff::kCellCfgValue);
    // A value of 256 or more does not fit in one byte and takes the split write instead.
    if (value < 256) {
      fuse_write_bits(c->u32(ff::kCellFirst), value, bits);
    } else {
      fuse_write_bits_split(c->u32(ff::kCellFirst), value, bits);
    }
  }
  if (c->u8(ff::kCellCfg2Bits) != 0) {
    fuse_write_bits(c->u32(ff::kCellCfg2First), c->u8(ff::kCellCfg2Value), c->u8(ff::kCellCfg2Bits));
  }
  if (c->u8(ff::kCellSelectBits) != 0) {
    set_xref_select(c->u32(ff::kCellSelectFirst), symbol, c->u8(ff::kCellSelectBits));
  }
}

// The fields come from the pin entries, so symbols without the flag, without an entry or with a
// zero-width field are passed over.
void FuseMapBuilder::set_pin_configs() {
  if (settings_.arch_kind == 1) return;
  for (const DesignSymbol& s : group_.symbols) {
    if ((s.flags & ff::kSymbolRhsv) == 0) continue;
    const auto pin = pin_entry_at(s.pin_index);
    if (!pin) continue;
    const unsigned bits = pin->u8(ff::kPinCfgBits);
    if (bits == 0) continue;
    unsigned value = pin->u8(ff::kPinCfgValue);
    // The value is flipped unless a symbol with extension code 1 or 22 sits on the same pin. The
    // search includes the symbol itself. The flip turns 1 into 0 and any other value into 1.
    if (pin->u8(ff::kPinType) == '%' && pin->u8(ff::kPinFlip) == 255 && bits < 3) {
      bool registered_sibling = false;
      for (const DesignSymbol& other : group_.symbols)
        if (other.pin == s.pin && (other.ext_code == 1 || other.ext_code == 22)) registered_sibling = true;
      if (!registered_sibling) value = value == 1 ? 0 : 1;
    }
    fuse_write_bits(pin->u32(ff::kPinCfgFirst), value, bits);
  }
}

// Builds a key from a source pin and a selector code, looks it up in the device's connection
// records and writes the value found into `count` fuses from `first`.
void FuseMapBuilder::set_xref_select(std::uint64_t first, int symbol, unsigned count) {
  const DesignSymbol* s = symbol_at(symbol);
  const auto out = output_cell_of(symbol);
  if (s == nullptr || !out) {
    report_symbol(kInternalNoOutputCell, symbol);
    return;
  }
  const std::uint8_t k = out->u8(ff::kCellType);
  unsigned code = 0;
  long source_pin = 0;
  // Types outside both groups keep source pin 0 and code 0, and the lookup still runs with that
  // pair.
  if (!selects_from_literal(k)) {
    if (k == 2 || k == 15 || k == 23) {
      code = k;
      source_pin = s->pin;
    }
  } else {
    const FrameRecord* record = frame_at(s->first_frame);
    if (record != nullptr && record->frame.rows() > 0) {
      const common::Frame& frame = record->frame;
      for (std::size_t i = 0; i < frame.header().nvars; ++i) {
        // Plane B marks the variables present in row 0, and a clear plane C bit means
        // complemented. Only the first literal counts: the loop ends there even when no symbol is
        // found for it.
        if (!frame.test(0, common::kPlaneB, i)) continue;
        if (const DesignSymbol* literal = symbol_at(static_cast<long>(i))) {
          source_pin = literal->pin;
          if (const auto pin = pin_entry_at(literal->pin_index))
            code = literal_code(pin->u8(ff::kPinKind), k, !frame.test(0, common::kPlaneC, i));
        }
        break;
      }
    }
    // Here only the code is dropped. The source pin stays in the key, so the lookup still tells
    // the pins apart.
    if ((k == '*' || k == 'C') && source_pin > static_cast<long>(pin_count_)) code = 0;
    if (k == ';' || k == '<') code = 0;
    if (settings_.family.family == DeviceFamily::A && k == '*' && s->pin > pin_count_ &&
        source_pin == kClockSourcePin) {
      // This fuse is set before the lookup, so it stays set when no connection is found.
      fuse_set(s->pin < kClockLowPinLimit ? kClockFuseLow : kClockFuseHigh, 1);
    }
  }

  int entry = -1;
  try {
    const auto source = [&](const std::vector<int>& table) -> const common::MappedSymbol* {
      if (s->pin >= table.size()) return nullptr;
      return symbol_at(table[s->pin]);
    };
    const auto dest_pin = static_cast<std::uint16_t>(source_pin);
    const auto selector = static_cast<std::uint16_t>(code);
    entry = device_.xref_lookup(source(cell_table_), dest_pin, selector);
    // The symbol at the output's pin in the cell table is tried first, and the pin table serves
    // only when that gives no entry.
    if (entry < 0) entry = device_.xref_lookup(source(pin_table_), dest_pin, selector);
    // No entry in either table leaves the selector fuses as they are, without a message.
    if (entry < 0) return;
    fuse_write_bits(first, device_.xref(static_cast<std::size_t>(entry)).value, count);
  } catch (const std::out_of_range&) {
    messages_.error(kInternalFuseValue, "selector connection outside the device record");
  }
}

// ---- PROM map -----------------------------------------------------------------------------------

void FuseMapBuilder::prom_put(std::uint64_t position, char value) {
  // Positions past the end of the map are dropped silently.
  if (position < prom_.size()) prom_[static_cast<std::size_t>(position)] = value;
}

// Decodes one row into an address pattern, one character pair per bit. "01" asks for a 1, "10"
// asks for a 0, and any other pair leaves the bit out of the mask. With "01" first, "10" second
// and the rest equal pairs, the result is value 1 and mask 3.
std::pair<unsigned, unsigned> FuseMapBuilder::prom_row_mask(std::size_t row) const {
  unsigned value = 0;
  unsigned mask = 0;
  const std::size_t at = row * kPromRowChars;
  if (at + kPromRowChars > prom_.size()) return {0, 0};
  for (unsigned k = 0; k < kPromRowChars / 2; ++k) {
    const char a = prom_[at + 2 * k];
    const char b = prom_[at + 2 * k + 1];
    if (a == '0' && b == '1') {
      mask |= 1u << k;
      value |= 1u << k;
    } else if (a == '1' && b == '0') {
      mask |= 1u << k;
    }
  }
  return {value, mask};
}

void FuseMapBuilder::prom_map_apply(std::uint64_t column) {
  outside_reported_ = false;
  for (std::size_t row = 0; row < kPromRows; ++row) {
    const auto [value, mask] = prom_row_mask(row);
    // An empty mask means a row without conditions or outside the map. Without this test it would
    // match every address, since 0 equals 0.
    if (mask == 0) continue;
    for (unsigned a = 0; a < kPromRows; ++a) {
      // Value 1 with mask 3 matches the addresses 1, 5, 9 and so on below kPromRows. Each match
      // blows the fuse at the address times the stride, plus the column.
      if ((a & mask) == value) put_fuse(std::uint64_t{a} * kPromFuseStride + column, true);
    }
  }
}

}  // namespace drom::output
