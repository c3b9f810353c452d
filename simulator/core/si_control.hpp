#pragma once
// The statements of the simulation input that steer its reading: control flow (IF, ELSE,
// ENDIF, WHILE, ENDW, DO, UNTIL, FOR, ENDF), variables and expressions (VAR, SET, COMP),
// OUT, and macros (MACRO ... MEND and CALL). They are rules of the reader's network,
// installed before reading, with the state they keep across the file.
//
// Statements inside a skipped branch are parsed but not run. Loops and macro calls read
// text again by moving the input position: a WHILE goes back to the "$" of its own
// statement, DO and FOR to just after their ":", a CALL to the macro body and MEND back
// to just after the CALL.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/core/si_expressions.hpp"
#include "simulator/core/si_macros.hpp"
#include "simulator/core/si_reader.hpp"
#include "simulator/core/si_tables.hpp"

namespace drom::sim {

// A token a statement takes as a name: an identifier, indexed or not, or a word.
inline bool is_name(const TokenNode& token) {
  return token.kind == si_code::kIdentifier || token.kind == si_code::kIndexed ||
         token.kind == si_code::kWord;
}

// Most control structures open at once.
inline constexpr int kMaxNesting = 20;
// Most signal values one condition samples.
inline constexpr int kMaxConditionValues = 100;
// Most variable expansions one condition may make (a FIELD that names itself would not
// end).
inline constexpr int kMaxConditionExpansions = 4096;
// Widest variable a SET or COMP may give a value to (one letter per member).
inline constexpr std::size_t kMaxConstantLetters = 32;

// Internal errors of the control statements (fatal, text "parser actions").
inline constexpr int kInternalNestingEmpty = 1002;
inline constexpr int kInternalNestingPop = 1003;
inline constexpr int kInternalNotAColumn = 1006;
inline constexpr int kInternalExpressionNode = 1009;
inline constexpr int kInternalNoExpression = 1011;
inline constexpr int kInternalTargetNotAColumn = 1012;
inline constexpr int kInternalEmptyExpression = 1013;
inline constexpr int kInternalMendWithoutCall = 1016;
inline constexpr int kInternalUntilWithoutDo = 1030;

enum class StructureType : std::uint8_t { If = 0, Do = 1, While = 2, For = 3 };

struct Structure {
  StructureType type = StructureType::If;
  bool active = true;  // the structure's own statement executed
  bool else_seen = false;
  bool condition = true;
  std::size_t restart = 0;  // input position where the loop starts again
  // Vectors simulated before the loop body (WHILE, DO): a body that simulates none cannot
  // change what its condition tests, so going round again would never end.
  int vectors = 0;
  // FOR only.
  std::string index;
  std::uint16_t start = 0;
  std::uint16_t end = 0;
  std::uint16_t current = 0;
  int step = 1;
};

// Relation bits of a condition.
namespace relation {
inline constexpr std::uint8_t kEqual = 1;
inline constexpr std::uint8_t kNotEqual = 2;
inline constexpr std::uint8_t kLess = 4;
inline constexpr std::uint8_t kGreater = 8;
}  // namespace relation

// What the statement being read knows of its condition.
struct ConditionState {
  std::uint8_t relation = 0;
  std::vector<std::int16_t> sampled;  // test-value codes, in list order
  bool quoted = false;
  std::uint8_t quote = 0;    // 25 single, 26 double
  std::uint32_t number = 0;  // the quoted number
  int loop = -1;             // the FOR structure whose index was named; -1 none
  int expansions = 0;
};

struct SiVar {
  std::string name;
  TokenList members;       // names; flags bit 0 set: not negated
  std::uint8_t state = 0;  // 0 no value, 1 letters, 2 numeric value valid
  std::string constant;
  std::uint32_t value = 0;
};

// A result column by name, as ORDER added it.
struct ColumnEntry {
  std::string name;
  bool not_negated = true;  // the ORDER item carried no "!"
};

class SiControl : public SiControlHooks {
 public:
  explicit SiControl(SiReader& reader);

  // SiControlHooks.
  bool statement_executes() const override;
  bool structure_open() const override { return !nesting_.empty(); }
  void order_reset() override;
  void section_variables() override;
  void column_added(int index, std::string_view name, bool not_negated) override;

  // Whether the symbol's pin is an output in the engine's pin state; COMP then writes
  // H/L letters instead of 0/1. Unset: never.
  void set_output_query(std::function<bool(int symbol)> query) { is_output_ = std::move(query); }

  // Views for tests and the run.
  const std::vector<SiVar>& variables() const { return variables_; }
  const SiVar* find_variable(std::string_view name) const;
  const std::vector<Structure>& nesting() const { return nesting_; }
  const MacroTable& macros() const { return macros_; }

 private:
  using Action = void (SiControl::*)(TokenNode);
  SiHandler act(Action action);
  void define_rules();
  void define_condition_rule(int head, std::uint8_t keyword, Action start, std::uint8_t final_token,
                             Action final_action);
  void define_structure_rules();
  void define_variable_rules();
  void define_macro_rules();

  // Nesting and conditions (si_control_flow.cpp).
  void nesting_push(StructureType type);
  void nesting_pop();
  Structure* current() { return nesting_.empty() ? nullptr : &nesting_.back(); }
  void condition_reset();
  void if_start(TokenNode token);
  void else_statement(TokenNode token);
  void endif_statement(TokenNode token);
  void while_start(TokenNode token);
  void while_condition(TokenNode token);
  void endw_statement(TokenNode token);
  void do_start(TokenNode token);
  void until_start(TokenNode token);
  void until_end(TokenNode token);
  void for_start(TokenNode token);
  void for_index(TokenNode token);
  void for_from(TokenNode token);
  void for_to(TokenNode token);
  void for_body(TokenNode token);
  void endf_statement(TokenNode token);
  void condition_signal(TokenNode token);
  void condition_relation(TokenNode token);
  void quote_open(TokenNode token);
  void token_drop(TokenNode token);
  void set_count_operand(TokenNode token);
  void condition_letters(TokenNode token);
  void condition_variable(std::string_view text);
  void eval_condition(TokenNode token);
  bool compare(std::uint32_t left, std::uint32_t right, std::string_view bad_relation) const;
  int find_loop(std::string_view index) const;
  std::uint16_t loop_bound(const TokenNode& token);
  bool condition_evaluates() const;
  void set_condition(bool value);

  // Variables, SET, COMP and OUT (si_control_vars.cpp).
  void var_declare(TokenNode token);
  void var_members(TokenNode token);
  SiVar& lookup_variable(std::string_view name);
  void set_target(TokenNode token);
  void set_letters(TokenNode token);
  void set_number(TokenNode token);
  void set_apply(TokenNode token);
  void assign_number(std::string_view digits, std::uint8_t quote);
  void var_assign_value(SiVar& var, bool high_low);
  void set_column_value(const TokenNode& member, char letter);
  std::optional<std::uint32_t> var_numeric_value(const SiVar& var) const;
  void comp_target(TokenNode token);
  void comp_operand(TokenNode token);
  void comp_number(TokenNode token);
  void comp_operator(TokenNode token);
  void comp_open_paren(TokenNode token);
  void comp_close_paren(TokenNode token);
  void comp_assign(TokenNode token);
  void comp_add_operand(std::uint32_t value);
  void out_statement(TokenNode token);
  int find_column(std::string_view name) const;
  bool column_polarity(int column, bool bit) const;
  SiVar* variable_named(std::string_view name);

  // Macros (si_control_macros.cpp).
  void macro_start(TokenNode token);
  void macro_name(TokenNode token);
  void macro_parameter(TokenNode token);
  void macro_skip_body(TokenNode token);
  void mend_statement(TokenNode token);
  void call_start(TokenNode token);
  void call_separator(TokenNode token);
  void call_argument(TokenNode token);
  void call_quote(TokenNode token);
  void call_quoted_argument(TokenNode token);
  void call_check_count(TokenNode token);
  void call_execute(TokenNode token);
  // The name with a parameter of the running call replaced by its argument's text.
  std::string substituted(const TokenNode& token) const;

  [[noreturn]] void syntax_fatal(std::string_view text);
  [[noreturn]] void internal_fatal(int code);

  SiReader& reader_;
  MessageQueue& messages_;
  std::vector<Structure> nesting_;
  ConditionState condition_;
  std::vector<SiVar> variables_;
  std::vector<ColumnEntry> column_names_;
  MacroTable macros_;
  std::optional<MacroCall> pending_call_;  // the CALL being read
  int defining_macro_ = -1;                // the MACRO being read
  // SET and COMP.
  int target_ = -1;  // index into variables_
  std::uint8_t set_quote_ = 0;
  ExprTree expression_;
  std::function<bool(int symbol)> is_output_;
};

// Installs the rules into the reader and makes the control state its SiControlHooks. The
// returned object must outlive the reading.
std::unique_ptr<SiControl> install_control_statements(SiReader& reader);

}  // namespace drom::sim
