#pragma once
// The pin-type handlers: everything that stores a value or drives a pin (registers,
// latches, counters, input registers, output buffers, feedback nodes). A handler row is
// chosen by the type code of the symbol's macrocell record (cell type, evaluated with the
// frames) or of its pin record (pin type, evaluated in the typed passes). Each row has an
// init handler that finds the symbol's clock, enables and controls through the device's
// connection list, and an eval handler that updates the register state in each phase.
#include <cstdint>
#include <string_view>

#include "simulator/core/sim_state.hpp"

namespace drom::sim {

// Builds the per-symbol records and runs every init handler twice.
void build_sim_records(SimState& st);
// Feedback variable of every in-use symbol of a shared-node macrocell.
void find_feedback_variables(SimState& st);

// The symbol's cell-type handler (or its frame value); the unsettled flag.
std::uint8_t eval_pin(SimState& st, int symbol, int phase);
// The symbol's pin-type handler; the unsettled flag (0 without a handler).
std::uint8_t eval_pin_type(SimState& st, int symbol, int phase);

// Macrocell polarity codes 2, 3, 4 and 7 are as declared, all others inverted.
inline bool as_declared_polarity_code(std::uint8_t code) { return code == 2 || code == 3 || code == 4 || code == 7; }

// True when the handler table has a row for the type code.
bool handler_in_use(int type);
std::string_view handler_tag(int type);

// ---- shared rules ---------------------------------------------------------------------------
// (The small ones are inline: every register evaluation asks them.)
// The latch register types (24, 28, 35 and 52).
inline bool latch_type(int type) { return type == 24 || type == 28 || type == 35 || type == 52; }
inline std::uint8_t frame_level(const SimState& st, int symbol) {  // 0, 1 or X of the frame value
  return st.valid(symbol) ? as_level(st.frame_value[static_cast<std::size_t>(symbol)]) : std::uint8_t{kValueX};
}
inline bool clock_edge(const SimState& st, int control, int type) {
  if (!st.valid(control)) return false;
  const std::uint8_t p = st.prev_frame_value[static_cast<std::size_t>(control)];
  const std::uint8_t f = st.frame_value[static_cast<std::size_t>(control)];
  return (type == 15 && p == kValueLow && f == kValueHigh) || (type == 39 && p == kValueHigh && f == kValueLow);
}
inline bool clock_edge_or_low(const SimState& st, int control, int type) {
  if (!st.valid(control)) return false;
  const auto u = static_cast<std::size_t>(control);
  return clock_edge(st, control, type) || (st.prev_frame_value[u] == kValueLow && st.frame_value[u] == kValueLow);
}
inline bool level_active(const SimState& st, int control, int type) {
  if (!st.valid(control)) return false;
  const auto u = static_cast<std::size_t>(control);
  const std::uint8_t v = st.frame_value[u] == 0 ? st.expected[u] : st.frame_value[u];
  if (type == 29 || type == 15) return v == kValueHigh;
  if (type == 30 || type == 39) return v == kValueLow;
  return false;
}
inline bool control_active(const SimState& st, int control) {
  return st.valid(control) && st.frame_value[static_cast<std::size_t>(control)] == kValueHigh;
}
std::uint8_t pin_value_polarity(const SimState& st, int symbol, int data);
// Output of a symbol from a value: buffer value, polarity, enables, feedback input.
std::uint8_t store_pin_value(SimState& st, int symbol, bool stored, int value,
                             const HandlerScratch& controls);
std::uint8_t output_buffer(SimState& st, std::uint8_t value, int enable, int enable2, int enable3);

// ---- symbol queries -------------------------------------------------------------------------
int find_same_node_symbol(const SimState& st, int symbol);
// The same, asked once per symbol after the set-up (the records no longer change).
int same_node_symbol(SimState& st, int symbol);
int find_node_symbol_by_type(const SimState& st, int symbol, int type);
int find_pin_symbol_by_type(const SimState& st, int symbol, int type);
void select_pin_record(SimState& st, int symbol, int type);

// ---- handler families (pin_handlers_*.cpp) ------------------------------------------------
void init_combinational(SimState& st, int symbol, HandlerScratch& sc);
void init_register(SimState& st, int symbol, int type, HandlerScratch& sc);
void init_feedback(SimState& st, int symbol, int type, HandlerScratch& sc);
// The register plan of a scratch whose controls are found (the end of both init handlers).
void plan_register(SimState& st, int symbol, int type, const HandlerScratch& sc);
std::uint8_t eval_combinational(SimState& st, int symbol, int phase, const HandlerScratch& sc);
std::uint8_t eval_register(SimState& st, int symbol, int type, int phase, const HandlerScratch& sc);
std::uint8_t eval_feedback(SimState& st, int symbol, int type, int phase, const HandlerScratch& sc);

}  // namespace drom::sim
