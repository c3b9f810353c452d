// Building the pin index and the product-term limit checks of every OR array.
#include "compiler/phases/output/pin_index.hpp"

#include <new>
#include <string>

namespace drom::output {
namespace {

using common::Frame;
using common::kRowMore;
using common::kRowXorSplit;

// Which of the symbol's frames is real: an index into the frame table, or -1.
int frame_of(const DesignGroup& group, const DesignSymbol& symbol) {
  // An index outside the table is treated like an unset one, so callers need to test only the
  // sign.
  if (symbol.first_frame < 0 || static_cast<std::size_t>(symbol.first_frame) >= group.frames.size())
    return -1;
  return symbol.first_frame;
}

// The group of a symbol with a frame: its term cell's cid; -1 when it has no term cell
// (not an error) and -2 when the cell index or the cid is out of range.
int group_of(const DesignSymbol& symbol, const OutputDevice& device, std::size_t index_length) {
  // Tested before term_cell_of, which returns nothing both for a missing cell and for an index out
  // of range; here the two must stay apart.
  if (symbol.sum_cell_index < 0) return -1;
  const auto cell = term_cell_of(symbol, device);
  if (!cell) return -2;
  const std::uint16_t cid = cell->u16(term_cell_field::kCid);
  if (cid >= index_length) return -2;
  return cid;
}

// Counts every row of the frame, including those marked deleted, which the loops further down have
// to skip for themselves.
int rows_of(const FrameRecord& record) { return static_cast<int>(record.frame.rows()); }

void report_symbol(common::MessageReporter& messages, int code, const DesignSymbol& symbol) {
  messages.error_symbol(code, symbol.name, symbol.ext);
}

}  // namespace

// A case-sensitive prefix test, so the rest of the device name does not matter.
bool is_expander_family(std::string_view device_name) { return device_name.starts_with("max5"); }

std::optional<common::ByteView> term_cell_of(const common::MappedSymbol& symbol, const OutputDevice& device) {
  if (symbol.sum_cell_index < 0) return std::nullopt;
  const auto at = static_cast<std::size_t>(symbol.sum_cell_index);
  if (at >= device.cell_count()) return std::nullopt;
  return device.cell(at);
}

// Gathers the frames that feed one OR group into a chain. Each symbol opens its group's entry if
// it is the first there, then links its frame to the next later symbol of the same group and adds
// that one's rows. With frames of 3, 2 and 4 rows in one group, the entry starts at 3, becomes 5
// at the first symbol and 9 at the second, and keeps pointing at the first frame.
void build_pin_index(PinIndex& index, DesignGroup& group, const OutputDevice& device,
                     common::MessageReporter& messages) {
  const std::size_t length = device.info().u16(kInfoOrGroups);
  try {
    index.entries.assign(length, PinIndexEntry{});
  } catch (const std::bad_alloc&) {
    messages.fatal(kOutOfMemory, "creating bit map");
  }
  auto& symbols = group.symbols;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    const int f = frame_of(group, symbols[i]);
    if (f < 0 || symbols[i].sum_cell_index < 0) continue;
    FrameRecord& frame = group.frames[static_cast<std::size_t>(f)];
    // A frame already linked in by an earlier member gets its own successor below.
    frame.next_frame = -1;
    // When two symbols share a frame the later one is left here, while the group's entry keeps the
    // first.
    frame.output_symbol = static_cast<int>(i);
    const int g = group_of(symbols[i], device, length);
    // Symbols without a term cell were passed over above, so a negative value here means an index
    // or cid out of range.
    if (g < 0) {
      messages.error(kInternalBadGroup, "");
      continue;
    }
    frame.frame.header().ordinal = static_cast<std::uint16_t>(g);
    PinIndexEntry& entry = index.entries[static_cast<std::size_t>(g)];
    // Only the first member fills the entry. This has to precede the search below, which adds to
    // the term count.
    if (entry.first_frame < 0) entry = PinIndexEntry{rows_of(frame), f, static_cast<int>(i)};
    for (std::size_t j = i + 1; j < symbols.size(); ++j) {
      const int next = frame_of(group, symbols[j]);
      if (next < 0 || symbols[j].sum_cell_index < 0) continue;
      // A later symbol with a bad cell gives a negative group and simply fails to match; its error
      // is raised when its own turn comes.
      if (group_of(symbols[j], device, length) != g) continue;
      FrameRecord& successor = group.frames[static_cast<std::size_t>(next)];
      // The search for a further frame resumes when the second symbol is handled. With two symbols
      // on frame 7 and a third on frame 8, the first stops here and the second links 7 to 8, so
      // the rows of frame 8 are added once.
      if (next == f) break;  // two symbols on one frame: never link a frame to itself
      frame.next_frame = next;
      successor.next_frame = -1;
      successor.frame.header().ordinal = static_cast<std::uint16_t>(g);
      entry.term_count += rows_of(successor);
      break;
    }
  }
}

// Returns the position of the entry, not a symbol index, and the first match wins. Symbols with an
// ext_code other than 0 or 1 do not count as using the pin.
int find_pinnode_entry(const PinIndex& index, const DesignGroup& group, int pin) {
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    const int s = index.entries[e].symbol;
    if (s < 0 || static_cast<std::size_t>(s) >= group.symbols.size()) continue;
    const DesignSymbol& symbol = group.symbols[static_cast<std::size_t>(s)];
    if (symbol.pin == pin && (symbol.ext_code == 0 || symbol.ext_code == 1)) return static_cast<int>(e);
  }
  return -1;
}

void check_pinnode_conflict(const PinIndex& index, const DesignGroup& group, int entry,
                            std::uint8_t cell_kind, common::ByteView term_cell,
                            common::MessageReporter& messages) {
  const std::uint8_t pin = term_cell.u8(term_cell_field::kPinNode);
  if (pin == 0) return;
  const int found = find_pinnode_entry(index, group, pin);
  // Both bits of the mask are required: a kind of 8 stops here, while 12 or 13 goes on.
  if (found < 0 || (cell_kind & 12) != 12) return;
  const DesignSymbol& other =
      group.symbols[static_cast<std::size_t>(index.entries[static_cast<std::size_t>(found)].symbol)];
  if (other.ext_code != 1) return;
  const DesignSymbol& own =
      group.symbols[static_cast<std::size_t>(index.entries[static_cast<std::size_t>(entry)].symbol)];
  // The message names the symbol whose term cell refers to the pin node, not the one found on that
  // pin.
  report_symbol(messages, kConflictingPinnodeUsage, own);
}

// Runs two passes over the entries, so that all pin node conflicts are reported ahead of any term
// limit.
void check_term_limits(PinIndex& index, DesignGroup& group, const OutputDevice& device,
                       common::MessageReporter& messages, const TermLimitSettings& settings) {
  index.excessive_terms = false;
  auto owner = [&](std::size_t e) -> const DesignSymbol* {
    const int s = index.entries[e].symbol;
    if (s < 0 || static_cast<std::size_t>(s) >= group.symbols.size()) return nullptr;
    return &group.symbols[static_cast<std::size_t>(s)];
  };
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    const DesignSymbol* symbol = owner(e);
    if (symbol == nullptr) continue;
    const auto cell = term_cell_of(*symbol, device);
    if (!cell) continue;
    const std::uint8_t kind = cell->u8(term_cell_field::kCellKind);
    if ((kind & 8) != 0) check_pinnode_conflict(index, group, static_cast<int>(e), kind, *cell, messages);
  }
  const std::uint8_t arch = device.arch_kind();
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    const DesignSymbol* symbol = owner(e);
    if (symbol == nullptr) continue;
    const auto cell = term_cell_of(*symbol, device);
    if (!cell) continue;
    const int block = cell->u8(term_cell_field::kXorRows);
    if (block > 0)
      check_xor_blocks(index, group, device, messages, static_cast<int>(e), block, settings.family_e);
    // Placed after the XOR check, so this kind of device skips only the comparison of the total
    // count.
    if (arch == 4) continue;
    const int m = cell->u16(term_cell_field::kPtmax);
    const int count = index.entries[e].term_count;
    // A limit of 0 means none. The limit itself is still allowed: with m = 8, a count of 8 passes
    // and 9 does not.
    if (m == 0 || settings.na8_is_one || m >= count) continue;
    // For this family an excess becomes a request instead of an error, and excessive_terms is not
    // set. The list keeps every pin with its count, whereas expander_request holds just the latest
    // count.
    if (settings.family_e) {
      index.expander_request = count;
      index.expander_asks.emplace_back(symbol->pin, count);
      continue;
    }
    if (arch == 3)
      messages.error(kExcessiveProductTerms, "OR Arrays");
    else
      report_symbol(messages, kExcessiveProductTerms, *symbol);
    index.excessive_terms = true;
  }
}

// Checks that the two operands of an XOR fit their blocks, of `block_size` and `rest` rows, and
// exchanges them in the frame if only that makes them fit. With m = 8 and a block of 2, operands
// of 5 and 2 rows fail as they stand (5 > 2) but fit when swapped (5 <= 6 and 2 <= 2).
void check_xor_blocks(PinIndex& index, DesignGroup& group, const OutputDevice& device,
                      common::MessageReporter& messages, int entry, int block_size, bool family_e) {
  const PinIndexEntry& item = index.entries.at(static_cast<std::size_t>(entry));
  if (item.first_frame < 0 || static_cast<std::size_t>(item.first_frame) >= group.frames.size()) return;
  if (item.symbol < 0 || static_cast<std::size_t>(item.symbol) >= group.symbols.size()) return;
  const DesignSymbol& symbol = group.symbols.at(static_cast<std::size_t>(item.symbol));
  const auto cell = term_cell_of(symbol, device);
  if (!cell) return;
  const int m = cell->u16(term_cell_field::kPtmax);
  if (m == 0) return;  // no limit on this OR array: nothing to fit
  const int rest = m - block_size;
  Frame& frame = group.frames[static_cast<std::size_t>(item.first_frame)].frame;
  int left = 0;
  int right = 0;
  bool split_seen = false;
  for (std::size_t r = 0; r < frame.rows(); ++r) {
    if (row_deleted(frame, r)) continue;
    const bool split = (frame.flags(r) & kRowXorSplit) != 0;
    if (split && split_seen) messages.error(kInternalSecondXorSplit, "");
    if (split_seen) {
      ++right;
    } else {
      ++left;
      // Set after counting, because the row with the split flag is itself the last row of the left
      // operand.
      split_seen = split;
    }
  }
  if (left <= block_size && right <= rest) return;
  // The swap rewrites the frame, so it is tried only once the counts show it will fit. It returns
  // false when no row carries the split flag, and the excess is then reported.
  if (left <= rest && right <= block_size && swap_xor_operands(frame, messages)) return;
  if (!family_e) report_symbol(messages, kExcessiveProductTerms, symbol);
}

// Rebuilds the frame with the live rows after the split first, then those up to and including it,
// then the deleted rows. Live rows A, B (split), C, D become C, D (split), A, B. Without a live
// split row it returns false and leaves the frame untouched.
bool swap_xor_operands(Frame& frame, common::MessageReporter& messages) {
  const std::size_t rows = frame.rows();
  std::size_t split = rows;
  for (std::size_t r = 0; r < rows; ++r) {
    if (!row_deleted(frame, r) && (frame.flags(r) & kRowXorSplit) != 0) {
      split = r;
      break;
    }
  }
  if (split == rows) return false;
  const std::size_t row_words = 3 * frame.width();
  std::vector<std::uint16_t> scratch;
  try {
    // Each row is copied exactly once, so the current size is enough and the inserts below need no
    // further allocation.
    scratch.reserve(frame.words().size());
  } catch (const std::bad_alloc&) {
    messages.fatal(kOutOfMemory, "frame allocation");
  }
  auto copy_row = [&](std::size_t r, std::uint16_t flags) {
    const std::size_t at = scratch.size();
    const auto begin = frame.words().begin() + static_cast<std::ptrdiff_t>(r * row_words);
    scratch.insert(scratch.end(), begin, begin + static_cast<std::ptrdiff_t>(row_words));
    scratch[at + frame.width()] = flags;  // word 0 of plane B
  };
  std::size_t last_moved = 0;
  bool moved_any = false;
  for (std::size_t r = split + 1; r < rows; ++r) {
    if (row_deleted(frame, r)) continue;
    // Which live row is the last is known only after the loop, so the start of the latest copy is
    // remembered and its flags are corrected afterwards.
    last_moved = scratch.size();
    moved_any = true;
    copy_row(r, static_cast<std::uint16_t>(frame.flags(r) | kRowMore));
  }
  if (moved_any) {
    std::uint16_t& flags = scratch[last_moved + frame.width()];
    flags = static_cast<std::uint16_t>((flags & ~kRowMore) | kRowXorSplit);
  }
  for (std::size_t r = 0; r <= split; ++r) {
    if (row_deleted(frame, r)) continue;
    std::uint16_t flags = static_cast<std::uint16_t>(frame.flags(r) | kRowMore);
    if (r == split) flags = static_cast<std::uint16_t>(flags & ~kRowXorSplit);
    copy_row(r, flags);
  }
  for (std::size_t r = 0; r < rows; ++r)
    if (row_deleted(frame, r)) copy_row(r, frame.flags(r));
  // The frame is replaced only now, since all the copying above still reads its old rows and
  // flags.
  frame.words() = std::move(scratch);
  return true;
}

std::size_t count_first_block_rows(const Frame& frame) {
  for (std::size_t r = 0; r < frame.rows(); ++r) {
    // Deleted rows keep their flags through swap_xor_operands, so a split flag on one of them must
    // not be taken for the real split.
    if (row_deleted(frame, r)) continue;
    if ((frame.flags(r) & kRowXorSplit) != 0) return r;
  }
  return frame.rows();
}

}  // namespace drom::output
