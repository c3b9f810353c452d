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
// Inline in the settling and handler-pass loops, where the steps' arrays are read once.
[[gnu::always_inline]] inline std::uint8_t store_without_enables(VRun& v, std::size_t s, bool stored,
                                                                 std::uint8_t value) {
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

// The per-symbol arrays the settling steps read and write, read once: a byte store may
// alias anything, so the vectors' data would be read again after every store.
struct StepArrays {
  explicit StepArrays(VRun& v)
      : value(v.st.value.data()),
        frame_value(v.st.frame_value.data()),
        prev_frame_value(v.st.prev_frame_value.data()),
        unsettled(v.st.unsettled.data()),
        reg_state(v.st.reg_state.data()),
        clocked_initial(v.st.clocked_initial.data()),
        d_register(v.d_register.data()) {}
  std::uint8_t* value;
  std::uint8_t* frame_value;
  const std::uint8_t* prev_frame_value;
  std::uint8_t* unsettled;
  std::uint8_t* reg_state;
  std::uint8_t* clocked_initial;
  const VRun::DRegister* d_register;
};

// v_eval_pin of a D register on a rising clock edge with at most an asynchronous reset
// (VRun::kPlanRegister): the register rules of those controls alone. `kept`: the value,
// output buffer and fed input are those of the state (VRun::register_kept), so a state
// that stays is not stored again.
inline std::uint32_t d_register_step(VRun& v, const StepArrays& a, std::size_t s, int phase,
                                     bool kept = false) {
  const VRun::DRegister& d = a.d_register[s];
  const auto q = static_cast<std::size_t>(d.state);
  std::uint8_t state = a.reg_state[q];
  const bool reset = d.reset >= 0 && a.frame_value[static_cast<std::size_t>(d.reset)] == kValueHigh;
  const auto c = static_cast<std::size_t>(d.clock);
  const bool edge = a.prev_frame_value[c] == kValueLow && a.frame_value[c] == kValueHigh;
  std::uint32_t result = 0;
  a.clocked_initial[q] = state;
  if (edge) {
    ++v.register_edges;
    if (phase >= kPhaseClock) {
      if (reset) {
        state = kValueLow;
      } else {
        const std::uint8_t level =
            d.data >= 0 ? as_level(a.frame_value[static_cast<std::size_t>(d.data)]) : std::uint8_t{kValueX};
        state = d.invert_data ? invert_value(level) : level;
      }
    }
  } else if (phase >= kPhaseSettle) {
    if (reset) {
      state = kValueLow;
      result = a.unsettled[static_cast<std::size_t>(d.reset)];
    } else {
      result = a.unsettled[q];
    }
  }
  if (kept && state == a.reg_state[q]) return result;
  a.reg_state[q] = state;
  a.value[s] = store_without_enables(v, s, true, state);
  return result;
}

std::uint32_t eval_d_register(VRun& v, std::size_t s, int phase) {
  return d_register_step(v, StepArrays(v), s, phase);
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

// settle_frames of engine V without a trace (one sweep a pass, the watch kept): the same
// visits in the same order, each output's step read from its record (VRun::output_steps)
// instead of from the symbol's tables.
void v_settle_frames(VRun& v, int phase, SettleWatch& watch) {
  SimState& st = v.st;
  // VRun::frames_match and values_match: the skippable outputs' visits may be left out
  const bool values_kept = v.settle_skips && v.values_match;
  const bool reduced = values_kept && v.frames_match;
  clear_settled(st);
  const auto slot_count = static_cast<std::uint32_t>(st.form.slots().size());
  const VRun::OutputStep* const steps = v.output_steps.data();
  const std::uint8_t* const slot_dirty = st.slot_dirty.data();
  const std::uint8_t* const output_value = st.output_value.data();
  const std::uint8_t* const output_unsettled = st.output_unsettled.data();
  const std::uint8_t* const prev_frame_value = st.prev_frame_value.data();
  std::uint8_t* const frame_value = st.frame_value.data();
  std::uint8_t* const unsettled = st.unsettled.data();
  std::uint8_t* const value = st.value.data();
  std::uint8_t* const reg_state = st.reg_state.data();
  const StepArrays arrays(v);
  const auto output_count = static_cast<std::uint32_t>(v.output_steps.size());
  for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
    bool changed = false;
    std::uint32_t k = 0, evaluated = 0;  // one past the last slot evaluated
    for (std::uint32_t o = 0; o < output_count; ++o) {
      const VRun::OutputStep& step = steps[o];
      for (; k < step.slots_to; ++k)
        if (slot_dirty[k] != 0) {
          eval_slot(st, k);
          evaluated = k + 1;
        }
      if (reduced && step.skippable && evaluated != step.slots_to && output_unsettled[o] == 0) continue;
      const std::size_t s = step.symbol;
      const std::uint8_t now = output_value[o], open = output_unsettled[o];
      if (step.read_before &&
          (unsettled[s] != open || read_differs(step.read_how, prev_frame_value[s], frame_value[s], now)))
        watch.backward = true;
      frame_value[s] = now;
      unsettled[s] = open;
      if (step.kind == VRun::kStepFrame) {
        // v_eval_pin of a symbol without a handler, here without the call (most frame outputs)
        value[s] = now;
        if (open != 0) {
          changed = true;
          continue;
        }
      } else if (step.kind == VRun::kStepCombinational) {
        // eval_combinational
        const std::uint8_t before = value[s];
        const std::uint8_t out = value[s] = store_without_enables(v, s, false, now);
        if (unsettled[s] != 0 && !(out == before && before != kValueX)) {
          changed = true;
          continue;
        }
        if (unsettled[s] != 0) watch.value_free = false;
      } else if (step.kind == VRun::kStepRegister) {
        // eval_d_register, which writes the register state the plan names (written_state)
        const auto q = static_cast<std::size_t>(arrays.d_register[s].state);
        const std::uint8_t state_before = reg_state[q];
        const std::uint32_t result =
            d_register_step(v, arrays, s, phase, values_kept && v.register_kept[s] != 0);
        if (reg_state[q] != state_before) watch.backward = true;
        if (result != 0) {
          changed = true;
          continue;
        }
        if (unsettled[s] != 0) watch.value_free = false;
      } else {
        // a handler reads the register state it writes: a change is read back by the next pass
        const int q = v.written_state[s];
        const std::uint8_t state_before =
            q >= 0 ? st.reg_state[static_cast<std::size_t>(q)] : std::uint8_t{0};
        const std::uint32_t result = v_eval_pin(v, static_cast<int>(s), phase);
        if (q >= 0 && st.reg_state[static_cast<std::size_t>(q)] != state_before) watch.backward = true;
        if (result > 0) {
          changed = true;
          continue;
        }
        // a symbol still unsettled counts as settled when its value stayed what it was
        if (unsettled[s] != 0) watch.value_free = false;
      }
      if (step.settles >= 0) set_settled(st, static_cast<std::size_t>(step.settles));
    }
    for (; k < slot_count; ++k)
      if (slot_dirty[k] != 0) eval_slot(st, k);
    // every output was visited (or left as it was) since its slot's last evaluation, and
    // every skippable output's value since its frame value's last change
    v.frames_match = true;
    v.values_match = v.settle_skips;
    if (!changed) {
      watch.first_pass = pass == 0;
      return;
    }
  }
  report_unstable(st);
}

void v_settle_pins(VRun& v, int phase) {
  // At trace level 3 every pass writes the rows to the trace: nothing is skipped there.
  const bool may_skip = v.st.trace->level() < 3;
  if (may_skip && v.quiet.skip(v.st, phase)) {
    v.values_match = false;  // the outputs' values may have been written back
    return;
  }
  SettleWatch watch;
  watch.first_read = v.first_read.data();
  watch.read_how = v.read_how.data();
  const std::uint64_t edges = v.register_edges;
  if (v.st.trace->level() == 0 && !v.output_steps.empty()) {
    v_settle_frames(v, phase, watch);
  } else {
    v.frames_match = false;
    settle_frames(
        v.st, phase, 1, [&v, &watch](std::size_t s, int p) { return v_settle_symbol(v, s, p, &watch); },
        &watch);
  }
  v.quiet.record(v.st, phase, may_skip && watch.first_pass && !watch.backward, v.register_edges == edges,
                 watch.value_free);
}

bool v_eval_pins_pass(VRun& v, int phase, bool known_quiet = false) {
  v.pass_quiet = false;
  // a skippable combinational plan's step writes what its value, output buffer and fed
  // input already hold, and a register plan's step when its state stays (VRun::values_match)
  const bool values_kept = v.settle_skips && v.values_match;
  v.values_match = false;
  bool changed = false;
  if (v.st.sweep_all) {
    for (std::size_t s = 0; s < v.st.nsym; ++s)
      if (v_settle_symbol(v, s, phase)) changed = true;
    return changed;
  }
  SimState& st = v.st;
  std::uint8_t open = 0;
  {
    // the arrays read once: a byte store may alias them
    std::uint8_t* const value = st.value.data();
    const std::uint8_t* const frame_value = st.frame_value.data();
    const std::uint8_t* const unsettled = st.unsettled.data();
    for (int s : v.pass_copies) {
      const auto u = static_cast<std::size_t>(s);
      value[u] = frame_value[u];
      open |= unsettled[u];
    }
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
  // v_settle_symbol of each step, the register plan with the arrays read once
  const StepArrays arrays(v);
  for (int s : v.pass_steps) {
    const auto u = static_cast<std::size_t>(s);
    const VRun::SettleStep step = v.settle_step[u];
    if (values_kept && v.combinational_kept[u] != 0) {
      // eval_combinational with the value it had: open only when that value is X
      if (st.unsettled[u] != 0 && st.value[u] == kValueX) changed = true;
    } else if (step.kind == VRun::kStepRegister) {
      if (d_register_step(v, arrays, u, phase, values_kept && v.register_kept[u] != 0) > 0) {
        changed = true;
        continue;
      }
      if (step.settles >= 0) set_settled(st, static_cast<std::size_t>(step.settles));
    } else if (v_settle_symbol(v, u, phase)) {
      changed = true;
    }
  }
  v.values_match = true;
  return changed || open != 0;
}

// Engine V's steps: the design's own primitives.
class PrimitiveSteps : public VectorSteps {
 public:
  explicit PrimitiveSteps(VRun& v) : v_(v) {}
  bool clocked() const override { return v_.clocked; }
  void apply_vector_inputs(OrderColumns& columns) override { v_apply_vector_inputs(v_, columns); }
  void apply_clock_inputs(OrderColumns& columns, int phase) override {
    columns_ = &columns;
    v_apply_clock_inputs(v_, columns, phase);
    // a clock letter that drives a frame output's symbol changes its frame value
    for (std::uint32_t i : v_.clock_columns) {
      const int s = columns.columns[i].symbol;
      if (v_.st.valid(s) && static_cast<std::size_t>(s) < v_.frame_output.size() &&
          v_.frame_output[static_cast<std::size_t>(s)] != 0)
        v_.frames_match = v_.values_match = false;
    }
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
    v_.values_match = false;  // the values were cleared
    v_settle_pins(v_, kPhaseSettle);
    // Without typed pins nothing is written between the two settlings: when the first was
    // quiet (or skipped), the second would be skipped, and its comparisons are spared.
    if (v_.st.typed_symbols.empty() && v_.quiet.holds(kPhaseSettle)) return;
    eval_typed_pins(kPhaseSettle, false);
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
    eval_typed_pins(kPhaseInitial);
    v_settle_pins(v_, kPhaseSettle);
    restore_clock_values(v_.st);
  }
  void after_clock_begins(int phase) override {
    // Since the last settling only the values were cleared: when it was quiet, a settling
    // now would be skipped with the values written back, as they are here.
    v_.values_match = false;  // the values were cleared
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
    eval_typed_pins(phase);
  }

 private:
  // The typed pins' handlers may write any frame value or value.
  void eval_typed_pins(int phase, bool with_input_registers = true) {
    v_eval_typed_pins(v_, phase, with_input_registers);
    if (!v_.st.typed_symbols.empty()) v_.frames_match = v_.values_match = false;
  }

  VRun& v_;
  const OrderColumns* columns_ = nullptr;  // the vector's, once its clock letters are applied
  bool after_clock_ = false;               // the settling after the clock left the kept state
};

void run_general_cycle(VRun& v, OrderColumns& columns) {
  // the vector begins with the frame values and values cleared, and its inputs applied
  v.frames_match = v.values_match = false;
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
