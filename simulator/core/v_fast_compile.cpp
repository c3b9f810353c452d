// Engine V's fast path: the design compiled into packed bit words at its first vector.
#include "simulator/core/v_fast.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <string>
#include <utility>

#include "simulator/core/frame_eval.hpp"
#include "simulator/core/v_model.hpp"
#include "simulator/core/v_queries.hpp"

namespace drom::sim {

namespace {

// Signal words at most: designs whose terms read more signals take the general cycle.
constexpr std::size_t kMaxWords = 8;

// Whether a letter sets the symbol's frame value (v_cycle.cpp's set_frame_value).
bool frame_settable(const VRun& v, std::size_t s) {
  if (v.pin_index[s] < 0) return false;
  if (v.fitted) return true;
  const int kind = v.st.records[s].pin_kind;
  return kind == 5 || kind == 9 || kind == 10 || (kind >= 12 && kind <= 16) || kind == 18 ||
         (kind >= 22 && kind <= 24);
}

}  // namespace

void VFast::refuse(std::string why) {
  if (refusal_.empty()) refusal_ = std::move(why);
  usable_ = false;
}

VFast::VFast(const VRun& v) { compile(v); }

void VFast::compile(const VRun& v) {
  const SimState& st = v.st;
  nsym_ = st.nsym;
  clocked_ = v.clocked;
  usable_ = true;
  if (st.sweep_all) refuse("every symbol swept");
  if (!st.typed_symbols.empty()) refuse("typed pins");
  const EvalForm& form = st.form;
  const auto& slots = form.slots();
  const auto& outs = form.outputs();
  for (std::size_t w = 0; w < form.slot_words(); ++w)
    if (form.undefined_rows()[w] != 0 || form.constant_rows()[w] != 0 || st.rows_forced[w] != 0)
      refuse("undefined, constant or forced terms");
  if (!usable_) return;

  // The frame outputs and their steps; the symbols fed by handlers.
  std::vector<int> out_of(nsym_, -1);
  for (std::size_t o = 0; o < outs.size(); ++o) {
    const auto s = static_cast<std::size_t>(outs[o].symbol);
    if (outs[o].too_many_groups || s >= nsym_ || out_of[s] >= 0) return refuse("frame output");
    out_of[s] = static_cast<int>(o);
  }
  std::vector<std::uint8_t> fed(nsym_, 0);  // 1 by a register, 2 by a combinational output
  for (std::size_t o = 0; o < outs.size(); ++o) {
    const auto s = static_cast<std::size_t>(outs[o].symbol);
    const std::uint8_t kind = v.settle_step[s].kind;
    if (kind == VRun::kStepGeneral) return refuse("general handler");
    if (kind == VRun::kStepFrame) continue;
    const VRun::StorePlan& plan = v.store_plan[s];
    if (plan.feed >= 0 && plan.rule == VRun::kFeedX) return refuse("feedback read as X");
    if (plan.feed >= 0) {
      if (fed[static_cast<std::size_t>(plan.feed)] != 0) return refuse("feedback fed twice");
      fed[static_cast<std::size_t>(plan.feed)] = kind == VRun::kStepRegister ? 1 : 2;
    }
  }
  for (int s : v.pass_steps)
    if (out_of[static_cast<std::size_t>(s)] < 0 ||
        v.settle_step[static_cast<std::size_t>(s)].kind == VRun::kStepGeneral)
      return refuse("handler pass step outside the frames");

  // The signals: every symbol a term reads, a bit each, given first to the slots that read
  // the most signals, so that the signals a slot reads share few nibbles.
  bit_.assign(nsym_, -1);
  std::size_t nbits = 0;
  std::vector<std::uint32_t> feed_signals;
  std::vector<std::uint32_t> widest(slots.size());
  for (std::size_t k = 0; k < slots.size(); ++k) widest[k] = static_cast<std::uint32_t>(k);
  std::stable_sort(widest.begin(), widest.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return slots[a].symbols > slots[b].symbols; });
  for (std::uint32_t k : widest)
    for (std::uint32_t i = 0; i < slots[k].symbols; ++i) {
      const FormSlot& slot = slots[k];
      const std::uint32_t t = form.symbols()[slot.first_symbol + i].symbol;
      if (t >= nsym_) return refuse("term reads past the symbols");
      if (bit_[t] >= 0) continue;
      if (fed[t] == 2) return refuse("a term reads a combinational output");
      bit_[t] = static_cast<int>(nbits++);
      (fed[t] == 1 ? feed_signals : input_signals_).push_back(t);
    }
  words_ = (nbits + 63) / 64;
  if (words_ == 0) words_ = 1;
  if (words_ > kMaxWords) return refuse("too many signals");
  std::vector<std::uint64_t> feed_mask(words_, 0);
  for (std::uint32_t t : feed_signals)
    feed_mask[static_cast<std::size_t>(bit_[t]) / 64] |= std::uint64_t{1} << (bit_[t] % 64);

  // The rows of every slot as care and want words over the signals.
  std::vector<std::uint32_t> slot_row(slots.size(), 0);
  std::size_t nrows = 0;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    slot_row[k] = static_cast<std::uint32_t>(nrows);
    nrows += slots[k].rows;
  }
  care_.assign(nrows * words_, 0);
  want_.assign(nrows * words_, 0);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const FormSlot& slot = slots[k];
    for (std::uint32_t i = 0; i < slot.symbols; ++i) {
      const SlotSymbol& sym = form.symbols()[slot.first_symbol + i];
      const auto b = static_cast<std::size_t>(bit_[sym.symbol]);
      const std::uint64_t* need_true = form.masks(sym.first_mask);
      const std::uint64_t* need_false = need_true + slot.words;
      const std::uint64_t sig = std::uint64_t{1} << (b % 64);
      // the rows reading the symbol, a set bit at a time
      for (std::uint32_t w = 0; w < slot.words; ++w)
        for (std::uint64_t m = (need_true[w] | need_false[w]) & form.row_bits()[slot.first_word + w]; m != 0;
             m &= m - 1) {
          const std::uint32_t j = w * 64 + static_cast<std::uint32_t>(__builtin_ctzll(m));
          const std::size_t at = (slot_row[k] + j) * words_ + b / 64;
          care_[at] |= sig;
          if ((need_true[w] >> (j % 64) & 1U) != 0) want_[at] |= sig;
        }
    }
  }
  // A row that needs a signal at both levels is left to the general cycle.
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const FormSlot& slot = slots[k];
    for (std::uint32_t i = 0; i < slot.symbols; ++i) {
      const SlotSymbol& sym = form.symbols()[slot.first_symbol + i];
      const std::uint64_t* need_true = form.masks(sym.first_mask);
      const std::uint64_t* need_false = need_true + slot.words;
      for (std::uint32_t w = 0; w < slot.words; ++w)
        if ((need_true[w] & need_false[w]) != 0) return refuse("a term needs a signal at both levels");
    }
  }

  // Slots of the same rows over the same signals (the registers' common reset and clock
  // frames) are evaluated once: their outputs read the first of them.
  std::vector<std::uint32_t> same_as(slots.size());
  std::vector<std::uint8_t> reads_state(slots.size(), 0);
  {
    std::map<std::vector<std::uint64_t>, std::uint32_t> seen;
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const FormSlot& slot = slots[k];
      std::vector<std::uint64_t> key = {slot.rows, slot.words, slot.symbols};
      const std::uint64_t* all = form.row_bits().data() + slot.first_word;
      key.insert(key.end(), all, all + slot.words);
      for (std::uint32_t i = 0; i < slot.symbols; ++i) {
        const SlotSymbol& sym = form.symbols()[slot.first_symbol + i];
        const auto b = static_cast<std::size_t>(bit_[sym.symbol]);
        if ((feed_mask[b / 64] >> (b % 64) & 1U) != 0) reads_state[k] = 1;
        key.push_back(b);
        key.insert(key.end(), form.masks(sym.first_mask), form.masks(sym.first_mask) + 2 * slot.words);
      }
      key.insert(key.end(), care_.begin() + static_cast<std::ptrdiff_t>(slot_row[k] * words_),
                 care_.begin() + static_cast<std::ptrdiff_t>((slot_row[k] + slot.rows) * words_));
      key.insert(key.end(), want_.begin() + static_cast<std::ptrdiff_t>(slot_row[k] * words_),
                 want_.begin() + static_cast<std::ptrdiff_t>((slot_row[k] + slot.rows) * words_));
      same_as[k] = seen.emplace(std::move(key), static_cast<std::uint32_t>(k)).first->second;
    }
  }

  // Slots of one row word are packed together, up to 64 rows, a slot's rows shifted past
  // those before it: one evaluation gives the rows of them all (their outputs' groups
  // shifted alike). Only slots that read register states, or only slots that do not, share
  // one, so that a slot is evaluated again in the rounds it would be anyway. A slot joins
  // the one whose nibbles its own add the fewest to.
  // (a set of nibbles: kMaxWords signal words of 16 nibbles each)
  using Nibbles = std::array<std::uint64_t, (kMaxWords * 16 + 63) / 64>;
  const auto count = [](const Nibbles& n) {
    int c = 0;
    for (std::uint64_t w : n) c += std::popcount(w);
    return static_cast<std::size_t>(c);
  };
  struct Pack {
    std::vector<std::uint32_t> members;  // form slots
    std::uint32_t rows = 0;
    bool reads_state = false;
    Nibbles nibbles{};
  };
  std::vector<Pack> packs;
  std::vector<std::uint32_t> pack_of(slots.size(), 0), shift_of(slots.size(), 0);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (same_as[k] != k) continue;
    const FormSlot& slot = slots[k];
    Nibbles own{};
    for (std::uint32_t i = 0; i < slot.symbols; ++i) {
      const auto n = static_cast<std::uint32_t>(bit_[form.symbols()[slot.first_symbol + i].symbol]) / 4;
      own[n / 64] |= std::uint64_t{1} << (n % 64);
    }
    std::size_t best = packs.size(), best_growth = 0;
    if (slot.words == 1)
      for (std::size_t p = 0; p < packs.size(); ++p) {
        const Pack& pack = packs[p];
        if (pack.rows + slot.rows > 64 || pack.reads_state != (reads_state[k] != 0) || pack.rows == 0) continue;
        if (slots[pack.members[0]].words != 1) continue;
        Nibbles added{};
        for (std::size_t w = 0; w < added.size(); ++w) added[w] = own[w] & ~pack.nibbles[w];
        const std::size_t growth = count(added);
        if (best == packs.size() || growth < best_growth) {
          best = p;
          best_growth = growth;
        }
      }
    if (best == packs.size()) {
      packs.push_back(Pack{});
      packs.back().reads_state = reads_state[k] != 0;
    }
    Pack& pack = packs[best];
    pack_of[k] = static_cast<std::uint32_t>(best);
    shift_of[k] = pack.rows;
    pack.members.push_back(static_cast<std::uint32_t>(k));
    pack.rows += slot.rows;
    for (std::size_t w = 0; w < own.size(); ++w) pack.nibbles[w] |= own[w];
  }

  // Each pack evaluated row by row or four signals at a time, whichever reads fewer words:
  // the signals in each four-bit group of the signal words (a nibble) index a table of the
  // rows they leave holding (the rows needing none of them at the other level).
  const std::vector<std::uint64_t> form_care = care_, form_want = want_;
  care_.clear();
  want_.clear();
  slots_.resize(packs.size());
  std::uint32_t hit_words = 0;
  for (std::size_t p = 0; p < packs.size(); ++p) {
    const Pack& pack = packs[p];
    Slot& plan = slots_[p];
    const std::uint32_t words = pack.members.size() == 1 ? slots[pack.members[0]].words : 1;
    plan.first_row = static_cast<std::uint32_t>(care_.size() / words_);
    plan.rows = pack.rows;
    plan.words = words;
    plan.first_hit = hit_words;
    hit_words += words;
    plan.reads_state = pack.reads_state;
    plan.first_column = static_cast<std::uint32_t>(columns_.size());
    plan.columns = static_cast<std::uint32_t>(count(pack.nibbles));
    plan.by_rows = static_cast<std::size_t>(pack.rows) * words_ <= static_cast<std::size_t>(plan.columns) * words ||
                   words > kMaxSlotWords;
    plan.in_register = words == 1 && (words_ == 1 || !plan.by_rows);
    std::vector<std::uint64_t> all(words, 0);
    for (std::uint32_t k : pack.members) {
      const FormSlot& slot = slots[k];
      const std::uint64_t* rows = form.row_bits().data() + slot.first_word;
      for (std::uint32_t w = 0; w < slot.words; ++w) all[w] |= rows[w] << shift_of[k];
      care_.insert(care_.end(), form_care.begin() + static_cast<std::ptrdiff_t>(slot_row[k] * words_),
                   form_care.begin() + static_cast<std::ptrdiff_t>((slot_row[k] + slot.rows) * words_));
      want_.insert(want_.end(), form_want.begin() + static_cast<std::ptrdiff_t>(slot_row[k] * words_),
                   form_want.begin() + static_cast<std::ptrdiff_t>((slot_row[k] + slot.rows) * words_));
    }
    row_bits_.insert(row_bits_.end(), all.begin(), all.end());
    plan.all_rows = all.empty() ? 0 : all[0];
    // the members' signals by nibble, each narrowing the 16 levels' rows
    std::map<std::uint32_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>> by_nibble;
    for (std::uint32_t k : pack.members)
      for (std::uint32_t i = 0; i < slots[k].symbols; ++i)
        by_nibble[static_cast<std::uint32_t>(bit_[form.symbols()[slots[k].first_symbol + i].symbol]) / 4]
            .emplace_back(k, i);
    for (const auto& [nibble, signals] : by_nibble) {
      columns_.push_back({nibble * 4, static_cast<std::uint32_t>(masks_.size())});
      const std::size_t table = masks_.size();
      for (std::uint32_t levels = 0; levels < 16; ++levels) masks_.insert(masks_.end(), all.begin(), all.end());
      for (const auto& [k, i] : signals) {
        const FormSlot& slot = slots[k];
        const SlotSymbol& sym = form.symbols()[slot.first_symbol + i];
        const auto b = static_cast<std::uint32_t>(bit_[sym.symbol]);
        const std::uint64_t* need = form.masks(sym.first_mask);
        // at 1 the rows needing it false fail, at 0 those needing it true
        for (std::uint32_t levels = 0; levels < 16; ++levels)
          for (std::uint32_t w = 0; w < slot.words; ++w)
            masks_[table + levels * words + w] &=
                ~(need[((levels >> (b % 4)) & 1U) != 0 ? slot.words + w : w] << shift_of[k]);
      }
    }
  }
  hits_.assign(hit_words, 0);

  // The outputs: their groups' rows (as written, for the checks below) and what their
  // steps store.
  outputs_.resize(outs.size());
  for (std::size_t o = 0; o < outs.size(); ++o) {
    const FrameOutput& fo = outs[o];
    const FormSlot& slot = slots[fo.slot];
    Output& out = outputs_[o];
    out.symbol = static_cast<std::uint32_t>(fo.symbol);
    out.two_groups = fo.two_groups;
    out.first_row = static_cast<std::uint32_t>(group_rows_.size());
    const std::uint32_t k = same_as[fo.slot];
    out.slot = pack_of[k];
    out.first_group = static_cast<std::uint32_t>(group_masks_.size());
    const std::uint64_t* group = form.masks(fo.first_mask);
    for (std::uint32_t g = 0; g < (fo.two_groups ? 2U : 1U); ++g)
      for (std::uint32_t w = 0; w < slot.words; ++w) group_masks_.push_back(group[g * slot.words + w] << shift_of[k]);
    if (slot.words == 1) {
      out.group0 = group_masks_[out.first_group];
      out.group1 = fo.two_groups ? group_masks_[out.first_group + 1] : 0;
    }
    for (int g = 0; g < (fo.two_groups ? 2 : 1); ++g) {
      std::uint32_t count = 0;
      for (std::uint32_t j = 0; j < slot.rows; ++j)
        if ((group[static_cast<std::size_t>(g) * slot.words + j / 64] >> (j % 64) & 1U) != 0) {
          group_rows_.push_back(slot_row[fo.slot] + j);
          ++count;
        }
      (g == 0 ? out.rows0 : out.rows1) = count;
    }
    const auto s = static_cast<std::size_t>(fo.symbol);
    out.step = v.settle_step[s].kind;
    const VRun::StorePlan& plan = v.store_plan[s];
    out.invert = plan.invert[0];
    out.feed = plan.feed;
    out.keep = plan.keep;
  }

  for (Slot& plan : slots_) plan.since = plan.reads_state ? &round_ : &vector_round_;
  for (Output& out : outputs_) out.record = &slots_[out.slot];

  // The registers.
  std::vector<std::uint8_t> state_seen(nsym_, 0);
  clock_.assign(nsym_, 0);
  for (Output& out : outputs_) {
    if (out.step != VRun::kStepRegister) continue;
    const VRun::DRegister& d = v.d_register[out.symbol];
    Register r;
    r.symbol = out.symbol;
    if (!st.valid(d.state) || !st.valid(d.clock) || d.data < 0 || !st.valid(d.data))
      return refuse("register without state, clock or data");
    r.state = static_cast<std::uint32_t>(d.state);
    r.clock = static_cast<std::uint32_t>(d.clock);
    if (state_seen[r.state] != 0) return refuse("a register state shared");
    state_seen[r.state] = 1;
    // a term may read the clock: a C drives its input low for the whole vector (the clock
    // phases change its frame value only)
    if (out_of[r.clock] >= 0 || fed[r.clock] != 0) return refuse("a computed clock");
    r.data = out_of[static_cast<std::size_t>(d.data)];
    if (r.data < 0) return refuse("register data not a frame output");
    if (d.reset >= 0) {
      r.reset = out_of[static_cast<std::size_t>(d.reset)];
      if (r.reset < 0) return refuse("register reset not a frame output");
      // the reset reads the driven inputs only: it holds one value through the vector
      const Output& ro = outputs_[static_cast<std::size_t>(r.reset)];
      for (std::uint32_t i = 0; i < ro.rows0 + ro.rows1; ++i)
        for (std::size_t w = 0; w < words_; ++w)
          if ((form_care[group_rows_[ro.first_row + i] * words_ + w] & feed_mask[w]) != 0)
            return refuse("a reset reads a register");
    }
    r.invert_data = d.invert_data;
    const VRun::StorePlan& plan = v.store_plan[out.symbol];
    r.invert_value = plan.invert[1];
    r.feed = plan.feed;
    r.keep = plan.keep;
    r.feed_bit = plan.feed >= 0 ? bit_[static_cast<std::size_t>(plan.feed)] : -1;
    out.reg = static_cast<int>(registers_.size());
    registers_.push_back(r);
    clock_[r.clock] = 1;
  }
  for (std::size_t i = 0; i < registers_.size(); ++i) {
    const Register& r = registers_[i];
    if (r.feed_bit < 0) continue;
    // fed high when (state != invert_value) == keep
    feeds_.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(r.feed_bit / 64),
                      std::uint64_t{1} << (r.feed_bit % 64),
                      static_cast<std::uint8_t>((r.invert_value ? 1 : 0) ^ (r.keep ? 0 : 1))});
  }
  for (std::uint32_t t : feed_signals) {
    bool found = false;
    for (const Register& r : registers_) found = found || r.feed == static_cast<int>(t);
    if (!found) return refuse("a feedback without its register");
  }

  drivable_.assign(nsym_, 0);
  frame_settable_.assign(nsym_, 0);
  for (std::size_t s = 0; s < nsym_; ++s) {
    drivable_[s] = out_of[s] < 0 && fed[s] == 0 && v_io_partner(v, static_cast<int>(s)) < 0 ? 1 : 0;
    frame_settable_[s] = frame_settable(v, s) ? 1 : 0;
  }
  if (clocked_) {
    for (int s : v.pass_copies) value_copies_.push_back(static_cast<std::uint32_t>(s));
    for (int s : v.pass_steps)
      if (v.settle_step[static_cast<std::size_t>(s)].kind == VRun::kStepFrame)
        value_copies_.push_back(static_cast<std::uint32_t>(s));
  }
  settled_all_.assign(st.settled.words64(), 0);
  for (const Output& out : outputs_) {
    const int f = v.settle_step[out.symbol].settles;
    if (f >= 0) settled_all_[static_cast<std::size_t>(f) / 64] |= std::uint64_t{1} << (f % 64);
  }
  bits_.assign(words_, 0);
  bits_after_.assign(words_, 0);
  state_.assign(registers_.size(), 0);
  reset_.assign(registers_.size(), 0);
  stamp_.assign(nsym_, 0);
  stamp_edge_.assign(nsym_, 0);
}

}  // namespace drom::sim
