// The start of a fuse map: allocation, the default value, the initial fuse ranges, the
// user electronic signature and the pin and cell tables.
#include <new>
#include <stdexcept>

#include "compiler/phases/output/fuse_map_build.hpp"
#include "compiler/phases/output/fuse_map_fields.hpp"
#include "compiler/phases/output/output_messages.hpp"

namespace drom::output {

namespace ff = fuse_field;

// Earlier state is dropped first, so even an early return leaves no rows or table entries of a
// previous run. The order of writing then decides which value a fuse keeps: default fill, then the
// initial ranges, then the signature bits. The tables come last and stay at -1 when the signature
// step fails.
void FuseMapBuilder::init() {
  built_ = false;
  rows_.clear();
  prom_.clear();
  prom_row_mode_ = false;
  pin_table_.clear();
  cell_table_.clear();
  if (!info_ok_) {
    fuses_ = FuseMap();
    messages_.error(kInternalFuseValue, "device information outside the record");
    return;
  }
  default_ = raw_default_;
  // After this check default_ is 0 or 1; a value such as 2 is reported and the build goes on with
  // 0.
  if (default_ > 1) {
    messages_.error(kInternalDefaultValue, "invalid default JEDEC value");
    default_ = 0;
  }
  try {
    // The pin number itself is the index, hence one slot more than node_total_; -1 marks a number
    // without a symbol.
    pin_table_.assign(node_total_ + 1, -1);
    cell_table_.assign(node_total_ + 1, -1);
    fuses_ = FuseMap(static_cast<std::size_t>(fuse_count_));
    rows_.reserve(product_terms_);
  } catch (const std::bad_alloc&) {
    messages_.fatal(kOutOfMemory, "creating jedec map");
  } catch (const std::length_error&) {
    messages_.fatal(kOutOfMemory, "creating jedec map");
  }
  rows_capacity_ = product_terms_;
  if (settings_.prom_map) {
    try {
      prom_.assign(kPromRows * kPromRowChars, default_ != 0 ? '1' : '0');
    } catch (const std::bad_alloc&) {
      messages_.fatal(kOutOfMemory, "creating prom map");
    }
  }
  if (default_ != 0) {
    for (std::size_t f = 0; f < fuses_.count(); ++f) fuses_.set(f, true);
  }
  init_ranges();
  if (!init_ues()) return;
  init_tables();
}

void FuseMapBuilder::init_ranges() {
  std::size_t count = 0;
  try {
    count = device_.fuse_range_count();
  } catch (const std::out_of_range&) {
    messages_.error(kInternalFuseValue, "initial fuse ranges outside the record");
    return;
  }
  for (std::size_t r = 0; r < count; ++r) {
    const common::ByteView range = device_.fuse_range(r);
    const std::uint64_t first = range.u32(ff::kFuseRangeFirst);
    const std::uint64_t last = range.u32(ff::kFuseRangeLast);
    const unsigned value = range.u8(ff::kFuseRangeValue);
    // Both ends are inclusive, so 10 to 12 sets three fuses. A bad range is skipped alone and the
    // others still apply; on overlap the later range wins. With first above last the loop below
    // sets nothing.
    if (value > 1 || last >= fuses_.count() || first >= fuses_.count()) {
      messages_.error(kInternalFuseValue, "invalid initial JEDEC value");
      continue;
    }
    for (std::uint64_t f = first; f <= last; ++f) fuses_.set(static_cast<std::size_t>(f), value != 0);
  }
}

// False when the signature field lies outside the map: initialisation ends there.
bool FuseMapBuilder::init_ues() {
  if (ues_bits_ == 0) return true;
  const std::uint64_t count = fuses_.count();
  if (ues_first_ >= count || ues_first_ + ues_bits_ - 1 >= count) {
    messages_.error(kInternalFuseValue, "invalid UES JEDEC number");
    return false;
  }
  const std::string& text = group_.text(HeaderText::Partno);
  // Only whole bytes are filled: 20 bits hold two characters. A shorter part number leaves the
  // remaining fuses as the earlier steps set them.
  const std::size_t bytes = ues_bits_ / 8;
  std::uint64_t fuse = ues_first_;
  for (std::size_t j = 0; j < text.size() && j < bytes; ++j) {
    const auto c = static_cast<std::uint8_t>(text[j]);
    // The highest bit goes to the lowest fuse: 'A' (0x41) is written as 0 1 0 0 0 0 0 1.
    for (int bit = 7; bit >= 0; --bit) fuses_.set(static_cast<std::size_t>(fuse++), ((c >> bit) & 1u) != 0);
  }
  return true;
}

// When two qualifying symbols share a pin number, the later one in the symbol list replaces the
// earlier.
void FuseMapBuilder::init_tables() {
  for (std::size_t i = 0; i < group_.symbols.size(); ++i) {
    const DesignSymbol& s = group_.symbols[i];
    if (s.pin >= pin_table_.size()) continue;
    if (s.pin_index > 0) {
      const auto pin = pin_entry_at(s.pin_index);
      if (pin && pin->u8(ff::kPinKind) == 0) pin_table_[s.pin] = static_cast<int>(i);
    }
    if (s.cell_index > 0) {
      const auto cell = cell_at(s.cell_index);
      if (cell && cell->u8(ff::kCellMain) == 1) cell_table_[s.pin] = static_cast<int>(i);
    }
  }
}

}  // namespace drom::output
