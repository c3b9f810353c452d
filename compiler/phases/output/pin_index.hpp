#pragma once
// The pin index of one design group: its outputs grouped by the OR array (sum term) that
// realizes them, and the checks and rewrites that work on that grouping before the fuse
// map is made: the product-term limits of every OR array, the XOR split over the two
// blocks of a term cell, the pin-node conflict check, and the merging of identical
// product terms of outputs that share one programmable OR array.
//
// The group of a symbol is the `cid` of its term cell (the cell at the symbol's sum cell
// index). Symbols and frames come from the design file and the cell indices from the
// device record; neither is trusted: a cell index past the cell table or a group at or
// above the index length is internal error 1014 and the symbol stays outside every chain.
//
// The shared-expander pool of the "max5" devices is not kept here: for those devices an
// over-long sum is recorded as an expander request (PinIndex::expander_request and
// expander_asks) instead of being reported.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/common/device_library.hpp"
#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"

namespace drom::output {

// Internal errors raised here (text 0 with their own number).
inline constexpr int kInternalSecondXorSplit = 1013;  // a frame with two XOR split rows
inline constexpr int kInternalBadGroup = 1014;        // term cell missing or cid past the index

// Offsets this stage reads.
inline constexpr std::size_t kInfoOrGroups = 39;  // u16: length of the pin index
namespace term_cell_field {
inline constexpr std::size_t kCid = 0;        // u16: OR-array group
inline constexpr std::size_t kRowExtra = 28;  // u8: OR fuses per row (0: fixed OR array)
inline constexpr std::size_t kPtmax = 31;     // u16: most product terms (0: no limit)
inline constexpr std::size_t kXorRows = 33;   // u8: rows of the first XOR block
inline constexpr std::size_t kCellKind = 36;  // u8: bit 3 pin-node check, bits 2+3 conflict
inline constexpr std::size_t kPinNode = 38;   // u8: pin-node pin number
}  // namespace term_cell_field

// Row flag of a deleted row: skipped by every pass here.
inline constexpr std::uint16_t kRowDeleted = common::kRowBadFlag;
inline bool row_deleted(const common::Frame& frame, std::size_t row) {
  return (frame.flags(row) & kRowDeleted) != 0;
}

struct PinIndexEntry {
  int term_count = 0;    // rows of all frames of the group
  int first_frame = -1;  // index into DesignGroup::frames; -1: none
  int symbol = -1;       // index into DesignGroup::symbols of that frame's output; -1: none
};

// The pin index of the current group and the figures the later stages read.
struct PinIndex {
  std::vector<PinIndexEntry> entries;
  bool excessive_terms = false;  // set by check_term_limits: no device files for the group
  int terms_merged = 0;          // merged rows of programmable OR arrays (documentation file)
  int terms_in_or_arrays = 0;    // term count of the last programmable OR array merged
  // Family E: the term count of the last output that asked for expanders, and every
  // (pin, term count) asked, in order.
  int expander_request = 0;
  std::vector<std::pair<int, int>> expander_asks;
};

// What the limit checks need to know of the run.
struct TermLimitSettings {
  bool na8_is_one = false;  // the phase's na[8] is "1": no product-term limit
  bool family_e = false;    // a "max5" device: long sums go to the expander pool
};

// True for the device names of the shared-expander family ("max5...").
bool is_expander_family(std::string_view device_name);

// The term cell of a symbol, or none when it has none or its index is past the table.
std::optional<common::ByteView> term_cell_of(const common::MappedSymbol& symbol, const OutputDevice& device);

// Rebuilds the index (its length is the device's `or_groups`), sets every frame's group
// number (header ordinal), output symbol and next-frame link, and the term counts.
// A frame whose output symbol has no valid group gets its output symbol and a cleared
// link but no group number, and stays outside every chain. Fatal 11 "creating bit map" when the index
// cannot be allocated.
void build_pin_index(PinIndex& index, DesignGroup& group, const OutputDevice& device,
                     common::MessageReporter& messages);

// The product-term checks of every OR array; clears, then maybe sets, excessive_terms.
void check_term_limits(PinIndex& index, DesignGroup& group, const OutputDevice& device,
                       common::MessageReporter& messages, const TermLimitSettings& settings);

// The first entry whose symbol has pin `pin` and extension code 0 or 1, or -1.
int find_pinnode_entry(const PinIndex& index, const DesignGroup& group, int pin);
// Pin-node conflict of entry `entry` whose term cell has kind `cell_kind`: error 13.
void check_pinnode_conflict(const PinIndex& index, const DesignGroup& group, int entry,
                            std::uint8_t cell_kind, common::ByteView term_cell,
                            common::MessageReporter& messages);

// The XOR block check of an entry whose term cell has `block_size` rows in its first
// block: swaps the operands when only that makes both fit, else error 6 (not on family E).
// A limit of 0 means no limit: nothing is checked.
void check_xor_blocks(PinIndex& index, DesignGroup& group, const OutputDevice& device,
                      common::MessageReporter& messages, int entry, int block_size, bool family_e);
// Exchanges the two operands of an XOR sum: the rows after the split row come first (the
// last of them the new split row), then the rows up to the old split row, all flagged
// "more". Returns false and leaves the frame alone when it has no split row. Deleted rows
// move to the end, still deleted. Fatal 11 "frame allocation" without memory.
bool swap_xor_operands(common::Frame& frame, common::MessageReporter& messages);
// Row positions before the first split row (every position counts; a deleted row is never
// the split row); the row count when there is none.
std::size_t count_first_block_rows(const common::Frame& frame);

// Merges identical product terms of the frames of each chain (nothing on architecture
// kind 1). terms_merged starts at 0.
void merge_terms(PinIndex& index, DesignGroup& group, const OutputDevice& device);
void merge_frame_rows(PinIndex& index, common::Frame& first, common::Frame& second, int entry,
                      const DesignGroup& group, const OutputDevice& device);
// Plane A of `target` |= plane A of `source`, words 1..W-1.
void or_outputs(std::uint16_t* target, const std::uint16_t* source, std::size_t width);
// Planes B and C agree in words 1..W-1 and neither row is deleted.
bool rows_equal(const common::Frame& a, std::size_t row_a, const common::Frame& b, std::size_t row_b);

}  // namespace drom::output
