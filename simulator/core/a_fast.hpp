#pragma once
// A compiled fast path of engine A's vector cycle for the common shape of a registered
// device: product terms that read only inputs driven by columns, the constants and the
// feedback of D registers; D registers on a rising edge of one clock pin with
// asynchronous and synchronous controls whose terms read only driven inputs (the global
// reset and preset); combinational outputs behind an enable term or none, whose value no
// term reads; every frame of one row word and no third group. A vector of such a design
// that drives 0 or 1 on every input a term reads and C or 0 on the clock, expects H, L,
// Z, * or N of the outputs, and starts from defined register states is computed with bit
// words: the rows of every frame at once from the input and feedback bits, the registers'
// between-clock controls, their controls at the edge or their data, and the outputs'
// values through their enables. The values the comparison and the result line read are
// written and the columns compared as the general cycle does.
//
// Nothing else of the state is written per vector. Whatever then asks for the state
// (a vector the fast path does not take, a new ORDER, a forced row) first has it settled
// (`owes`): the general cycle runs the last fast vector again from the state the last
// general cycle left, the registers set to the states that vector started from. The
// general cycle of such a design reads of its start state nothing but the register
// states (every input is driven again, the values are cleared, the planes and rows are
// marked when they change), so this gives the state it would have left had it run every
// vector.
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/core/order_column.hpp"
#include "simulator/core/sim_state.hpp"

namespace drom::sim {

class AFast {
 public:
  // Compiles the design (the state set up); `usable()` is false outside the shape.
  explicit AFast(const SimState& st);
  bool usable() const { return usable_; }
  // Why the design is outside the shape (empty when usable).
  const std::string& refusal() const { return refusal_; }
  // Runs the vector when it is inside the case: true with the values written and the
  // columns compared (as run_vector_cycle would); false with nothing changed.
  bool run(SimState& st, OrderColumns& columns);
  // Fast vectors ran since the state was last settled.
  bool owes() const { return owes_; }
  // The registers set to the states the last fast vector started from, and that vector's
  // columns with its letters, for the general cycle to run it again; `settled` after it.
  void prepare_replay(SimState& st);
  OrderColumns& replay_columns() { return replay_; }
  void settled(const SimState& st);
  // Another ORDER's columns are planned at its first vector.
  void forget_columns() { columns_planned_ = false; }
  // No vector after this one (a forced row changes the terms).
  void disable() { usable_ = false; }
  std::uint64_t vectors() const { return vectors_; }
  // Replays whose register states differed from the fast path's (0 unless it is wrong).
  std::uint64_t replay_mismatches() const { return replay_mismatches_; }

 private:
  // What a column does: drives an input's bit, clocks the registers, shows an output.
  static constexpr std::uint8_t kInputColumn = 0, kClockColumn = 1, kOutputColumn = 2;
  struct ColumnPlan {
    std::uint8_t role = kInputColumn;
    int bit = -1;                // input: its signal bit
    bool any_letter_ok = false;  // output: * and N allowed (its shown record is an output)
  };
  struct Slot {
    std::uint64_t rows = 0, constant = 0, constant_high = 0;
    std::uint32_t first_read = 0, reads = 0;  // into read_
  };
  struct Read {
    std::uint64_t need_true = 0, need_false = 0;
    std::uint32_t bit = 0;
  };
  struct Output {
    std::uint32_t symbol = 0, slot = 0;
    std::uint64_t group0 = 0, group1 = 0;
    bool two_groups = false;
  };
  // How a symbol's value comes about at the end of the vector.
  struct Shown {
    std::uint32_t symbol = 0;
    std::uint8_t kind = 0;         // kFrame, kCombinational, kRegister
    int frame = -1;                // index into outputs_ of its frame (combinational, frame)
    int reg = -1;                  // index into registers_
    bool invert = false;           // the stored or combinational value inverted
    std::uint8_t output = 0;       // SimState::kOutputAlways or kOutputEnable
    int enable_frame = -1;         // kOutputEnable: outputs_ index of the enable, -1 constant
    std::uint8_t enable_read = 0;  // its rule
    int mirror = -1;
  };
  static constexpr std::uint8_t kFrame = 0, kCombinational = 1, kRegister = 2;
  struct Act {
    int frame = -1;  // outputs_ index of the control
    std::uint8_t level = 0;
  };
  struct Register {
    std::uint32_t symbol = 0, state = 0;
    int data = -1;  // outputs_ index
    bool invert_data = false;
    int feed_bit = -1;         // the signal bit its feedback sets, -1 none
    bool feed_invert = false;  // the fed level is the stored level inverted
    std::vector<Act> at_trigger, between;
  };

  void compile(const SimState& st);
  bool refuse(std::string why);
  bool plan_columns(const SimState& st, const OrderColumns& columns);
  // A frame's level (outputs_ index) from the signal bits; the levels_ of a list of them.
  std::uint8_t eval_output(std::size_t o, std::uint64_t bits) const;
  void eval_frames(const std::vector<std::uint32_t>& frames, std::uint64_t bits);
  std::uint64_t feed_bits(const std::vector<std::uint8_t>& states) const;

  bool usable_ = false;
  std::string refusal_;
  std::size_t nsym_ = 0;
  int clock_ = -1;  // the registers' clock pin
  std::uint64_t feed_mask_ = 0, input_mask_ = 0;
  std::vector<int> bit_of_;            // per symbol, its signal bit (-1 none)
  std::vector<std::uint8_t> is_feed_;  // per symbol: a register feeds it
  std::vector<Read> read_;
  std::vector<Slot> slots_;
  std::vector<Output> outputs_;
  std::vector<int> output_of_;  // per symbol, its outputs_ index (-1 none)
  std::vector<Register> registers_;
  std::vector<Shown> shown_;
  std::vector<int> shown_of_;                // per symbol, its shown_ index (-1 none)
  std::vector<std::uint8_t> output_record_;  // per symbol: it shows a macrocell or pin-feedback record
  std::vector<std::uint32_t> act_frames_;    // the registers' controls, each once
  // Per vector: the frame levels; the register states at its end and at its start.
  std::vector<std::uint8_t> levels_;
  std::vector<std::uint8_t> state_, state_before_;
  std::vector<std::int16_t> last_tests_;
  bool owes_ = false;
  // the columns' plans
  bool columns_planned_ = false, columns_usable_ = false;
  std::vector<ColumnPlan> column_plans_;
  // The shown_ entries of the output columns and the frames their values read.
  std::vector<std::uint32_t> column_shown_, shown_frames_;
  OrderColumns replay_;
  std::uint64_t vectors_ = 0, replay_mismatches_ = 0;
};

}  // namespace drom::sim
