#include "simulator/core/frame_eval.hpp"

#include "simulator/core/pin_handlers.hpp"
#include "simulator/core/vector_cycle.hpp"

namespace drom::sim {
namespace {

// The evaluation of a row's care words, accumulated over its words.
struct TermBits {
  std::uint64_t mismatch = 0, undefined = 0, decided = 0, open_care = 0, free = 0, pending_care = 0;

  // Per word, with care c, polarity p, X u, known k and value v: the undefined bits
  // t = c AND (NOT k OR u), the mismatching bits c AND NOT t AND (p XOR v). A mismatch
  // decides the row unless it is on a pending symbol not yet settled.
  void add(const TermWord& w, const SimState& st) {
    const std::uint32_t i = w.word;
    const std::uint64_t c = w.care, pending = st.pending.data()[i];
    const std::uint64_t t = c & (~st.in_known.data()[i] | st.in_x.data()[i]);
    const std::uint64_t bad = c & ~t & (w.polarity ^ st.in_value.data()[i]);
    const std::uint64_t open = pending & ~st.settled.data()[i];
    mismatch |= bad;
    undefined |= t;
    decided |= bad & ~open;
    open_care |= c & open;
    free |= bad & ~pending;
    pending_care |= c & pending;
  }
};

// One row: its value and whether it is determined, from the input planes and the
// pending and settled sets over the words in which it has care bits. The row is 0 on a
// mismatch, 1 when every care bit matches, X otherwise (a care bit that neither matches
// nor mismatches is undefined); it is determined when it has a mismatch outside the
// pending symbols not yet settled, or reads no such symbol. The row also notes whether
// the settled set can change that: not when it has a mismatch outside the pending
// symbols or reads none.
void eval_term(SimState& st, std::uint32_t r) {
  const Term& t = st.form.terms()[r];
  std::uint8_t value, determined = 1, settled_free = 1;
  if (st.row_forced[r] != 0) {
    value = st.row_forced[r];
  } else if (t.constant != 0) {
    value = t.constant;
  } else {
    TermBits bits;
    const TermWord* words = st.form.term_words(t);
    for (std::uint32_t i = 0; i < t.words; ++i) bits.add(words[i], st);
    value = bits.mismatch != 0 ? kValueLow : bits.undefined != 0 ? kValueX : kValueHigh;
    determined = (bits.decided != 0 || bits.open_care == 0) ? 1 : 0;
    settled_free = (bits.free != 0 || bits.pending_care == 0) ? 1 : 0;
  }
  st.term_dirty[r] = 0;
  st.term_settled_free[r] = settled_free;
  if (value == st.row_value[r] && determined == st.row_determined[r]) return;
  st.row_value[r] = value;
  st.row_determined[r] = determined;
  const std::uint32_t* fed = st.form.fed_outputs(t);
  for (std::uint32_t i = 0; i < t.fed; ++i) st.output_dirty[fed[i]] = 1;
}

// An output's frame value and unsettled flag from its rows: per group 1 when a row is 1,
// else X when a row is X, else 0; a group is unsettled when its result is not 1 and a
// row is undetermined, or when every 1-row is undetermined. A second group is joined by
// exclusive or: first group 0 gives the second's result, X gives X, 1 the second's
// result inverted.
void eval_output(SimState& st, std::uint32_t o) {
  const FrameOutput& out = st.form.outputs()[o];
  if (out.too_many_groups) st.internal_error(kInternalTooManyGroups, st.name_of(out.symbol));
  struct Group {
    bool one = false, x = false, undetermined = false, all_one_undetermined = true;
    std::uint8_t result() const { return one ? kValueHigh : x ? kValueX : kValueLow; }
    bool unsettled() const { return (!one && undetermined) || (one && all_one_undetermined); }
  };
  Group groups[2];
  const std::uint32_t* feeds = st.form.feeds(out);
  for (std::uint32_t i = 0; i < out.feeds; ++i) {
    Group& g = groups[i < out.group1 ? 0 : 1];
    const std::uint8_t v = st.row_value[feeds[i]];
    const bool determined = st.row_determined[feeds[i]] != 0;
    if (v == kValueHigh) {
      g.one = true;
      if (determined) g.all_one_undetermined = false;
    } else if (v == kValueX) {
      g.x = true;
    }
    if (!determined) g.undetermined = true;
  }
  std::uint8_t v = groups[0].result();
  bool open = groups[0].unsettled();
  if (out.group1 < out.feeds) {
    const std::uint8_t second = groups[1].result();
    v = v == kValueLow ? second : v == kValueX ? std::uint8_t{kValueX} : invert_value(second);
    open = open || groups[1].unsettled();
  }
  st.output_value[o] = v;
  st.output_unsettled[o] = open ? 1 : 0;
  st.output_dirty[o] = 0;
}

// The marked rows and outputs of a slot; at trace level 3 every row is written to the
// trace (forced rows and rows of a constant excepted), as each is evaluated in turn.
void eval_slot(SimState& st, std::uint32_t index, bool trace_rows) {
  const FormSlot& slot = st.form.slots()[index];
  st.slot_dirty[index] = 0;
  for (std::uint32_t j = 0; j < slot.terms; ++j) {
    const std::uint32_t r = slot.first_term + j;
    if (st.term_dirty[r] != 0) eval_term(st, r);
    if (trace_rows && st.row_forced[r] == 0 && st.form.terms()[r].constant == 0)
      st.trace->row(slot.slot, j, st.row_value[r]);
  }
  for (std::uint32_t o = slot.first_output; o < slot.first_output + slot.outputs; ++o)
    if (st.output_dirty[o] != 0) eval_output(st, o);
}

// The settled bookkeeping shared by the frame step and the handler pass.
bool settle_symbol(SimState& st, std::size_t s, int phase, int zero_error) {
  if (eval_pin(st, static_cast<int>(s), phase) > 0) return true;
  const int f = st.feedback[s];
  if (st.valid(f) && st.pending.test(static_cast<std::size_t>(f))) {
    if (f == 0) st.internal_error(zero_error, st.name_of(static_cast<int>(s)));
    set_settled(st, static_cast<std::size_t>(f));
  }
  return false;
}

bool settle_device_symbol(void* context, std::size_t s, int phase) {
  return settle_symbol(*static_cast<SimState*>(context), s, phase, kInternalFeedbackZero);
}

}  // namespace

void settle_frames(SimState& st, int phase, int sweeps, SettleSymbolFn settle_symbol, void* context) {
  clear_settled(st);
  const int level = st.trace->level();
  const bool trace_rows = level == 3;
  const auto& slots = st.form.slots();
  const auto& outputs = st.form.outputs();
  for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
    bool changed = false;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
      for (std::uint32_t k = 0; k < slots.size(); ++k) {
        if (st.slot_dirty[k] != 0 || trace_rows) eval_slot(st, k, trace_rows);
        const FormSlot& slot = slots[k];
        for (std::uint32_t o = slot.first_output; o < slot.first_output + slot.outputs; ++o) {
          const auto s = static_cast<std::size_t>(outputs[o].symbol);
          st.frame_value[s] = st.output_value[o];
          st.unsettled[s] = st.output_unsettled[o];
          if (settle_symbol(context, s, phase)) changed = true;
        }
      }
    }
    if (!changed) return;
    // The intermediate result letters are shown only by the trace (the final comparison
    // sets every column's letter again).
    if (level >= 1) {
      if (st.columns != nullptr) compare_columns(st, *st.columns, false);
      st.trace->result_line();
    }
  }
  report_unstable(st);
}

void settle_pins(SimState& st, int phase) {
  settle_frames(st, phase, st.device.arch_kind() == 3 ? 2 : 1, settle_device_symbol, &st);
}

bool eval_pins_pass(SimState& st, int phase) {
  bool changed = false;
  for (std::size_t s = 0; s < st.nsym; ++s)
    if (settle_symbol(st, s, phase, kInternalFeedbackZeroPass)) changed = true;
  return changed;
}

void eval_typed_pins(SimState& st, int phase) {
  for (std::size_t s = 0; s < st.nsym; ++s) eval_pin_type(st, static_cast<int>(s), phase);
}

void eval_non_input_pins(SimState& st, int phase) {
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const int type = st.records[s].pin_type;
    if (type != 23 && type != 24) eval_pin_type(st, static_cast<int>(s), phase);
  }
}

void save_previous_values(SimState& st) {
  st.prev_frame_value = st.frame_value;
  st.prev_reg_state = st.reg_state;
}

bool any_clock_rise(const SimState& st) {
  for (std::size_t s = 0; s < st.nsym; ++s)
    if (st.clock_pin[s] != 0 && st.frame_value[s] == kValueHigh && st.prev_frame_value[s] == kValueLow)
      return true;
  return false;
}

void report_unstable(SimState& st) {
  if (st.columns == nullptr) return;
  const auto& columns = st.columns->columns;
  st.reported_unstable.resize(columns.size(), 0);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const OrderColumn& col = columns[i];
    if (!st.valid(col.symbol)) continue;
    const int shown = st.shown.empty() ? col.symbol : st.shown[static_cast<std::size_t>(col.symbol)];
    // once per column and vector: a clocked vector settles up to five times
    if (st.unsettled[static_cast<std::size_t>(shown)] != 0 && st.reported_unstable[i] == 0) {
      st.reported_unstable[i] = 1;
      st.messages.msg_error_at(kUnstableOutput, col.position, st.name_of(col.symbol));
    }
  }
}

}  // namespace drom::sim
