#pragma once
// The engine's model of the device during one run: the values kept for every symbol of
// the absolute file, the per-row results of the product-term frames, the three input
// planes the rows read, and the per-symbol simulation records of the pin-type handlers.
//
// Everything is sized from the absolute file and the device record once, in
// `alloc_sim_state`; every symbol index read from the file, the device record or a
// connection walk is checked against the symbol count before it is used, so a damaged
// file gives a numbered message and never an out-of-range access.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/core/abs_reader.hpp"
#include "simulator/core/device_model.hpp"
#include "simulator/core/eval_form.hpp"
#include "simulator/core/message_queue.hpp"
#include "simulator/core/order_column.hpp"
#include "simulator/core/sim_value.hpp"

namespace drom::sim {

// Internal errors of the simulation state, the vector cycle and the handlers.
enum SimCycleInternalError : int {
  kInternalRowUndecidable = 1021,
  kInternalBadTestToken = 1022,
  kInternalTooManyGroups = 1023,
  kInternalValueWithoutLetter = 1024,
  kInternalTypeCode = 1026,
  kInternalBadInputCode = 1028,
  kInternalInitCombType = 1029,
  kInternalInitRegType = 1030,
  kInternalEvalType = 1031,
  kInternalBufferType = 1032,
  kInternalFeedbackZero = 1033,
  kInternalFeedbackZeroPass = 1034,
  kInternalEnableMode = 1035,
  kInternalSrInputs = 1038,
  kInternalJkInputs = 1039,
};

// Phases of the vector cycle handed to the handlers.
enum SimPhase : int { kPhaseInitial = 0, kPhaseSettle = 1, kPhaseClock = 2, kPhaseAfterClock = 3 };

// Settle passes before the outputs still changing are reported unstable.
inline constexpr int kMaxSettlePasses = 20;
// Rows of the handler table.
inline constexpr int kHandlerRows = 68;

// Run options that change the model (set by the run driver from the device name and na[8]).
struct SimOptions {
  bool quirk_p = false;              // device name begins with "p1016" or "p1020"
  bool quirk_m = false;              // "p7c331", "p7c330" or a "mach" device
  bool quirk_q = false;              // the loaded record is "p7c330"
  bool polarity_from_flags = false;  // na[8] is "1": polarity from the symbol flags
};

struct HandlerScratch;

// What a register handler consults, fixed once its controls are known: the controls in
// their order at the trigger and between triggers (absent ones left out) with the state
// each loads (0, 1, or 2 for the next state), and what the type code decides. Kept per
// symbol beside the records (SimState::register_plans) for the scratch it was made from.
struct RegisterPlan {
  struct Act {
    int symbol = -1;
    std::uint8_t value = 0;
  };
  const HandlerScratch* own = nullptr;  // the scratch the plan was made from
  int type = -1;                        // the handler row it was made for
  int state = -1;                       // the symbol whose register state holds the value
  int bypass = -1;                      // type 1: the bypass partner whose 1 loads the next state
  bool invert_data = false;  // the next state stores the data inverted (register polarity)
  bool rising = false;       // the trigger is a rising edge of a clock that is there (type 15)
  bool reset_and_set_next = false;  // both asynchronous controls active load the next state first
  bool input_register = false;      // types 23 and 24: the state is the input-register state
  bool keeps_initial = false;       // types 1, 22, 27 and 28 keep the state as clocked initial value
  bool both_next = false;           // both controls active load the next state (quirk m)
  bool io_cell = false;             // types 51 and up: the value drives the pin's input too
  std::uint8_t threshold = 1;       // the trigger acts above this phase (latches: 0)
  std::uint8_t at_trigger_count = 0;
  std::uint8_t between_count = 0;
  Act at_trigger[6];
  Act between[4];
};

// The control symbols of one handler's symbol; -1 where there is none.
struct HandlerScratch {
  int data = -1;           // data input (D, T, J, S, latch data)
  int data2 = -1;          // second data input (K, R)
  int state = -1;          // symbol whose register state holds the stored value
  int enable = -1;         // output enable
  int enable2 = -1;        // second output enable
  int enable3 = -1;        // third enable (further control of kind 20)
  int control = -1;        // third control (kind 32 / third reset)
  int reset = -1;          // asynchronous reset
  int set = -1;            // asynchronous set
  int reset2 = -1;         // second reset
  int preset = -1;         // preset
  int clock = -1;          // clock or latch enable
  int clock_type = 0;      // 15 rising, 39 falling, 29 active high, 30 active low
  int clock2 = -1;         // second clock
  int source = -1;         // node symbol of feedback and buffer types
  std::vector<int> lower;  // counter: the lower counter bits
};

// Kinds of a simulation record.
// PinFeedback: a pin of the feedback kinds 7, 11, 16 and 23 whose value must settle
// before the rows that read it are determined.
enum class RecordKind : std::uint8_t { None = 0, Pin = 1, Macrocell = 2, PinFeedback = 3 };

// One symbol's simulation record, 256 bytes with its alignment: the handlers index the
// records at every call, and a power-of-two size makes the index a shift.
struct alignas(64) SimRecord {
  int cell_type = -1;  // handler row for eval_pin, -1 none
  int pin_type = -1;   // handler row for the typed passes, -1 none
  int pin_kind = -1;   // kind byte of the pin record, -1 none
  int number = 0;      // pin or cell number
  int cell_key = -1;
  bool as_declared = true;  // polarity: false = inverted
  bool enable_polarity = false;
  bool pending = false;
  RecordKind kind = RecordKind::None;
  bool in_use = false;
  bool has_cell_scratch = false;
  bool has_pin_scratch = false;
  HandlerScratch cell_scratch;
  HandlerScratch pin_scratch;
};

// Hooks of the trace writer (the listing's trace output); no-ops by default.
class SimTrace {
 public:
  virtual ~SimTrace() = default;
  virtual int level() const { return 0; }
  virtual void text(std::string_view /*line*/) {}
  // The result line of the columns as they are now.
  virtual void result_line() {}
  // One evaluated row (trace level 3).
  virtual void row(std::size_t /*slot*/, std::size_t /*row*/, std::uint8_t /*value*/) {}
};

// Bit set over symbols, sized in 16-bit words (the frames' unit) and kept in 64-bit
// words: symbol s is bit s % 64 of word s / 64.
class SymbolBits {
 public:
  void resize(std::size_t words16) {
    limit_ = words16 * 16;
    words_.assign((limit_ + 63) / 64, 0);
  }
  void clear() { std::fill(words_.begin(), words_.end(), std::uint64_t{0}); }
  bool test(std::size_t s) const { return s < limit_ && ((words_[s / 64] >> (s % 64)) & 1U) != 0; }
  void set(std::size_t s) {
    if (s < limit_) words_[s / 64] |= std::uint64_t{1} << (s % 64);
  }
  void reset(std::size_t s) {
    if (s < limit_) words_[s / 64] &= ~(std::uint64_t{1} << (s % 64));
  }
  // The 16-bit word w (symbols 16w .. 16w + 15).
  std::uint16_t word(std::size_t w) const {
    return w * 16 < limit_ ? static_cast<std::uint16_t>(words_[w / 4] >> (16 * (w % 4))) : std::uint16_t{0};
  }
  std::size_t words() const { return limit_ / 16; }
  const std::uint64_t* data() const { return words_.data(); }
  std::uint64_t* data() { return words_.data(); }
  std::size_t words64() const { return words_.size(); }

 private:
  std::vector<std::uint64_t> words_;
  std::size_t limit_ = 0;
};

// The device information bytes the handlers read at every evaluation, copied once.
struct DeviceBytes {
  std::uint8_t register_polarity = 0;
  std::uint8_t buffer_feedback_polarity = 0;
  std::uint8_t enable_mode = 0;
  std::uint8_t fitter = 0;
  std::uint8_t pin_count = 0;
  std::uint8_t arch_kind = 0;
};

// The whole state of a simulation run.
struct SimState {
  SimState(const AbsFile& abs, const DeviceModel& dev, std::vector<SymbolLink> symbol_links,
           MessageQueue& queue, SimOptions run_options = {});
  SimState(const SimState&) = delete;
  SimState& operator=(const SimState&) = delete;

  const AbsFile& file;
  const DeviceModel& device;
  std::vector<SymbolLink> links;
  DeviceQueries queries;
  MessageQueue& messages;
  SimOptions options;
  SimTrace default_trace;
  SimTrace* trace = &default_trace;
  // The columns of the current ORDER statement (set by simulate_vector; null before).
  OrderColumns* columns = nullptr;

  std::size_t nsym = 0;
  std::size_t plane_words = 0;  // a: one plane of one row, header word included

  // Per-symbol values.
  std::vector<std::uint8_t> value, frame_value, prev_frame_value, unsettled, reg_state, prev_reg_state,
      input_reg_state, stuck, buffer_value, expected, clock_pin, last_clock, clocked_initial;
  std::vector<int> bypass;    // bypass partner, -1 none
  std::vector<int> feedback;  // feedback variable, 0 none
  // A pin symbol that no equation defines shows the value of the in-use symbol of the same
  // name, pin and macrocell that drives it: shown[pin symbol] = driver (else itself) and
  // mirror[driver] = pin symbol (else -1).
  std::vector<int> shown, mirror;
  std::vector<SimRecord> records;

  // Per-row forced values over all slotted frames (0 = not forced, 2 or 3).
  std::vector<std::uint8_t> row_forced;

  // Product-term inputs and the settling sets. The inputs change through pt_input_set and
  // the settled set through set_settled and clear_settled, which mark the terms that read
  // the symbol.
  SymbolBits in_x, in_known, in_value;
  SymbolBits settled, pending;

  // The frames compiled for evaluation (alloc_sim_state) and what their rows evaluated to,
  // as row masks per form slot word: rows that are 0, rows that are X (the others are 1),
  // rows that are determined, rows whose determined flag the settled set cannot change,
  // and the forced rows with those forced to 1. A slot is evaluated again only when it is
  // marked: a symbol it reads changed (input planes, settled set) or a row was forced.
  EvalForm form;
  std::vector<std::uint64_t> rows_low, rows_x, rows_determined, rows_settled_free, rows_forced, rows_forced_high;
  std::vector<std::uint8_t> slot_dirty;
  // Per form slot: some row undetermined; some row's determined flag depends on the
  // settled set.
  std::vector<std::uint8_t> slot_undetermined, slot_settled_dependent;
  // Per form output: its frame value and unsettled flag from its rows.
  std::vector<std::uint8_t> output_value, output_unsettled;
  std::vector<std::uint64_t> slot_scratch;  // six row masks of the widest slot
  // Per symbol, what the rows read of it, kept with the planes and sets: kInputDefined
  // (known, not X), kInputHigh (its value), kInputPending, kInputOpen (pending, not settled),
  // kInputKnown (set at all, X included).
  std::vector<std::uint8_t> input_code;

  // Run flags.
  bool simulation_on = true;  // SIMOFF switches it off
  bool preload_vector = false;
  std::vector<std::uint8_t> reported_unstable;  // per column: message 20 given this vector
  bool set_reset_active = false;
  bool pin14_sr_flag = false;  // some pin of kind 14 and some macrocell of type 5 or 7
  std::uint32_t random_state = 1;
  DeviceBytes dev;  // set by alloc_sim_state
  // The symbols the sweeps of the vector cycle visit, in symbol order (build_sweep_lists):
  // those in use (the handler pass; the others change nothing there), those with a
  // pin-type handler (the typed passes) and the clock pins. `sweep_all` is set when a
  // symbol out of use would still count in the handler pass (symbol 0 pending).
  std::vector<int> in_use_symbols, typed_symbols, clock_symbols;
  // Per symbol, how eval_pin evaluates it, kept apart from the records so that the passes
  // read one byte: kEvalNone (out of use), kEvalFrame (its frame value), kEvalHandler.
  std::vector<std::uint8_t> eval_kind;
  // Per symbol, the I/O buffer on its pin that a driven column also drives (-1 none).
  std::vector<int> io_buffer;
  bool sweep_all = true;
  // Per symbol: its cell's polarity code is not an as-declared code (an enable read from
  // it is inverted); set by alloc_sim_state once the records are complete.
  std::vector<std::uint8_t> enable_inverted;
  // Per symbol, what store_pin_value feeds back from it, fixed once the records and
  // feedback variables are complete (build_store_rules); empty before.
  // A call with the symbol's own handler scratch (the one its init handler filled) finds
  // its output fixed here too: the polarity of a stored and of a combinational value and
  // how the enable is read. A call with another scratch (the handler tests build their own
  // and change a symbol's polarity after the set-up) decides both from the records.
  struct StoreRule {
    int feed = -1;               // the feedback variable fed (-1 none)
    std::uint8_t feed_rule = 0;  // kFeedLevel, kFeedOutput, kFeedCombinational, kFeedX
    bool keep = true;            // the fed level as is (false: inverted)
    bool invert_stored = false, invert_combinational = false;
    std::uint8_t output = 0;       // kOutputGeneral, kOutputAlways, kOutputEnable
    std::uint8_t enable_read = 0;  // kOutputEnable: the enable's rule (kEnableLevel ...)
    int enable = -1;               // kOutputEnable: the one enable
    const HandlerScratch* own = nullptr;
  };
  static constexpr std::uint8_t kFeedLevel = 0, kFeedOutput = 1, kFeedCombinational = 2, kFeedX = 3;
  // kOutputAlways: no enable, the value drives the pin; kOutputEnable: a first enable only.
  static constexpr std::uint8_t kOutputGeneral = 0, kOutputAlways = 1, kOutputEnable = 2;
  std::vector<StoreRule> store_rules;
  // Per symbol read as an output enable: kEnableLevel, kEnableInverted (its frame level),
  // kEnableLow, kEnableHigh (its pin kind makes it a constant); empty before the records
  // are complete.
  static constexpr std::uint8_t kEnableLevel = 0, kEnableInverted = 1, kEnableLow = 2, kEnableHigh = 3;
  std::vector<std::uint8_t> enable_rule;
  bool device_v750 = false;  // the device named exactly "v750" (its D feedback reads inverted)
  // Per symbol, the plan of its register handler, made by the init handlers for the scratch
  // they filled (plan_register); a call with another scratch makes its plan on the call.
  std::vector<RegisterPlan> register_plans;
  // find_same_node_symbol of each symbol once the records are complete; -2 not yet asked.
  std::vector<int> same_node;

  bool valid(int s) const { return s >= 0 && static_cast<std::size_t>(s) < nsym; }
  std::string name_of(int s) const {
    return valid(s) ? file.symbols[static_cast<std::size_t>(s)].name : std::string();
  }
  // Internal error: a numbered message that ends the run.
  [[noreturn]] void internal_error(int code, std::string_view item = {});
};

// ---- product-term inputs ------------------------------------------------------------------
// The bits of SimState::input_code.
inline constexpr std::uint8_t kInputDefined = 1, kInputHigh = 2, kInputPending = 4, kInputOpen = 8,
                               kInputKnown = 16;
void pt_input_set(SimState& st, std::uint8_t code, int symbol);  // codes 2, 3 and 6
// pt_input_set of a valid symbol whose input does not hold the code, given as the input
// code's bits (kInputKnown with kInputDefined and kInputHigh).
void pt_input_write(SimState& st, std::uint8_t bits, std::size_t symbol);
// The same when the input may already hold the code (most calls): nothing to change then.
inline void pt_input_update(SimState& st, std::uint8_t code, int symbol) {
  if (symbol >= 0 && static_cast<std::size_t>(symbol) < st.nsym && code < 8) {
    // the input code's bits of an input that holds the code (0, 1 or X), compared without a
    // branch on them (they follow the simulated values); 0xff for the others, which
    // pt_input_set refuses
    constexpr std::uint8_t kBits = kInputKnown | kInputDefined | kInputHigh;
    static constexpr std::uint8_t kHolds[8] = {0xff, 0xff, kInputKnown | kInputDefined, kBits,
                                               0xff, 0xff, kInputKnown,                 0xff};
    const std::uint8_t held = st.input_code[static_cast<std::size_t>(symbol)] & kBits;
    const std::uint8_t bits = kHolds[code];
    if (held == bits) return;
    if (bits != 0xff) {
      pt_input_write(st, bits, static_cast<std::size_t>(symbol));
      return;
    }
  }
  pt_input_set(st, code, symbol);
}
void pt_input_set_x(SimState& st, int symbol);
// The value a row reads for a symbol with a required polarity (true: read as is).
std::uint8_t pt_input_value(const SimState& st, int symbol, bool polarity);
// Sets symbol's input from the input-register state of another symbol.
void pt_input_from_pin(SimState& st, int symbol, int frame_symbol);

// ---- evaluation marks -------------------------------------------------------------------
// Marks the slots that read the symbol.
void mark_readers(SimState& st, std::size_t symbol);
// Marks every slot (after the inputs or the pending set changed as a whole).
void mark_all_terms(SimState& st);
// Clears the three input planes.
void clear_inputs(SimState& st);
// A forced row value (0 = not forced, 2 or 3).
void force_row(SimState& st, std::size_t row, std::uint8_t value);
void set_settled(SimState& st, std::size_t symbol);
void clear_settled(SimState& st);

// ---- value helpers ------------------------------------------------------------------------
inline std::uint8_t invert_value(std::uint8_t v) {
  return v == kValueLow ? std::uint8_t{kValueHigh} : v == kValueHigh ? std::uint8_t{kValueLow} : v;
}
// 0, 1 or X: anything that is neither level reads as X.
inline std::uint8_t as_level(std::uint8_t v) {
  return v == kValueLow || v == kValueHigh ? v : std::uint8_t{kValueX};
}

// ---- set-up ---------------------------------------------------------------------------------
// Sizes every array, builds the simulation records, runs the init handlers, finds the
// feedback variables and sets the initial values.
void alloc_sim_state(SimState& st);
// Clears the input planes, sets the initial values and clears the per-vector values.
void reset_device_state(SimState& st);
void set_initial_values(SimState& st);
inline constexpr std::uint8_t kEvalNone = 0, kEvalFrame = 1, kEvalHandler = 2;
// The sweep lists, once the records, feedback variables and clock pins are complete.
void build_sweep_lists(SimState& st);
// The shown and mirror tables (after the records and feedback variables).
void find_shown_symbols(SimState& st);
// The store rules and enable rules (after the records and feedback variables).
void build_store_rules(SimState& st);
// The row of all frames together that carries a fault id, or -1.
int find_fault_row(const SimState& st, std::uint32_t fault_id);

}  // namespace drom::sim
