#pragma once
// A compiled fast path of engine V's vector cycle for the common case: a design whose
// frame outputs are read by combinational outputs without enables or by D registers on a
// rising clock edge with at most an asynchronous reset (the handler plans of v_records),
// whose product terms read only driven inputs and the registers' feedback (no term reads
// a combinational output: no chain, no loop; no reset reads a register), and a vector
// that drives 0, 1 or C on its inputs (0 or C on the registers' clocks) while every
// register state and every input a term reads is defined.
//
// Such a vector is computed with packed bit words: the inputs and the registers' fed
// levels are the bits of one signal vector, a product term is true when
// (bits & care) == want, an output is the OR of its terms (two groups joined by
// exclusive or), the registers load their data on the edge (or 0 while their reset is
// 1). The vector's state is written back into the simulation state, so that the general
// cycle continues from exactly the state it would have had. Only what the next fast
// vector, the comparison and the result line read is written per vector (the register
// states, the frame values and the values); the rest is owed until the general cycle runs
// a vector or a new ORDER resets the state (pay_owed): the expected letters, the driven
// inputs' planes and codes, the outputs' unsettled marks, stored and buffered values, the
// feedback variables' levels, the previous frame values, register states and clock
// values, the registers' own frame values, the settled set, and the marks of the slots
// whose rows the general cycle must evaluate again.
//
// A vector outside the case (an X or Z driven, a preload, a trace, a random or invalid
// letter, a register state X, a K or a 1 on a register's clock, a symbol in two columns,
// ...) is left to the general cycle, untouched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/core/order_column.hpp"
#include "simulator/core/sim_state.hpp"

namespace drom::sim {

struct VRun;

class VFast {
 public:
  // Compiles the design (its records complete); `usable()` is false outside the case.
  explicit VFast(const VRun& v);
  // (the outputs point into the slots, the slots into the rounds)
  VFast(const VFast&) = delete;
  VFast& operator=(const VFast&) = delete;
  bool usable() const { return usable_; }
  // Why the design is outside the case (empty when usable).
  const std::string& refusal() const { return refusal_; }
  // Runs the vector when it is inside the case: true with the state written back and the
  // columns compared (as run_vector_cycle would); false with nothing changed.
  // With `report` false the columns' letters are set without queueing mismatches.
  bool run(VRun& v, OrderColumns& columns, bool report = true);
  // Before the general cycle runs a vector after a fast one, or a new ORDER resets the
  // state: what the fast vectors left out (nothing but the general cycle and the reset
  // reads it); every slot marked when the fast vectors changed an input without marking
  // the slots that read it. Paying early is harmless: it writes what the state would be.
  void pay_owed(SimState& st);
  // The columns' plans made again at the next vector (another ORDER's columns).
  void forget_columns() { columns_planned_ = false; }

 private:
  struct Register {
    std::uint32_t symbol = 0, state = 0, clock = 0;
    int reset = -1;  // frame output index of the reset, -1 none
    int data = -1;   // frame output index of the data
    bool invert_data = false, invert_value = false;
    int feed = -1;  // the feedback variable fed, -1 none
    bool keep = true;
    int feed_bit = -1;  // its signal bit, -1 when no term reads it
  };
  // The rows of a slot are evaluated together, once per set of signal bits (round_): row by
  // row (care and want words) or, for slots with more rows than nibbles read, four signals
  // at a time (per nibble of the signal words that the slot reads, a table of the rows its
  // 16 levels leave holding).
  struct Slot {
    std::uint32_t first_row = 0, rows = 0, words = 0;
    std::uint32_t first_column = 0, columns = 0;
    std::uint32_t first_hit = 0;  // into hits_ and row_bits_
    bool by_rows = true;
    bool reads_state = false;  // some row reads a register's feedback
    bool in_register = false;  // one row word, read from one signal word or by nibbles
    std::uint32_t round = 0;   // the evaluation round its rows in hits_ are of
    // the first round its rows stay valid from: round_ when it reads register states,
    // else vector_round_ (the inputs hold through a vector's rounds)
    const std::uint32_t* since = nullptr;
    // a slot of one row word evaluated in a register: its rows, and those that hold
    std::uint64_t all_rows = 0, hit = 0;
  };
  // (64 bytes, a cache line: a record's place is its index shifted)
  struct alignas(64) Output {
    std::uint32_t symbol = 0;
    std::uint32_t first_row = 0, rows0 = 0, rows1 = 0;  // rows0 of the first group, then rows1
    std::uint32_t slot = 0;                             // into slots_
    Slot* record = nullptr;                             // slots_[slot], read without an index
    std::uint32_t first_group = 0;  // into group_masks_: the groups' row masks, the slot's words each
    std::uint64_t group0 = 0, group1 = 0;  // the groups' masks of a slot of one row word
    bool two_groups = false;
    std::uint8_t step = 0;  // VRun::kStepFrame, kStepCombinational, kStepRegister
    bool invert = false;    // combinational: the value stored inverted
    int feed = -1;          // combinational: the feedback variable fed
    bool keep = true;
    int reg = -1;  // register step: index into registers_
  };

  // Row words of the slots evaluated signal by signal at most (wider slots go row by row).
  static constexpr std::uint32_t kMaxSlotWords = 16;

  void compile(const VRun& v);
  void refuse(std::string why);
  // A nibble of the signals a slot reads.
  struct Column {
    std::uint32_t bit = 0;         // its first signal bit (a multiple of 4)
    std::uint32_t first_mask = 0;  // into masks_: the rows holding, per level of the nibble
  };
  bool eval_output(const Output& out, const std::uint64_t* bits);
  template <std::uint32_t Words>
  static void fail_rows(std::uint64_t* hit, const std::uint64_t* rows, const Column* column,
                        std::uint32_t columns, const std::uint64_t* masks, const std::uint64_t* bits);
  // What each column of the current ORDER may apply, fixed when its columns change. What a
  // column's letter does (by the letter, H to *): refused (the general cycle runs
  // the vector), an expected level, X or state, a level driven, a C.
  static constexpr std::uint8_t kRefuse = 0, kExpectHigh = 1, kExpectLow = 2, kExpectX = 3, kExpectState = 4,
                                kDriveLow = 5, kDriveHigh = 6, kClockLetter = 7;
  struct ColumnPlan {
    std::int16_t symbol = -1;
    bool frame_settable = false;   // a letter sets its frame value
    int bit = -1;                  // its signal bit
    std::uint32_t reg = 0;         // register_of: the state an N or * shows
    std::uint32_t shown = 0;       // the symbol whose value the column shows
    std::uint8_t action[11] = {};  // per letter, kTestHigh to kTestDetermine
  };
  // Makes the plans of the columns; false when a column names no symbol or a symbol twice.
  bool plan_columns(const VRun& v, const OrderColumns& columns);

  bool usable_ = false;
  std::string refusal_;
  std::size_t nsym_ = 0;
  std::size_t words_ = 0;  // signal words
  bool clocked_ = false;
  // Per symbol: its signal bit (-1 none), whether a column may drive it (an input that no
  // handler feeds and that is not a frame output), whether it is a register clock, and
  // whether a letter sets its frame value.
  std::vector<int> bit_;
  std::vector<std::uint8_t> drivable_, clock_, frame_settable_;
  std::vector<std::uint32_t> input_signals_;  // the symbols of the driven-input bits
  std::vector<std::uint64_t> care_, want_;    // per row, words_ each
  std::vector<std::uint32_t> group_rows_;     // row indices of the outputs' groups
  std::vector<Slot> slots_;
  std::vector<Column> columns_;
  std::vector<std::uint64_t> masks_, group_masks_, row_bits_, hits_;
  // The current evaluation round, and the vector's first.
  std::uint32_t round_ = 0, vector_round_ = 0;
  // pay_owed has the end of the last fast vector's cycle to write, from the register
  // states and frame values it left and its signals at the end (bits_after_, which no
  // vector refused writes); an input changed without marking the slots that read it.
  bool owed_ = false;
  bool marks_owed_ = false;
  std::vector<Output> outputs_;
  std::vector<Register> registers_;
  // The registers whose feedback a term reads: the signal word and bit it sets, set when
  // the state differs from `flip` (the stored level inverted or not, fed as kept or not).
  struct Feed {
    std::uint32_t reg = 0, word = 0;
    std::uint64_t bit = 0;
    std::uint8_t flip = 0;
  };
  std::vector<Feed> feeds_;
  std::vector<std::uint32_t> value_copies_;  // clocked: value := frame value at the end
  // Those of value_copies_ that can change a value under the current columns: not a frame
  // output's (its value is its frame value already), nor a symbol whose frame value and
  // value the fast path leaves 0 (neither an output nor a column's).
  std::vector<std::uint32_t> value_copies_now_;
  std::vector<std::uint64_t> settled_all_;  // the settled set a settling leaves
  // Per-vector scratch.
  std::vector<std::uint64_t> bits_, bits_after_;
  // The registers' fed levels as signal bits at the end of the last fast vector. While
  // `states_left_` (no payment since, after which the general cycle may change the
  // states), the next fast vector starts from the states in state_ (all defined) and,
  // while no reset fires, these fed levels before its data.
  std::vector<std::uint64_t> feed_bits_;
  bool states_left_ = false;
  std::vector<std::uint8_t> state_, reset_;
  std::vector<ColumnPlan> column_plans_;
  bool columns_usable_ = false, columns_planned_ = false;
  std::vector<std::uint8_t> actions_;  // what the vector's letters do
  // The columns that may drive their symbol (a letter of theirs drives or clocks it).
  std::vector<std::uint32_t> drive_columns_;
  // The driven inputs read by terms that no such column names: while every column of
  // drive_columns_ drives, the inputs whose levels the vector keeps.
  std::vector<std::uint32_t> undriven_inputs_;
  // Per column of drive_columns_, the level the fast vectors since the last payment last
  // drove its input to (kNoExpected: none): the input planes and codes are owed.
  std::vector<std::uint8_t> drive_owed_;
  bool drive_owed_any_ = false;
  // Per column, the expected value its letters of the fast vectors since the last payment
  // set (kNoExpected: none, a C leaves it): owed to pay_owed; the vector being checked
  // writes a copy, which stands once the vector is in the case.
  static constexpr std::uint8_t kNoExpected = 0xff;
  std::vector<std::uint8_t> expected_owed_, expected_next_;
  bool expected_owed_any_ = false;
  // Per symbol: the vector whose column drives it, the vector whose C clocks it.
  std::vector<std::uint32_t> stamp_, stamp_edge_;
  std::uint32_t vector_ = 0;
};

// One vector through the fast path when VRun::fast_mode asks for it and the vector is in
// the case (the path is compiled at the first call); false when the general cycle is to
// run it. In the checking mode the fast path's end state is compared with the general
// cycle's (run here through `general`), which then stands: every difference is counted in
// VRun::fast_mismatches, the first described in VRun::fast_first_mismatch.
bool v_fast_vector(VRun& v, OrderColumns& columns, void (*general)(VRun&, OrderColumns&));

// A new ORDER: what the fast vectors owe paid into the state (VFast::pay_owed) before its
// reset reads it, and the plans of the columns forgotten (its columns are added next: the
// only place a column's symbol or polarity changes).
void v_fast_new_order(VRun& v);

}  // namespace drom::sim
