#include "simulator/core/frame_eval.hpp"

#include "simulator/core/pin_handlers.hpp"
#include "simulator/core/vector_cycle.hpp"

namespace drom::sim {
namespace {

// A slot's rows, all at once, as row masks (slots of more than 64 rows: eval_slot_one_word
// does the others). A row is 0 when it has a mismatch (a care bit whose symbol is known,
// not X, and of the other level), else X when a care bit is undefined (X, or never set),
// else 1. It is determined when it has a mismatch on a
// symbol that is not pending-and-unsettled, or reads no such symbol. Rows reading symbol
// 0 or 1 are constants, forced rows their forced value; both are determined.
// (Out of line, as eval_output: their many row masks would make every slot evaluation
// keep a large stack frame.)
[[gnu::noinline]] void eval_slot_rows(SimState& st, const FormSlot& slot, std::uint32_t index) {
  const std::uint32_t words = slot.words;
  std::uint64_t* a_mismatch = st.slot_scratch.data();
  std::uint64_t* a_undefined = a_mismatch + words;
  std::uint64_t* a_decided = a_undefined + words;
  std::uint64_t* a_open = a_decided + words;
  std::uint64_t* a_free = a_open + words;
  std::uint64_t* a_pending = a_free + words;
  std::fill(a_mismatch, a_mismatch + 6 * words, std::uint64_t{0});
  const std::uint64_t* static_undefined = st.form.undefined_rows().data() + slot.first_word;
  for (std::uint32_t w = 0; w < words; ++w) a_undefined[w] = static_undefined[w];

  const std::uint8_t* codes = st.input_code.data();
  const SlotSymbol* symbols = st.form.symbols().data() + slot.first_symbol;
  for (std::uint32_t i = 0; i < slot.symbols; ++i) {
    const std::uint8_t code = codes[symbols[i].symbol];
    const bool defined = (code & kInputDefined) != 0, high = (code & kInputHigh) != 0;
    const bool is_pending = (code & kInputPending) != 0, open = (code & kInputOpen) != 0;
    const std::uint64_t* need_true = st.form.masks(symbols[i].first_mask);
    const std::uint64_t* need_false = need_true + words;
    for (std::uint32_t w = 0; w < words; ++w) {
      const std::uint64_t care = need_true[w] | need_false[w];
      if (defined) {
        const std::uint64_t bad = high ? need_false[w] : need_true[w];
        a_mismatch[w] |= bad;
        if (!open) a_decided[w] |= bad;
        if (!is_pending) a_free[w] |= bad;
      } else {
        a_undefined[w] |= care;
      }
      if (open) a_open[w] |= care;
      if (is_pending) a_pending[w] |= care;
    }
  }

  bool undetermined = false, dependent = false;
  const std::uint64_t* rows = st.form.row_bits().data() + slot.first_word;
  const std::uint64_t* constant = st.form.constant_rows().data() + slot.first_word;
  const std::uint64_t* constant_high = st.form.constant_high().data() + slot.first_word;
  for (std::uint32_t w = 0; w < words; ++w) {
    const std::size_t at = slot.first_word + w;
    std::uint64_t low = a_mismatch[w], xs = a_undefined[w] & ~a_mismatch[w];
    std::uint64_t determined = a_decided[w] | ~a_open[w];
    std::uint64_t settled_free = a_free[w] | ~a_pending[w];
    const std::uint64_t fixed[2] = {constant[w], st.rows_forced[at]};
    const std::uint64_t fixed_high[2] = {constant_high[w], st.rows_forced_high[at]};
    for (int f = 0; f < 2; ++f) {
      low = (low & ~fixed[f]) | (fixed[f] & ~fixed_high[f]);
      xs &= ~fixed[f];
      determined |= fixed[f];
      settled_free |= fixed[f];
    }
    st.rows_low[at] = low & rows[w];
    st.rows_x[at] = xs & rows[w];
    st.rows_determined[at] = determined & rows[w];
    st.rows_settled_free[at] = settled_free & rows[w];
    if ((~determined & rows[w]) != 0) undetermined = true;
    if ((~settled_free & rows[w]) != 0) dependent = true;
  }
  st.slot_undetermined[index] = undetermined ? 1 : 0;
  st.slot_settled_dependent[index] = dependent ? 1 : 0;
}

// An output's frame value and unsettled flag from its rows: per group 1 when a row is 1,
// else X when a row is X, else 0; a group is unsettled when its result is not 1 and a
// row is undetermined, or when every 1-row is undetermined. A second group is joined by
// exclusive or: first group 0 gives the second's result, X gives X, 1 the second's
// result inverted.
[[gnu::noinline]] void eval_output(SimState& st, const FormSlot& slot, std::uint32_t o) {
  const FrameOutput& out = st.form.outputs()[o];
  if (out.too_many_groups) st.internal_error(kInternalTooManyGroups, st.name_of(out.symbol));
  struct Group {
    bool one = false, x = false, undetermined = false, one_determined = false;
    std::uint8_t result() const { return one ? kValueHigh : x ? kValueX : kValueLow; }
    bool unsettled() const { return (!one && undetermined) || (one && !one_determined); }
  };
  Group groups[2];
  const std::uint64_t* group_rows = st.form.masks(out.first_mask);
  for (int g = 0; g < (out.two_groups ? 2 : 1); ++g) {
    Group& grp = groups[g];
    for (std::uint32_t w = 0; w < slot.words; ++w) {
      const std::size_t at = slot.first_word + w;
      const std::uint64_t rows = group_rows[g * slot.words + w];
      const std::uint64_t high = rows & ~st.rows_low[at] & ~st.rows_x[at];
      grp.one = grp.one || high != 0;
      grp.x = grp.x || (rows & st.rows_x[at]) != 0;
      grp.undetermined = grp.undetermined || (rows & ~st.rows_determined[at]) != 0;
      grp.one_determined = grp.one_determined || (high & st.rows_determined[at]) != 0;
    }
  }
  std::uint8_t v = groups[0].result();
  bool open = groups[0].unsettled();
  if (out.two_groups) {
    const std::uint8_t second = groups[1].result();
    v = v == kValueLow ? second : v == kValueX ? std::uint8_t{kValueX} : invert_value(second);
    open = open || groups[1].unsettled();
  }
  st.output_value[o] = v;
  st.output_unsettled[o] = open ? 1 : 0;
}

// The row masks of a one-word slot whose symbols are all out of the pending set (the
// common case): a defined symbol of the other level is a mismatch, which decides the row
// and is free of the settled set; an undefined one makes the row X. `any_code` gathers
// the codes read, so that the caller sees whether some symbol was pending after all.
struct WordRows {
  std::uint64_t mismatch = 0, undefined = 0;
  std::uint8_t any_code = 0;
};
WordRows word_rows(const std::uint8_t* codes, const WordSymbol* symbols, std::uint32_t count,
                   std::uint64_t undefined) {
  WordRows r;
  r.undefined = undefined;
  // two symbols an iteration: a slot reads six on average (four measured as slower)
#pragma GCC unroll 2
  for (std::uint32_t i = 0; i < count; ++i) {
    const WordSymbol& sym = symbols[i];
    const std::uint8_t code = codes[sym.symbol];
    r.any_code = static_cast<std::uint8_t>(r.any_code | code);
    // a defined symbol (almost every one) adds only its mismatches
    if ((code & kInputDefined) != 0)
      r.mismatch |= (code & kInputHigh) != 0 ? sym.need_false : sym.need_true;
    else
      r.undefined |= sym.need_true | sym.need_false;
  }
  return r;
}

// The outputs of a slot of at most 64 rows from its rows that are 1, X and determined.
inline void word_outputs(SimState& st, const FormSlot& slot, std::uint64_t high, std::uint64_t xs,
                         std::uint64_t determined) {
  // the arrays read once: a byte store may alias them
  const FrameOutput* const outputs = st.form.outputs().data();
  const std::uint64_t* const masks = st.form.masks(0);
  std::uint8_t* const output_value = st.output_value.data();
  std::uint8_t* const output_unsettled = st.output_unsettled.data();
  const std::uint32_t end = slot.first_output + slot.outputs;
  for (std::uint32_t o = slot.first_output; o < end; ++o) {
    const FrameOutput& out = outputs[o];
    if (out.too_many_groups) st.internal_error(kInternalTooManyGroups, st.name_of(out.symbol));
    const std::uint64_t* group_rows = masks + out.first_mask;
    std::uint8_t v = 0;
    bool open = false;
    for (int g = 0; g < (out.two_groups ? 2 : 1); ++g) {
      const std::uint64_t group = group_rows[g];
      const bool one = (high & group) != 0;
      const std::uint8_t result = one ? kValueHigh : (xs & group) != 0 ? kValueX : kValueLow;
      open = open || (one ? (high & determined & group) == 0 : (group & ~determined) != 0);
      v = g == 0 ? result : v == kValueLow ? result : v == kValueX ? std::uint8_t{kValueX} : invert_value(result);
    }
    output_value[o] = v;
    output_unsettled[o] = open ? 1 : 0;
  }
}

// The same two steps for a slot of at most 64 rows (almost every slot), in registers.
void eval_slot_one_word(SimState& st, const FormSlot& slot, std::uint32_t index) {
  const std::size_t at = slot.first_word;
  const std::uint8_t* codes = st.input_code.data();
  const WordSymbol* symbols = st.form.word_symbols().data() + slot.first_symbol;
  const WordRows quick = word_rows(codes, symbols, slot.symbols, st.form.undefined_rows()[at]);
  const std::uint64_t rows = st.form.row_bits()[at];
  if ((quick.any_code & (kInputOpen | kInputPending)) == 0 &&
      (st.form.constant_rows()[at] | st.rows_forced[at]) == 0) {
    // no symbol pending and no row fixed (almost every evaluation): every row is determined
    // and free of the settled set, and its value is that of its symbols
    const std::uint64_t low = quick.mismatch & rows;
    const std::uint64_t xs = quick.undefined & ~quick.mismatch & rows;
    st.rows_low[at] = low;
    st.rows_x[at] = xs;
    st.rows_determined[at] = rows;
    st.rows_settled_free[at] = rows;
    st.slot_undetermined[index] = 0;
    st.slot_settled_dependent[index] = 0;
    word_outputs(st, slot, rows & ~low & ~xs, xs, rows);
    return;
  }
  std::uint64_t mismatch = quick.mismatch, undefined = quick.undefined, decided = quick.mismatch,
                open_care = 0, free = quick.mismatch, pending_care = 0;
  if ((quick.any_code & (kInputOpen | kInputPending)) != 0) {
    // some symbol is pending: every step again with its open and pending flags
    mismatch = 0, undefined = st.form.undefined_rows()[at], decided = 0, free = 0;
    for (std::uint32_t i = 0; i < slot.symbols; ++i) {
      const std::uint8_t code = codes[symbols[i].symbol];
      const std::uint64_t need[2] = {symbols[i].need_true, symbols[i].need_false};
      const std::uint64_t care = need[0] | need[1];
      const std::uint64_t defined = (code & kInputDefined) != 0 ? ~std::uint64_t{0} : 0;
      const std::uint64_t open = (code & kInputOpen) != 0 ? ~std::uint64_t{0} : 0;
      const std::uint64_t is_pending = (code & kInputPending) != 0 ? ~std::uint64_t{0} : 0;
      const std::uint64_t bad = ((code & kInputHigh) != 0 ? need[1] : need[0]) & defined;
      mismatch |= bad;
      undefined |= care & ~defined;
      decided |= bad & ~open;
      free |= bad & ~is_pending;
      open_care |= care & open;
      pending_care |= care & is_pending;
    }
  }
  const std::uint64_t fixed = st.form.constant_rows()[at] | st.rows_forced[at];
  // forced rows take their forced value over a constant
  const std::uint64_t fixed_high =
      (st.form.constant_high()[at] & ~st.rows_forced[at]) | st.rows_forced_high[at];
  const std::uint64_t low = ((mismatch & ~fixed) | (fixed & ~fixed_high)) & rows;
  const std::uint64_t xs = undefined & ~mismatch & ~fixed & rows;
  const std::uint64_t determined = (decided | ~open_care | fixed) & rows;
  const std::uint64_t settled_free = (free | ~pending_care | fixed) & rows;
  st.rows_low[at] = low;
  st.rows_x[at] = xs;
  st.rows_determined[at] = determined;
  st.rows_settled_free[at] = settled_free;
  st.slot_undetermined[index] = (~determined & rows) != 0 ? 1 : 0;
  st.slot_settled_dependent[index] = (~settled_free & rows) != 0 ? 1 : 0;

  word_outputs(st, slot, rows & ~low & ~xs, xs, determined);
}

// A slot of W row-mask words (2 to 4) when none of its symbols is pending, with the
// words in registers: then every row is determined and free of the settled set, and so
// is every output. False, with nothing written, when some symbol is pending.
template <std::uint32_t W>
bool eval_slot_words(SimState& st, const FormSlot& slot, std::uint32_t index) {
  const std::size_t at = slot.first_word;
  const std::uint8_t* codes = st.input_code.data();
  const SlotSymbol* symbols = st.form.symbols().data() + slot.first_symbol;
  std::uint64_t mismatch[W] = {}, undefined[W];
  for (std::uint32_t w = 0; w < W; ++w) undefined[w] = st.form.undefined_rows()[at + w];
  std::uint8_t any_code = 0;
  for (std::uint32_t i = 0; i < slot.symbols; ++i) {
    const std::uint8_t code = codes[symbols[i].symbol];
    any_code = static_cast<std::uint8_t>(any_code | code);
    const std::uint64_t* need_true = st.form.masks(symbols[i].first_mask);
    const std::uint64_t* need_false = need_true + W;
    // a defined symbol (almost every one) adds only its mismatches
    if ((code & kInputDefined) != 0) {
      const std::uint64_t* bad = (code & kInputHigh) != 0 ? need_false : need_true;
      for (std::uint32_t w = 0; w < W; ++w) mismatch[w] |= bad[w];
    } else {
      for (std::uint32_t w = 0; w < W; ++w) undefined[w] |= need_true[w] | need_false[w];
    }
  }
  if ((any_code & (kInputOpen | kInputPending)) != 0) return false;

  std::uint64_t high[W], xs[W];
  std::uint64_t fixed_any = 0;
  for (std::uint32_t w = 0; w < W; ++w) fixed_any |= st.form.constant_rows()[at + w] | st.rows_forced[at + w];
  for (std::uint32_t w = 0; fixed_any == 0 && w < W; ++w) {
    // no row fixed (almost every evaluation): a row's value is that of its symbols
    const std::uint64_t rows = st.form.row_bits()[at + w];
    const std::uint64_t low = mismatch[w] & rows;
    st.rows_low[at + w] = low;
    st.rows_x[at + w] = xs[w] = undefined[w] & ~mismatch[w] & rows;
    st.rows_determined[at + w] = rows;
    st.rows_settled_free[at + w] = rows;
    high[w] = rows & ~low & ~xs[w];
  }
  for (std::uint32_t w = 0; fixed_any != 0 && w < W; ++w) {
    const std::uint64_t rows = st.form.row_bits()[at + w];
    std::uint64_t low = mismatch[w], x = undefined[w] & ~mismatch[w];
    // constants first, then forced rows over them
    const std::uint64_t fixed[2] = {st.form.constant_rows()[at + w], st.rows_forced[at + w]};
    const std::uint64_t fixed_high[2] = {st.form.constant_high()[at + w], st.rows_forced_high[at + w]};
    for (int f = 0; f < 2; ++f) {
      low = (low & ~fixed[f]) | (fixed[f] & ~fixed_high[f]);
      x &= ~fixed[f];
    }
    st.rows_low[at + w] = low & rows;
    st.rows_x[at + w] = xs[w] = x & rows;
    st.rows_determined[at + w] = rows;
    st.rows_settled_free[at + w] = rows;
    high[w] = rows & ~low & ~x;
  }
  st.slot_undetermined[index] = 0;
  st.slot_settled_dependent[index] = 0;

  for (std::uint32_t o = slot.first_output; o < slot.first_output + slot.outputs; ++o) {
    const FrameOutput& out = st.form.outputs()[o];
    if (out.too_many_groups) st.internal_error(kInternalTooManyGroups, st.name_of(out.symbol));
    const std::uint64_t* group_rows = st.form.masks(out.first_mask);
    std::uint8_t v = 0;
    for (int g = 0; g < (out.two_groups ? 2 : 1); ++g) {
      std::uint64_t one = 0, x = 0;
      for (std::uint32_t w = 0; w < W; ++w) {
        one |= high[w] & group_rows[g * W + w];
        x |= xs[w] & group_rows[g * W + w];
      }
      const std::uint8_t result = one != 0 ? kValueHigh : x != 0 ? kValueX : kValueLow;
      v = g == 0 ? result : v == kValueLow ? result : v == kValueX ? std::uint8_t{kValueX} : invert_value(result);
    }
    st.output_value[o] = v;
    st.output_unsettled[o] = 0;
  }
  return true;
}

}  // namespace

void eval_slot(SimState& st, std::uint32_t index) {
  const FormSlot& slot = st.form.slots()[index];
  st.slot_dirty[index] = 0;
  if (slot.words == 1) {
    eval_slot_one_word(st, slot, index);
    return;
  }
  if ((slot.words == 2 && eval_slot_words<2>(st, slot, index)) ||
      (slot.words == 3 && eval_slot_words<3>(st, slot, index)) ||
      (slot.words == 4 && eval_slot_words<4>(st, slot, index)))
    return;
  eval_slot_rows(st, slot, index);
  for (std::uint32_t o = slot.first_output; o < slot.first_output + slot.outputs; ++o) eval_output(st, slot, o);
}

void trace_slot_rows(SimState& st, std::uint32_t index) {
  const FormSlot& slot = st.form.slots()[index];
  for (std::uint32_t j = 0; j < slot.rows; ++j) {
    if (st.row_forced[slot.first_row + j] != 0) continue;
    const std::size_t at = slot.first_word + j / 64;
    const std::uint64_t bit = std::uint64_t{1} << (j % 64);
    if ((st.form.constant_rows()[at] & bit) != 0) continue;
    const std::uint8_t value = (st.rows_low[at] & bit) != 0 ? kValueLow
                               : (st.rows_x[at] & bit) != 0 ? kValueX
                                                             : kValueHigh;
    st.trace->row(slot.slot, j, value);
  }
}

namespace {

// The settled bookkeeping shared by the frame step and the handler pass.
bool settle_symbol(SimState& st, std::size_t s, int phase, int zero_error) {
  if (s < st.eval_kind.size() && st.eval_kind[s] == kEvalFrame &&
      (s >= st.mirror.size() || st.mirror[s] < 0)) {
    // eval_pin of a symbol without a handler or a pin it shows on, here without the call
    // (most frame outputs): still unsettled unless its value is a level it already had
    const std::uint8_t before = st.value[s];
    const std::uint8_t v = st.value[s] = st.frame_value[s];
    if (st.unsettled[s] != 0 && (v != before || v == kValueX)) return true;
  } else if (eval_pin(st, static_cast<int>(s), phase) > 0) {
    return true;
  }
  const int f = st.feedback[s];
  if (st.valid(f) && st.pending.test(static_cast<std::size_t>(f))) {
    if (f == 0) st.internal_error(zero_error, st.name_of(static_cast<int>(s)));
    set_settled(st, static_cast<std::size_t>(f));
  }
  return false;
}

}  // namespace

void settle_trace_line(SimState& st) {
  if (st.columns != nullptr) compare_columns(st, *st.columns, false);
  st.trace->result_line();
}

void settle_pins(SimState& st, int phase) {
  settle_frames(st, phase, st.dev.arch_kind == 3 ? 2 : 1,
                [&st](std::size_t s, int p) { return settle_symbol(st, s, p, kInternalFeedbackZero); });
}

bool eval_pins_pass(SimState& st, int phase) {
  bool changed = false;
  if (st.sweep_all) {
    for (std::size_t s = 0; s < st.nsym; ++s)
      if (settle_symbol(st, s, phase, kInternalFeedbackZeroPass)) changed = true;
    return changed;
  }
  for (int s : st.in_use_symbols)
    if (settle_symbol(st, static_cast<std::size_t>(s), phase, kInternalFeedbackZeroPass)) changed = true;
  return changed;
}

void eval_typed_pins(SimState& st, int phase) {
  for (int s : st.typed_symbols) eval_pin_type(st, s, phase);
}

void eval_non_input_pins(SimState& st, int phase) {
  for (int s : st.typed_symbols) {
    const int type = st.records[static_cast<std::size_t>(s)].pin_type;
    if (type != 23 && type != 24) eval_pin_type(st, s, phase);
  }
}

void save_previous_values(SimState& st) {
  st.prev_frame_value = st.frame_value;
  st.prev_reg_state = st.reg_state;
}

bool any_clock_rise(const SimState& st) {
  for (int c : st.clock_symbols) {
    const auto s = static_cast<std::size_t>(c);
    if (st.frame_value[s] == kValueHigh && st.prev_frame_value[s] == kValueLow) return true;
  }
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
