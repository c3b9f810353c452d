#pragma once
// The cycle that applies one test vector: the test values of the ORDER columns drive the
// inputs, the logic settles, clocked logic takes its clock phases, and every column's
// result letter is compared with its test value (mismatches are queued as messages of the
// vector's source line). The .si reader fills the columns' test values and calls
// `simulate_vector`; the listing and waveform writers read the result letters it leaves.
#include <cstdint>

#include "simulator/core/a_fast.hpp"
#include "simulator/core/order_column.hpp"
#include "simulator/core/sim_state.hpp"
#include "simulator/core/vector_memo.hpp"

namespace drom::sim {

// One test vector: apply, evaluate, compare. The columns' `result` fields hold the letters
// to show afterwards. With a memo, a cycle it kept is not run again (vector_memo.hpp);
// with a fast path, a vector it takes is computed there (a_fast.hpp).
void simulate_vector(SimState& st, OrderColumns& columns, VectorMemo* memo = nullptr, AFast* fast = nullptr);
// The state the fast path's vectors owe settled: its last vector run again by the general
// cycle (a_fast.hpp). Before anything but the next fast vector reads or changes the state.
void settle_fast_vectors(SimState& st, AFast& fast);

// The steps in which the engines' vector cycles differ; the cycle itself (trace lines,
// preload, clock phases, the bounded clock loop, the comparison) is one.
class VectorSteps {
 public:
  virtual ~VectorSteps() = default;
  virtual bool clocked() const = 0;
  virtual void apply_vector_inputs(OrderColumns& columns) = 0;
  virtual void apply_clock_inputs(OrderColumns& columns, int phase) = 0;
  virtual void eval_pass(int phase) = 0;
  virtual void settle(int phase) = 0;
  // Settles the pins before the clock.
  virtual void before_clock() = 0;
  // Brings the state to the clock edge.
  virtual void at_clock() = 0;
  // At the start of the phase after the clock, before its clock inputs.
  virtual void after_clock_begins(int phase) = 0;
  // One evaluation round inside a clock phase (settling follows).
  virtual void clock_round(int phase) = 0;
};

// One vector through `steps`: inputs, preload or settling, the clock phases, comparison.
void run_vector_cycle(SimState& st, OrderColumns& columns, VectorSteps& steps);
// The same up to the comparison; false for a vector that compares nothing (a preload:
// its columns show their test values).
bool run_vector_steps(SimState& st, OrderColumns& columns, VectorSteps& steps);

void apply_vector_inputs(SimState& st, OrderColumns& columns);
void apply_clock_inputs(SimState& st, const OrderColumns& columns, int phase);
// Result letters from the values; with `report`, message 19 for every mismatch.
void compare_columns(SimState& st, OrderColumns& columns, bool report);
void columns_load_test_values(OrderColumns& columns);
void columns_load_buffer_values(const SimState& st, OrderColumns& columns);
void restore_clock_values(SimState& st);

// The test-value token of a value (2 L, 3 H, 6 X, 7 Z), 0 for a value without one.
std::int16_t test_token_of_value(std::uint8_t value);
// The letter of a value 0 to 8 as a column of each polarity shows it, of[polarity][value]:
// H and L swapped for polarity 0, as they are for any other; 0 for a value without a
// letter. (A row per polarity byte: the row is the column's polarity itself, without a
// test.)
struct ValueLetters {
  std::int16_t of[256][9];
};
extern const ValueLetters kValueLetters;
// The common cases of a column's comparison, settled: a value without a letter (the result
// is the test value), the letter the column expects, or "*" (the value's letter, shown as
// it is, never reported). False for every other case, which compare_columns reports.
inline bool settle_common_result(OrderColumn& col, std::size_t value) {
  const std::int16_t t = col.test;
  if (value == 0) {
    col.result = t;
    return true;
  }
  if (value > 8) return false;
  const std::int16_t letter = kValueLetters.of[col.polarity][value];
  if (letter != t && t != kTestDetermine) return false;
  col.result = letter;
  return true;
}
// The letter of a test-value token ("H", "L", ... "R"), empty for another token.
const char* test_token_text(std::int16_t token);
// The next value of the run's pseudo-random generator (0 .. 32767).
int next_random(SimState& st);
// The symbol whose value a column shows: the symbol, or for a pin symbol that no equation
// defines the in-use symbol that drives it.
int shown_symbol(const SimState& st, int symbol);
// The I/O buffer (pin type 37) on the symbol's pin, or -1.
int find_io_buffer(const SimState& st, int symbol);
// The symbol whose register state holds a column symbol's stored value.
int register_symbol(const SimState& st, int symbol);

}  // namespace drom::sim
