/*
 * Turns the bit planes of the frames into row masks, in one pass over the frame slots followed by
 * a fan-out table. For each slot with rows, the constructor first collects which rows read each
 * symbol, then packs those masks, then adds the masks of the outputs. The slot records hold
 * offsets into shared arrays that grow as slots are added, so the order of the appends fixes what
 * each offset means.
 */
#include "simulator/core/eval_form.hpp"

#include <algorithm>
#include <map>

namespace drom::sim {
namespace {

constexpr std::uint16_t kGroupEnd = 0x0002;  // plane 1 header: last row of a group

// Word 0 of a plane is its header, so symbol 20 is bit 4 of word 2; a symbol past the plane's end
// reads as not set.
bool plane_bit(std::span<const std::uint16_t> plane, std::size_t s) {
  const std::size_t w = s / 16 + 1;
  return w < plane.size() && ((plane[w] >> (s % 16)) & 1U) != 0;
}

void set_row(std::uint64_t* words, std::size_t j) { words[j / 64] |= std::uint64_t{1} << (j % 64); }

}  // namespace

EvalForm::EvalForm(const FrameTable& frames, std::size_t nsym) {
  slot_of_row_.assign(frames.row_total, -1);
  std::vector<std::vector<std::uint32_t>> readers(nsym);

  for (std::size_t k = 0; k < frames.slots.size(); ++k) {
    const AbsFrame* frame = frames.in_slot(k);
    if (frame == nullptr || frame->rows() == 0) continue;
    const FrameSlot& entry = frames.slots[k];
    FormSlot slot;
    slot.slot = static_cast<std::uint32_t>(k);
    slot.first_row = static_cast<std::uint32_t>(entry.first_row);
    slot.rows = static_cast<std::uint32_t>(std::min(entry.rows, frame->rows()));
    slot.words = (slot.rows + 63) / 64;
    slot.first_word = static_cast<std::uint32_t>(row_bits_.size());
    // The position in slots_, which falls behind k once a slot without rows is skipped; readers,
    // outputs and slot_of_row_ all hold this index.
    const auto index = static_cast<std::uint32_t>(slots_.size());
    const std::size_t w = slot.words;
    row_bits_.resize(row_bits_.size() + w, 0);
    // These three keep the length of row_bits_, so that first_word serves all four arrays.
    undefined_rows_.resize(row_bits_.size(), 0);
    constant_rows_.resize(row_bits_.size(), 0);
    constant_high_.resize(row_bits_.size(), 0);
    for (std::size_t j = 0; j < slot.rows; ++j) set_row(&row_bits_[slot.first_word], j);

    // The rows turned on their side: per symbol read, the rows needing it true and false.
    std::map<std::size_t, std::vector<std::uint64_t>> read;  // symbol -> true masks, false masks
    std::vector<bool> feeds_symbol(nsym, false);
    for (std::size_t j = 0; j < slot.rows; ++j) {
      if (slot.first_row + j < slot_of_row_.size()) slot_of_row_[slot.first_row + j] = static_cast<int>(index);
      const auto out = frame->plane(j, 0), care = frame->plane(j, 1), pol = frame->plane(j, 2);
      const bool reads0 = plane_bit(care, 0), reads1 = plane_bit(care, 1);
      if (reads0 || reads1) {
        set_row(&constant_rows_[slot.first_word], j);
        // Symbol 0 stands for a constant 0 and symbol 1 for a constant 1: needing 0 false or 1
        // true makes the row high, and either is enough when both are read.
        if ((reads0 && !plane_bit(pol, 0)) || (reads1 && plane_bit(pol, 1)))
          set_row(&constant_high_[slot.first_word], j);
      }
      for (std::size_t b = 0; b + 1 < care.size(); ++b) {
        if (care[b + 1] == 0) continue;
        for (std::size_t i = 0; i < 16; ++i) {
          const std::size_t s = b * 16 + i;
          if (((care[b + 1] >> i) & 1U) == 0) continue;
          if (s >= nsym) {
            set_row(&undefined_rows_[slot.first_word], j);
            continue;
          }
          auto& masks = read[s];
          if (masks.empty()) masks.assign(2 * w, 0);
          set_row(masks.data() + (plane_bit(pol, s) ? 0 : w), j);
        }
      }
      for (std::size_t s = 0; s < nsym; ++s)
        if (plane_bit(out, s)) feeds_symbol[s] = true;
    }
    slot.first_symbol = static_cast<std::uint32_t>(symbols_.size());
    // The map runs in ascending symbol order, and both records are pushed together to keep the two
    // arrays parallel.
    for (const auto& [s, masks] : read) {
      symbols_.push_back({static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(masks_.size())});
      WordSymbol packed;
      packed.symbol = static_cast<std::uint32_t>(s);
      if (w == 1) packed.need_true = masks[0], packed.need_false = masks[1];
      word_symbols_.push_back(packed);
      masks_.insert(masks_.end(), masks.begin(), masks.end());
      readers[s].push_back(index);
    }
    slot.symbols = static_cast<std::uint32_t>(symbols_.size()) - slot.first_symbol;

    // The outputs, ascending, each with its rows split into groups at the group ends.
    slot.first_output = static_cast<std::uint32_t>(outputs_.size());
    for (std::size_t s = 0; s < nsym; ++s) {
      if (!feeds_symbol[s]) continue;
      FrameOutput o;
      o.symbol = static_cast<int>(s);
      o.slot = index;
      o.first_mask = static_cast<std::uint32_t>(masks_.size());
      masks_.resize(masks_.size() + 2 * w, 0);
      int group = 0;
      for (std::size_t j = 0; j < slot.rows; ++j) {
        if (!plane_bit(frame->plane(j, 0), s)) continue;
        // Tested only when a further row feeds the output, so an end mark on its last row opens no
        // extra group.
        if (group > 1) {
          o.too_many_groups = true;
          break;
        }
        set_row(&masks_[o.first_mask + (group == 0 ? 0 : w)], j);
        if (group == 1) o.two_groups = true;
        // Counted after the row is stored, as the marked row still belongs to the group it ends;
        // marks on rows that do not feed this output are passed over.
        if ((frame->plane(j, 1)[0] & kGroupEnd) != 0) ++group;
      }
      outputs_.push_back(o);
    }
    slot.outputs = static_cast<std::uint32_t>(outputs_.size()) - slot.first_output;
    slots_.push_back(slot);
  }

  // Running offsets with one closing entry: reader counts 2, 0, 3 give 0, 2, 2, 5, and a symbol's
  // count is the difference to the next entry.
  reader_first_.assign(nsym + 1, 0);
  for (std::size_t s = 0; s < nsym; ++s) {
    reader_first_[s] = static_cast<std::uint32_t>(readers_.size());
    readers_.insert(readers_.end(), readers[s].begin(), readers[s].end());
  }
  reader_first_[nsym] = static_cast<std::uint32_t>(readers_.size());
}

}  // namespace drom::sim
