// Engine V's fast path: a vector of the case run on the compiled design, its state written
// back for the general cycle.
#include "simulator/core/v_fast.hpp"

#include <algorithm>
#include <string>

#include "simulator/core/byte_copy.hpp"
#include "simulator/core/frame_eval.hpp"
#include "simulator/core/v_model.hpp"
#include "simulator/core/vector_cycle.hpp"

namespace drom::sim {
namespace {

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

// The rows of a slot of `Words` row words that its signals leave holding, a nibble of
// them at a time.
template <std::uint32_t Words>
void VFast::fail_rows(std::uint64_t* hit, const std::uint64_t* rows, const Column* column,
                      std::uint32_t columns, const std::uint64_t* masks, const std::uint64_t* bits) {
  std::uint64_t h[Words];
  for (std::uint32_t w = 0; w < Words; ++w) h[w] = rows[w];
  for (std::uint32_t i = 0; i < columns; ++i) {
    const std::uint32_t b = column[i].bit;
    const std::uint64_t* holds = masks + column[i].first_mask + ((bits[b / 64] >> (b % 64)) & 15U) * Words;
    for (std::uint32_t w = 0; w < Words; ++w) h[w] &= holds[w];
  }
  for (std::uint32_t w = 0; w < Words; ++w) hit[w] = h[w];
}

[[gnu::always_inline]] inline bool VFast::eval_output(const Output& out, const std::uint64_t* bits) {
  Slot& k = *out.record;
  // a slot that reads no register keeps its rows through the vector's rounds
  const std::uint32_t since = *k.since;
  if (k.in_register) {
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
          h &= masks[column[i].first_mask + ((bits[b / 64] >> (b % 64)) & 15U)];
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
      // the rows each nibble of the slot's signals leaves holding
      const std::uint64_t* rows = row_bits_.data() + k.first_hit;
      const Column* column = columns_.data() + k.first_column;
      const std::uint64_t* masks = masks_.data();
      if (k.words == 1) {
        std::uint64_t h = rows[0];
        for (std::uint32_t i = 0; i < k.columns; ++i) {
          const std::uint32_t b = column[i].bit;
          h &= masks[column[i].first_mask + ((bits[b / 64] >> (b % 64)) & 15U)];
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
              const std::uint64_t* holds =
                  masks + column[i].first_mask + ((bits[b / 64] >> (b % 64)) & 15U) * words;
              for (std::uint32_t w = 0; w < words; ++w) h[w] &= holds[w];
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
  if (drive_owed_any_) {
    // the driven inputs' last levels; the slots' rows are evaluated again (the general
    // cycle's cached rows are of the inputs before the fast vectors)
    drive_owed_any_ = false;
    marks_owed_ = true;
    for (std::size_t k = 0; k < drive_owed_.size(); ++k) {
      if (drive_owed_[k] == kNoExpected) continue;
      set_input_level(st, drive_owed_[k], static_cast<std::size_t>(column_plans_[drive_columns_[k]].symbol));
      drive_owed_[k] = kNoExpected;
    }
  }
  states_left_ = false;  // the general cycle may change the states next
  if (expected_owed_any_) {
    // the expected values of the last letters of each column (plans of the same columns)
    expected_owed_any_ = false;
    std::uint8_t* const expected = st.expected.data();
    for (std::size_t i = 0; i < expected_owed_.size(); ++i) {
      if (expected_owed_[i] == kNoExpected) continue;
      expected[static_cast<std::size_t>(column_plans_[i].symbol)] = expected_owed_[i];
      expected_owed_[i] = kNoExpected;
    }
  }
  if (owed_) {
    owed_ = false;
    // The end of the last fast vector's cycle, from the register states, frame values and
    // signals it left: the outputs settled, the registers' stored and buffered values, the
    // feedback variables' levels, the previous copies.
    std::uint8_t* const unsettled = st.unsettled.data();
    std::uint8_t* const buffer_value = st.buffer_value.data();
    std::uint8_t* const clocked_initial = st.clocked_initial.data();
    const std::uint8_t* const reg_state = st.reg_state.data();
    const std::uint8_t* const frame_value = st.frame_value.data();
    bool changed = false;
    for (const Output& out : outputs_) {
      const auto s = static_cast<std::size_t>(out.symbol);
      unsettled[s] = 0;
      if (out.step == VRun::kStepRegister) {
        const Register& r = registers_[static_cast<std::size_t>(out.reg)];
        const std::uint8_t q = reg_state[r.state];
        clocked_initial[r.state] = q;
        buffer_value[s] = q;
        const bool stored = (q == kValueHigh) != r.invert_value;
        if (r.feed >= 0)
          changed |= set_input_level(st, level_of(stored == r.keep), static_cast<std::size_t>(r.feed));
      } else if (out.step == VRun::kStepCombinational) {
        const std::uint8_t fv = frame_value[s];
        buffer_value[s] = fv;
        const bool stored = (fv == kValueHigh) != out.invert;
        if (out.feed >= 0)
          changed |= set_input_level(st, level_of(stored == out.keep), static_cast<std::size_t>(out.feed));
      }
    }
    if (changed) marks_owed_ = true;
    st.prev_frame_value = st.frame_value;
    st.prev_reg_state = st.reg_state;
    if (clocked_) st.last_clock = st.frame_value;
    // a register's own frame value (its next data) is read by no vector but as a previous
    // frame value
    ++round_;
    for (const Output& out : outputs_) {
      if (out.step != VRun::kStepRegister) continue;
      const std::uint8_t fv = level_of(eval_output(out, bits_after_.data()));
      st.frame_value[out.symbol] = st.prev_frame_value[out.symbol] = fv;
      if (clocked_) st.last_clock[out.symbol] = fv;
    }
    // every settling ends with the feedback variables of the frame outputs settled
    const std::uint64_t* settled = st.settled.data();
    if (!same_bytes(settled, settled_all_.data(), settled_all_.size() * sizeof(std::uint64_t))) {
      clear_settled(st);
      for (std::size_t w = 0; w < settled_all_.size(); ++w)
        for (std::uint64_t m = settled_all_[w]; m != 0; m &= m - 1)
          set_settled(st, w * 64 + static_cast<std::size_t>(__builtin_ctzll(m)));
    }
  }
  // the rows of the slots reading an input the fast vectors changed are evaluated again
  if (marks_owed_) std::fill(st.slot_dirty.begin(), st.slot_dirty.end(), std::uint8_t{1});
  marks_owed_ = false;
}

bool VFast::plan_columns(const VRun& v, const OrderColumns& columns) {
  // The columns of another ORDER: what each may apply, once.
  const SimState& st = v.st;
  column_plans_.assign(columns.columns.size(), ColumnPlan{});
  {
    // 1: a frame output, 2: another output, 3: a column's symbol
    std::vector<std::uint8_t> kind(nsym_, 0);
    for (const Output& out : outputs_) kind[out.symbol] = out.step == VRun::kStepFrame ? 1 : 2;
    for (const OrderColumn& col : columns.columns)
      if (st.valid(col.symbol) && kind[static_cast<std::size_t>(col.symbol)] == 0)
        kind[static_cast<std::size_t>(col.symbol)] = 3;
    value_copies_now_.clear();
    for (std::uint32_t s : value_copies_)
      if (kind[s] >= 2) value_copies_now_.push_back(s);
  }
  drive_columns_.clear();
  feed_bits_.assign(words_, 0);
  states_left_ = false;
  expected_owed_.assign(columns.columns.size(), kNoExpected);
  expected_next_.assign(columns.columns.size(), kNoExpected);
  columns_usable_ = true;
  columns_planned_ = true;
  ++vector_;
  for (std::size_t i = 0; i < columns.columns.size(); ++i) {
    const OrderColumn& col = columns.columns[i];
    ColumnPlan& plan = column_plans_[i];
    plan.symbol = col.symbol;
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
    if (std::any_of(plan.action, plan.action + 11, [](std::uint8_t a) { return a >= kDriveLow; }))
      drive_columns_.push_back(static_cast<std::uint32_t>(i));
    plan.frame_settable = frame_settable_[u] != 0;
    plan.bit = bit_[u];
    plan.reg = static_cast<std::uint32_t>(v.register_of[u]);
    plan.shown = static_cast<std::uint32_t>(shown_symbol(st, col.symbol));
  }
  ++vector_;
  for (const std::uint32_t i : drive_columns_)
    stamp_[static_cast<std::size_t>(column_plans_[i].symbol)] = vector_;
  drive_owed_.assign(drive_columns_.size(), kNoExpected);
  undriven_inputs_.clear();
  for (std::uint32_t t : input_signals_)
    if (stamp_[t] != vector_) undriven_inputs_.push_back(t);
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
    pay_owed(st);  // the owed expected values are of the columns' plans
    column_plans_.clear();
  }
  const std::size_t ncol = columns.columns.size();
  // The letters: each in the case, by the plan of its column (made once per ORDER: the
  // columns' symbols and polarities change only when another ORDER begins).
  if (!columns_planned_ || column_plans_.size() != ncol) {
    pay_owed(st);  // the owed expected values are of the old plans' columns
    if (!plan_columns(v, columns)) return false;
  }
  if (!columns_usable_) return false;
  actions_.resize(ncol);
  ++vector_;
  // (the arrays' data read once: a byte stored may alias anything, the vectors included)
  const OrderColumn* const cols = columns.columns.data();
  std::uint8_t* const actions = actions_.data();
  std::uint32_t* const stamp = stamp_.data();
  const ColumnPlan* const plans_now = column_plans_.data();
  const std::uint32_t this_vector = vector_;
  // the expected values of the letters: those of the last vector where a C leaves them
  std::uint8_t* const expected_next = expected_next_.data();
  copy_bytes(expected_next, expected_owed_.data(), ncol);
  const std::uint8_t* const reg_state_now = st.reg_state.data();
  static constexpr std::uint8_t kActionLevel[8] = {0, kValueHigh, kValueLow,  kValueX,
                                                   0, kValueLow,  kValueHigh, 0};
  std::size_t drives = 0;
  for (std::size_t i = 0; i < ncol; ++i) {
    const ColumnPlan& plan = plans_now[i];
    const auto t = static_cast<std::uint16_t>(cols[i].test - kTestHigh);
    const std::uint8_t action = t <= kTestDetermine - kTestHigh ? plan.action[t] : kRefuse;
    if (action == kRefuse) return false;
    actions[i] = action;
    if (action == kExpectState)
      expected_next[i] = reg_state_now[plan.reg];
    else if (action != kClockLetter)
      expected_next[i] = kActionLevel[action];
    drives += action >= kDriveLow ? 1 : 0;
  }
  {
    const Register* const regs = registers_.data();
    const std::uint8_t* const reg_state = st.reg_state.data();
    std::uint8_t* const state = state_.data();
    const std::size_t nreg = registers_.size();
    for (std::size_t i = 0; i < nreg && !states_left_; ++i) {
      const std::uint8_t q = reg_state[regs[i].state];
      if (q != kValueLow && q != kValueHigh) return false;
      state[i] = q == kValueHigh ? 1 : 0;
    }
    std::uint64_t* const signal_bits = bits_.data();
    for (std::size_t w = 0; w < words_; ++w) signal_bits[w] = 0;
    const std::uint8_t* const input_code = st.input_code.data();
    const int* const bit_of = bit_.data();
    // the inputs the vector does not drive keep their levels, which must be defined
    const auto kept = [&](std::uint32_t t) {
      const std::uint8_t code = input_code[t];
      if ((code & kInputDefined) == 0) return false;
      if ((code & kInputHigh) != 0)
        signal_bits[static_cast<std::size_t>(bit_of[t]) / 64] |= std::uint64_t{1} << (bit_of[t] % 64);
      return true;
    };
    if (drives == drive_columns_.size()) {
      for (std::uint32_t t : undriven_inputs_)
        if (!kept(t)) return false;
    } else {
      pay_owed(st);  // the levels of inputs driven by the last fast vectors, not this one
      for (const std::uint32_t i : drive_columns_)
        if (actions[i] >= kDriveLow) stamp[static_cast<std::size_t>(plans_now[i].symbol)] = this_vector;
      for (std::uint32_t t : input_signals_)
        if (stamp[t] != this_vector && !kept(t)) return false;
    }
  }

  // In the case: the vector's letters as v_apply_vector_inputs writes them.
  st.columns = &columns;
  st.reported_unstable.assign(ncol, 0);
  st.preload_vector = false;
  std::fill(st.frame_value.begin(), st.frame_value.end(), std::uint8_t{0});
  std::fill(st.value.begin(), st.value.end(), std::uint8_t{0});
  v.clock_columns.clear();
  expected_next_.swap(expected_owed_);
  expected_owed_any_ = true;
  std::uint8_t* const frame_value = st.frame_value.data();
  const ColumnPlan* const plans = column_plans_.data();
  std::uint64_t* const bits = bits_.data();
  // the inputs' levels owed (pay_owed sets their planes and codes)
  std::uint8_t* const drive_owed = drive_owed_.data();
  drive_owed_any_ = true;
  const std::uint32_t* const drive_columns = drive_columns_.data();
  const std::size_t ndrive = drive_columns_.size();
  for (std::size_t k = 0; k < ndrive; ++k) {
    const std::uint32_t i = drive_columns[k];
    const ColumnPlan& plan = plans[i];
    const auto u = static_cast<std::size_t>(plan.symbol);
    const std::uint8_t action = actions[i];
    if (action == kClockLetter) {
      v.clock_columns.push_back(i);
      drive_owed[k] = kValueLow;
      // low before and after the clock phases, which set it whatever the pin's kind
      if (clocked_ || plan.frame_settable) frame_value[u] = kValueLow;
      if (clocked_) stamp_edge_[u] = vector_;
    } else if (action >= kDriveLow) {
      const std::uint8_t level = action == kDriveHigh ? kValueHigh : kValueLow;
      drive_owed[k] = level;
      if (plan.frame_settable) frame_value[u] = level;
      if (plan.bit >= 0 && level == kValueHigh)
        bits[static_cast<std::size_t>(plan.bit) / 64] |= std::uint64_t{1} << (plan.bit % 64);
    }
  }

  // The registers: the reset (inputs only), the states after it, the data on the edge.
  std::uint64_t* const feed_bits = feed_bits_.data();
  const auto with_states = [&]() {
    ++round_;
    std::uint64_t* const t = bits_after_.data();
    for (std::size_t w = 0; w < words_; ++w) feed_bits[w] = 0;
    const std::uint8_t* const state = state_.data();
    for (const Feed& f : feeds_)
      feed_bits[f.word] |= f.bit & (std::uint64_t{0} - static_cast<std::uint64_t>(state[f.reg] ^ f.flip));
    for (std::size_t w = 0; w < words_; ++w) t[w] = bits[w] | feed_bits[w];
  };
  vector_round_ = ++round_;
  const Register* const regs = registers_.data();
  const Output* const outs = outputs_.data();
  std::uint8_t* const state = state_.data();
  std::uint8_t* const reset = reset_.data();
  const std::uint32_t* const stamp_edge = stamp_edge_.data();
  const std::size_t nreg = registers_.size();
  bool any_reset = false;
  for (std::size_t i = 0; i < nreg; ++i) {
    const Register& r = regs[i];
    reset[i] = r.reset >= 0 && eval_output(outs[static_cast<std::size_t>(r.reset)], bits) ? 1 : 0;
    if (reset[i] != 0) {
      state[i] = 0;
      any_reset = true;
    }
  }
  if (states_left_ && !any_reset) {
    // the states are those the last fast vector left
    ++round_;
    std::uint64_t* const t = bits_after_.data();
    for (std::size_t w = 0; w < words_; ++w) t[w] = bits[w] | feed_bits[w];
  } else {
    with_states();
  }
  // The end of the cycle: what the next fast vector, the comparison and the result line
  // read (the register states, the frame values and the values); the rest of the end of
  // the cycle is owed until a reader of the whole state comes (pay_owed). The registers
  // first: their data read the signals after the resets only, so each state loads its
  // data at once.
  std::uint8_t* const value = st.value.data();
  std::uint8_t* const reg_state_out = st.reg_state.data();
  const std::uint64_t* const after_reset = bits_after_.data();
  for (std::size_t i = 0; i < nreg; ++i) {
    const Register& r = regs[i];
    if (reset[i] == 0 && stamp_edge[r.clock] == this_vector) {
      const bool d = eval_output(outs[static_cast<std::size_t>(r.data)], after_reset);
      state[i] = (d != r.invert_data) ? 1 : 0;
    }
    const bool q = state[i] != 0;
    reg_state_out[r.state] = level_of(q);
    value[r.symbol] = level_of(q != r.invert_value);
  }
  with_states();
  states_left_ = true;

  const std::uint64_t* const end_bits = bits_after_.data();
  for (const Output& out : outputs_) {
    if (out.step == VRun::kStepRegister) continue;
    const auto s = static_cast<std::size_t>(out.symbol);
    const bool high = eval_output(out, end_bits);
    const std::uint8_t fv = level_of(high);
    frame_value[s] = fv;
    if (out.step == VRun::kStepFrame)
      value[s] = fv;
    else if (out.step == VRun::kStepCombinational)
      value[s] = level_of(high != out.invert);
  }
  for (std::uint32_t s : value_copies_now_) value[s] = frame_value[s];
  owed_ = true;

  // The columns compared as compare_columns does: a column outside the common cases sends
  // the whole vector's comparison there (its results and mismatch messages in column
  // order).
  const std::uint8_t* const shown_value = st.value.data();
  OrderColumn* const result_cols = columns.columns.data();
  for (std::size_t i = 0; i < ncol; ++i) {
    if (settle_common_result(result_cols[i], shown_value[plans[i].shown])) continue;
    compare_columns(st, columns, report);
    break;
  }
  return true;
}

}  // namespace drom::sim
