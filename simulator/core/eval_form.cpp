#include "simulator/core/eval_form.hpp"

#include <algorithm>

namespace drom::sim {
namespace {

constexpr std::uint16_t kGroupEnd = 0x0002;  // plane 1 header: last row of a group

bool plane_bit(std::span<const std::uint16_t> plane, std::size_t s) {
  const std::size_t w = s / 16 + 1;
  return w < plane.size() && ((plane[w] >> (s % 16)) & 1U) != 0;
}

// Words 1 .. a-1 of a plane as 64-bit words: symbol s at bit s % 64 of word s / 64.
std::vector<std::uint64_t> packed(std::span<const std::uint16_t> plane, std::size_t words) {
  std::vector<std::uint64_t> out(words, 0);
  for (std::size_t w = 1; w < plane.size(); ++w) {
    const std::size_t first = (w - 1) * 16;
    out[first / 64] |= static_cast<std::uint64_t>(plane[w]) << (first % 64);
  }
  return out;
}

}  // namespace

EvalForm::EvalForm(const FrameTable& frames, std::size_t nsym) {
  const std::size_t a = frames.plane_words;
  words_ = a < 2 ? 0 : ((a - 1) * 16 + 63) / 64;
  terms_.assign(frames.row_total, Term{});
  std::vector<std::vector<std::uint32_t>> readers(nsym);
  std::vector<std::vector<std::uint32_t>> fed(frames.row_total);

  for (std::size_t k = 0; k < frames.slots.size(); ++k) {
    const AbsFrame* frame = frames.in_slot(k);
    if (frame == nullptr || frame->rows() == 0) continue;
    const FrameSlot& entry = frames.slots[k];
    FormSlot slot;
    slot.slot = static_cast<std::uint32_t>(k);
    slot.first_term = static_cast<std::uint32_t>(entry.first_row);
    slot.terms = static_cast<std::uint32_t>(std::min(entry.rows, frame->rows()));
    const auto slot_index = static_cast<std::uint32_t>(slots_.size());

    // The terms.
    std::vector<bool> feeds_symbol(nsym, false);
    for (std::size_t j = 0; j < slot.terms; ++j) {
      const std::size_t r = slot.first_term + j;
      Term& t = terms_[r];
      t.slot = slot_index;
      const auto out = frame->plane(j, 0), care = frame->plane(j, 1), pol = frame->plane(j, 2);
      const bool reads0 = plane_bit(care, 0), reads1 = plane_bit(care, 1);
      if (reads0 || reads1) {
        const bool one = (reads0 && !plane_bit(pol, 0)) || (reads1 && plane_bit(pol, 1));
        t.constant = one ? 3 : 2;
      }
      const auto c = packed(care, words_), p = packed(pol, words_);
      t.first_word = static_cast<std::uint32_t>(term_words_.size());
      for (std::size_t w = 0; w < words_; ++w)
        if (c[w] != 0) term_words_.push_back({static_cast<std::uint32_t>(w), c[w], p[w] & c[w]});
      t.words = static_cast<std::uint32_t>(term_words_.size()) - t.first_word;
      for (std::size_t s = 0; s < nsym; ++s) {
        if (plane_bit(care, s)) readers[s].push_back(static_cast<std::uint32_t>(r));
        if (plane_bit(out, s)) feeds_symbol[s] = true;
      }
    }

    // The outputs, ascending, each with its rows split into groups at the group ends.
    slot.first_output = static_cast<std::uint32_t>(outputs_.size());
    for (std::size_t s = 0; s < nsym; ++s) {
      if (!feeds_symbol[s]) continue;
      FrameOutput o;
      o.symbol = static_cast<int>(s);
      o.first_feed = static_cast<std::uint32_t>(feeds_.size());
      int group = 0;
      for (std::size_t j = 0; j < slot.terms; ++j) {
        if (!plane_bit(frame->plane(j, 0), s)) continue;
        if (group > 1) {
          o.too_many_groups = true;
          break;
        }
        const auto r = static_cast<std::uint32_t>(slot.first_term + j);
        feeds_.push_back(r);
        fed[r].push_back(static_cast<std::uint32_t>(outputs_.size()));
        if (group == 0) ++o.group1;
        if ((frame->plane(j, 1)[0] & kGroupEnd) != 0) ++group;
      }
      o.feeds = static_cast<std::uint32_t>(feeds_.size()) - o.first_feed;
      outputs_.push_back(o);
    }
    slot.outputs = static_cast<std::uint32_t>(outputs_.size()) - slot.first_output;
    slots_.push_back(slot);
  }

  for (std::size_t r = 0; r < fed.size(); ++r) {
    terms_[r].first_fed = static_cast<std::uint32_t>(fed_outputs_.size());
    terms_[r].fed = static_cast<std::uint32_t>(fed[r].size());
    fed_outputs_.insert(fed_outputs_.end(), fed[r].begin(), fed[r].end());
  }
  reader_first_.assign(nsym + 1, 0);
  for (std::size_t s = 0; s < nsym; ++s) {
    reader_first_[s] = static_cast<std::uint32_t>(readers_.size());
    readers_.insert(readers_.end(), readers[s].begin(), readers[s].end());
  }
  reader_first_[nsym] = static_cast<std::uint32_t>(readers_.size());
}

}  // namespace drom::sim
