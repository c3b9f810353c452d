// The fuse map construction: the order of its steps, the checked single-fuse and
// bit-field writes, the FUSE statements of "fuse.tmp", and the hooks of the device
// families with rules of their own.
#include "compiler/phases/output/fuse_map_build.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "compiler/common/fuse_file.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/phases/output/fuse_map_fields.hpp"
#include "compiler/phases/output/output_messages.hpp"
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

namespace ff = fuse_field;

// Only the information block is read here. The fuse map stays empty until init() allocates it, so
// a write made before that counts as outside the map.
FuseMapBuilder::FuseMapBuilder(DesignGroup& group, const OutputDevice& device, PinIndex& index,
                               ExpanderPool* pool, common::MessageReporter& messages,
                               FuseMapSettings settings)
    : group_(group),
      device_(device),
      index_(index),
      pool_(pool),
      messages_(messages),
      settings_(std::move(settings)) {
  try {
    const common::ByteView info = device_.info();
    pin_count_ = info.u8(ff::kInfoPinCount);
    fuse_count_ = info.u32(ff::kInfoFuseCount);
    raw_default_ = info.u8(ff::kInfoDefault);
    product_terms_ = info.u16(ff::kInfoProductTerms);
    ues_bits_ = info.u8(ff::kInfoUesBits);
    ues_first_ = info.u32(ff::kInfoUesFirst);
    literal_noninvert_ = info.u8(ff::kInfoLiteralPlain);
    node_total_ = std::size_t{info.u16(ff::kInfoNodesA)} + pin_count_ + info.u8(ff::kInfoNodesB) +
                  info.u8(ff::kInfoNodesC) + info.u8(ff::kInfoNodesD);
    // Set last, so a read past the end of the block leaves it false through the handler, and
    // build() then stops right after init().
    info_ok_ = true;
  } catch (const std::out_of_range&) {
    info_ok_ = false;  // init() reports it
  }
}

// ---- checked access -------------------------------------------------------------------------

std::optional<common::ByteView> FuseMapBuilder::cell_at(long index) const {
  // A negative index, one past the count and a record too short for the cell all end as nullopt,
  // so callers have a single "no such cell" case to test.
  try {
    if (index < 0 || static_cast<std::size_t>(index) >= device_.cell_count()) return std::nullopt;
    return device_.cell(static_cast<std::size_t>(index));
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

std::optional<common::ByteView> FuseMapBuilder::pin_entry_at(long index) const {
  try {
    if (index < 0 || static_cast<std::size_t>(index) >= device_.pin_entry_count()) return std::nullopt;
    return device_.pin_entry(static_cast<std::size_t>(index));
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

const DesignSymbol* FuseMapBuilder::symbol_at(long index) const {
  // The result points into group_.symbols, which the group owns. It is null for a negative index
  // or one past the end, and every caller has to expect that unless entry_has_terms has already
  // vouched for the entry.
  if (index < 0 || static_cast<std::size_t>(index) >= group_.symbols.size()) return nullptr;
  return &group_.symbols[static_cast<std::size_t>(index)];
}

FrameRecord* FuseMapBuilder::frame_at(long index) {
  if (index < 0 || static_cast<std::size_t>(index) >= group_.frames.size()) return nullptr;
  return &group_.frames[static_cast<std::size_t>(index)];
}

std::optional<common::ByteView> FuseMapBuilder::output_cell_of(long symbol) const {
  const DesignSymbol* s = symbol_at(symbol);
  if (s == nullptr) return std::nullopt;
  return cell_at(s->cell_index);
}

bool FuseMapBuilder::frame_bit(const common::Frame& frame, std::size_t row, int plane, std::size_t variable) {
  // Row and variable are checked here, but `plane` goes to the frame as it is, so the caller must
  // pass a valid one.
  if (row >= frame.rows() || variable >= frame.header().nvars) return false;
  return frame.test(row, plane, variable);
}

void FuseMapBuilder::report_symbol(int code, long symbol) {
  if (const DesignSymbol* s = symbol_at(symbol)) {
    messages_.error_symbol(code, s->name, s->ext);
  } else {
    // With no symbol to name, the message falls back to the bare index, for example "symbol -1".
    messages_.error(code, "symbol " + std::to_string(symbol));
  }
}

// ---- fuse writes ------------------------------------------------------------------------------

bool FuseMapBuilder::put_fuse(std::uint64_t fuse, bool blown) {
  // The comparison is made in 64 bits, before the cast to size_t, so a large fuse number cannot be
  // narrowed into a valid one. It also keeps FuseMap::set from throwing.
  if (fuse >= fuses_.count()) {
    report_outside(fuse);
    return false;
  }
  fuses_.set(static_cast<std::size_t>(fuse), blown);
  return true;
}

void FuseMapBuilder::report_outside(std::uint64_t fuse) {
  // The flag limits a multi-fuse write to one message. Each operation clears it before its first
  // put_fuse; a new operation that forgot to would lose its own message whenever an earlier one
  // had already reported.
  if (outside_reported_) return;
  outside_reported_ = true;
  messages_.error(kInternalFuseValue, "fuse " + std::to_string(fuse) + " outside the fuse map");
}

void FuseMapBuilder::fuse_fill(std::uint64_t first, std::uint64_t count, bool blown) {
  outside_reported_ = false;
  for (std::uint64_t i = 0; i < count; ++i) {
    // Fuse numbers only rise, so the first miss ends the loop. With 100 fuses, first 98 and count
    // 10, fuses 98 and 99 are written, 100 is reported and 101 to 107 are never tried.
    if (!put_fuse(first + i, blown)) break;  // the rest lies outside as well
  }
}

void FuseMapBuilder::fuse_set(std::uint64_t fuse, unsigned value) {
  outside_reported_ = false;
  if (value > 1) {
    messages_.error(kInternalFuseValue, "blowing fuse");
    // A value above 1 is reported, yet the fuse is still written, as not blown.
    value = 0;
  }
  put_fuse(fuse, value != 0);
}

bool FuseMapBuilder::fuse_get(std::uint64_t fuse) const {
  if (fuse >= fuses_.count()) return default_ != 0;
  return fuses_.test(static_cast<std::size_t>(fuse));
}

void FuseMapBuilder::fuse_write_bits(std::uint64_t first, std::uint32_t value, unsigned count) {
  outside_reported_ = false;
  for (unsigned i = 0; i < count; ++i) {
    // Shifting a 32-bit value by 32 or more is undefined in C++, so positions from 32 on are
    // written as 0 without shifting.
    const bool bit = i < 32 && ((value >> i) & 1u) != 0;
    put_fuse(first + i, bit);
  }
}

void FuseMapBuilder::fuse_write_bits_split(std::uint64_t first, std::uint32_t value, unsigned count) {
  outside_reported_ = false;
  if (count == 0) return;
  const std::uint32_t low = value & 0xFFu;
  // The high byte is the number of fuses skipped after the first one. Value 0x0305 with count 3
  // has low byte 5 and gap 3: bit 0 (1) goes to first, bit 1 (0) to first + 4 and bit 2 (1) to
  // first + 5.
  const std::uint64_t gap = (value >> 8) & 0xFFu;
  put_fuse(first, (low & 1u) != 0);
  for (unsigned i = 1; i < count; ++i) {
    const bool bit = i < 8 && ((low >> i) & 1u) != 0;
    put_fuse(first + 1 + gap + (i - 1), bit);
  }
}

// ---- the whole map ----------------------------------------------------------------------------

void FuseMapBuilder::build() {
  // A second call does nothing. For kinds 8 and 9 built_ stays false, and the format programs then
  // get no fuse map and read each fuse as intact.
  if (built_ || settings_.arch_kind == 8 || settings_.arch_kind == 9) return;
  init();
  if (!info_ok_) return;  // reported by init(): nothing to build on
  prepare_family_tables();
  if (settings_.family.family == DeviceFamily::B) family_b_place_buried_cells();
  if (settings_.family.family == DeviceFamily::D &&
      family_d_local_feedback_faults(group_, device_, index_, messages_)) {
    messages_.fatal(-1);  // each fault was reported by the check
  }
  if (settings_.family.family == DeviceFamily::F) family_f_passes();
  // This runs for family F too, but places no terms there, because family_f_passes has already
  // done so.
  main_pass();
  set_pin_configs();
  if (settings_.family.family == DeviceFamily::G) family_g_fuse_rules();
  // The FUSE statements come last so that they override whatever placement and the configuration
  // fields wrote to the same fuse.
  apply_fuse_file();
  built_ = true;
}

// A true result guarantees that the entry's symbol exists. main_pass and the family passes rely on
// this when they use the symbol without a null test.
bool FuseMapBuilder::entry_has_terms(int entry) const {
  if (entry < 0 || static_cast<std::size_t>(entry) >= index_.entries.size()) return false;
  const PinIndexEntry& e = index_.entries[static_cast<std::size_t>(entry)];
  const DesignSymbol* s = symbol_at(e.symbol);
  return s != nullptr && e.term_count > 0 && term_cell_of(*s, device_).has_value();
}

void FuseMapBuilder::main_pass() {
  const bool family_b = settings_.family.family == DeviceFamily::B;
  for (std::size_t e = 0; e < index_.entries.size(); ++e) {
    const int entry = static_cast<int>(e);
    const DesignSymbol* s = symbol_at(index_.entries[e].symbol);
    const auto term = s != nullptr ? term_cell_of(*s, device_) : std::nullopt;
    if (family_b && entry_has_terms(entry)) {
      const auto out = cell_at(s->cell_index);
      if (out && (out->u8(ff::kCellType) == '@' || out->u8(ff::kCellType) == 0) &&
          out->u8(ff::kCellMain) != 0)
        continue;  // placed by the family's first pass, or not at all
    }
    const bool prom_column = settings_.prom_map && term && term->u8(ff::kCellKind) == ff::kKindPromColumn;
    if (prom_column) {
      // One prom_ buffer serves every PROM column, so it is reset to '0' before each output.
      // Otherwise rows of the previous column would carry over into this one.
      std::fill(prom_.begin(), prom_.end(), '0');
      prom_column_ = term->u32(ff::kCellOrOffset);
      prom_row_mode_ = true;
    }
    if (settings_.family.family != DeviceFamily::F && entry_has_terms(entry)) place_output_terms(entry);
    // This depends on the term cell alone, not on the term count, so a PROM column whose entry has
    // no terms is still applied, with a map of all '0'.
    if (prom_column) {
      prom_map_apply(prom_column_);
      prom_row_mode_ = false;
    }
  }
}

void FuseMapBuilder::apply_fuse_file() {
  if (settings_.fuse_file.empty()) return;
  std::ifstream in(settings_.fuse_file, std::ios::binary);
  // A file that cannot be opened is taken as having no FUSE statements, and no message is given.
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The stream is closed before the removal below, since some platforms refuse to delete an open
  // file.
  in.close();
  const common::ByteReader records(bytes);
  // The bound requires a whole record, so leftover bytes at the end of the file are ignored.
  for (std::size_t at = 0; at + common::kFuseRecordSize <= bytes.size(); at += common::kFuseRecordSize) {
    const common::FuseRecord record = common::decode_fuse_record(records, at);
    const std::uint32_t fuse = record.fuse;
    const unsigned value = record.value;
    if (fuse >= fuses_.count()) {
      // The source named a fuse the device does not have: the user's error, not ours.
      messages_.error(kFuseOutsideMap, std::to_string(fuse) + " (the map holds fuses 0 to " +
                                           std::to_string(fuses_.count() - 1) + ")");
      continue;
    }
    fuse_set(fuse, value);
    common::out_printf("WARNING: Fuse %lu is blown to %x\n", static_cast<unsigned long>(fuse), value);
  }
  // The error_code overload does not throw. If the deletion fails, the build goes on, and clearing
  // the name still stops this builder from applying the file twice.
  std::error_code ignored;
  std::filesystem::remove(settings_.fuse_file, ignored);
  settings_.fuse_file.clear();  // consumed: a rebuild does not read it again
}

// ---- steps of the device families with rules of their own
// -------------------------------------------------------

// Family B: outputs of buried "@"/0 main cells above the pin count are placed before the
// others (the main pass then passes over every "@"/0 main cell).
void FuseMapBuilder::family_b_place_buried_cells() {
  for (std::size_t e = 0; e < index_.entries.size(); ++e) {
    const int entry = static_cast<int>(e);
    if (!entry_has_terms(entry)) continue;
    const auto out = output_cell_of(index_.entries[e].symbol);
    if (!out) continue;
    const std::uint8_t type = out->u8(ff::kCellType);
    // With a pin count of 44, a buried main cell on pin 50 is placed here. One on pin 40 is passed
    // over here and by the main pass as well, so it gets no rows.
    if ((type == '@' || type == 0) && out->u8(ff::kCellMain) != 0 && out->u16(ff::kCellPin) > pin_count_)
      place_output_terms(entry);
  }
}

// Family F places its entries in four passes by the output's pin number.
void FuseMapBuilder::family_f_passes() {
  struct Pass {
    long low;
    long high;  // inclusive; -1: no upper bound
    bool cell_step;
  };
  // The order of the array is the order of placement, not of pin numbers. The ranges do not
  // overlap and cover every pin from 0 up, so an entry is placed once: pin 150 fails the first
  // range, is placed by the second after its cell step, and fails the last two.
  constexpr Pass kPasses[] = {{69, 144, false}, {145, 196, true}, {0, 68, true}, {197, -1, false}};
  for (const Pass& pass : kPasses) {
    for (std::size_t e = 0; e < index_.entries.size(); ++e) {
      const int entry = static_cast<int>(e);
      if (!entry_has_terms(entry)) continue;
      const DesignSymbol* s = symbol_at(index_.entries[e].symbol);
      const long pin = s->pin;
      if (pin < pass.low || (pass.high >= 0 && pin > pass.high)) continue;
      if (pass.cell_step) {
        const auto cell = cell_at(s->cell_index);
        // The cell step is for main cells only and runs before the entry's own placement; other
        // entries in the same pin range go straight to placement.
        if (cell && cell->u8(ff::kCellMain) != 0) family_f_cell_step(entry);
      }
      family_f_place_entry(entry);
    }
  }
  // Runs once, after all four passes have placed their entries.
  family_f_closing_step();
}

}  // namespace drom::output
