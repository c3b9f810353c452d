#pragma once
// Evaluation of the product-term frames and the settling loop: each row's value from the
// three input planes, each output's value from its rows (one group, or two groups joined
// by exclusive or), and the passes that repeat the frames until nothing changes.
#include <cstddef>
#include <cstdint>

#include "simulator/core/sim_state.hpp"

namespace drom::sim {

// How a handler reads a frame value: any change counts, or only whether it is 1 (an
// asynchronous control), or only a rising or a falling edge from the previous frame value.
inline constexpr std::uint8_t kReadValue = 1, kReadActive = 2, kReadRise = 4, kReadFall = 8;
// True when a frame value read as `how` reads differently after changing from `was` to `now`.
inline bool read_differs(std::uint8_t how, std::uint8_t previous, std::uint8_t was, std::uint8_t now) {
  if (was == now) return false;
  if ((how & kReadValue) != 0) return true;
  if ((how & kReadActive) != 0 && (was == kValueHigh) != (now == kValueHigh)) return true;
  const bool low_before = previous == kValueLow, high_before = previous == kValueHigh;
  if ((how & kReadRise) != 0 && low_before && (was == kValueHigh) != (now == kValueHigh)) return true;
  return (how & kReadFall) != 0 && high_before && (was == kValueLow) != (now == kValueLow);
}

// What a settling reports to an engine that skips settlings that cannot change anything
// (quiet_settle.hpp). `first_read` (per symbol, optional) is the first output position
// whose handler reads the symbol's frame value or unsettled flag, and `read_how` how the
// handlers of other outputs read the frame value; a pass that changes what such a
// handler reads at a later position is not forward.
struct SettleWatch {
  const std::uint32_t* first_read = nullptr;
  const std::uint8_t* read_how = nullptr;
  bool backward = false;    // set by the pass or the engine's handlers
  bool first_pass = false;  // the settling ended in its first pass
  bool value_free = true;   // set by the engine's handlers
};

// The settling loop of both engines: at most kMaxSettlePasses passes over the form's
// slots (`sweeps` times each pass); in a slot the rows are evaluated first, then every
// output of the slot in symbol order: its frame value and unsettled flag from its rows,
// then `settle_symbol` (the engine's handler and the settled bookkeeping), which is true
// when the symbol is still unsettled. A pass in which no symbol was unsettled ends the
// loop; after the last pass the columns still unsettled are reported (message 20).
// Only rows and outputs marked since their last evaluation are evaluated again; the
// others keep their values, which are the ones an evaluation would give.
template <typename SettleSymbol>
void settle_frames(SimState& st, int phase, int sweeps, SettleSymbol&& settle_symbol,
                   SettleWatch* watch = nullptr);
// The rows and outputs of a marked slot (settle_frames).
void eval_slot(SimState& st, std::uint32_t index);
// At trace level 3 every row of a slot is written to the trace as it is evaluated
// (forced rows and rows of a constant excepted).
void trace_slot_rows(SimState& st, std::uint32_t index);
// Engine A's settling: its handlers, two sweeps a pass on devices of architecture kind 3.
void settle_pins(SimState& st, int phase);
// The handler of every symbol without the frame step; true when one changed.
bool eval_pins_pass(SimState& st, int phase);
// The pin-type handler of every symbol (without the input registers 23 and 24).
void eval_typed_pins(SimState& st, int phase);
void eval_non_input_pins(SimState& st, int phase);
// Previous frame values and previous register states := the current ones.
void save_previous_values(SimState& st);
// Some clock-pin symbol has frame value 1 and previous frame value 0.
bool any_clock_rise(const SimState& st);
// Message 20 at the column of every symbol that is still unsettled.
void report_unstable(SimState& st);
// The trace's result line after a settling pass that left a symbol unsettled.
void settle_trace_line(SimState& st);

template <typename SettleSymbol>
void settle_frames(SimState& st, int phase, int sweeps, SettleSymbol&& settle_symbol, SettleWatch* watch) {
  clear_settled(st);
  const int level = st.trace->level();
  const bool trace_rows = level == 3;
  // The arrays never change size during a run: their data are read once here, not again
  // after every byte stored (a byte store may alias anything, the vectors included).
  const FormSlot* const slots = st.form.slots().data();
  const auto slot_count = static_cast<std::uint32_t>(st.form.slots().size());
  const FrameOutput* const outputs = st.form.outputs().data();
  const std::uint8_t* const slot_dirty = st.slot_dirty.data();
  const std::uint8_t* const output_value = st.output_value.data();
  const std::uint8_t* const output_unsettled = st.output_unsettled.data();
  std::uint8_t* const frame_value = st.frame_value.data();
  std::uint8_t* const unsettled = st.unsettled.data();
  for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
    bool changed = false;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
      for (std::uint32_t k = 0; k < slot_count; ++k) {
        if (slot_dirty[k] != 0) eval_slot(st, k);
        if (trace_rows) trace_slot_rows(st, k);
        const FormSlot& slot = slots[k];
        for (std::uint32_t o = slot.first_output; o < slot.first_output + slot.outputs; ++o) {
          const auto s = static_cast<std::size_t>(outputs[o].symbol);
          if (watch != nullptr && watch->first_read != nullptr && watch->first_read[s] < o &&
              (unsettled[s] != output_unsettled[o] ||
               read_differs(watch->read_how[s], st.prev_frame_value[s], frame_value[s], output_value[o])))
            watch->backward = true;
          frame_value[s] = output_value[o];
          unsettled[s] = output_unsettled[o];
          if (settle_symbol(s, phase)) changed = true;
        }
      }
    }
    if (!changed) {
      if (watch != nullptr) watch->first_pass = pass == 0;
      return;
    }
    // The intermediate result letters are shown only by the trace (the final comparison
    // sets every column's letter again).
    if (level >= 1) settle_trace_line(st);
  }
  report_unstable(st);
}

}  // namespace drom::sim
