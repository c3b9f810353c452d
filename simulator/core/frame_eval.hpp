#pragma once
// Evaluation of the product-term frames and the settling loop: each row's value from the
// three input planes, each output's value from its rows (one group, or two groups joined
// by exclusive or), and the passes that repeat the frames until nothing changes.
#include <cstddef>
#include <cstdint>

#include "simulator/core/sim_state.hpp"

namespace drom::sim {

// The settling loop of both engines: at most kMaxSettlePasses passes over the form's
// slots (`sweeps` times each pass); in a slot the rows are evaluated first, then every
// output of the slot in symbol order: its frame value and unsettled flag from its rows,
// then `settle_symbol` (the engine's handler and the settled bookkeeping), which is true
// when the symbol is still unsettled. A pass in which no symbol was unsettled ends the
// loop; after the last pass the columns still unsettled are reported (message 20).
// Only rows and outputs marked since their last evaluation are evaluated again; the
// others keep their values, which are the ones an evaluation would give.
using SettleSymbolFn = bool (*)(void* context, std::size_t symbol, int phase);
void settle_frames(SimState& st, int phase, int sweeps, SettleSymbolFn settle_symbol, void* context);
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

}  // namespace drom::sim
