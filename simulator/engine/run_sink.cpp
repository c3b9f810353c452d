// What the reader, the vector cycle and the message queue ask of the run while the input
// is read: simulate a vector, write its result line and JEDEC vector, lay out and head
// the result columns, force faults, write trace lines, and tell where the reader stands.
#include <array>
#include <string>

#include "simulator/core/sim_value.hpp"
#include "simulator/core/v_fast.hpp"
#include "simulator/core/vector_cycle.hpp"
#include "simulator/engine/simulation_run.hpp"

namespace drom::sim {

// ---- VectorSink ------------------------------------------------------------------------

void SimulationRun::initial_evaluation() {
  settle_fast();
  // The symbol-driven engine set its initial values with the state.
  if (!v_) reset_device_state(*state_);
}

void SimulationRun::settle_fast() {
  if (fast_) settle_fast_vectors(*state_, *fast_);
}

// The device-record engine evaluates its initial state once, at the first column of the
// run. The symbol-driven engine starts every ORDER after the first from the power-up state:
// registers at their power-up values, no input or vector values left, and a fresh JEDEC
// vector.
void SimulationRun::order_started(bool first_of_run) {
  // the reset starts from the state the last vector left, what its fast path owes paid
  if (v_) v_fast_new_order(*v_);
  settle_fast();
  if (fast_) fast_->forget_columns();
  if (!v_ || first_of_run) return;
  v_reset_device_state(*v_);
  if (jedec_) jedec_vectors_.restart_vector(device_.pins(), device_.pin_count());
}

void SimulationRun::simulate_vector(int) {
  state_->simulation_on = reader_->state().simulate;
  simulating_ = true;
  if (v_) {
    v_simulate_vector(*v_, columns_);
    return;
  }
  if (run_.a_fast && !fast_) fast_ = std::make_unique<AFast>(*state_);
  sim::simulate_vector(*state_, columns_, &memo_, fast_.get());
}

namespace {

// The letters of the result codes below 128 as test_value_letter gives them, but none
// (0) for "R", whose letter is the level driven.
constexpr std::array<char, 128> result_letters() {
  std::array<char, 128> letters = listing_detail::kTestLetters;
  letters[kTestRandom] = 0;
  return letters;
}
constexpr std::array<char, 128> kResultLetters = result_letters();

// The letter of an "R" column: the level the symbol's value drove (X for a column without
// a symbol). Out of line: the letters of the other columns are a table's.
[[gnu::noinline]] char driven_letter(const OrderColumn& column, const std::uint8_t* value, std::size_t nsym) {
  const bool valid = column.symbol >= 0 && static_cast<std::size_t>(column.symbol) < nsym;
  return result_letter(column, valid ? value[static_cast<std::size_t>(column.symbol)] : std::uint8_t{kValueX});
}

// The letter a column shows: its result's letter, or for an "R" column the level driven.
char letter_of(const OrderColumn& column, const std::uint8_t* value, std::size_t nsym) {
  const auto code = static_cast<std::uint16_t>(column.result);
  const char letter = code < kResultLetters.size() ? kResultLetters[code] : '?';
  return letter != 0 ? letter : driven_letter(column, value, nsym);
}

}  // namespace

char SimulationRun::column_letter(const OrderColumn& column) const {
  return letter_of(column, state_->value.data(), state_->nsym);
}

void SimulationRun::write_result_line(int number) {
  // the state's values read once per line
  const std::uint8_t* value = state_->value.data();
  const std::size_t nsym = state_->nsym;
  listing_.write_result_line(columns_, number,
                             [value, nsym](const OrderColumn& c) { return letter_of(c, value, nsym); });
  simulating_ = false;
}

void SimulationRun::write_jedec_vector(int number) {
  if (jedec_) jedec_vectors_.write_vector(columns_, number, state_->preload_vector);
}

void SimulationRun::layout_result_line() {
  listing_.forget_result_layout();
  listing_.write_vector_line(columns_, VectorLineKind::Layout, 0,
                             [this](const OrderColumn& c) { return column_letter(c); });
}

void SimulationRun::build_vector_header() {
  const auto name = [this](const OrderColumn& c) { return state_->name_of(c.symbol); };
  // An item written with "!" leaves the column's polarity equal to the symbol's
  // active-low bit.
  const auto negated = [this](const OrderColumn& c) {
    return state_->valid(c.symbol) && (c.polarity != 0) == design_->symbol_inverted(c.symbol);
  };
  listing_.set_vector_header(sim::build_vector_header(header_groups(columns_, name, negated)));
}

void SimulationRun::write_vector_header() { listing_.write_vector_header(); }

void SimulationRun::forget_vector_header() {
  listing_.set_vector_header({});
  listing_.forget_result_layout();
}

void SimulationRun::print_text_line(std::string_view text) {
  const std::string line = std::string(text) + "\n";
  MessageQueue& messages = run_.messages;
  if (messages.listing() != nullptr) messages.write(*messages.listing(), line);
  if (run_.options.console) messages.write(messages.console(), line);
}

bool SimulationRun::force_fault(std::uint32_t id, bool high) {
  if (v_) return true;  // STUCKL and STUCKH are read and change nothing in the symbol-driven engine
  // a forced row is outside the fast path's terms
  settle_fast();
  if (fast_) fast_->disable();
  const int row = find_fault_row(*state_, id);
  if (row < 0 || static_cast<std::size_t>(row) >= state_->row_forced.size()) return false;
  force_row(*state_, static_cast<std::size_t>(row), high ? kValueHigh : kValueLow);
  return true;
}

// ---- SimTrace --------------------------------------------------------------------------

int SimulationRun::level() const { return reader_ != nullptr ? reader_->state().trace_level : 0; }

void SimulationRun::text(std::string_view line) { listing_.trace_line(line); }

void SimulationRun::result_line() {
  if (level() < 1) return;
  listing_.write_vector_line(columns_, VectorLineKind::Trace, 0,
                             [this](const OrderColumn& c) { return column_letter(c); });
}

// One evaluated product term: the symbols it reads, then its value and, under each
// column, the value of that column's symbol as the term reads it.
void SimulationRun::row(std::size_t slot, std::size_t row, std::uint8_t value) {
  const AbsFrame* frame = file_.frames.in_slot(slot);
  if (frame == nullptr || row >= frame->rows()) return;
  const auto care = frame->plane(row, 1);
  const auto reads = [&](int symbol) {
    return symbol >= 0 && next_set_bit(static_cast<std::size_t>(symbol), static_cast<std::size_t>(symbol) + 1,
                                       care) == symbol;
  };
  std::vector<MarkedSymbol> inputs;
  for (int s = next_set_bit(0, file_.nsym(), care); s >= 0;
       s = next_set_bit(static_cast<std::size_t>(s) + 1, file_.nsym(), care)) {
    const AbsSymbol& symbol = file_.symbols[static_cast<std::size_t>(s)];
    inputs.push_back({symbol.name, symbol.ext});
  }
  listing_.print_marked_symbols(inputs);
  listing_.format_term_line(columns_, sim_value_letter(value), [&](const OrderColumn& c) {
    if (!reads(c.symbol)) return '-';
    return sim_value_letter(pt_input_value(*state_, c.symbol, true));
  });
}

// ---- MessageHooks ----------------------------------------------------------------------

bool SimulationRun::reader_active() const { return reader_ != nullptr && reader_->active(); }

std::string SimulationRun::current_line() const { return reader_ != nullptr ? reader_->line_buffer() : ""; }

bool SimulationRun::in_vector_section() const { return reader_ != nullptr && reader_->in_vector_section(); }

void SimulationRun::write_field_lines() {
  if (reader_ == nullptr) return;
  std::vector<FieldText> fields;
  for (const FieldNode& node : reader_->fields()) {
    FieldText field;
    field.name = node.name != nullptr ? *node.name : std::string();
    for (const TokenNode& member : node.members)
      if (member.text != nullptr) field.members.push_back(*member.text);
    fields.push_back(std::move(field));
  }
  listing_.write_field_lines(fields);
}

void SimulationRun::close_files() { run_.close_files(); }

}  // namespace drom::sim
