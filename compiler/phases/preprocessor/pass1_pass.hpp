#pragma once
// Pass 1 of the preprocessor: one object per call holds all of its state (macros, repeat
// variables, the body under collection, the output) and is dropped at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/phases/preprocessor/pass1_arithmetic.hpp"
#include "compiler/phases/preprocessor/pass1_scanner.hpp"
#include "compiler/phases/preprocessor/preprocessor_context.hpp"

namespace drom::preprocessor::pass1 {

// Bounds that keep a run finite whatever the source holds.
struct Limits {
  int macro_depth = 64;    // macro calls inside the text of macro calls
  int include_depth = 16;  // $INCLUDE files open at once
  std::size_t fuses = 302;
  std::size_t repeat_variables = 19;                     // declared before the outermost $REPEND
  std::size_t index_values = 65536;                      // values of one index list
  std::size_t text_bytes = std::size_t{4} << 20;         // output plus the body under collection
  std::size_t call_text_bytes = std::size_t{4} << 20;    // texts of all macro calls of a run
  std::size_t argument_bytes = 16383;                    // one argument of a macro call
  std::uint64_t buffer_tokens = std::uint64_t{2} << 20;  // tokens re-read from buffers
};

// run_pass1 with other bounds (tests use small ones).
std::string run_pass1_with_limits(RunContext& ctx, std::string_view source_text, const Limits& limits);

struct Macro {
  std::string name;
  std::vector<std::string> params;
  std::string body;
};

struct RepeatVariable {
  std::string name;
  std::int32_t value = 0;
  std::vector<std::int32_t> values;  // the index list in order
};

class Pass1 {
 public:
  Pass1(RunContext& ctx, const Limits& limits);
  std::string run(std::string_view source_text);

 private:
  enum class Collecting { None, MacroBody, RepeatBody };

  // Statement loop and the statements it dispatches to (pass1_statements.cpp).
  void loop();
  void statement();
  void copy();
  void emit(std::string_view text);
  void copy_comment();
  void skip_comment();
  void take_line_end();
  void if_statement();
  void if_branch(bool keep);
  void define_line();
  void include_statement();
  // PIN and PINNODE lists (pass1_pins.cpp).
  void pin_statement();
  std::int64_t pin_list(std::string& list);
  // FUSE (pass1_fuse.cpp).
  void fuse_statement();
  // Macros and FIELD (pass1_macros.cpp).
  void macro_define();
  void macro_end();
  void macro_call(const Macro& macro);
  std::string substitute(const Macro& macro, const std::vector<std::string>& args);
  void field_statement();
  void field_item();
  // Repeat blocks (pass1_repeat.cpp).
  void repeat_header();
  void index_list(std::vector<std::int32_t>& values);
  std::int32_t index_bound();
  void repeat_end();
  void repeat_pass(std::string_view body);
  // Brace arithmetic (pass1_expression.cpp).
  void brace_expression();
  void base_prefix();
  std::int32_t expression(bool minus_may_lead);
  std::int32_t relational();
  std::int32_t additive();
  std::int32_t multiplicative();
  std::int32_t power();
  std::int32_t operand();
  std::int32_t primary();
  std::int32_t parenthesized();
  const RepeatVariable* find_variable(std::string_view name) const;

  [[noreturn]] void fail(int code, std::string_view item = {}) { sc_.fail(code, item); }
  int tok() const { return sc_.token(); }

  RunContext& ctx_;
  Limits limits_;
  Scanner sc_;
  std::string out_;
  std::string body_;  // the macro or repeat body under collection
  Collecting collecting_ = Collecting::None;
  int collect_level_ = 0;  // loop level that opened the body under collection
  int loop_level_ = 0;
  Macro pending_macro_;  // the macro whose body is being collected
  std::unordered_map<std::string, Macro> macros_;
  int macro_depth_ = 0;
  std::size_t call_text_bytes_ = 0;        // what the macro calls of the run have put in
  int in_expansion_ = 0;                   // > 0 while the text of a macro call is read
  std::vector<std::string> include_dirs_;  // directory of each file open, innermost last
  int repeat_depth_ = -1;
  std::vector<RepeatVariable> variables_;
  NumberBase base_ = NumberBase::Decimal;
  int paren_depth_ = 0;
  bool block_brace_ = false;    // the next "{" opens a block of the language: copy it
  bool brace_literal_ = false;  // a $DEFINE line defined a brace: "{" in plain text is text
};

}  // namespace drom::preprocessor::pass1
