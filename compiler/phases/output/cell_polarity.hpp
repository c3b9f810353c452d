#pragma once
// Preparations of a design group before its output files are written: the macrocell
// polarity variant of every output and the feedback map (select_cells, then
// assign_feedback_cells), the companion-cell lookup of the fuse map, the merging of
// alternative equations of one signal, and, for PROM devices (architecture kind 4), the
// table of PROM words.
//
// Cell, pin entry and frame indices come from the design file and are not trusted: an
// output cell or frame index outside its table is internal error 1015 (cell selection)
// or 1022 (PROM words), a pin entry outside its table counts as no pin entry (1021 in a
// PROM row, 1015 in the feedback step); nothing outside a table is read or written.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"
#include "compiler/phases/output/pin_index.hpp"

namespace drom::output {

// Internal errors raised here (text 0 with their own number).
inline constexpr int kInternalPolarityCell = 1015;  // output cell of pol 3, or an index out of range
inline constexpr int kInternalPromLiteral = 1021;   // PROM row literal without a pin entry
inline constexpr int kInternalPromOutput = 1022;    // PROM output without output or term cell

// Offsets this stage reads.
namespace polarity_info_field {
inline constexpr std::size_t kPinCount = 8;         // u8
inline constexpr std::size_t kPromAddressBits = 9;  // u8
inline constexpr std::size_t kPromWordWidth = 10;   // u8 (taken modulo 17)
inline constexpr std::size_t kNodesA = 12;          // u16
inline constexpr std::size_t kNodesB = 14;          // u8
inline constexpr std::size_t kNodesC = 15;          // u8
inline constexpr std::size_t kNodesD = 16;          // u8
inline constexpr std::size_t kPromWordCount = 29;   // u16
}  // namespace polarity_info_field
namespace output_cell_field {
inline constexpr std::size_t kCid = 0;       // u16
inline constexpr std::size_t kPin = 2;       // u16
inline constexpr std::size_t kType = 4;      // u8
inline constexpr std::size_t kPol = 5;       // u8
inline constexpr std::size_t kDataBit = 14;  // low 4 bits: PROM data bit
inline constexpr std::size_t kKind = 36;     // u8
inline constexpr std::size_t kFeedbackMap =
    37;  // u8: not 0: the cell's output is entered in the feedback map
}  // namespace output_cell_field
namespace polarity_pin_field {
inline constexpr std::size_t kPinKind = 5;     // u8
inline constexpr std::size_t kAddressBit = 7;  // low 4 bits: address bit of a PROM input
}  // namespace polarity_pin_field

// Polarity kinds of a cell (`pol`) this stage chooses between.
inline constexpr std::uint8_t kPolInvalid = 3;
inline constexpr std::uint8_t kPolInverting = 6;
inline constexpr std::uint8_t kPolNonInverting = 7;

// One symbol index per pin or node number 0..T (-1: none).
struct FeedbackMap {
  std::vector<int> symbols;
  // The symbol entered for `pin`, or -1 (also for a pin past the map).
  int at(std::size_t pin) const { return pin < symbols.size() ? symbols[pin] : -1; }
};

// The frame of a symbol, or null when it has none or its index is past the frame table.
const FrameRecord* symbol_frame(const DesignGroup& group, const DesignSymbol& symbol);

// The first cell with the cid, pin and type of the symbol's output cell and pol `pol`;
// -1 when none (or when the symbol's output cell is not in the table).
int find_polarity_cell(std::uint8_t pol, const DesignSymbol& symbol, const OutputDevice& device);

// Chooses the polarity variant of every output's cell, rebuilds the feedback map (size
// T + 1), then runs assign_feedback_cells. Fatal 11 "creating bit map" without memory.
void select_cells(FeedbackMap& map, DesignGroup& group, const OutputDevice& device,
                  common::MessageReporter& messages);
// Inputs of pins whose macrocell drives an output take that output's cell; error 8 for
// a used input on a pin that can not be one.
void assign_feedback_cells(const FeedbackMap& map, DesignGroup& group, const OutputDevice& device,
                           common::MessageReporter& messages);

// The cell with the cid, pin and pol of the symbol's output cell and type `type`; failing
// that, the same with the complementary pol (1<->6, 2<->7); -1 when none.
int find_companion_cell(const OutputDevice& device, const DesignGroup& group, int symbol, std::uint8_t type);

// Alternative implementations of one signal. Passes over the records from index 2: De
// Morgan pairs (mark 2 and its base symbol: the one with fewer rows keeps the base name),
// register-type alternatives (byte 51 is 5: the one with fewer rows survives), then every
// record whose name holds '$' becomes an intermediate symbol (kind 3, no term cell, no
// frame). A frame index past the frame table is internal error 1015 and counts as none.
void merge_alternatives(DesignGroup& group, common::MessageReporter& messages);
// Exchanges the names and bytes 50 and 51 of two records; nothing else moves.
void swap_symbol_names(DesignSymbol& a, DesignSymbol& b);
// The first record from index 2 with this name and extension and mark 0, or -1.
int find_partner(std::string_view name, std::string_view ext, const DesignGroup& group);

// The PROM contents of a group: word i is the data at address i.
struct PromWords {
  bool present = false;
  std::vector<std::uint16_t> words;
  unsigned width = 0;         // data bits per word, at most 16
  unsigned address_bits = 0;  // A
};

// The word every address starts with: the data bits of the inverted outputs.
std::uint16_t prom_default_word(const DesignGroup& group, const OutputDevice& device);
// 2^k - 1 for the k of the low `address_bits` (at most 16) bits not in `used`.
unsigned prom_free_count(unsigned address_bits, std::uint16_t used);
// `n` spread over the bit positions below `address_bits` (at most 16) not in `used`,
// lowest bit of n to the lowest free position.
std::uint32_t prom_spread_address(std::uint32_t n, unsigned address_bits, std::uint16_t used);
// Writes the addresses one row covers. Plane C of the row is rewritten to the literal
// values (the plane-C bit XOR the literal symbol's dpol).
void prom_add_row(PromWords& prom, common::Frame& frame, std::size_t row, std::uint16_t default_word,
                  const DesignGroup& group, const OutputDevice& device, common::MessageReporter& messages);
// The whole table (architecture kind 4 only; otherwise it is left not present).
// Fatal 11 "creating rom bit map" without memory.
void build_prom_words(PromWords& prom, const PinIndex& index, DesignGroup& group, const OutputDevice& device,
                      common::MessageReporter& messages);

}  // namespace drom::output
