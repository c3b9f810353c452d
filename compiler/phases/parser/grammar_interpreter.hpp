#pragma once
// The grammar interpreter: walks the rule table (grammar_rules.hpp) recursively over a
// stream of tokens and calls the actors that the rows name. It builds no syntax tree; the
// actors collect tokens on the work levels and may push generated tokens back into the
// input, which is then read again.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "compiler/phases/parser/grammar_rules.hpp"
#include "compiler/phases/parser/parser_tokens.hpp"

namespace drom::parser {

// Where tokens come from (the lexer). Tokens of codes 81 and 86 may come before keyword
// lookup; the interpreter looks them up.
class TokenSource {
 public:
  virtual ~TokenSource() = default;
  // Normal mode: the next token; 102 at the end of the input, again at every later call.
  virtual Token next() = 0;
  // Header-text mode: blanks skipped, the text up to the next ";" (which stays to be read)
  // as code 95; 102 at the end of the input.
  virtual Token next_header_text() = 0;
  // Recovery: discard the input up to and including the next ";" (or to its end).
  virtual void skip_to_semicolon() = 0;
  // Recovery in header-text mode: discard the input up to the end of the current line.
  virtual void skip_to_line_end() = 0;
  virtual int line() const = 0;
};

// Where syntax errors go (the parser's message queue). queued_error gets the message
// number (7 "invalid syntax:  ", 9 "missing symbol:  ") and the item. too_deep gets the
// message number 56 and the token where a source nests brackets deeper than the work
// levels (or the rule frames) allow: a limit of the language, reported on the source line
// like any other error, after which the parse stops. internal_error gets an internal error
// number (1010, 1011, 1012, 1019, ...) for a rule table or an actor that breaks the
// interpreter's own rules. too_deep and internal_error are fatal: when they return, the
// interpreter stops the parse itself.
class GrammarSink {
 public:
  virtual ~GrammarSink() = default;
  virtual void queued_error(int code, const std::string& item) = 0;
  virtual void too_deep(int code, const std::string& item) = 0;
  virtual void internal_error(int code) = 0;
};

class GrammarInterpreter;

// The meaning of the language, plugged in by actor. act() gets the current token (which
// it may change, recode or take apart) and the interpreter (work levels, input stream,
// modes). Its result counts only for rows of behaviour kActorDecides. By default every
// actor does nothing and says yes.
class GrammarActors {
 public:
  virtual ~GrammarActors() = default;
  virtual bool act(ActorId id, Token& token, GrammarInterpreter& grammar);
  // Called when a syntax error starts recovery, before the input is skipped (a pending
  // comparison is finished here).
  virtual void on_recovery(GrammarInterpreter& grammar);
};

// The two input modes: where tokens are fetched from and how an error skips input.
enum class InputMode : std::uint8_t { Normal, HeaderText };

class GrammarInterpreter {
 public:
  static constexpr int kWorkLevels = 30;
  static constexpr int kModeStackSize = 19;
  // Nested rule calls allowed before the parse stops with error 56, as for the work levels
  // (the nesting that needs more rule frames than this would need more work levels than
  // there are).
  static constexpr int kMaxRuleDepth = 240;
  // End-of-file tokens read before the parse stops with internal error 1001 (a rule that
  // keeps reading past the end of the input).
  static constexpr int kMaxEndOfFileReads = 64;

  // Runs `rules` (the language's table unless given) from its row 0.
  GrammarInterpreter(TokenSource& source, GrammarActors& actors, GrammarSink& sink,
                     std::span<const RuleRow> rules = language_rules());

  // Parses the whole input from the top rule. Returns true when the top rule ended (at
  // end of file), false when an internal error stopped the parse.
  bool run();

  // --- for actors ---
  // The current token (the one the current row looks at).
  Token& current() { return current_; }
  int line() const { return source_.line(); }

  // Work levels: level 0 is the base; push_level opens the next (past the 30th the source
  // nests too deep: error 56 "brackets nested too deep:  " with the current token, and the
  // parse stops), pop_level closes the current one and returns its tokens (internal error
  // 1019 at the base).
  void push_level();
  TokenList pop_level();
  int level() const { return static_cast<int>(levels_.size()) - 1; }
  TokenList& work_list() { return levels_.back(); }
  TokenList& work_list_at(int level);

  // The input stream: tokens read before the source is asked again.
  void push_input_front(Token token);
  void push_input_front(const TokenList& tokens);  // kept in their order
  void push_input_back(const TokenList& tokens);
  const TokenList& input() const { return input_; }

  // Input modes: the stack starts with the normal mode; more than 19 entries is internal
  // error 1011, popping the last one 1012.
  void push_mode(InputMode mode, bool actors_enabled = true);
  void pop_mode();
  InputMode mode() const { return modes_.back().mode; }
  int mode_depth() const { return static_cast<int>(modes_.size()); }

  // Raises an internal error: reports it and stops the parse.
  [[noreturn]] void internal_error(int code);
  // The source nests deeper than the interpreter can follow: error 56 with the current
  // token, and the parse stops.
  [[noreturn]] void too_deep();

 private:
  struct Mode {
    InputMode mode;
    bool actors_enabled;
  };

  // Recognises the rule whose header row is `rule_row` at the current token; 1 matched.
  bool parse(int rule_row);
  void read_next();
  void push_back_current();
  void start_recovery();
  bool actors_enabled() const { return modes_.back().actors_enabled; }
  bool call_actor(const RuleRow& row);

  TokenSource& source_;
  GrammarActors& actors_;
  GrammarSink& sink_;
  std::span<const RuleRow> rules_;

  Token current_;
  TokenList input_;
  std::vector<TokenList> levels_;
  std::vector<Mode> modes_;
  bool recovering_ = false;
  int depth_ = 0;
  int end_of_file_reads_ = 0;
  // Count of "." tokens read in a row (2 stands for two or more), and its value before the
  // current token was read, so that a token put back is read again in the same state.
  int dots_ = 0;
  int dots_before_current_ = 0;
};

}  // namespace drom::parser
