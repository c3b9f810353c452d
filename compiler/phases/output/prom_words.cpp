// The PROM word table of a design group on a PROM device: every row of every output's
// sum is written into the words of the addresses it covers.
#include <new>
#include <optional>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/output/cell_polarity.hpp"
#include "compiler/phases/output/output_messages.hpp"

namespace drom::output {
namespace {

constexpr std::uint8_t kArchProm = 4;
constexpr unsigned kMaxAddressBits = 16;

// The common bounds check for cell indexes: a negative index or one past the table gives no cell,
// so callers need not test first.
std::optional<common::ByteView> cell_at(const OutputDevice& device, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= device.cell_count()) return std::nullopt;
  return device.cell(static_cast<std::size_t>(index));
}

// The data bit of an output whose output and term cells are both in the table, or none.
std::optional<unsigned> data_bit(const DesignSymbol& symbol, const OutputDevice& device) {
  const auto out = cell_at(device, symbol.cell_index);
  if (!out || !cell_at(device, symbol.sum_cell_index)) return std::nullopt;
  // The mask keeps the bit number in 0 to 15, so that shifting by it stays inside the 16-bit word.
  return out->u8(output_cell_field::kDataBit) & 0x0Fu;
}

// The address masks are 16 bits wide, so a larger count from the device is cut to 16.
unsigned limited_address_bits(unsigned address_bits) {
  return address_bits < kMaxAddressBits ? address_bits : kMaxAddressBits;
}

}  // namespace

// The word of an address that no row covers. An output whose two polarity flags differ rests at 1,
// the others at 0; if the output on data bit 3 is the only one that differs, the word is 0x0008.
std::uint16_t prom_default_word(const DesignGroup& group, const OutputDevice& device) {
  std::uint16_t word = 0;
  for (const DesignSymbol& symbol : group.symbols) {
    const bool dpol = (symbol.flags & common::kSymDpol) != 0;
    const bool lpol = (symbol.flags & common::kSymLpol) != 0;
    if (dpol == lpol) continue;
    if (const auto bit = data_bit(symbol, device)) word = static_cast<std::uint16_t>(word | (1u << *bit));
  }
  return word;
}

// Returns the highest index over the free address bits, not how many there are. With 8 address
// bits and used = 0x07, five are free and the result is 31, so a loop from 0 through it makes 32
// passes. With no bit free it is 0, which still gives one pass.
unsigned prom_free_count(unsigned address_bits, std::uint16_t used) {
  const unsigned bits = limited_address_bits(address_bits);
  unsigned free_bits = 0;
  for (unsigned a = 0; a < bits; ++a)
    if (((used >> a) & 1u) == 0) ++free_bits;
  return (1u << free_bits) - 1u;
}

// Deals the bits of n out to the free positions, lowest first, and leaves the used positions at 0
// for the caller to fill. With 4 address bits, used = 0b0101 and n = 0b10, the free positions are
// 1 and 3 and the address is 0b1000.
std::uint32_t prom_spread_address(std::uint32_t n, unsigned address_bits, std::uint16_t used) {
  const unsigned bits = limited_address_bits(address_bits);
  std::uint32_t address = 0;
  unsigned next = 0;  // the bit of n that goes to the next free position
  for (unsigned a = 0; a < bits; ++a) {
    if (((used >> a) & 1u) != 0) continue;
    if (((n >> next) & 1u) != 0) address |= 1u << a;
    ++next;
  }
  return address;
}

// Works in three steps: the literals read give the fixed address bits, the outputs marked give the
// data bits, and then every address that agrees with the fixed bits is written. This also changes
// the frame, see below.
void prom_add_row(PromWords& prom, common::Frame& frame, std::size_t row, std::uint16_t default_word,
                  const DesignGroup& group, const OutputDevice& device, common::MessageReporter& messages) {
  using common::kPlaneA;
  using common::kPlaneB;
  using common::kPlaneC;
  const std::size_t nvars = frame.header().nvars;
  if (nvars > 0 && frame.test(row, kPlaneB, 0)) return;  // the constant 0 covers nothing
  // A row that reads the constant 1 covers every address, so its other literals are not looked at
  // and no address bit is fixed.
  const bool constant_one = nvars > 1 && frame.test(row, kPlaneB, 1);
  std::uint16_t used = 0;
  std::uint16_t ones = 0;
  if (!constant_one) {
    for (std::size_t v = 2; v < nvars; ++v) {
      if (!frame.test(row, kPlaneB, v)) continue;
      if (v >= group.symbols.size()) {
        messages.error(kInternalPromLiteral, "");  // a variable without a symbol record
        continue;
      }
      const DesignSymbol& symbol = group.symbols[v];
      if (symbol.pin_index < 0 || static_cast<std::size_t>(symbol.pin_index) >= device.pin_entry_count()) {
        // After the error the row goes on without this literal, so its address bit stays free.
        messages.error_symbol(kInternalPromLiteral, symbol.name, symbol.ext);
        continue;
      }
      const common::ByteView pin_entry = device.pin_entry(static_cast<std::size_t>(symbol.pin_index));
      const unsigned a = pin_entry.u8(polarity_pin_field::kAddressBit) & 0x0Fu;
      used = static_cast<std::uint16_t>(used | (1u << a));
      const bool value = frame.test(row, kPlaneC, v) != ((symbol.flags & common::kSymDpol) != 0);
      // The value corrected for polarity is stored back into the frame. Passing the same row a
      // second time would therefore turn each active-low literal round again.
      frame.set(row, kPlaneC, v, value);
      if (value) ones = static_cast<std::uint16_t>(ones | (1u << a));
    }
  }
  std::uint16_t outs = 0;
  for (std::size_t v = 2; v < nvars; ++v) {
    if (!frame.test(row, kPlaneA, v)) continue;
    if (v >= group.symbols.size()) {
      messages.error(kInternalPromOutput, "");  // a variable without a symbol record
      continue;
    }
    const DesignSymbol& symbol = group.symbols[v];
    const auto bit = data_bit(symbol, device);
    if (!bit) {
      messages.error_symbol(kInternalPromOutput, symbol.name, symbol.ext);
      continue;
    }
    outs = static_cast<std::uint16_t>(outs | (1u << *bit));
  }
  const unsigned last = prom_free_count(prom.address_bits, used);
  for (std::uint32_t n = 0; n <= last; ++n) {
    // With 3 address bits and both used and ones at 0b001, n runs from 0 to 3 and gives the
    // addresses 1, 3, 5 and 7.
    const std::uint32_t address = constant_one ? n : (prom_spread_address(n, prom.address_bits, used) | ones);
    if (address >= prom.words.size()) continue;  // the device gives fewer words than addresses
    std::uint16_t& word = prom.words[address];
    for (unsigned d = 0; d < prom.width; ++d) {
      if (((outs >> d) & 1u) == 0) continue;
      // A covered address gets the opposite of the resting value. Writing the same bit twice
      // changes nothing, so rows may overlap and come in any order.
      if (((default_word >> d) & 1u) == 0)
        word = static_cast<std::uint16_t>(word | (1u << d));
      else
        word = static_cast<std::uint16_t>(word & ~(1u << d));
    }
  }
}

void build_prom_words(PromWords& prom, const PinIndex& index, DesignGroup& group, const OutputDevice& device,
                      common::MessageReporter& messages) {
  namespace inf = polarity_info_field;
  // Cleared before the device is checked, so that words from an earlier group do not remain when
  // this device is no PROM.
  prom = PromWords{};
  if (device.arch_kind() != kArchProm) return;
  const common::ByteView info = device.info();
  // The remainder keeps the width in 0 to 16, the bits a word can hold; a stored 17 would become
  // 0.
  prom.width = info.u8(inf::kPromWordWidth) % 17u;
  prom.address_bits = info.u8(inf::kPromAddressBits);
  const std::uint16_t count = info.u16(inf::kPromWordCount);
  // The words are filled with this value and prom_add_row compares against it, so both must use
  // the same one.
  const std::uint16_t default_word = prom_default_word(group, device);
  try {
    prom.words.assign(count, default_word);
  } catch (const std::bad_alloc&) {
    messages.fatal(kOutOfMemory, "creating rom bit map");
  }
  prom.present = true;
  for (const PinIndexEntry& entry : index.entries) {
    if (entry.symbol < 0 || static_cast<std::size_t>(entry.symbol) >= group.symbols.size()) continue;
    const DesignSymbol& symbol = group.symbols[static_cast<std::size_t>(entry.symbol)];
    // An entry without a term cell, terms or a frame writes nothing, and its data bit keeps the
    // resting value.
    if (!cell_at(device, symbol.sum_cell_index) || entry.term_count <= 0 || symbol.first_frame < 0) continue;
    // Follow the chain; a link outside the frame table or a chain longer than the table
    // (a loop) ends it.
    int f = entry.first_frame;
    for (std::size_t steps = 0;
         f >= 0 && static_cast<std::size_t>(f) < group.frames.size() && steps < group.frames.size();
         ++steps) {
      // Taken by reference because prom_add_row changes the frame in place.
      FrameRecord& record = group.frames[static_cast<std::size_t>(f)];
      for (std::size_t r = 0; r < record.frame.rows(); ++r)
        if ((record.frame.flags(r) & common::kRowBadFlag) == 0)
          prom_add_row(prom, record.frame, r, default_word, group, device, messages);
      f = record.next_frame;
    }
  }
}

}  // namespace drom::output
