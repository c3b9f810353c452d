#pragma once
// The simulation input reader: reads the designer's test program once per run, fills the
// result columns of each ORDER, stores the test values of each vector line and, when a
// vector line ends, has the vector simulated and its result written through a VectorSink.
//
// The reader builds no syntax tree: the actions of the rule network act at once. Loops
// and macro calls re-read text by moving the input position (scanner().tell/seek).
//
// How a run uses it:
//   SiReader reader(messages, pool, design, sink, columns);
//   reader.add_field_node(name, members);  // every field of the compiled design
//   reader.read_si_file(path);              // the whole input; fatal errors throw
// While it reads, the run's MessageHooks answer reader_active(), current_line() and
// in_vector_section() from active(), line_buffer() and in_vector_section().
//
// Statement groups that come on top (control flow, variables, expressions, macros) add
// their rules to network() before reading (see SiRule for the heads they fill) and hand
// a SiControlHooks to set_control().
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/core/message_queue.hpp"
#include "simulator/core/name_pool.hpp"
#include "simulator/core/order_column.hpp"
#include "simulator/core/si_design.hpp"
#include "simulator/core/si_rules.hpp"
#include "simulator/core/si_scanner.hpp"
#include "simulator/core/token_list.hpp"

namespace drom::sim {

// Heads of the rules of the network. The reader defines the file, the signal lists and
// the statements of the test description; the others start as placeholders (a call to
// them does not match) until the control-flow group defines them.
namespace si_rule {
inline constexpr int kFile = 0;
inline constexpr int kMacro = 22;  // control flow group
inline constexpr int kOrder = 34;
inline constexpr int kPreload = 43;
inline constexpr int kBase = 50;
inline constexpr int kFor = 58;    // control flow group
inline constexpr int kWhile = 67;  // control flow group
inline constexpr int kIf = 85;     // control flow group
inline constexpr int kRepeat = 103;
inline constexpr int kVectors = 107;
inline constexpr int kSignalList = 138;
inline constexpr int kMsg = 157;
inline constexpr int kExit = 161;
inline constexpr int kDollarStatement = 165;  // alternatives 166..190, each a rule call, then 191
inline constexpr int kField = 192;
inline constexpr int kSubList = 201;
inline constexpr int kStuck = 206;
inline constexpr int kTrace = 212;
inline constexpr int kSimOff = 216;
inline constexpr int kSimOn = 219;
// Control flow group, all placeholders here.
inline constexpr int kElse = 222, kEndif = 225, kDo = 228, kUntil = 231, kVar = 249, kSet = 256, kComp = 271,
                     kEndw = 290, kEndf = 294, kOut = 297, kCall = 300, kMend = 319;
}  // namespace si_rule

// Where the vector cycle, the listing and the JEDEC writer meet the reader. The run
// driver connects its implementation; the defaults do nothing.
class VectorSink {
 public:
  virtual ~VectorSink() = default;
  // The first column of the run was added: the initial device evaluation.
  virtual void initial_evaluation() {}
  // An ORDER statement was read up to its first item (the header checked, the columns
  // forgotten); `first_of_run` for the run's first ORDER.
  virtual void order_started(bool /*first_of_run*/) {}
  // The columns' test fields hold the vector `number` (from 1): simulate it.
  virtual void simulate_vector(int /*number*/) {}
  // The result line of the simulated vector to the listing and the waveform file.
  virtual void write_result_line(int /*number*/) {}
  // The vector as a JEDEC test vector; the sink writes it only when option j is on.
  virtual void write_jedec_vector(int /*number*/) {}
  // End of ORDER: set the columns' positions (layout form of the result line) and build
  // the vector header.
  virtual void layout_result_line() {}
  virtual void build_vector_header() {}
  // VECTORS with listing output: write the vector header to the listing.
  virtual void write_vector_header() {}
  // ORDER: forget the vector header lines.
  virtual void forget_vector_header() {}
  // MSG and EXIT: one line to the listing and, with option v, the console.
  virtual void print_text_line(std::string_view /*text*/) {}
  // STUCKL/STUCKH: force the product-term row of the fault id to 0 or 1 for the rest of
  // the run; false when the id names no row.
  virtual bool force_fault(std::uint32_t /*id*/, bool /*high*/) { return false; }
};

// What the control-flow group tells the reader. The defaults describe a file without
// control structures.
class SiControlHooks {
 public:
  virtual ~SiControlHooks() = default;
  // False inside a skipped branch or a finished loop: statements are parsed, not run.
  virtual bool statement_executes() const { return true; }
  virtual bool structure_open() const { return false; }
  // ORDER: forget macros, variables, open structures and the current macro call.
  virtual void order_reset() {}
  // End of ORDER: one variable per FIELD and one per column.
  virtual void section_variables() {}
  // ORDER added the column `index` for the name; the item carried no "!" when
  // `not_negated` (the bit the control group compares polarities with).
  virtual void column_added(int /*index*/, std::string_view /*name*/, bool /*not_negated*/) {}
};

struct FieldNode {
  Text name;
  TokenList members;
};

enum class QuoteKind : std::uint8_t { None = 0, Single = 25, Double = 26 };

// The vector state; the vector cycle reads base, trace level and the simulate flag.
struct SiVectorState {
  int entered = 0;        // test values entered on the current line
  int vector_number = 0;  // vectors simulated so far (the next one is vector_number + 1)
  std::uint8_t base = 17;
  int trace_level = 0;
  bool simulate = true;
  std::uint32_t repeat_count = 0;
  std::uint32_t repeat_done = 0;
  QuoteKind quote = QuoteKind::None;
  std::string star_text;
  std::uint8_t header_bits = 0;
  bool vector_section = false;
  bool first_order_seen = false;
  bool first_column_seen = false;
};

// Most FIELD expansions one ORDER may make (a FIELD that names itself would not end).
inline constexpr int kMaxFieldExpansions = 4096;
// Widest spacing a signal list may ask for.
inline constexpr int kMaxSpacing = 1024;

class SiReader {
 public:
  SiReader(MessageQueue& messages, NamePool& pool, const SiDesign& design, VectorSink& sink,
           OrderColumns& columns);
  SiReader(const SiReader&) = delete;
  SiReader& operator=(const SiReader&) = delete;

  // Reads the input file (fatal 1 when it cannot be opened) or text in memory.
  void read_si_file(const std::string& name);
  void read_si_text(const std::string& name, std::string text);

  // A FIELD of the design (before reading) or of a FIELD statement; returns its index.
  int add_field_node(std::string_view name, TokenList members);
  const std::vector<FieldNode>& fields() const { return fields_; }
  const FieldNode* find_field(std::string_view name) const;

  void set_control(SiControlHooks* hooks) { control_ = hooks != nullptr ? hooks : &default_control_; }
  RuleNetwork& network() { return network_; }
  GrammarEngine& engine() { return engine_; }
  SiScanner& scanner() { return scanner_; }
  OperandStack& operands() { return operands_; }
  MessageQueue& messages() { return messages_; }
  NamePool& pool() { return pool_; }
  OrderColumns& columns() { return columns_; }
  SiVectorState& state() { return state_; }
  const SiVectorState& state() const { return state_; }
  bool statement_executes() const { return control_->statement_executes(); }
  void set_abort() { abort_ = true; }
  bool aborted() const { return abort_; }

  // Plain vector lines (test letters and blanks, one per column) are read whole instead
  // of a token per character (on by default; the tokens give the same result).
  void set_plain_vector_lines(bool on) { plain_vector_lines_ = on; }
  std::size_t plain_vector_lines_read() const { return plain_lines_read_; }

  bool active() const { return active_; }
  const std::string& line_buffer() const { return scanner_.line_buffer(); }
  bool in_vector_section() const { return state_.vector_section; }

  // Shared actions other statement groups use.
  void list_to_input(TokenNode token);
  // Ends the current vector line: simulates it (with its repeats) when it has values.
  void vector_line_end(TokenNode token);
  // The letters of a quoted number for `width` columns (see the vector line rules).
  TokenList expand_number_value(std::uint8_t base, QuoteKind quote, std::string_view text, int width);

 private:
  void define_network();
  void define_file_rules();
  void define_list_rules();
  void define_statement_rules();
  void define_vector_rules();
  SiHandler act(void (SiReader::*action)(TokenNode));
  void run(const std::string& name, std::string* text);

  // Signal lists.
  void list_start(TokenNode token);
  void list_item_negate(TokenNode token);
  void list_add_name(TokenNode token);
  void list_add_indexed(TokenNode token);
  void list_range_start(TokenNode token);
  void list_text_start(TokenNode token);
  void list_add_text(TokenNode token);
  void list_add_spacing(TokenNode token);
  void list_join_sub_list(TokenNode token);
  std::uint8_t item_flags() const;

  // Header, FIELD, ORDER, BASE and the small statements.
  void header_item_start(TokenNode token);
  void header_item_value(TokenNode token);
  void check_header_items();
  void field_start(TokenNode token);
  void field_negate(TokenNode token);
  void field_take_members(TokenNode token);
  void field_end(TokenNode token);
  void order_start(TokenNode token);
  void order_reset();
  void order_add_column(TokenNode token);
  void order_add_text(TokenNode token);
  void order_end(TokenNode token);
  void base_set(TokenNode token);
  void repeat_start(TokenNode token);
  bool repeat_again();
  void trace_set(TokenNode token);
  void sim_off(TokenNode token);
  void sim_on(TokenNode token);
  void stuck_low(TokenNode token);
  void stuck_high(TokenNode token);
  void stuck(const TokenNode& token, bool high);
  void expr_reset(TokenNode token);
  void exit_statement(TokenNode token);
  std::string list_line(const TokenList& list);

  // VECTORS and vector lines.
  void vectors_start(TokenNode token);
  void vector_test_value(TokenNode token);
  void vector_other_char(TokenNode token);
  // Before the next token of a vector line: a plain line taken whole, its letters entered.
  void read_plain_vector_line();
  // One plain line taken whole, its letters entered; false when the line is left to the tokens.
  bool read_one_plain_line();
  // The end of the file ends a vector line that has no line end of its own.
  void vector_file_end(TokenNode token);
  void vector_statement_start(TokenNode token);
  void statement_end_of_line(TokenNode token);
  void quoted_value_start(TokenNode token);
  void quoted_star(TokenNode token);
  void quoted_number(TokenNode token);
  void quoted_number_end(TokenNode token);

  MessageQueue& messages_;
  NamePool& pool_;
  const SiDesign& design_;
  VectorSink& sink_;
  OrderColumns& columns_;
  SiControlHooks default_control_;
  SiControlHooks* control_ = &default_control_;
  SiScanner scanner_;
  OperandStack operands_;
  RuleNetwork network_;
  bool abort_ = false;
  bool active_ = false;
  GrammarEngine engine_;

  SiVectorState state_;
  bool plain_vector_lines_ = true;
  std::size_t plain_lines_read_ = 0;
  std::vector<FieldNode> fields_;
  // Signal-list state.
  bool item_negation_ = true;  // 1: the item carries no "!"
  bool list_negation_ = true;  // 0: inside FIELD = ![...]
  bool in_range_ = false;
  std::string range_prefix_;
  int range_start_ = 0;
  // Statement state.
  std::uint8_t header_item_ = 0;
  int current_field_ = -1;
  OrderColumn pending_;  // width, field name and texts of the column that comes next
  int field_expansions_ = 0;
  TokenList quoted_list_;
};

}  // namespace drom::sim
