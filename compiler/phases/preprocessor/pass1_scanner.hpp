#pragma once
// Tokens of pass 1. The scanner reads one input at a time (the design source, an
// $INCLUDE file, a buffer of a repeat pass or the text of a macro call), keeps the text
// of the current and the previous token, counts the lines of the design source and
// gives `take`, with which every statement takes the tokens it expects.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/common/message_reporter.hpp"

namespace drom::preprocessor::pass1 {

// Token codes. 1 to 255 stand for the character itself.
enum Token : int {
  kEnd = -1,  // end of a file or of a pass buffer
  kNul = 0,   // a NUL character, or the end of the text of a macro call
  kLineEnd = '\n',
  kNumber = 256,      // decimal digits only
  kIdentifier = 257,  // any other word that is no keyword
  kInclude = 258,
  kDefine = 259,
  kIf = 261,
  kIfend = 263,
  kElse = 264,
  kPin = 265,
  kPinnode = 266,
  kField = 268,
  kRepeat = 269,
  kRepend = 270,
  kMacro = 271,
  kMend = 272,
  kPower = 273,  // "**"
  kTable = 274,
  kFuse = 275,
  kFunction = 276,
  kSequence = 277,
  kSequenced = 278,
  kSequencet = 279,
  kSequencejk = 280,
  kSequencers = 281,
  kCondition = 282,
  kEqual = 283,         // "=="
  kNotEqual = 284,      // "!="
  kGreater = 285,       // ">"
  kLess = 286,          // "<"
  kGreaterEqual = 287,  // ">="
  kLessEqual = 288,     // "<="
  kCommentStart = 289,  // "/*"
  kCommentEnd = 290,    // "*/"
  kProperty = 291,
  kInitTo = 292,
};

enum class InputKind {
  Source,      // the design source: its line ends are the lines that messages count
  File,        // an $INCLUDE file
  PassBuffer,  // a body being substituted or repeated: a NUL or its end gives kEnd
  CallText,    // the text of a macro call: its end gives kNul
};

struct Input {
  std::string_view text;
  std::size_t pos = 0;
  InputKind kind = InputKind::Source;
};

// With the keyword limit set to this, only $MACRO and $MEND are keywords.
constexpr int kMacroKeywordsOnly = 2;

class Scanner {
 public:
  // What a statement saves around text that it reads from another input.
  struct State {
    Input* input = nullptr;
    int token = kNul;
    std::string text;
    std::string prev;
    int blanks = 0;
    int line_ends = 0;  // line ends passed over with the blanks
    int indent = 0;     // blanks passed over after the last of those line ends
    bool skip_blanks = false;
    bool define_line = false;
    bool in_comment = false;
    int keyword_limit = 0;
  };

  // `max_buffer_tokens` bounds the tokens read from pass buffers and call texts over the
  // whole run, so that an expansion that never grows the output still ends.
  Scanner(common::MessageReporter& reporter, std::uint64_t max_buffer_tokens);

  // What is left of the run's budget of buffer tokens, and tokens another scanner read for
  // this run (a macro body's substitution), counted against it.
  std::uint64_t buffer_tokens_left() const {
    return buffer_tokens_ < max_buffer_tokens_ ? max_buffer_tokens_ - buffer_tokens_ : 0;
  }
  std::uint64_t buffer_tokens_read() const { return buffer_tokens_; }
  void count_buffer_tokens(std::uint64_t tokens);

  int token() const { return s_.token; }
  const std::string& text() const { return s_.text; }
  const std::string& prev_text() const { return s_.prev; }
  // Blanks and tabs, and line ends, passed over just before the current token in
  // blank-skipping mode.
  int blanks() const { return s_.blanks; }
  int line_ends() const { return s_.line_ends; }
  // Those line ends, the last followed by a blank for each blank or tab that indents the
  // current token; empty when the token stands on the line of the token before it.
  std::string skipped_lines() const;
  int line() const { return line_; }

  bool skip_blanks() const { return s_.skip_blanks; }
  void set_skip_blanks(bool on) { s_.skip_blanks = on; }
  void set_define_line(bool on) { s_.define_line = on; }
  void set_keyword_limit(int rows) { s_.keyword_limit = rows; }
  void set_input(Input* input) { s_.input = input; }

  State save() const { return s_; }
  void restore(State state) { s_ = std::move(state); }

  // Reads the next token into the current one and returns its code.
  int scan();
  // The current token must be `expected` (else fatal 25 at the end of the input, fatal 14
  // with the previous token's text otherwise); then the next token is read.
  void take(int expected);

  // Reports `code` at the current source line and ends the pass.
  [[noreturn]] void fail(int code, std::string_view item = {}) { fail_at(line_, code, item); }
  // The same at a line read before the current token.
  [[noreturn]] void fail_at(int line, int code, std::string_view item = {});

 private:
  int next_char();
  void unread_char();
  int word(int first);
  int finish(int code, std::string text);

  common::MessageReporter& reporter_;
  State s_;
  int line_ = 1;
  std::uint64_t buffer_tokens_ = 0;
  std::uint64_t max_buffer_tokens_;
};

}  // namespace drom::preprocessor::pass1
