/*
 * Runs one test vector from the letters in its columns to the result letters it leaves there. The
 * column letters become expected values, input levels and register states; the `VectorSteps`
 * object then evaluates and settles the logic, and the symbol values are turned back into letters
 * and compared. `preload_vector` and `set_reset_active` in the shared `SimState`, set afresh for
 * each vector, decide which path a column takes. Vectors depend on each other through the register
 * states, the clock values of the last clocked vector and the random state, so they have to run in
 * order. `simulate_vector` tries the fast path and the memo before it runs the full cycle.
 */
#include "simulator/core/vector_cycle.hpp"

#include <algorithm>
#include <type_traits>

#include "simulator/core/frame_eval.hpp"
#include "simulator/core/pin_handlers.hpp"

namespace drom::sim {
namespace {

bool clockable_kind(int kind) { return kind == 5 || kind == 12 || kind == 16 || kind == 22 || kind == 23; }

// The -1 for an invalid symbol matches no kind, so callers can test the kind before they check the
// symbol.
int pin_kind(const SimState& st, int s) {
  return st.valid(s) ? st.records[static_cast<std::size_t>(s)].pin_kind : -1;
}

// The I/O buffer (pin type 37) on the symbol's pin, or -1 (found once per symbol by
// build_sweep_lists).
int partner_37(const SimState& st, int s) {
  // Symbols past the end of the table, as before it is built, fall back to the slow scan.
  if (static_cast<std::size_t>(s) < st.io_buffer.size()) return st.io_buffer[static_cast<std::size_t>(s)];
  return find_io_buffer(st, s);
}

}  // namespace

// Scans all symbols and returns the first match, never `s` itself. `s` must be valid, as it is
// used as an index unchecked.
int find_io_buffer(const SimState& st, int s) {
  const std::uint16_t pin = st.file.symbols[static_cast<std::size_t>(s)].pin;
  for (std::size_t t = 0; t < st.nsym; ++t)
    if (static_cast<int>(t) != s && st.records[t].pin_type == 37 && st.file.symbols[t].pin == pin)
      return static_cast<int>(t);
  return -1;
}

namespace {

// The letter a column applies: polarity-0 columns swap 0 with 1 and C with K (not in a
// preload vector).
std::int16_t effective_test(const SimState& st, const OrderColumn& col) {
  return col.polarity == 0 && !st.preload_vector ? polarity_swapped(col.test) : col.test;
}

// Applies a 0 or 1 whose polarity swap is already done. The expected value is recorded in every
// case, but for a pin with a type, or in a preload vector, the level reaches the inputs only while
// `set_reset_active` is on.
void drive_level(SimState& st, const OrderColumn& col, int s, std::uint8_t level) {
  const SimRecord& r = st.records[static_cast<std::size_t>(s)];
  const auto u = static_cast<std::size_t>(s);
  st.expected[u] = level;
  if (r.pin_type > 0) {
    st.stuck[u] = level;
    if (!st.set_reset_active) return;
  } else if (st.preload_vector) {
    // In a preload vector the level goes to the stored register state rather than to the pin. With
    // a preload polarity other than 1 it is inverted, so a 1 stores a low.
    const int reg = register_symbol(st, s);
    const bool plain = st.device.preload_polarity() == 1;
    st.reg_state[static_cast<std::size_t>(reg)] = plain ? level : invert_value(level);
    if (!st.set_reset_active) return;
  }
  if (r.kind != RecordKind::Pin && r.kind != RecordKind::PinFeedback) {
    st.messages.msg_error_at(kInvalidTestValue, col.position, test_token_text(col.test));
    pt_input_set_x(st, s);
  }
  // If an I/O buffer shares the pin, the buffer's symbol takes the level and the column's own
  // frame value is not written here. For kind 18 the input gets the level itself while the frame
  // value holds its inverse.
  const int p = partner_37(st, s);
  const int target = p >= 0 ? p : s;
  pt_input_update(st, level, target);
  st.frame_value[static_cast<std::size_t>(target)] = r.pin_kind == 18 ? invert_value(level) : level;
}

}  // namespace

namespace {

constexpr std::int16_t token_of_value(std::uint8_t value) {
  switch (value) {
    case kValueLow:
      return kTestLow;
    case kValueHigh:
      return kTestHigh;
    case kValueX:
      return kTestX;
    case kValueZ:
      return kTestZ;
    default:
      return 0;
  }
}

}  // namespace

std::int16_t test_token_of_value(std::uint8_t value) { return token_of_value(value); }

const char* test_token_text(std::int16_t token) {
  switch (token) {
    case kTestHigh:
      return "H";
    case kTestLow:
      return "L";
    case kTestZ:
      return "Z";
    case kTestX:
      return "X";
    case kTestPreload:
      return "P";
    case kTestClock:
      return "C";
    case kTestClockHigh:
      return "K";
    case kTestNotTested:
      return "N";
    case kTestZero:
      return "0";
    case kTestOne:
      return "1";
    case kTestDetermine:
      return "*";
    case kTestRandom:
      return "R";
    default:
      return "";
  }
}

// A linear congruential step that relies on unsigned wraparound; the result is bits 16 to 30 of
// the new state. From state 0 the first call leaves 1 and returns 0, the second leaves 22695478
// and returns 346.
int next_random(SimState& st) {
  st.random_state = st.random_state * 22695477U + 1U;
  return static_cast<int>((st.random_state >> 16) & 32767U);
}

int shown_symbol(const SimState& st, int symbol) {
  if (!st.valid(symbol) || static_cast<std::size_t>(symbol) >= st.shown.size()) return symbol;
  return st.shown[static_cast<std::size_t>(symbol)];
}

// Goes to the shown symbol first, then to the state symbol its cell record names, if that is
// valid. Without one the shown symbol holds its own state.
int register_symbol(const SimState& st, int symbol) {
  const int shown = shown_symbol(st, symbol);
  if (!st.valid(shown)) return symbol;
  const SimRecord& r = st.records[static_cast<std::size_t>(shown)];
  if (r.has_cell_scratch && st.valid(r.cell_scratch.state)) return r.cell_scratch.state;
  return shown;
}

// Works in three passes over the columns. Both flags must be final before any column is applied,
// because they change how every column is read, whatever its position.
void apply_vector_inputs(SimState& st, OrderColumns& columns) {
  st.preload_vector = false;
  st.set_reset_active = false;
  for (const OrderColumn& col : columns.columns) {
    const int kind = pin_kind(st, col.symbol);
    const std::int16_t t = col.test;
    // The flags are taken from the letters as written, since the polarity swap itself depends on
    // `preload_vector`. "R" is still undrawn here, so a random 0 or 1 cannot turn on either flag.
    if (t == kTestPreload) st.preload_vector = true;
    if (kind == 17 &&
        (col.polarity == 1 ? (t == kTestClockHigh || t == kTestZero) : (t == kTestClock || t == kTestOne)))
      st.preload_vector = true;
    // Kind 18 is active at 0 after the polarity swap: a 0 with polarity 1 or a 1 with polarity 0.
    // Kind 24 is the opposite, active at 1.
    if (kind == 18 && ((t == kTestZero && col.polarity == 1) || (t == kTestOne && col.polarity == 0)))
      st.set_reset_active = true;
    if (kind == 24 && ((t == kTestZero && col.polarity == 0) || (t == kTestOne && col.polarity == 1)))
      st.set_reset_active = true;
  }
  for (OrderColumn& col : columns.columns) {
    // One number is drawn per "R", in column order, and its low bit picks the digit. The digit
    // replaces the "R" in the column, so the comparison later sees the value that was driven.
    if (col.test == kTestRandom) col.test = (next_random(st) & 1) != 0 ? kTestOne : kTestZero;
  }
  for (OrderColumn& col : columns.columns) {
    const int s = col.symbol;
    if (!st.valid(s)) {
      st.messages.msg_error_at(kUnknownSymbol, col.position, std::to_string(s));
      continue;
    }
    const auto u = static_cast<std::size_t>(s);
    const SimRecord& r = st.records[u];
    const std::int16_t t = effective_test(st, col);
    // Reports the letter as the column has it, not the swapped one, and sets the input to X. It
    // does not leave the switch; each case goes on by itself.
    auto reject = [&] {
      st.messages.msg_error_at(kInvalidTestValue, col.position, test_token_text(col.test));
      pt_input_set_x(st, s);
    };
    switch (t) {
      case kTestHigh:
      case kTestLow:
        st.expected[u] = t == kTestHigh ? kValueHigh : kValueLow;
        if (r.pin_type <= 0 && st.preload_vector) reject();
        break;
      // The expected value has no Z and holds X instead; the comparison uses the column's letter,
      // so a Z is still checked there.
      case kTestZ:
        st.expected[u] = kValueX;
        break;
      case kTestX: {
        st.expected[u] = kValueX;
        if (r.pin_type > 0) {
          st.stuck[u] = kValueX;
          if (!st.set_reset_active) break;
        } else if (st.preload_vector) {
          st.reg_state[static_cast<std::size_t>(register_symbol(st, s))] = kValueX;
          if (!st.set_reset_active) break;
        }
        // Unlike a driven level, an X goes to both the I/O buffer and the symbol itself.
        const int p = partner_37(st, s);
        if (p >= 0) {
          pt_input_set_x(st, p);
          st.frame_value[static_cast<std::size_t>(p)] = kValueX;
        }
        pt_input_set_x(st, s);
        st.frame_value[u] = kValueX;
        break;
      }
      case kTestNotTested:
      case kTestDetermine: {
        // a pin symbol that no equation defines is judged by the symbol that drives it
        const RecordKind k = st.records[static_cast<std::size_t>(shown_symbol(st, s))].kind;
        if (k != RecordKind::Macrocell && k != RecordKind::PinFeedback) reject();
        // Takes the stored state as it is now, before evaluation, including what an earlier column
        // of the same preload vector put there.
        st.expected[u] = st.reg_state[static_cast<std::size_t>(register_symbol(st, s))];
        break;
      }
      case kTestZero:
      case kTestOne:
        drive_level(st, col, s, t == kTestOne ? kValueHigh : kValueLow);
        break;
      case kTestClock:
      case kTestClockHigh:
      case kTestPreload: {
        const int kind = r.pin_kind;
        const bool inactive17 = kind == 17 && !(col.polarity == 1 ? t == kTestClockHigh : t == kTestClock);
        if (!(kind == 5 || kind == 12 || kind == 16 || kind == 22 || kind == 23 ||
              (kind == 17 && (inactive17 || st.preload_vector)))) {
          reject();
          break;
        }
        std::int16_t letter = t;
        // In a preload vector a "C" on kind 17 is driven like a "K", so the input goes high.
        if (st.preload_vector && kind == 17 && letter == kTestClock) letter = kTestClockHigh;
        // Sets the level before the edge: low for "C", high for "K". `apply_clock_inputs` turns it
        // round in the clock phase. A "P" or a preload vector leaves the frame value alone.
        if (!st.preload_vector && letter != kTestPreload)
          st.frame_value[u] = letter == kTestClock ? kValueLow : kValueHigh;
        if (kind == 0 || kind == 12 || kind == 16 || kind == 17 || kind == 22 || kind == 23)
          pt_input_update(st, letter == kTestClock ? kValueLow : kValueHigh, s);
        break;
      }
      default:
        st.internal_error(kInternalBadTestToken, test_token_text(col.test));
    }
  }
}

void apply_clock_inputs(SimState& st, const OrderColumns& columns, int phase) {
  for (const OrderColumn& col : columns.columns) {
    const int kind = pin_kind(st, col.symbol);
    if (!clockable_kind(kind)) continue;
    const std::int16_t t = effective_test(st, col);
    if (t != kTestClock && t != kTestClockHigh) continue;
    const auto u = static_cast<std::size_t>(col.symbol);
    // In the clock phase "C" is high and "K" low; in the phase after it they change places. With
    // polarity 0 a written "C" counts as "K", so that column goes low at the clock.
    const bool high = phase == kPhaseClock ? t == kTestClock : t == kTestClockHigh;
    const std::uint8_t v = high ? kValueHigh : kValueLow;
    // An unknown previous value becomes low, so that the "C" going high starts from a known level.
    if (phase == kPhaseClock && t == kTestClock && st.prev_frame_value[u] == kValueX)
      st.prev_frame_value[u] = kValueLow;
    st.frame_value[u] = v;
    // Kind 5 carries its clock in the frame value alone and has no input to update.
    if (kind != 5) pt_input_update(st, v, col.symbol);
  }
}

namespace {

constexpr ValueLetters value_letters() {
  ValueLetters t{};
  for (int v = 0; v < 9; ++v) {
    const std::int16_t letter = token_of_value(static_cast<std::uint8_t>(v));
    for (int p = 1; p < 256; ++p) t.of[p][v] = letter;
    t.of[0][v] = letter == kTestHigh ? std::int16_t{kTestLow} : letter == kTestLow ? std::int16_t{kTestHigh} : letter;
  }
  return t;
}

}  // namespace

const ValueLetters kValueLetters = value_letters();

namespace {

// compare_columns for a column whose value has no letter, differs from the test letter or
// is compared with a letter other than "*".
[[gnu::noinline]] void compare_column(SimState& st, OrderColumn& col, std::uint8_t v, bool report) {
  // The table has entries for 0 to 8 only, so a larger value is reported and then read as entry 0,
  // which has no letter.
  if (v > 8)
    st.internal_error(kInternalValueWithoutLetter, st.messages.text_set() == SimTextSet::DesignSymbols
                                                       ? std::string("module CONVERT")
                                                       : st.name_of(col.symbol));
  const std::int16_t letter = kValueLetters.of[col.polarity][v <= 8 ? v : 0];
  const std::int16_t t = col.test;
  // An undriven output agrees with these letters: a column with a 1 whose value is Z shows the 1
  // and gives no message.
  if (letter == kTestZ && (t == kTestZero || t == kTestOne || t == kTestX || t == kTestZ)) {
    col.result = t;
    return;
  }
  // With "H" expected, value 2 and polarity 1, the message names "H" and the result becomes "L".
  // An "N" is never reported and stays "N".
  if (report && letter != t && t != kTestDetermine && t != kTestNotTested)
    st.messages.msg_expected_mismatch(col.position, test_token_text(t), st.name_of(col.symbol));
  col.result = t == kTestNotTested ? static_cast<std::int16_t>(kTestNotTested) : letter;
}

}  // namespace

void compare_columns(SimState& st, OrderColumns& columns, bool report) {
  const std::size_t nsym = st.nsym;
  const int* shown = st.shown.data();
  const std::uint8_t* value = st.value.data();
  // every symbol has its shown symbol once the state is set up; before, the symbols
  // past the table show themselves
  const auto compare = [&](auto all_shown, std::size_t nshown) {
    for (OrderColumn& col : columns.columns) {
      const auto s = static_cast<std::size_t>(col.symbol);  // a negative symbol wraps past nsym
      // Columns without a valid symbol are skipped and keep the result they had.
      if (s >= nsym) continue;
      const std::size_t v = value[all_shown || s < nshown ? static_cast<std::size_t>(shown[s]) : s];
      if (!settle_common_result(col, v)) compare_column(st, col, static_cast<std::uint8_t>(v), report);
    }
  };
  // The type of the first argument fixes the choice at compile time, so the usual case needs no
  // range check per column.
  if (st.shown.size() >= nsym)
    compare(std::true_type{}, nsym);
  else
    compare(std::false_type{}, st.shown.size());
}

void columns_load_test_values(OrderColumns& columns) {
  for (OrderColumn& col : columns.columns) col.result = col.test;
}

void columns_load_buffer_values(const SimState& st, OrderColumns& columns) {
  for (OrderColumn& col : columns.columns) {
    if (!st.valid(col.symbol)) continue;
    // The letter is the buffer's own: the column's polarity is not applied.
    col.result = test_token_of_value(st.buffer_value[static_cast<std::size_t>(shown_symbol(st, col.symbol))]);
  }
}

// Puts back the clock values from the end of the last clocked vector, so that edges are judged
// against that vector and not against what this one did before its clock.
void restore_clock_values(SimState& st) {
  for (int c : st.clock_symbols) {
    const auto s = static_cast<std::size_t>(c);
    if (st.prev_frame_value[s] != st.last_clock[s]) st.prev_frame_value[s] = st.last_clock[s];
  }
}

void run_vector_cycle(SimState& st, OrderColumns& columns, VectorSteps& steps) {
  if (run_vector_steps(st, columns, steps)) compare_columns(st, columns, true);
}

// Keeps a pointer to `columns` in the state after it returns, so they must outlive any use of
// `st.columns`. With simulation off the inputs are still applied, but nothing is evaluated.
bool run_vector_steps(SimState& st, OrderColumns& columns, VectorSteps& steps) {
  st.columns = &columns;
  st.reported_unstable.assign(columns.columns.size(), 0);
  const int level = st.trace->level();
  const bool trace23 = level == 2 || level == 3;
  // The rows keep their last values: a row is evaluated again before it is read whenever
  // something it reads has changed (frame_eval.cpp).
  for (auto* a : {&st.frame_value, &st.value}) std::fill(a->begin(), a->end(), std::uint8_t{0});
  // Must follow the clearing, which would wipe the frame values written here, and precede the test
  // of `preload_vector`, which it sets.
  steps.apply_vector_inputs(columns);
  if (st.simulation_on) {
    if (st.preload_vector) {
      columns_load_test_values(columns);
      // A preload takes a single pass, with no settling and no clock phases.
      steps.eval_pass(kPhaseInitial);
      if (trace23) st.trace->text("****** Preload ******");
      return false;
    }
    const bool clocked = steps.clocked();
    if (trace23 && clocked) st.trace->text("****** Before Clock ******");
    std::fill(st.value.begin(), st.value.end(), std::uint8_t{0});
    steps.before_clock();
    save_previous_values(st);
    if (level == 2) {
      // Only fills the letters for the trace line, so it reports nothing; the final comparison
      // overwrites them.
      compare_columns(st, columns, false);
      st.trace->result_line();
    }
    if (clocked) {
      if (trace23) st.trace->text("****** At Clock ******");
      steps.at_clock();
      for (int phase : {kPhaseClock, kPhaseAfterClock}) {
        if (phase == kPhaseAfterClock) {
          if (trace23) st.trace->text("");
          std::fill(st.value.begin(), st.value.end(), std::uint8_t{0});
          if (trace23) st.trace->text("****** After Clock ******");
          steps.after_clock_begins(phase);
        }
        steps.apply_clock_inputs(columns, phase);
        int rounds = 0;
        // Settling can raise further clocks, as when one register clocks another, and each such
        // rise needs another round. The previous values are saved between the round and the
        // settling so that rises made by settling show up. At most 64 rounds run per phase, which
        // ends a loop that never comes to rest.
        do {
          steps.clock_round(phase);
          save_previous_values(st);
          steps.settle(kPhaseSettle);
        } while (any_clock_rise(st) && ++rounds < 64);
      }
      // Kept for `restore_clock_values` in the next clocked vector, hence taken after both phases.
      st.last_clock = st.frame_value;
      if (trace23) {
        compare_columns(st, columns, false);
        st.trace->result_line();
      }
    }
  }
  if (level == 4) {
    st.trace->text("\n****** before output buffer ******");
    columns_load_buffer_values(st, columns);
    st.trace->result_line();
  }
  return true;
}

namespace {

// Engine A's steps: the device's pin types and macrocells.
class DeviceSteps : public VectorSteps {
 public:
  explicit DeviceSteps(SimState& st) : st_(st) {}
  bool clocked() const override { return st_.device.clocked(); }
  void apply_vector_inputs(OrderColumns& columns) override { ::drom::sim::apply_vector_inputs(st_, columns); }
  void apply_clock_inputs(OrderColumns& columns, int phase) override {
    ::drom::sim::apply_clock_inputs(st_, columns, phase);
  }
  void eval_pass(int phase) override { eval_pins_pass(st_, phase); }
  void settle(int phase) override { settle_pins(st_, phase); }
  // Pins of type 46 are evaluated first, so the first settling already sees them. The non-input
  // pins are evaluated on settled logic and can change it, hence the second settling.
  void before_clock() override {
    for (int s : st_.typed_symbols)
      if (st_.records[static_cast<std::size_t>(s)].pin_type == 46) eval_pin_type(st_, s, kPhaseInitial);
    settle_pins(st_, kPhaseSettle);
    eval_non_input_pins(st_, kPhaseSettle);
    settle_pins(st_, kPhaseSettle);
  }
  // The clock values are restored first because the evaluation of the typed pins and the settling
  // come after them.
  void at_clock() override {
    restore_clock_values(st_);
    eval_typed_pins(st_, kPhaseInitial);
    settle_pins(st_, kPhaseSettle);
  }
  void after_clock_begins(int) override {}
  void clock_round(int phase) override {
    eval_pins_pass(st_, phase);
    eval_typed_pins(st_, phase);
  }

 private:
  SimState& st_;
};

}  // namespace

// Replays through `run_vector_steps`, not `run_vector_cycle`, so the comparison is not made again
// and mismatches are not reported twice. Columns, trace and simulation switch are borrowed for the
// replay and put back afterwards.
void settle_fast_vectors(SimState& st, AFast& fast) {
  if (!fast.owes()) return;
  // the vector again as it ran: simulated, without a trace (whatever the reader set since)
  OrderColumns* const live = st.columns;
  SimTrace* const trace = st.trace;
  const bool simulation_on = st.simulation_on;
  st.trace = &st.default_trace;
  st.simulation_on = true;
  fast.prepare_replay(st);
  DeviceSteps steps(st);
  run_vector_steps(st, fast.replay_columns(), steps);
  st.columns = live;
  st.trace = trace;
  st.simulation_on = simulation_on;
  fast.settled(st);
}

void simulate_vector(SimState& st, OrderColumns& columns, VectorMemo* memo, AFast* fast) {
  if (fast != nullptr) {
    if (fast->run(st, columns)) return;
    // The fast path declined this vector, so the state it owes must be brought up to date before
    // the memo or the general cycle reads it.
    settle_fast_vectors(st, *fast);
  }
  DeviceSteps steps(st);
  const VectorMemo::Recall recall =
      memo != nullptr && memo->usable(st) ? memo->recall(st, columns) : VectorMemo::Recall::Unusable;
  if (recall == VectorMemo::Recall::Unusable) {
    run_vector_cycle(st, columns, steps);
    return;
  }
  // The comparison still runs after a hit, since the result letters and mismatch messages belong
  // to this vector's own columns.
  if (recall == VectorMemo::Recall::Hit) {
    st.columns = &columns;
    compare_columns(st, columns, true);
    return;
  }
  // A cycle that gave a message is not kept: a recalled one would give none.
  const int queued = st.messages.queued_count(), errors = st.messages.error_count();
  const bool compare = run_vector_steps(st, columns, steps);
  // The counts are checked before the comparison, so a mismatch does not keep a cycle out of the
  // memo, while a message from the cycle itself does. Preload vectors are never remembered, as
  // `compare` is false for them.
  if (compare && st.messages.queued_count() == queued && st.messages.error_count() == errors) memo->remember(st);
  if (compare) compare_columns(st, columns, true);
}

}  // namespace drom::sim
