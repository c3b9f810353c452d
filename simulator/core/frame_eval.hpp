#pragma once
// Evaluation of the product-term frames and the settling loop: each row's value from the
// three input planes, each output's value from its rows (one group, or two groups joined
// by exclusive or), and the passes that repeat the frames until nothing changes.
#include <cstddef>
#include <cstdint>

#include "simulator/core/sim_state.hpp"

namespace drom::sim {

// Row values and determined flags of a slot's rows; fills the frame-output set.
void eval_frame_rows(SimState& st, std::size_t slot);
// The frame value and unsettled flag of one symbol from the slot's rows.
void eval_frame_pin(SimState& st, std::size_t slot, int symbol);
// Every symbol of the frame-output set: its frame value and its handler; true when one
// of them changed.
bool eval_frame_outputs(SimState& st, std::size_t slot, int phase);
// Repeats the frames until no symbol changes (at most kMaxSettlePasses passes).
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

}  // namespace drom::sim
