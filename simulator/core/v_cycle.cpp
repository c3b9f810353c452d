// The vector cycle of the symbol-driven engine: the test letters drive the inputs by the
// symbols' own records, the frames settle with this engine's handlers, and clocked designs
// take the clock edge and the phase after it.
#include <algorithm>

#include "simulator/core/frame_eval.hpp"
#include "simulator/core/v_fast.hpp"
#include "simulator/core/v_model.hpp"
#include "simulator/core/v_queries.hpp"
#include "simulator/core/vector_cycle.hpp"

namespace drom::sim {
namespace {

// v_store_pin_value of a symbol without enables: the output buffer passes the value as it
// is, and only a Z would call for a disabled pin's feedback rule (then the general store).
std::uint8_t store_without_enables(VRun& v, std::size_t s, bool stored, std::uint8_t value) {
  SimState& st = v.st;
  const VRun::StorePlan& plan = v.store_plan[s];
  const std::uint8_t out = plan.invert[stored ? 1 : 0] ? invert_value(value) : value;
  st.buffer_value[s] = value;
  if (plan.feed < 0) return out;
  if (out == kValueZ && (plan.rule == VRun::kFeedOutput || plan.rule == VRun::kFeedCombinational))
    return v_store_pin_value(v, static_cast<int>(s), stored, value, st.records[s].cell_scratch);
  const std::uint8_t fed = plan.rule == VRun::kFeedX ? std::uint8_t{kValueX} : as_level(out);
  // pt_input_update answers from the input's code byte whether it already holds the level
  pt_input_update(st, plan.keep ? fed : invert_value(fed), plan.feed);
  return out;
}

// v_eval_pin of a combinational output without enables (VRun::kPlanCombinational).
std::uint32_t eval_combinational(VRun& v, std::size_t s) {
  SimState& st = v.st;
  const std::uint8_t before = st.value[s];
  const std::uint8_t out = st.value[s] = store_without_enables(v, s, false, st.frame_value[s]);
  const std::uint32_t open = st.unsettled[s];
  return open != 0 && out == before && before != kValueX ? 0 : open;
}

// v_eval_pin of a D register on a rising clock edge with at most an asynchronous reset
// (VRun::kPlanRegister): the register rules of those controls alone.
std::uint32_t eval_d_register(VRun& v, std::size_t s, int phase) {
  SimState& st = v.st;
  const VRun::DRegister& d = v.d_register[s];
  const auto q = static_cast<std::size_t>(d.state);
  std::uint8_t state = st.reg_state[q];
  const bool reset = d.reset >= 0 && st.frame_value[static_cast<std::size_t>(d.reset)] == kValueHigh;
  const auto c = static_cast<std::size_t>(d.clock);
  const bool edge = st.prev_frame_value[c] == kValueLow && st.frame_value[c] == kValueHigh;
  std::uint32_t result = 0;
  st.clocked_initial[q] = state;
  if (edge) {
    ++v.register_edges;
    if (phase >= kPhaseClock) {
      if (reset) {
        state = kValueLow;
      } else {
        const std::uint8_t level =
            d.data >= 0 ? as_level(st.frame_value[static_cast<std::size_t>(d.data)]) : std::uint8_t{kValueX};
        state = d.invert_data ? invert_value(level) : level;
      }
    }
  } else if (phase >= kPhaseSettle) {
    if (reset) {
      state = kValueLow;
      result = st.unsettled[static_cast<std::size_t>(d.reset)];
    } else {
      result = st.unsettled[q];
    }
  }
  st.reg_state[q] = state;
  st.value[s] = store_without_enables(v, s, true, state);
  return result;
}

bool v_settle_symbol(VRun& v, std::size_t s, int phase, SettleWatch* watch = nullptr) {
  SimState& st = v.st;
  const VRun::SettleStep step = s < v.settle_step.size() ? v.settle_step[s] : VRun::SettleStep{};
  if (step.kind == VRun::kStepFrame) {
    // v_eval_pin of a symbol without a handler, here without the call (most frame outputs)
    st.value[s] = st.frame_value[s];
    if (st.unsettled[s] != 0) return true;
  } else if (step.kind == VRun::kStepCombinational) {
    if (eval_combinational(v, s) > 0) return true;
    if (watch != nullptr && st.unsettled[s] != 0) watch->value_free = false;
  } else {
    // a handler reads the register state it writes: a change is read back by the next pass
    const int q = watch != nullptr && s < v.written_state.size() ? v.written_state[s] : -1;
    const std::uint8_t state_before = q >= 0 ? st.reg_state[static_cast<std::size_t>(q)] : std::uint8_t{0};
    const std::uint32_t open = step.kind == VRun::kStepRegister ? eval_d_register(v, s, phase)
                                                                : v_eval_pin(v, static_cast<int>(s), phase);
    if (q >= 0 && st.reg_state[static_cast<std::size_t>(q)] != state_before) watch->backward = true;
    if (open > 0) return true;
    // a symbol still unsettled counts as settled when its value stayed what it was
    if (watch != nullptr && st.unsettled[s] != 0) watch->value_free = false;
  }
  if (step.settles >= 0) set_settled(st, static_cast<std::size_t>(step.settles));
  return false;
}

void v_settle_pins(VRun& v, int phase) {
  // At trace level 3 every pass writes the rows to the trace: nothing is skipped there.
  const bool may_skip = v.st.trace->level() < 3;
  if (may_skip && v.quiet.skip(v.st, phase)) return;
  SettleWatch watch;
  watch.first_read = v.first_read.data();
  watch.read_how = v.read_how.data();
  const std::uint64_t edges = v.register_edges;
  settle_frames(
      v.st, phase, 1, [&v, &watch](std::size_t s, int p) { return v_settle_symbol(v, s, p, &watch); },
      &watch);
  v.quiet.record(v.st, phase, may_skip && watch.first_pass && !watch.backward, v.register_edges == edges,
                 watch.value_free);
}

bool v_eval_pins_pass(VRun& v, int phase, bool known_quiet = false) {
  v.pass_quiet = false;
  bool changed = false;
  if (v.st.sweep_all) {
    for (std::size_t s = 0; s < v.st.nsym; ++s)
      if (v_settle_symbol(v, s, phase)) changed = true;
    return changed;
  }
  SimState& st = v.st;
  std::uint8_t open = 0;
  for (int s : v.pass_copies) {
    const auto u = static_cast<std::size_t>(s);
    st.value[u] = st.frame_value[u];
    open |= st.unsettled[u];
  }
  // After the clock, when a settling would change nothing (quiet_settle.hpp: only the clock
  // letters' frame values changed since the last settling, and no register reads that
  // edge), neither do the handler steps of the pass when they are all frame outputs' steps,
  // which that settling runs with the same inputs.
  if (phase == kPhaseAfterClock && v.pass_steps_settle && st.trace->level() < 3 &&
      (known_quiet || v.quiet.skip(st, phase))) {
    v.pass_quiet = true;
    return open != 0;
  }
  for (int s : v.pass_steps)
    if (v_settle_symbol(v, static_cast<std::size_t>(s), phase)) changed = true;
  return changed || open != 0;
}

// The letter a column applies: outside a preload vector a column written active-low, or
// a symbol of inverted polarity, swaps 0 with 1 and C with K.
std::int16_t v_letter(const VRun& v, const OrderColumn& col, bool preload) {
  std::int16_t t = col.test;
  if (preload) return t;
  const auto s = static_cast<std::size_t>(col.symbol);
  if (col.polarity == 1 && v.st.records[s].as_declared) return t;
  if (t == kTestZero) return kTestOne;
  if (t == kTestOne) return kTestZero;
  if (t == kTestClock) return kTestClockHigh;
  if (t == kTestClockHigh) return kTestClock;
  return t;
}

void set_frame_value(VRun& v, int s, std::uint8_t value) {
  if (!v.st.valid(s) || v.pin_index[static_cast<std::size_t>(s)] < 0) return;
  if (v.fitted) {
    v.st.frame_value[static_cast<std::size_t>(s)] = value;
    return;
  }
  const int kind = v.st.records[static_cast<std::size_t>(s)].pin_kind;
  if (kind == 5 || kind == 9 || kind == 10 || (kind >= 12 && kind <= 16) || kind == 18 ||
      (kind >= 22 && kind <= 24))
    v.st.frame_value[static_cast<std::size_t>(s)] = value;
}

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

}  // namespace

void v_apply_vector_inputs(VRun& v, OrderColumns& columns) {
  SimState& st = v.st;
  bool preload = false;
  for (const OrderColumn& col : columns.columns)
    if (col.test == kTestPreload) preload = true;
  st.preload_vector = preload;
  v.clock_columns.clear();
  for (OrderColumn& col : columns.columns) {
    const int s = col.symbol;
    if (!st.valid(s)) {
      st.messages.msg_error_at(kUnknownSymbol, col.position, std::to_string(s));
      continue;
    }
    const auto u = static_cast<std::size_t>(s);
    const SimRecord& r = st.records[u];
    if (col.test == kTestRandom) col.test = (next_random(st) & 1) != 0 ? kTestOne : kTestZero;
    if (col.test == kTestClock || col.test == kTestClockHigh)
      v.clock_columns.push_back(static_cast<std::uint32_t>(&col - columns.columns.data()));
    const int kind = side_kind(r);
    auto reject = [&] {
      st.messages.msg_queue_add(kInvalidTestValue, col.position, QueuedKind::Expected,
                                test_token_text(col.test), v.name(s));
      pt_input_set_x(st, s);
    };
    const int reg = u < v.register_of.size() ? v.register_of[u] : register_symbol(st, s);
    // the letters of the outputs, which no polarity changes: the state they show
    if (col.test == kTestNotTested || col.test == kTestDetermine) {
      if (kind != 2 && kind != 3) reject();
      st.expected[u] = st.reg_state[static_cast<std::size_t>(reg)];
      continue;
    }
    const std::int16_t t = v_letter(v, col, preload);
    const bool plain = r.pin_type <= 0;
    switch (t) {
      case kTestHigh:
      case kTestLow:
        st.expected[u] = t == kTestHigh ? kValueHigh : kValueLow;
        if (plain && preload) reject();
        break;
      case kTestZ:
        st.expected[u] = kValueX;
        break;
      case kTestX: {
        st.expected[u] = kValueX;
        if (!plain) {
          st.stuck[u] = kValueX;
        } else if (preload) {
          st.reg_state[static_cast<std::size_t>(reg)] = kValueX;
        } else {
          const int p = v_io_partner(v, s);
          if (p >= 0) pt_input_set_x(st, p), set_frame_value(v, p, kValueX);
          pt_input_set_x(st, s);
          set_frame_value(v, s, kValueX);
        }
        break;
      }
      case kTestClock:
      case kTestClockHigh:
      case kTestPreload: {
        const std::uint8_t level = t == kTestClock ? kValueLow : kValueHigh;
        if (v.pin_index[u] < 0)
          reject();
        else if (!preload)
          set_frame_value(v, s, level);
        pt_input_update(st, level, s);
        break;
      }
      case kTestNotTested:
      case kTestDetermine:
        if (kind != 2 && kind != 3) reject();
        st.expected[u] = st.reg_state[static_cast<std::size_t>(reg)];
        break;
      case kTestZero:
      case kTestOne: {
        const std::uint8_t level = t == kTestOne ? kValueHigh : kValueLow;
        st.expected[u] = level;
        if (!plain) {
          st.stuck[u] = level;
        } else if (preload) {
          st.reg_state[static_cast<std::size_t>(reg)] =
              st.device.preload_polarity() == 1 ? level : invert_value(level);
        } else {
          if (kind != 1 && kind != 3) reject();
          const int p = v_io_partner(v, s);
          const int target = p >= 0 ? p : s;
          // most inputs hold the level the vector before drove: answered from the code byte
          pt_input_update(st, level, target);
          set_frame_value(v, target, level);
        }
        break;
      }
      default:
        st.internal_error(kInternalBadTestToken, "module CONVERT");
    }
  }
}

void v_apply_clock_inputs(VRun& v, const OrderColumns& columns, int phase) {
  SimState& st = v.st;
  // only a clock letter (C or K) drives a clock, and the column's polarity only swaps the
  // two: the columns v_apply_vector_inputs found with such a letter
  for (std::uint32_t i : v.clock_columns) {
    const OrderColumn& col = columns.columns[i];
    if (!st.valid(col.symbol) || v.pin_index[static_cast<std::size_t>(col.symbol)] < 0) continue;
    const auto u = static_cast<std::size_t>(col.symbol);
    const std::int16_t t = v_letter(v, col, false);
    if ((t == kTestClock && phase == kPhaseAfterClock) || (t == kTestClockHigh && phase == kPhaseClock)) {
      st.frame_value[u] = kValueLow;
    } else if ((t == kTestClock && phase == kPhaseClock) ||
               (t == kTestClockHigh && phase == kPhaseAfterClock)) {
      st.frame_value[u] = kValueHigh;
      if (t == kTestClock && phase == kPhaseClock) st.prev_frame_value[u] = kValueLow;
    }
  }
}

namespace {

// Engine V's steps: the design's own primitives.
class PrimitiveSteps : public VectorSteps {
 public:
  explicit PrimitiveSteps(VRun& v) : v_(v) {}
  bool clocked() const override { return v_.clocked; }
  void apply_vector_inputs(OrderColumns& columns) override { v_apply_vector_inputs(v_, columns); }
  void apply_clock_inputs(OrderColumns& columns, int phase) override {
    columns_ = &columns;
    v_apply_clock_inputs(v_, columns, phase);
  }
  void eval_pass(int phase) override { v_eval_pins_pass(v_, phase); }
  void settle(int phase) override {
    // After a clock round whose handler steps were skipped, only the previous frame values
    // were saved since: without typed pins the settling would be skipped when the edges read
    // are those of the quiet settling kept.
    const bool after_quiet_pass = v_.pass_quiet;
    v_.pass_quiet = false;
    if (after_quiet_pass && v_.st.typed_symbols.empty() && v_.quiet.holds(phase) &&
        v_.quiet.same_edges(v_.st))
      return;
    v_settle_pins(v_, phase);
  }
  void before_clock() override {
    v_settle_pins(v_, kPhaseSettle);
    // Without typed pins nothing is written between the two settlings: when the first was
    // quiet (or skipped), the second would be skipped, and its comparisons are spared.
    if (v_.st.typed_symbols.empty() && v_.quiet.holds(kPhaseSettle)) return;
    v_eval_typed_pins(v_, kPhaseSettle, false);
    v_settle_pins(v_, kPhaseSettle);
  }
  void at_clock() override {
    // Since the settling before the clock only the previous frame values were saved (and,
    // at trace level 2, the result line written): without typed pins, the settling at the
    // clock would be skipped when that one was quiet and the edges read are the same.
    if (v_.st.typed_symbols.empty() && v_.st.trace->level() < 2 && v_.quiet.holds(kPhaseSettle) &&
        v_.quiet.same_edges(v_.st)) {
      restore_clock_values(v_.st);
      return;
    }
    v_eval_typed_pins(v_, kPhaseInitial);
    v_settle_pins(v_, kPhaseSettle);
    restore_clock_values(v_.st);
  }
  void after_clock_begins(int phase) override {
    // Since the last settling only the values were cleared: when it was quiet, a settling
    // now would be skipped with the values written back, as they are here.
    const bool may_skip = v_.st.trace->level() < 3;
    if (!(may_skip && v_.quiet.holds(phase) && v_.quiet.values_back(v_.st))) v_settle_pins(v_, phase);
    // the state is now the kept settling's
    after_clock_ = may_skip && v_.quiet.holds(phase);
  }
  void clock_round(int phase) override {
    // After that settling only the clock letters' frame values changed: a settling would
    // still be skipped when no step reads them but as edges, and the edges read are the same.
    bool known_quiet = after_clock_ && phase == kPhaseAfterClock && v_.quiet.same_edges(v_.st);
    for (std::uint32_t i : v_.clock_columns)
      if (known_quiet && v_.quiet.watches(static_cast<std::size_t>(columns_->columns[i].symbol)))
        known_quiet = false;
    after_clock_ = false;
    v_eval_pins_pass(v_, phase, known_quiet);
    v_eval_typed_pins(v_, phase);
  }

 private:
  VRun& v_;
  const OrderColumns* columns_ = nullptr;  // the vector's, once its clock letters are applied
  bool after_clock_ = false;               // the settling after the clock left the kept state
};

void run_general_cycle(VRun& v, OrderColumns& columns) {
  PrimitiveSteps steps(v);
  run_vector_cycle(v.st, columns, steps);
}

}  // namespace

void v_simulate_vector(VRun& v, OrderColumns& columns) {
  // the columns' letters are read by the handlers: a settling of another vector is no guide
  v.quiet.forget();
  if (v.fast_mode != 0 && v_fast_vector(v, columns, run_general_cycle)) return;
  run_general_cycle(v, columns);
}

}  // namespace drom::sim
