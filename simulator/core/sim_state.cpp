/*
 * Holds the run's state per symbol, per row and per evaluation slot, and the functions that keep
 * it consistent. A product-term input lives twice, as bits in the planes in_x, in_known and
 * in_value and as one input_code byte, and both must agree. A changed input, forced row or settled
 * bit marks slots in slot_dirty for evaluation. alloc_sim_state has to run before the other
 * functions, since it sizes the arrays; reset_device_state later restores start values without
 * sizing them again.
 */
#include "simulator/core/sim_state.hpp"

#include <algorithm>

#include "simulator/core/frame_eval.hpp"
#include "simulator/core/pin_handlers.hpp"
#include "simulator/core/vector_cycle.hpp"

namespace drom::sim {

// The queries take the member links, not the parameter that was moved from, so links has to be
// declared before queries in the class. The arrays stay unsized until alloc_sim_state.
SimState::SimState(const AbsFile& abs, const DeviceModel& dev, std::vector<SymbolLink> symbol_links,
                   MessageQueue& queue, SimOptions run_options)
    : file(abs),
      device(dev),
      links(std::move(symbol_links)),
      queries(dev, abs.symbols, links),
      messages(queue),
      options(run_options) {}

void SimState::internal_error(int code, std::string_view item) { messages.msg_fatal(code, item); }

// ---- product-term inputs ------------------------------------------------------------------

namespace {

// mark_readers, inline in pt_input_set.
inline void mark_reading_slots(SimState& st, std::size_t symbol) {
  std::uint32_t count = 0;
  const std::uint32_t* slots = st.form.readers(symbol, count);
  // the marks are bytes: through a local pointer, not reloaded after every mark; four at
  // a time (an input is read by a dozen slots or more)
  std::uint8_t* const dirty = st.slot_dirty.data();
  // With 14 readers, three rounds mark 12 slots and the loop after it marks the last two.
  std::uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    dirty[slots[i]] = 1;
    dirty[slots[i + 1]] = 1;
    dirty[slots[i + 2]] = 1;
    dirty[slots[i + 3]] = 1;
  }
  for (; i < count; ++i) dirty[slots[i]] = 1;
}

// Kept out of line so that the rare fatal path doesn't grow the callers' code. The call inside
// must not return, as the attribute promises.
[[noreturn, gnu::noinline]] void bad_input_code(SimState& st, int symbol) {
  st.internal_error(kInternalBadInputCode, st.name_of(symbol));
}

}  // namespace

void pt_input_set(SimState& st, std::uint8_t code, int symbol) {
  if (!st.valid(symbol)) return;
  // the input code's bits of the codes 0, 1 and X; 0 for the others
  static constexpr std::uint8_t kBits[8] = {
      0, 0, kInputKnown | kInputDefined, kInputKnown | kInputDefined | kInputHigh, 0, 0, kInputKnown, 0};
  // Entries 2, 3 and 6 are the codes 0, 1 and X. All three carry kInputKnown, so a result of 0 can
  // stand for a code that is no input value.
  const std::uint8_t bits = code < 8 ? kBits[code] : std::uint8_t{0};
  if (bits == 0) bad_input_code(st, symbol);
  const auto s = static_cast<std::size_t>(symbol);
  // the code byte says what the planes hold (both change only here and as a whole)
  if ((st.input_code[s] & (kInputKnown | kInputDefined | kInputHigh)) == bits) return;
  // Reached only for a changed value; an equal one has returned above, leaving its reading slots
  // unmarked.
  pt_input_write(st, bits, s);
}

// Stores without checks: s must be in range and bits one of the three patterns of pt_input_set.
// The pending and open bits of the code byte belong to other sets and are carried over.
void pt_input_write(SimState& st, std::uint8_t bits, std::size_t s) {
  std::uint8_t& c = st.input_code[s];
  c = static_cast<std::uint8_t>((c & (kInputPending | kInputOpen)) | bits);
  // Symbol 70 is bit 6 of word 1.
  const std::size_t w = s / 64;
  const std::uint64_t bit = std::uint64_t{1} << (s % 64);
  std::uint64_t& wx = st.in_x.data()[w];
  std::uint64_t& wv = st.in_value.data()[w];
  // in_x is the opposite of kInputDefined: X sets it, 0 and 1 clear it. X also clears the value
  // bit below.
  wx = (wx & ~bit) | ((bits & kInputDefined) != 0 ? 0 : bit);
  st.in_known.data()[w] |= bit;
  wv = (wv & ~bit) | ((bits & kInputHigh) != 0 ? bit : 0);
  mark_reading_slots(st, s);
}

void pt_input_set_x(SimState& st, int symbol) { pt_input_set(st, kValueX, symbol); }

// An input that is X, not yet known or out of range reads as X. Otherwise the stored bit is
// compared with the polarity, so a stored 0 read with polarity false gives kValueHigh.
std::uint8_t pt_input_value(const SimState& st, int symbol, bool polarity) {
  if (!st.valid(symbol)) return kValueX;
  const auto s = static_cast<std::size_t>(symbol);
  if (st.in_x.test(s) || !st.in_known.test(s)) return kValueX;
  const bool one = st.in_value.test(s);
  return (one == polarity) ? kValueHigh : kValueLow;
}

// The source is the input register state of frame_symbol; if either symbol is out of range the
// input stays as it was.
void pt_input_from_pin(SimState& st, int symbol, int frame_symbol) {
  if (!st.valid(symbol) || !st.valid(frame_symbol)) return;
  pt_input_update(st, as_level(st.input_reg_state[static_cast<std::size_t>(frame_symbol)]), symbol);
}

// ---- evaluation marks -------------------------------------------------------------------

void mark_readers(SimState& st, std::size_t symbol) { mark_reading_slots(st, symbol); }

// Besides marking every slot, rebuilds the code bytes from the planes and the pending and settled
// sets. It is needed after those sets are changed directly, because pt_input_set trusts the code
// byte when it decides that nothing changed.
void mark_all_terms(SimState& st) {
  std::fill(st.slot_dirty.begin(), st.slot_dirty.end(), std::uint8_t{1});
  st.input_code.resize(st.nsym);
  for (std::size_t s = 0; s < st.nsym; ++s) {
    std::uint8_t c = 0;
    if (st.in_known.test(s)) c |= kInputKnown;
    if (st.in_known.test(s) && !st.in_x.test(s)) c |= kInputDefined;
    if (st.in_value.test(s)) c |= kInputHigh;
    // Open means pending and not yet settled, so a settled pending symbol gets kInputPending
    // alone.
    if (st.pending.test(s)) c |= st.settled.test(s) ? kInputPending : kInputPending | kInputOpen;
    st.input_code[s] = c;
  }
}

void clear_inputs(SimState& st) {
  st.in_x.clear();
  st.in_known.clear();
  st.in_value.clear();
  // Without this the code bytes would still hold the old values, and setting an input to its old
  // value again would be skipped.
  mark_all_terms(st);
}

// A value of 0 lifts the force. kValueHigh forces the row high; another nonzero value sets the
// forced bit but not the high bit.
void force_row(SimState& st, std::size_t row, std::uint8_t value) {
  if (row >= st.row_forced.size()) return;
  st.row_forced[row] = value;
  const int k = st.form.slot_of_row(row);
  // A row outside the evaluation form has no bits to set; only its row_forced byte is kept.
  if (k < 0) return;
  const FormSlot& slot = st.form.slots()[static_cast<std::size_t>(k)];
  // Bits count from the slot's own first row: row 75 of a slot starting at row 5 is j = 70, bit 6
  // of the slot's second word.
  const std::size_t j = row - slot.first_row;
  const std::size_t w = slot.first_word + j / 64;
  const std::uint64_t bit = std::uint64_t{1} << (j % 64);
  st.rows_forced[w] = value != 0 ? (st.rows_forced[w] | bit) : (st.rows_forced[w] & ~bit);
  st.rows_forced_high[w] = value == kValueHigh ? (st.rows_forced_high[w] | bit) : (st.rows_forced_high[w] & ~bit);
  st.slot_dirty[static_cast<std::size_t>(k)] = 1;
}

namespace {

// Marks the slots reading a symbol whose settled bit changes: when it settles, only those
// with an undetermined row can change (a larger settled set keeps a determined row
// determined); when it is no longer settled, those with a row whose determined flag
// depends on the set.
void mark_settled_readers(SimState& st, std::size_t symbol, bool settling) {
  std::uint32_t count = 0;
  const std::uint32_t* slots = st.form.readers(symbol, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t k = slots[i];
    if (settling ? st.slot_undetermined[k] != 0 : st.slot_settled_dependent[k] != 0) st.slot_dirty[k] = 1;
  }
}

}  // namespace

void set_settled(SimState& st, std::size_t symbol) {
  // A symbol settled before has already marked its readers, so the call does nothing.
  if (st.settled.test(symbol)) return;
  st.settled.set(symbol);
  // The sets are sized in whole words and can hold bits past the last symbol, which have no code
  // byte.
  if (symbol < st.input_code.size()) st.input_code[symbol] &= static_cast<std::uint8_t>(~kInputOpen);
  mark_settled_readers(st, symbol, true);
}

void clear_settled(SimState& st) {
  std::uint64_t* words = st.settled.data();
  for (std::size_t w = 0; w < st.settled.words64(); ++w) {
    const std::uint64_t was = words[w];
    words[w] = 0;
    // Each round handles the lowest set bit and then drops it. The loop ends at 0, for which
    // __builtin_ctzll is undefined. Bit 6 of word 1 gives symbol 70.
    for (std::uint64_t bits = was; bits != 0; bits &= bits - 1) {
      const std::size_t symbol = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
      if (symbol < st.input_code.size() && (st.input_code[symbol] & kInputPending) != 0)
        st.input_code[symbol] |= kInputOpen;
      mark_settled_readers(st, symbol, false);
    }
  }
}

// ---- set-up ---------------------------------------------------------------------------------

void alloc_sim_state(SimState& st) {
  st.nsym = st.file.nsym();
  const std::size_t n = st.nsym;
  // Uses the plane size of the frames when they have one, else a size computed from the symbol
  // count, or 2 without symbols.
  st.plane_words =
      st.file.frames.plane_words != 0 ? st.file.frames.plane_words : (n == 0 ? 2 : common::frame_words(n));
  for (auto* v :
       {&st.value, &st.frame_value, &st.prev_frame_value, &st.unsettled, &st.reg_state, &st.prev_reg_state,
        &st.input_reg_state, &st.buffer_value, &st.clock_pin, &st.clocked_initial})
    v->assign(n, 0);
  st.stuck.assign(n, kValueX);
  st.expected.assign(n, kValueX);
  st.last_clock.assign(n, kValueLow);
  st.bypass.assign(n, -1);
  st.feedback.assign(n, 0);
  st.records.assign(n, SimRecord{});
  st.register_plans.assign(n, RegisterPlan{});
  st.row_forced.assign(st.file.frames.row_total, 0);
  // The planes cover every symbol a row can name: words 1 .. a-1 of a row.
  const std::size_t words = std::max<std::size_t>(st.plane_words, (n + 15) / 16 + 1);
  // For 20 symbols the count is (20 + 15) / 16 + 1 = 3 words, unless plane_words is larger.
  for (SymbolBits* b : {&st.in_x, &st.in_known, &st.in_value, &st.settled, &st.pending}) b->resize(words);
  // Built before the arrays below, which take their sizes from its slots and outputs.
  st.form = EvalForm(st.file.frames, n);
  for (auto* v : {&st.rows_low, &st.rows_x, &st.rows_determined, &st.rows_settled_free, &st.rows_forced,
                  &st.rows_forced_high})
    v->assign(st.form.slot_words(), 0);
  const std::size_t slots = st.form.slots().size();
  st.slot_dirty.assign(slots, 1);
  st.input_code.assign(n, 0);
  // Both flags start at 1, so until they are first updated a slot is marked by a settled change in
  // either direction.
  st.slot_undetermined.assign(slots, 1);
  st.slot_settled_dependent.assign(slots, 1);
  st.output_value.assign(st.form.outputs().size(), 0);
  st.output_unsettled.assign(st.form.outputs().size(), 0);
  // Starts at 1 so that the scratch is never empty; the widest slot decides its size, 3 words
  // giving 18.
  std::size_t widest = 1;
  for (const FormSlot& slot : st.form.slots()) widest = std::max<std::size_t>(widest, slot.words);
  st.slot_scratch.assign(6 * widest, 0);
  st.dev.register_polarity = st.device.register_polarity();
  st.dev.buffer_feedback_polarity = st.device.buffer_feedback_polarity();
  st.dev.enable_mode = st.device.enable_mode();
  st.dev.fitter = st.device.fitter();
  st.dev.pin_count = st.device.pin_count();
  st.dev.arch_kind = st.device.arch_kind();
  build_sim_records(st);
  st.enable_inverted.assign(n, 0);
  // A symbol without a valid cell record keeps 0.
  for (std::size_t s = 0; s < n && s < st.links.size(); ++s) {
    const int c = st.links[s].cell_record;
    if (c >= 0 && static_cast<std::size_t>(c) < st.device.cells().size())
      st.enable_inverted[s] = as_declared_polarity_code(st.device.cells()[static_cast<std::size_t>(c)].polarity) ? 0 : 1;
  }
  st.same_node.assign(n, -2);
  st.device_v750 = st.device.name() == "v750";
  mark_all_terms(st);  // the pending set is complete
  // find_shown_symbols reads feedback and records, and build_sweep_lists reads records, clock_pin
  // and pending, so both come after the steps that fill these. set_initial_values may run an
  // evaluation pass and therefore comes last.
  find_feedback_variables(st);
  build_store_rules(st);
  find_shown_symbols(st);
  build_sweep_lists(st);
  set_initial_values(st);
}

// Filled in ascending symbol order, so sweeps over the lists visit symbols in that order. The
// lists are snapshots: a later change to records or clock_pin does not reach them.
void build_sweep_lists(SimState& st) {
  st.in_use_symbols.clear();
  st.typed_symbols.clear();
  st.clock_symbols.clear();
  st.eval_kind.assign(st.nsym, kEvalNone);
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const SimRecord& r = st.records[s];
    if (r.in_use) st.eval_kind[s] = r.has_cell_scratch ? kEvalHandler : kEvalFrame;
    if (r.in_use) st.in_use_symbols.push_back(static_cast<int>(s));
    if (r.has_pin_scratch) st.typed_symbols.push_back(static_cast<int>(s));
    if (st.clock_pin[s] != 0) st.clock_symbols.push_back(static_cast<int>(s));
  }
  st.sweep_all = st.nsym > 0 && st.pending.test(0);
  st.io_buffer.clear();  // asked below while it is empty
  // find_io_buffer of every symbol: the first other I/O buffer (pin type 37) on its pin,
  // looked for among the buffers only
  std::vector<int> io;
  for (std::size_t t = 0; t < st.nsym; ++t)
    if (st.records[t].pin_type == 37) io.push_back(static_cast<int>(t));
  std::vector<int> buffers(st.nsym, -1);
  // With buffers 4, 9 and 12 on one pin, 4 gets 9, while 9 and 12 get 4. A symbol on that pin that
  // is no buffer also gets 4, and one without a match keeps -1.
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const std::uint16_t pin = st.file.symbols[s].pin;
    for (int t : io)
      if (t != static_cast<int>(s) && st.file.symbols[static_cast<std::size_t>(t)].pin == pin) {
        buffers[s] = t;
        break;
      }
  }
  st.io_buffer = std::move(buffers);
}

// shown maps a symbol to the one whose value stands for it: itself, or a driver in use when it is
// not in use. mirror goes the other way and keeps one symbol per driver.
void find_shown_symbols(SimState& st) {
  st.shown.assign(st.nsym, 0);
  st.mirror.assign(st.nsym, -1);
  // per symbol, the first symbol in use whose feedback variable it is
  std::vector<int> fed_by(st.nsym, -1);
  for (std::size_t t = 0; t < st.nsym; ++t) {
    const int f = st.feedback[t];
    if (st.records[t].in_use && st.valid(f) && fed_by[static_cast<std::size_t>(f)] < 0)
      fed_by[static_cast<std::size_t>(f)] = static_cast<int>(t);
  }
  for (std::size_t s = 0; s < st.nsym; ++s) {
    st.shown[s] = static_cast<int>(s);
    // Symbols in use, and those without a link, show themselves.
    if (st.records[s].in_use || s >= st.links.size()) continue;
    const AbsSymbol& sym = st.file.symbols[s];
    // the first symbol in use that feeds it (not itself: it is not in use)
    int driver = fed_by[s];
    // else the first symbol in use of its name, pin and macrocell record
    const int cell = st.links[s].cell_record;
    // Skipped when a feeding symbol was found or the symbol has no macrocell record.
    for (std::size_t t = 0; t < st.nsym && driver < 0 && cell >= 0; ++t) {
      const AbsSymbol& other = st.file.symbols[t];
      if (t != s && st.records[t].in_use && other.name == sym.name && other.pin == sym.pin &&
          t < st.links.size() && st.links[t].cell_record == cell)
        driver = static_cast<int>(t);
    }
    if (driver < 0) continue;
    st.shown[s] = driver;
    // If 5 and 8 are both driven by 2, shown gives 2 for both, but mirror[2] stays 5, the first.
    if (st.mirror[static_cast<std::size_t>(driver)] < 0)
      st.mirror[static_cast<std::size_t>(driver)] = static_cast<int>(s);
  }
}

void set_initial_values(SimState& st) {
  const std::uint8_t power = st.device.power_on();
  // Power-on setting 1 starts registers low and 2 high; other settings leave them X.
  const std::uint8_t a = power == 1 ? kValueLow : power == 2 ? kValueHigh : kValueX;
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const SimRecord& r = st.records[s];
    std::uint8_t reg = a;
    // Only as-declared symbols numbered above the device's pins are inverted, and only with
    // register polarity 2. prev_reg_state still gets the plain value, so the two can differ from
    // the start.
    if (st.file.symbols[s].pin > st.device.pin_count() && st.device.register_polarity() == 2 && r.as_declared)
      reg = invert_value(a);
    st.reg_state[s] = reg;
    st.prev_reg_state[s] = a;
  }
  // Runs with the register states in place. The loop after it sets input_reg_state and
  // clocked_initial, so whatever the pass left in those is replaced.
  if (st.device.setup_eval() != 0) eval_pins_pass(st, kPhaseInitial);
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const SimRecord& r = st.records[s];
    st.input_reg_state[s] = (r.pin_type == 23 || r.pin_type == 24) ? a : std::uint8_t{kValueX};
    // Pin types 51 and 52 end with the plain power-on value, even if the first loop inverted it.
    if (r.pin_type == 51 || r.pin_type == 52) st.reg_state[s] = a;
    // A negative cell type means none and is ruled out before the cast, which would turn -1 into
    // 255.
    const bool stored =
        r.cell_type >= 0 && common::is_register_cell_type(static_cast<std::uint8_t>(r.cell_type));
    st.clocked_initial[s] = stored ? a : std::uint8_t{0};
  }
}

// The values are zeroed last, so results that the initial evaluation pass left in value and
// frame_value don't survive. Forced rows and stuck values are not cleared here.
void reset_device_state(SimState& st) {
  clear_inputs(st);
  set_initial_values(st);
  std::fill(st.value.begin(), st.value.end(), std::uint8_t{0});
  std::fill(st.frame_value.begin(), st.frame_value.end(), std::uint8_t{0});
}

// Searches the rows of the slots that have a frame and a cell record, and returns the table-wide
// row number, or -1 if no row has the fault id.
int find_fault_row(const SimState& st, std::uint32_t fault_id) {
  const FrameTable& table = st.file.frames;
  for (std::size_t k = 0; k < table.slots.size(); ++k) {
    const FrameSlot& slot = table.slots[k];
    if (slot.frame < 0 || slot.rows == 0) continue;
    const int cell = st.device.find_cell(14, static_cast<std::uint16_t>(k));
    if (cell < 0) continue;
    const CellRecord& c = st.device.cells()[static_cast<std::size_t>(cell)];
    for (std::size_t j = 0; j < slot.rows; ++j) {
      // Row j has the id fault_base + j * fault_step: with base 1000 and step 40, id 1080 is the
      // slot's third row, j = 2.
      if (c.fault_base + static_cast<std::uint32_t>(j) * c.fault_step == fault_id)
        return static_cast<int>(slot.first_row + j);
      // With step 0 all rows share one id, so testing the first is enough.
      if (c.fault_step == 0) break;
    }
  }
  return -1;
}

}  // namespace drom::sim
