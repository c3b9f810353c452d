#include "simulator/core/v_fast.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "simulator/core/byte_copy.hpp"
#include "simulator/core/frame_eval.hpp"
#include "simulator/core/v_model.hpp"
#include "simulator/core/v_queries.hpp"
#include "simulator/core/vector_cycle.hpp"

namespace drom::sim {
namespace {

// Signal words at most: designs whose terms read more signals take the general cycle.
constexpr std::size_t kMaxWords = 8;
// Row words of the slots evaluated signal by signal at most (wider slots go row by row).
constexpr std::uint32_t kMaxSlotWords = 16;

// The record kind a column's letters are judged by (v_apply_vector_inputs).
int side_kind(const SimRecord& r) {
  switch (r.kind) {
    case RecordKind::Pin:
      return 1;
    case RecordKind::Macrocell:
      return 2;
    case RecordKind::PinFeedback:
      return 3;
    default:
      return 0;
  }
}

// Whether a letter sets the symbol's frame value (v_cycle.cpp's set_frame_value).
bool frame_settable(const VRun& v, std::size_t s) {
  if (v.pin_index[s] < 0) return false;
  if (v.fitted) return true;
  const int kind = v.st.records[s].pin_kind;
  return kind == 5 || kind == 9 || kind == 10 || (kind >= 12 && kind <= 16) || kind == 18 ||
         (kind >= 22 && kind <= 24);
}

// pt_input_update of a level (0 or 1) without marking the slots that read the input: the
// fast path marks them all at once before the general cycle runs (VFast::pay_owed).
// True when the input changed.
[[gnu::always_inline]] inline bool set_input_level(SimState& st, std::uint8_t level, std::size_t s) {
  constexpr std::uint8_t kBits = kInputKnown | kInputDefined | kInputHigh;
  const bool one = level == kValueHigh;
  const auto want = static_cast<std::uint8_t>(kInputKnown | kInputDefined | (one ? kInputHigh : 0));
  std::uint8_t& c = st.input_code[s];
  if ((c & kBits) == want) return false;
  const std::uint64_t bit = std::uint64_t{1} << (s % 64);
  st.in_x.data()[s / 64] &= ~bit;
  st.in_known.data()[s / 64] |= bit;
  std::uint64_t& wv = st.in_value.data()[s / 64];
  wv = one ? (wv | bit) : (wv & ~bit);
  c = static_cast<std::uint8_t>((c & (kInputPending | kInputOpen)) | want);
  return true;
}

inline std::uint8_t level_of(bool high) { return high ? std::uint8_t{kValueHigh} : std::uint8_t{kValueLow}; }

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

  // The signals: every symbol a term reads, a bit each.
  bit_.assign(nsym_, -1);
  std::size_t nbits = 0;
  std::vector<std::uint32_t> feed_signals;
  for (const FormSlot& slot : slots)
    for (std::uint32_t i = 0; i < slot.symbols; ++i) {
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
      for (std::uint32_t j = 0; j < slot.rows; ++j) {
        const std::uint64_t row_bit = std::uint64_t{1} << (j % 64);
        const bool t = (need_true[j / 64] & row_bit) != 0, f = (need_false[j / 64] & row_bit) != 0;
        if (!t && !f) continue;
        const std::size_t at = (slot_row[k] + j) * words_ + b / 64;
        const std::uint64_t sig = std::uint64_t{1} << (b % 64);
        care_[at] |= sig;
        if (t) want_[at] |= sig;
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

  // Each slot evaluated row by row or signal by signal, whichever reads fewer words.
  slots_.resize(slots.size());
  std::uint32_t hit_words = 0;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const FormSlot& slot = slots[k];
    Slot& plan = slots_[k];
    plan.first_row = slot_row[k];
    plan.rows = slot.rows;
    plan.words = slot.words;
    plan.first_hit = hit_words;
    hit_words += slot.words;
    plan.first_column = static_cast<std::uint32_t>(columns_.size());
    plan.columns = slot.symbols;
    for (std::uint32_t i = 0; i < slot.symbols; ++i) {
      const auto b = static_cast<std::size_t>(bit_[form.symbols()[slot.first_symbol + i].symbol]);
      if ((feed_mask[b / 64] >> (b % 64) & 1U) != 0) plan.reads_state = true;
    }
    plan.by_rows =
        static_cast<std::size_t>(slot.rows) * words_ <= static_cast<std::size_t>(slot.symbols) * slot.words ||
        slot.words > kMaxSlotWords;
    for (std::uint32_t w = 0; w < slot.words; ++w) row_bits_.push_back(form.row_bits()[slot.first_word + w]);
    plan.all_rows = slot.words > 0 ? form.row_bits()[slot.first_word] : 0;
    for (std::uint32_t i = 0; i < slot.symbols; ++i) {
      const SlotSymbol& sym = form.symbols()[slot.first_symbol + i];
      columns_.push_back(
          {static_cast<std::uint32_t>(bit_[sym.symbol]), static_cast<std::uint32_t>(masks_.size())});
      const std::uint64_t* need = form.masks(sym.first_mask);
      masks_.insert(masks_.end(), need, need + 2 * slot.words);
    }
  }
  hits_.assign(hit_words, 0);
  // Slots of the same rows over the same signals (the registers' common reset and clock
  // frames) are evaluated once: their outputs read the first of them.
  std::vector<std::uint32_t> same_as(slots.size());
  {
    std::map<std::vector<std::uint64_t>, std::uint32_t> seen;
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const Slot& plan = slots_[k];
      std::vector<std::uint64_t> key = {plan.rows, plan.words, plan.by_rows ? 1U : 0U, plan.columns};
      key.insert(key.end(), row_bits_.begin() + plan.first_hit, row_bits_.begin() + plan.first_hit + plan.words);
      for (std::uint32_t i = 0; i < plan.columns; ++i) {
        const Column& column = columns_[plan.first_column + i];
        key.push_back(column.bit);
        key.insert(key.end(), masks_.begin() + column.first_mask,
                   masks_.begin() + column.first_mask + 2 * plan.words);
      }
      key.insert(key.end(), care_.begin() + static_cast<std::ptrdiff_t>(plan.first_row * words_),
                 care_.begin() + static_cast<std::ptrdiff_t>((plan.first_row + plan.rows) * words_));
      key.insert(key.end(), want_.begin() + static_cast<std::ptrdiff_t>(plan.first_row * words_),
                 want_.begin() + static_cast<std::ptrdiff_t>((plan.first_row + plan.rows) * words_));
      same_as[k] = seen.emplace(std::move(key), static_cast<std::uint32_t>(k)).first->second;
    }
  }

  // The outputs: their groups' rows and what their steps store.
  outputs_.resize(outs.size());
  for (std::size_t o = 0; o < outs.size(); ++o) {
    const FrameOutput& fo = outs[o];
    const FormSlot& slot = slots[fo.slot];
    Output& out = outputs_[o];
    out.symbol = static_cast<std::uint32_t>(fo.symbol);
    out.two_groups = fo.two_groups;
    out.first_row = static_cast<std::uint32_t>(group_rows_.size());
    out.slot = same_as[fo.slot];
    out.first_group = static_cast<std::uint32_t>(group_masks_.size());
    const std::uint64_t* group = form.masks(fo.first_mask);
    group_masks_.insert(group_masks_.end(), group, group + (fo.two_groups ? 2 : 1) * slot.words);
    if (slot.words == 1) {
      out.group0 = group[0];
      out.group1 = fo.two_groups ? group[1] : 0;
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
          if ((care_[group_rows_[ro.first_row + i] * words_ + w] & feed_mask[w]) != 0)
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

// The rows of a slot of `Words` row words that no signal fails, signal by signal: the
// rows needing a signal at the other level fail.
template <std::uint32_t Words>
void VFast::fail_rows(std::uint64_t* hit, const std::uint64_t* rows, const Column* column,
                      std::uint32_t columns, const std::uint64_t* masks, const std::uint64_t* bits) {
  std::uint64_t h[Words];
  for (std::uint32_t w = 0; w < Words; ++w) h[w] = rows[w];
  for (std::uint32_t i = 0; i < columns; ++i) {
    const std::uint32_t b = column[i].bit;
    const std::uint64_t* fail =
        masks + column[i].first_mask + (((bits[b / 64] >> (b % 64)) & 1U) != 0 ? Words : 0);
    for (std::uint32_t w = 0; w < Words; ++w) h[w] &= ~fail[w];
  }
  for (std::uint32_t w = 0; w < Words; ++w) hit[w] = h[w];
}

[[gnu::always_inline]] inline bool VFast::eval_output(const Output& out, const std::uint64_t* bits) {
  Slot& k = slots_[out.slot];
  // a slot that reads no register keeps its rows through the vector's rounds
  const std::uint32_t since = k.reads_state ? round_ : vector_round_;
  if (k.words == 1 && (words_ == 1 || !k.by_rows)) {
    // a slot of at most 64 rows (almost every one), in a register, its rows in its record
    std::uint64_t h = k.hit;
    if (k.round < since) {
      k.round = round_;
      if (k.by_rows) {
        const std::uint64_t b = bits[0];
        const std::uint64_t* care = care_.data() + k.first_row;
        const std::uint64_t* want = want_.data() + k.first_row;
        h = 0;
        for (std::uint32_t j = 0; j < k.rows; ++j)
          h |= static_cast<std::uint64_t>((b & care[j]) == want[j]) << j;
      } else {
        const Column* column = columns_.data() + k.first_column;
        const std::uint64_t* masks = masks_.data();
        h = k.all_rows;
        for (std::uint32_t i = 0; i < k.columns; ++i) {
          const std::uint32_t b = column[i].bit;
          h &= ~masks[column[i].first_mask + ((bits[b / 64] >> (b % 64)) & 1U)];
        }
      }
      k.hit = h;
    }
    const bool first = (out.group0 & h) != 0;
    return out.two_groups ? first != ((out.group1 & h) != 0) : first;
  }
  std::uint64_t* hit = hits_.data() + k.first_hit;
  if (k.round < since) {
    k.round = round_;
    if (k.by_rows) {
      std::fill(hit, hit + k.words, std::uint64_t{0});
      const std::uint64_t* care = care_.data() + static_cast<std::size_t>(k.first_row) * words_;
      const std::uint64_t* want = want_.data() + static_cast<std::size_t>(k.first_row) * words_;
      if (words_ == 1) {
        const std::uint64_t b = bits[0];
        for (std::uint32_t j = 0; j < k.rows; ++j)
          hit[j / 64] |= static_cast<std::uint64_t>((b & care[j]) == want[j]) << (j % 64);
      } else {
        for (std::uint32_t j = 0; j < k.rows; ++j) {
          bool meets = true;
          for (std::size_t w = 0; w < words_ && meets; ++w)
            meets = (bits[w] & care[j * words_ + w]) == want[j * words_ + w];
          if (meets) hit[j / 64] |= std::uint64_t{1} << (j % 64);
        }
      }
    } else {
      // the rows needing a signal at the other level fail
      const std::uint64_t* rows = row_bits_.data() + k.first_hit;
      const Column* column = columns_.data() + k.first_column;
      const std::uint64_t* masks = masks_.data();
      if (k.words == 1) {
        std::uint64_t h = rows[0];
        for (std::uint32_t i = 0; i < k.columns; ++i) {
          const std::uint32_t b = column[i].bit;
          h &= ~masks[column[i].first_mask + ((bits[b / 64] >> (b % 64)) & 1U)];
        }
        hit[0] = h;
      } else {
        switch (k.words) {
          case 2:
            fail_rows<2>(hit, rows, column, k.columns, masks, bits);
            break;
          case 3:
            fail_rows<3>(hit, rows, column, k.columns, masks, bits);
            break;
          case 4:
            fail_rows<4>(hit, rows, column, k.columns, masks, bits);
            break;
          default: {
            std::uint64_t h[kMaxSlotWords];
            const std::uint32_t words = k.words;
            for (std::uint32_t w = 0; w < words; ++w) h[w] = rows[w];
            for (std::uint32_t i = 0; i < k.columns; ++i) {
              const std::uint32_t b = column[i].bit;
              const std::uint64_t* fail =
                  masks + column[i].first_mask + (((bits[b / 64] >> (b % 64)) & 1U) != 0 ? words : 0);
              for (std::uint32_t w = 0; w < words; ++w) h[w] &= ~fail[w];
            }
            for (std::uint32_t w = 0; w < words; ++w) hit[w] = h[w];
          }
        }
      }
    }
  }
  const std::uint64_t* group = group_masks_.data() + out.first_group;
  const auto any = [&](const std::uint64_t* g) {
    std::uint64_t a = 0;
    for (std::uint32_t w = 0; w < k.words; ++w) a |= g[w] & hit[w];
    return a != 0;
  };
  const bool first = any(group);
  return out.two_groups ? first != any(group + k.words) : first;
}

void VFast::pay_owed(SimState& st) {
  // the rows of the slots reading an input the fast vectors changed are evaluated again
  if (marks_owed_) std::fill(st.slot_dirty.begin(), st.slot_dirty.end(), std::uint8_t{1});
  marks_owed_ = false;
  if (!owed_) return;
  owed_ = false;
  ++round_;
  for (const Output& out : outputs_) {
    if (out.step != VRun::kStepRegister) continue;
    const std::uint8_t fv = level_of(eval_output(out, owed_bits_.data()));
    st.frame_value[out.symbol] = st.prev_frame_value[out.symbol] = fv;
    if (clocked_) st.last_clock[out.symbol] = fv;
  }
}

bool VFast::plan_columns(const VRun& v, const OrderColumns& columns) {
  // The columns of another ORDER: what each may apply, once.
  const SimState& st = v.st;
  column_plans_.assign(columns.columns.size(), ColumnPlan{});
  columns_usable_ = true;
  ++vector_;
  for (std::size_t i = 0; i < columns.columns.size(); ++i) {
    const OrderColumn& col = columns.columns[i];
    ColumnPlan& plan = column_plans_[i];
    plan.symbol = col.symbol;
    plan.polarity = col.polarity;
    // a symbol named by two columns, or none, is left to the general cycle
    if (!st.valid(col.symbol) || stamp_[static_cast<std::size_t>(col.symbol)] == vector_)
      columns_usable_ = false;
    if (!st.valid(col.symbol)) continue;
    const auto u = static_cast<std::size_t>(col.symbol);
    stamp_[u] = vector_;
    const SimRecord& r = st.records[u];
    const int kind = side_kind(r);
    const bool swap = !(col.polarity == 1 && r.as_declared);
    const bool shows = kind == 2 || kind == 3;
    const bool drives = r.pin_type <= 0 && (kind == 1 || kind == 3) && drivable_[u] != 0;
    // a C drives any input low for the whole vector (the clock phases change its frame value
    // only, which no handler reads but a register's clock)
    const bool clock_letter = v.pin_index[u] >= 0 && drivable_[u] != 0;
    for (std::int16_t t = kTestHigh; t <= kTestDetermine; ++t) {
      const std::int16_t applied = swap ? polarity_swapped(t) : t;
      std::uint8_t action = kRefuse;
      switch (applied) {
        case kTestHigh:
          action = kExpectHigh;
          break;
        case kTestLow:
          action = kExpectLow;
          break;
        case kTestZ:
          action = kExpectX;
          break;
        case kTestNotTested:
        case kTestDetermine:
          action = shows ? kExpectState : kRefuse;
          break;
        case kTestZero:
          action = drives ? kDriveLow : kRefuse;
          break;
        case kTestOne:
          action = drives && clock_[u] == 0 ? kDriveHigh : kRefuse;
          break;
        case kTestClock:
          action = clock_letter ? kClockLetter : kRefuse;
          break;
        default:
          break;
      }
      plan.action[t - kTestHigh] = action;
    }
    plan.frame_settable = frame_settable_[u] != 0;
    plan.bit = bit_[u];
    plan.reg = static_cast<std::uint32_t>(v.register_of[u]);
  }
  return columns_usable_;
}

bool VFast::run(VRun& v, OrderColumns& columns, bool report) {
  SimState& st = v.st;
  if (!usable_ || !st.simulation_on || st.trace->level() != 0) return false;
  if (vector_ >= 0xfffffff0U || round_ >= 0xfffffff0U) {
    for (Slot& k : slots_) k.round = 0;
    round_ = vector_round_ = 0;
    std::fill(stamp_.begin(), stamp_.end(), 0U);
    std::fill(stamp_edge_.begin(), stamp_edge_.end(), 0U);
    vector_ = 0;
    column_plans_.clear();
  }
  const std::size_t ncol = columns.columns.size();
  if (column_plans_.size() != ncol && !plan_columns(v, columns)) return false;
  // The letters: each in the case, by the plan of its column (made again for the columns
  // of another ORDER).
  actions_.resize(ncol);
  ++vector_;
  // (the arrays' data read once: a byte stored may alias anything, the vectors included)
  const OrderColumn* const cols = columns.columns.data();
  std::uint8_t* const actions = actions_.data();
  std::uint32_t* const stamp = stamp_.data();
  const ColumnPlan* plans_now = column_plans_.data();
  bool usable = columns_usable_;
  std::uint32_t this_vector = vector_;
  for (std::size_t i = 0; i < ncol; ++i) {
    const ColumnPlan& plan = plans_now[i];
    if (plan.symbol != cols[i].symbol || plan.polarity != cols[i].polarity) {
      if (!plan_columns(v, columns)) return false;
      this_vector = ++vector_;
      plans_now = column_plans_.data();
      usable = true;
      i = static_cast<std::size_t>(-1);
      continue;
    }
    if (!usable) return false;
    const auto t = static_cast<std::uint16_t>(cols[i].test - kTestHigh);
    const std::uint8_t action = t <= kTestDetermine - kTestHigh ? plan.action[t] : kRefuse;
    if (action == kRefuse) return false;
    actions[i] = action;
    if (action >= kDriveLow) stamp[static_cast<std::size_t>(plan.symbol)] = this_vector;
  }
  {
    const Register* const regs = registers_.data();
    const std::uint8_t* const reg_state = st.reg_state.data();
    std::uint8_t* const state = state_.data();
    const std::size_t nreg = registers_.size();
    for (std::size_t i = 0; i < nreg; ++i) {
      const std::uint8_t q = reg_state[regs[i].state];
      if (q != kValueLow && q != kValueHigh) return false;
      state[i] = q == kValueHigh ? 1 : 0;
    }
    std::uint64_t* const signal_bits = bits_.data();
    for (std::size_t w = 0; w < words_; ++w) signal_bits[w] = 0;
    const std::uint8_t* const input_code = st.input_code.data();
    const int* const bit_of = bit_.data();
    for (std::uint32_t t : input_signals_) {
      if (stamp[t] == this_vector) continue;  // driven below
      const std::uint8_t code = input_code[t];
      if ((code & kInputDefined) == 0) return false;
      if ((code & kInputHigh) != 0)
        signal_bits[static_cast<std::size_t>(bit_of[t]) / 64] |= std::uint64_t{1} << (bit_of[t] % 64);
    }
  }

  // In the case: the vector's letters as v_apply_vector_inputs writes them.
  st.columns = &columns;
  st.reported_unstable.assign(ncol, 0);
  st.preload_vector = false;
  std::fill(st.frame_value.begin(), st.frame_value.end(), std::uint8_t{0});
  std::fill(st.value.begin(), st.value.end(), std::uint8_t{0});
  v.clock_columns.clear();
  std::uint8_t* const expected = st.expected.data();
  std::uint8_t* const frame_value = st.frame_value.data();
  const std::uint8_t* const reg_state = st.reg_state.data();
  const ColumnPlan* const plans = column_plans_.data();
  std::uint64_t* const bits = bits_.data();
  bool changed = false;
  for (std::size_t i = 0; i < ncol; ++i) {
    const ColumnPlan& plan = plans[i];
    const auto u = static_cast<std::size_t>(plan.symbol);
    switch (actions[i]) {
      case kExpectHigh:
        expected[u] = kValueHigh;
        break;
      case kExpectLow:
        expected[u] = kValueLow;
        break;
      case kExpectX:
        expected[u] = kValueX;
        break;
      case kExpectState:
        expected[u] = reg_state[plan.reg];
        break;
      case kClockLetter:
        v.clock_columns.push_back(static_cast<std::uint32_t>(i));
        changed |= set_input_level(st, kValueLow, u);
        // low before and after the clock phases, which set it whatever the pin's kind
        if (clocked_ || plan.frame_settable) frame_value[u] = kValueLow;
        if (clocked_) stamp_edge_[u] = vector_;
        break;
      default: {
        const std::uint8_t level = actions[i] == kDriveHigh ? kValueHigh : kValueLow;
        expected[u] = level;
        changed |= set_input_level(st, level, u);
        if (plan.frame_settable) frame_value[u] = level;
        if (plan.bit >= 0 && level == kValueHigh)
          bits[static_cast<std::size_t>(plan.bit) / 64] |= std::uint64_t{1} << (plan.bit % 64);
      }
    }
  }

  // The registers: the reset (inputs only), the states after it, the data on the edge.
  const auto with_states = [&](std::vector<std::uint64_t>& to) {
    ++round_;
    std::uint64_t* const t = to.data();
    for (std::size_t w = 0; w < words_; ++w) t[w] = bits[w];
    const std::uint8_t* const state = state_.data();
    for (const Feed& f : feeds_)
      t[f.word] |= f.bit & (std::uint64_t{0} - static_cast<std::uint64_t>(state[f.reg] ^ f.flip));
  };
  vector_round_ = ++round_;
  const Register* const regs = registers_.data();
  const Output* const outs = outputs_.data();
  std::uint8_t* const state = state_.data();
  std::uint8_t* const reset = reset_.data();
  const std::uint32_t* const stamp_edge = stamp_edge_.data();
  const std::size_t nreg = registers_.size();
  for (std::size_t i = 0; i < nreg; ++i) {
    const Register& r = regs[i];
    reset[i] = r.reset >= 0 && eval_output(outs[static_cast<std::size_t>(r.reset)], bits) ? 1 : 0;
    if (reset[i] != 0) state[i] = 0;
  }
  with_states(bits_after_);
  // the data read the signals after the resets only: each state loads its data at once
  const std::uint64_t* const after_reset = bits_after_.data();
  for (std::size_t i = 0; i < nreg; ++i) {
    const Register& r = regs[i];
    if (reset[i] != 0 || stamp_edge[r.clock] != this_vector) continue;
    const bool d = eval_output(outs[static_cast<std::size_t>(r.data)], after_reset);
    state[i] = (d != r.invert_data) ? 1 : 0;
  }
  with_states(bits_after_);

  // The end of the cycle: frame values, values, stored values, register states, feedback.
  std::uint8_t* const unsettled = st.unsettled.data();
  std::uint8_t* const value = st.value.data();
  std::uint8_t* const buffer_value = st.buffer_value.data();
  const std::uint64_t* const end_bits = bits_after_.data();
  std::uint8_t* const reg_state_out = st.reg_state.data();
  std::uint8_t* const clocked_initial = st.clocked_initial.data();
  for (const Output& out : outputs_) {
    const auto s = static_cast<std::size_t>(out.symbol);
    unsettled[s] = 0;
    if (out.step == VRun::kStepRegister) {
      // a register's own frame value (its next data) is read by no vector but as a
      // previous frame value: it is owed until the general cycle runs (pay_owed)
      const std::size_t i = static_cast<std::size_t>(out.reg);
      const Register& r = regs[i];
      const std::uint8_t q = level_of(state[i] != 0);
      reg_state_out[r.state] = q;
      clocked_initial[r.state] = q;
      buffer_value[s] = q;
      const bool stored = (state[i] != 0) != r.invert_value;
      value[s] = level_of(stored);
      if (r.feed >= 0)
        changed |= set_input_level(st, level_of(stored == r.keep), static_cast<std::size_t>(r.feed));
      continue;
    }
    const bool high = eval_output(out, end_bits);
    const std::uint8_t fv = level_of(high);
    frame_value[s] = fv;
    if (out.step == VRun::kStepFrame) {
      value[s] = fv;
    } else if (out.step == VRun::kStepCombinational) {
      buffer_value[s] = fv;
      const bool stored = high != out.invert;
      value[s] = level_of(stored);
      if (out.feed >= 0)
        changed |= set_input_level(st, level_of(stored == out.keep), static_cast<std::size_t>(out.feed));
    }
  }
  if (changed) marks_owed_ = true;
  for (std::uint32_t s : value_copies_) value[s] = frame_value[s];
  st.prev_frame_value = st.frame_value;
  st.prev_reg_state = st.reg_state;
  if (clocked_) st.last_clock = st.frame_value;
  owed_ = !registers_.empty();
  owed_bits_ = bits_after_;
  // every settling ends with the feedback variables of the frame outputs settled
  std::uint64_t* settled = st.settled.data();
  if (!same_bytes(settled, settled_all_.data(), settled_all_.size() * sizeof(std::uint64_t))) {
    clear_settled(st);
    for (std::size_t w = 0; w < settled_all_.size(); ++w)
      for (std::uint64_t m = settled_all_[w]; m != 0; m &= m - 1)
        set_settled(st, w * 64 + static_cast<std::size_t>(__builtin_ctzll(m)));
  }
  compare_columns(st, columns, report);
  return true;
}

namespace {

// The simulation state's arrays as bytes, named, for the checking mode: first those a
// vector carries into the next or the result line reads, then the caches, which are only
// restored. A member added to SimState that a vector changes belongs here too, and in
// the memo's list (for_each_part in vector_memo.cpp).
template <typename Part>
void for_each_array(SimState& st, Part&& part) {
  const auto bytes = [&](const char* name, std::vector<std::uint8_t>& v, bool compared) {
    part(name, v.data(), v.size(), compared);
  };
  const auto words = [&](const char* name, std::uint64_t* data, std::size_t count, bool compared) {
    part(name, reinterpret_cast<std::uint8_t*>(data), count * sizeof(std::uint64_t), compared);
  };
  bytes("value", st.value, true);
  bytes("frame_value", st.frame_value, true);
  bytes("prev_frame_value", st.prev_frame_value, true);
  bytes("unsettled", st.unsettled, true);
  bytes("reg_state", st.reg_state, true);
  bytes("prev_reg_state", st.prev_reg_state, true);
  bytes("input_reg_state", st.input_reg_state, true);
  bytes("stuck", st.stuck, true);
  bytes("buffer_value", st.buffer_value, true);
  bytes("expected", st.expected, true);
  bytes("clock_pin", st.clock_pin, true);
  bytes("last_clock", st.last_clock, true);
  bytes("clocked_initial", st.clocked_initial, true);
  bytes("input_code", st.input_code, true);
  bytes("reported_unstable", st.reported_unstable, true);
  words("in_x", st.in_x.data(), st.in_x.words64(), true);
  words("in_known", st.in_known.data(), st.in_known.words64(), true);
  words("in_value", st.in_value.data(), st.in_value.words64(), true);
  words("settled", st.settled.data(), st.settled.words64(), true);
  words("pending", st.pending.data(), st.pending.words64(), true);
  part("preload_vector", reinterpret_cast<std::uint8_t*>(&st.preload_vector), sizeof st.preload_vector, true);
  part("random_state", reinterpret_cast<std::uint8_t*>(&st.random_state), sizeof st.random_state, true);
  bytes("row_forced", st.row_forced, false);
  bytes("slot_dirty", st.slot_dirty, false);
  bytes("slot_undetermined", st.slot_undetermined, false);
  bytes("slot_settled_dependent", st.slot_settled_dependent, false);
  bytes("output_value", st.output_value, false);
  bytes("output_unsettled", st.output_unsettled, false);
  for (std::vector<std::uint64_t>* v : {&st.rows_low, &st.rows_x, &st.rows_determined, &st.rows_settled_free,
                                        &st.rows_forced, &st.rows_forced_high})
    words("rows", v->data(), v->size(), false);
}

struct Snapshot {
  std::vector<std::vector<std::uint8_t>> parts;
  explicit Snapshot(SimState& st) {
    for_each_array(st, [&](const char*, const std::uint8_t* data, std::size_t n, bool) {
      parts.emplace_back(data, data + n);
    });
  }
  void restore(SimState& st) const {
    std::size_t i = 0;
    for_each_array(st, [&](const char*, std::uint8_t* data, std::size_t n, bool) {
      copy_bytes(data, parts[i].data(), std::min(n, parts[i].size()));
      ++i;
    });
  }
};

}  // namespace

bool v_fast_vector(VRun& v, OrderColumns& columns, void (*general)(VRun&, OrderColumns&)) {
  if (!v.fast) v.fast = std::make_shared<VFast>(v);
  if (v.fast_mode != 2) {
    if (!v.fast->run(v, columns)) {
      v.fast->pay_owed(v.st);
      return false;
    }
    ++v.fast_vectors;
    return true;
  }
  SimState& st = v.st;
  const Snapshot before(st);
  const std::vector<OrderColumn> letters = columns.columns;
  const std::vector<std::uint32_t> clock_columns = v.clock_columns;
  const int queued = st.messages.queued_count();
  if (!v.fast->run(v, columns, false)) {
    v.fast->pay_owed(st);
    return false;
  }
  ++v.fast_vectors;
  // the state the general cycle would continue from, what the last vector owes paid
  v.fast->pay_owed(st);
  const Snapshot fast(st);
  std::vector<std::int16_t> fast_results;
  for (const OrderColumn& col : columns.columns) fast_results.push_back(col.result);
  before.restore(st);
  columns.columns = letters;
  v.clock_columns = clock_columns;
  general(v, columns);
  std::string difference;
  // the general cycle's only messages are the mismatches of its comparison
  int mismatched = 0;
  for (const OrderColumn& col : columns.columns)
    if (col.test != kTestDetermine && col.test != kTestNotTested && col.result != col.test) ++mismatched;
  if (st.messages.queued_count() != queued + mismatched)
    difference = "the general cycle queued another message";
  for (std::size_t i = 0; i < columns.columns.size() && difference.empty(); ++i)
    if (columns.columns[i].result != fast_results[i]) difference = "result of column " + std::to_string(i);
  std::size_t index = 0;
  for_each_array(st, [&](const char* name, const std::uint8_t* data, std::size_t n, bool compared) {
    const std::vector<std::uint8_t>& mine = fast.parts[index++];
    if (!compared || !difference.empty()) return;
    for (std::size_t k = 0; k < n && k < mine.size(); ++k)
      if (data[k] != mine[k]) {
        difference = std::string(name) + " byte " + std::to_string(k) + ": general " +
                     std::to_string(data[k]) + ", fast " + std::to_string(mine[k]);
        return;
      }
  });
  if (!difference.empty()) {
    if (v.fast_mismatches == 0)
      v.fast_first_mismatch = "vector " + std::to_string(v.fast_vectors) + ": " + difference;
    ++v.fast_mismatches;
  }
  return true;
}

}  // namespace drom::sim
