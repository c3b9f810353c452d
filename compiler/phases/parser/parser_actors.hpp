#pragma once
// The meaning of header items, declarations and equations: the actors that the grammar
// calls fill the symbol table of the current group (names, extensions, pins, types,
// flags, levels) and the right-hand sides of equations as infix token lists.
//
// State machines and condition blocks are read in parser_actors_sequences.cpp.
// DECLARE and PROPERTY statements go to the property text when the options hand one over.
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/phases/parser/grammar_interpreter.hpp"
#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/symbol_table.hpp"

namespace drom::parser {

// What the parse needs to know of a loaded device.
struct DeviceFacts {
  struct Cell {
    std::uint16_t pin = 0;
    std::uint8_t type = 0;  // the extension code of the cell
  };
  int pin_count = 0;  // nodes are numbered from pin_count + 1
  int arch_kind = 0;  // kinds 8 and 9 set na[8]
  std::vector<Cell> cells;
  // The registers of a plain SEQUENCE: extension code and its name, for the next state and
  // for synchronous outputs (none: the device has no synchronous state machines).
  struct Register {
    std::uint16_t code = 0;
    std::string ext;
  };
  std::vector<Register> next_state;
  std::vector<Register> sync_out;

  bool sets_na8() const { return arch_kind == 8 || arch_kind == 9; }
};

// The cell index of a pin and an extension code: 0 for pin 0 or a device of kind 9, else
// the first cell with that pin (the whole number) and that extension code; when there is
// none, -1, or 0 with na[8].
int cell_index(const DeviceFacts& device, std::uint32_t pin, int ext_code, bool na8);

// Loads devices for the parse. The group's `device` names the device; a device that cannot
// be loaded is a fatal message of the provider (it does not return).
class DeviceProvider {
 public:
  virtual ~DeviceProvider() = default;
  // The group's device, loaded at the first call for the group.
  virtual const DeviceFacts& device_of(Group& group) = 0;
};

struct PropertyStatements;

struct ActorOptions {
  std::string device_option = "&";           // na[4]: a device name, or "&" when the source names it
  int min_level = 1;                         // option m
  PropertyStatements* properties = nullptr;  // DECLARE and PROPERTY: none, they do nothing
  bool one_hot = false;                      // option o: a state is decoded from its single state bit
};

class DeclarationActors : public GrammarActors {
 public:
  // Without a group in `table`, the first one ("no_name") is created.
  DeclarationActors(SymbolTable& table, ParserMessages& messages, DeviceProvider& devices,
                    ActorOptions options = {});

  bool act(ActorId id, Token& token, GrammarInterpreter& grammar) override;
  void on_recovery(GrammarInterpreter& grammar) override;

  // na[8]: set once a device of architecture kind 8 or 9 is loaded.
  bool na8() const { return na8_; }
  // The largest of option m and every MIN level.
  int highest_min_level() const { return highest_min_level_; }
  // Nodes numbered so far in the run.
  int node_count() const { return node_count_; }

 protected:
  // One symbol of a left-hand side or declaration list, with its "done" flag.
  struct LeftSymbol {
    int symbol = -1;
    bool done = false;
    bool rejected = false;  // already assigned: it takes nothing from this equation
    bool appended = false;  // APPEND to an existing body: its new body closes with ")"
  };

  // Var lists.
  void on_negate();
  void on_bracket_open(GrammarInterpreter& grammar);
  void on_bracket_close(GrammarInterpreter& grammar);
  void on_name(const Token& token, GrammarInterpreter& grammar);
  void on_indexed_name(const Token& token, GrammarInterpreter& grammar);
  void on_extension(const Token& token, GrammarInterpreter& grammar);
  void on_range_end(const Token& token, GrammarInterpreter& grammar);
  void on_base_prefix(const Token& token);
  void on_number(const Token& token, GrammarInterpreter& grammar);
  void on_var_object_end(GrammarInterpreter& grammar);
  void on_number_range_end(const Token& token);
  // Header items.
  void on_header_keyword(const Token& token);
  void on_header_value(const Token& token);
  // Declarations.
  void on_pin_vars(GrammarInterpreter& grammar);
  void on_node_vars(GrammarInterpreter& grammar);
  void on_field_name(const Token& token);
  void on_field_members(GrammarInterpreter& grammar);
  void on_level_vars(GrammarInterpreter& grammar);
  void on_level_value();
  // Equations.
  void on_equation_left(const Token& next, GrammarInterpreter& grammar);
  void on_operator(const Token& token);
  void on_open_paren(const Token& token);
  void on_delimiter(const Token& token);
  void on_operand_vars(const Token& next, GrammarInterpreter& grammar);
  void on_equation_end();
  // DECLARE and PROPERTY.
  void on_property_statement(ActorId id, const Token& token, GrammarInterpreter& grammar);
  // Truth tables, match, range and reduction operations (parser_actors_tables.cpp).
  void on_range_colon();
  void on_reduce(const Token& token, GrammarInterpreter& grammar);
  void on_match(GrammarInterpreter& grammar);
  void on_table_keyword();
  void on_table_list(bool inputs, GrammarInterpreter& grammar);
  void on_table_row_start();
  void on_table_in_values();
  void on_table_out_value(GrammarInterpreter& grammar);
  void on_table_close();
  void reset_tables();
  // Comparisons and user functions (parser_actors_functions.cpp). on_function_actor
  // handles the function actors and says whether `id` was one of them.
  bool on_function_actor(ActorId id, const Token& token, GrammarInterpreter& grammar);
  bool on_comparison_right(GrammarInterpreter& grammar);
  void finish_comparison();
  static std::size_t next_comparison(const TokenList& equation);
  void rewrite_comparison(Symbol& s, std::size_t at);
  void flush_pending(GrammarInterpreter& grammar);
  void on_function_call(GrammarInterpreter& grammar);
  // State machines and condition blocks (parser_actors_sequences.cpp). on_sequence_actor
  // handles their actors and says whether `id` was one of them.
  bool on_sequence_actor(ActorId id, const Token& token, GrammarInterpreter& grammar);
  void reset_sequences();
  void on_sequence_keyword(const Token& token);
  void on_present_number();
  void on_next(bool default_clause);
  void on_next_number();
  void on_out();
  void on_if_start();
  void on_if_condition();
  void on_clause_end();
  void on_sequence_close(GrammarInterpreter& grammar);
  bool generate_next(GrammarInterpreter& grammar);

  // The tokens of a finished var list (the current work level), taken from it.
  TokenList take_list(GrammarInterpreter& grammar);
  // The symbols of a list, in order: negated names get `negated_flag`, an existing
  // symbol is error 14 when `declaration`.
  std::vector<int> list_symbols(const TokenList& list, bool declaration, std::uint8_t negated_flag);
  void append_to_open_equations(const Token& token);
  Token reference_to(int symbol, bool negated);
  void start_statement();
  Group& group() { return table_.current_group(); }

  SymbolTable& table_;
  ParserMessages& messages_;
  DeviceProvider& devices_;
  ActorOptions options_;
  bool na8_ = false;
  int highest_min_level_ = 1;
  int node_count_ = 0;

  // Statement state.
  char base_ = 'h';
  int header_keyword_ = -1;
  int statement_keyword_ = -1;  // PIN, PINNODE, FIELD, GROUP, MIN, DEMORGAN, REGISTER_SELECT
  bool field_expansion_ = true;
  bool collecting_numbers_ = false;
  bool match_context_ = false;
  TokenList numbers_;  // the number list of the statement
  std::vector<int> level_symbols_;
  int field_symbol_ = -1;
  std::vector<LeftSymbol> left_;
  int last_left_ = -1;  // the last left-hand symbol (for comparisons)
  bool append_ = false;
  bool in_delimiters_ = false;

  // Polarity inside var lists: enclosing negated brackets, and a "!" not yet used.
  int negations_ = 0;
  bool pending_not_ = false;
  // Per work level: where the var object being read starts and whether the bracket that
  // opened the level was negated.
  struct LevelState {
    std::size_t object_start = 0;
    bool negated = false;
  };
  std::vector<LevelState> levels_;
  LevelState& level_state(GrammarInterpreter& grammar);
  // The indexed name that a range may follow: its stem, index and polarity.
  std::string range_stem_;
  long range_first_ = -1;
  bool range_negated_ = false;

  // User functions: the definition being read, the argument lists of the calls being
  // read, the call counter with the expansion depth of each call, and the statements
  // generated by calls, read after the statement that holds them.
  int function_symbol_ = -1;
  std::vector<std::string> function_params_;
  std::vector<TokenList> call_args_;
  int call_counter_ = 0;
  std::vector<int> call_depth_;
  std::size_t generated_tokens_ = 0;
  bool expansion_cap_reported_ = false;
  bool dropped_call_ = false;  // a call gave nothing: its operand may be empty
  TokenList pending_;

  // TABLE: the saved variable lists and the input values of the current row.
  bool in_table_ = false;
  TokenList table_inputs_;
  TokenList table_outputs_;
  TokenList table_in_values_;

  // State machines and condition blocks: the register tables of the statement, the state
  // table, the entry being read, and where generation stands.
  struct SequenceRegister {
    std::uint16_t code = 0;
    std::string ext;
  };
  struct StateEntry {
    std::uint32_t ps = 0;
    std::uint32_t ns = 0;
    int input = -1;  // the ".in" symbol of the IF condition
    TokenList outputs;
    int ttran = 0;  // 0 none, 1 NEXT, 2 IF NEXT, 5 DEFAULT NEXT
    int tout = 0;   // 0 none, 1 OUT, 2 IF OUT, 3 NEXT OUT, 4 IF NEXT OUT, 5 DEFAULT OUT, 6 DEFAULT NEXT OUT
  };
  struct SequenceState {
    bool active = false;
    bool condition = false;
    std::vector<SequenceRegister> next_regs;
    std::vector<SequenceRegister> sync_regs;
    std::vector<SequenceRegister> async_regs;
    TokenList state_vars;
    std::vector<StateEntry> states;
    StateEntry current;
    bool clause_if = false;
    bool clause_default = false;
    std::uint32_t present = 0;
    bool present_seen = false;
    bool generating = false;
    std::size_t gen_entry = 0;
    int gen_pass = 1;
    std::size_t gen_reg = 0;
  };
  SequenceState sequence_;
  int sequence_inputs_ = 0;  // ".in" symbols made in the run
};

}  // namespace drom::parser
