/*
 * Checks that product terms read only signals their output's quadrant can reach. The group-wide
 * check walks the pin index entries and hands each one with terms to local_feedback_check, which
 * follows the entry's chain of frames and tests the literals of every remaining row. Both sides of
 * a connection are placed by looking up their pin numbers in one table of ranges.
 */
#include "compiler/phases/output/local_feedback.hpp"

#include <array>
#include <stdexcept>

#include "compiler/phases/output/fuse_map_build.hpp"
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {
namespace {

// Both ends belong to the range.
struct QuadrantRange {
  int first;
  int last;
  char quadrant;
};
// The pin ranges do not overlap, so their order does not affect the result. Pins 18, 35 and 52
// fall in the gaps between them and have no quadrant.
constexpr std::array<QuadrantRange, 14> kQuadrants = {{
    {14, 17, 'i'},
    {19, 22, 'i'},
    {48, 51, 'i'},
    {53, 56, 'i'},  //
    {2, 13, 'a'},
    {69, 72, 'a'},  //
    {23, 34, 'b'},
    {73, 76, 'b'},  //
    {36, 47, 'c'},
    {77, 80, 'c'},  //
    {57, 68, 'd'},
    {81, 84, 'd'},  //
}};

constexpr std::size_t kCompColumn = 8;        // pin entry: column of the complement literal
constexpr unsigned kLocalColumns = 24;        // columns below this are the quadrant's own
constexpr std::uint8_t kCountedOnlyCell = 3;  // term cell kind whose terms are not placed
constexpr std::size_t kFirstRealVariable = 2;

const DesignSymbol* symbol_at(const DesignGroup& design, long index) {
  if (index < 0 || static_cast<std::size_t>(index) >= design.symbols.size()) return nullptr;
  return &design.symbols[static_cast<std::size_t>(index)];
}

}  // namespace

std::optional<char> ep1800_quadrant(int pin) {
  for (const QuadrantRange& r : kQuadrants)
    if (pin >= r.first && pin <= r.last) return r.quadrant;
  return std::nullopt;
}

// Returns 0 both when all terms pass and when the entry cannot be checked: a bad index, no owner
// symbol, no term cell or a counted-only cell.
int local_feedback_check(const DesignGroup& design, const OutputDevice& device, const PinIndex& index,
                         int entry, common::MessageReporter& messages) {
  if (entry < 0 || static_cast<std::size_t>(entry) >= index.entries.size()) return 0;
  const PinIndexEntry& e = index.entries[static_cast<std::size_t>(entry)];
  const DesignSymbol* owner = symbol_at(design, e.symbol);
  if (owner == nullptr) return 0;
  const auto term_cell = term_cell_of(*owner, device);
  if (!term_cell || term_cell->u8(term_cell_field::kCellKind) == kCountedOnlyCell) return 0;

  int faulty = 0;
  // A sound chain visits each frame at most once, so the frame count bounds the walk.
  std::size_t guard = 0;  // a damaged chain must not loop
  for (int f = e.first_frame;
       f >= 0 && static_cast<std::size_t>(f) < design.frames.size() && guard <= design.frames.size();
       f = design.frames[static_cast<std::size_t>(f)].next_frame, ++guard) {
    const FrameRecord& record = design.frames[static_cast<std::size_t>(f)];
    const common::Frame& frame = record.frame;
    // The home quadrant comes from each frame's own output, not from the entry's owner, because
    // frames in one chain may name different outputs.
    const DesignSymbol* output = symbol_at(design, record.output_symbol);
    if (output == nullptr || frame.rows() == 0) continue;
    const auto home = ep1800_quadrant(output->pin);
    if (!home) continue;
    const std::size_t nvars = frame.header().nvars;
    for (std::size_t r = 0; r < frame.rows(); ++r) {
      if ((frame.flags(r) & kRowDeleted) != 0) continue;
      // Variables 0 and 1 are not design signals; a row with either set in this plane is passed
      // over whole. The width test keeps variable 1 from being read in a one-variable frame.
      if (frame.test(r, common::kPlaneB, 0) || (nvars > 1 && frame.test(r, common::kPlaneB, 1))) continue;
      bool row_faulty = false;
      for (std::size_t v = kFirstRealVariable; v < nvars; ++v) {
        if (!frame.test(r, common::kPlaneB, v)) continue;
        // A variable's number is also its index in the symbol table.
        const DesignSymbol* literal = symbol_at(design, static_cast<long>(v));
        // This and the two lookups below report an internal error and go on to the next literal;
        // they do not add to the faulty count.
        if (literal == nullptr) {
          messages.error(kInternalNoPinEntry, "symbol " + std::to_string(v));
          continue;
        }
        if (literal->pin_index < 0) {
          messages.error_symbol(kInternalNoPinEntry, literal->name, literal->ext);
          continue;
        }
        unsigned column = 0;
        try {
          column = device.pin_entry(static_cast<std::size_t>(literal->pin_index)).u8(kCompColumn);
        } catch (const std::out_of_range&) {
          messages.error_symbol(kInternalNoPinEntry, literal->name, literal->ext);
          continue;
        }
        const auto quadrant = ep1800_quadrant(literal->pin);
        // For an output on pin 5 (quadrant a), a literal on pin 30 (b) with column 10 is a fault;
        // with column 24 it passes, as does one on pin 15, a global input.
        if (!quadrant || *quadrant == *home || *quadrant == 'i' || column >= kLocalColumns) continue;
        messages.error(kInvalidLocalFeedback,
                       OutputMessages::from_to_item(literal->name, literal->ext, output->name, output->ext));
        row_faulty = true;
      }
      // Counts rows, not literals: a term with two bad literals gives two messages but adds one.
      if (row_faulty) ++faulty;
    }
  }
  return faulty;
}

bool family_d_local_feedback_faults(const DesignGroup& design, const OutputDevice& device,
                                    const PinIndex& index, common::MessageReporter& messages) {
  // Every faulty term is reported first; then any fault at all stops the device files,
  // whatever the number of faulty terms of an output.
  bool any = false;
  for (std::size_t entry = 0; entry < index.entries.size(); ++entry) {
    const PinIndexEntry& e = index.entries[entry];
    if (e.term_count <= 0 || symbol_at(design, e.symbol) == nullptr) continue;
    if (local_feedback_check(design, device, index, static_cast<int>(entry), messages) > 0) any = true;
  }
  return any;
}

}  // namespace drom::output
