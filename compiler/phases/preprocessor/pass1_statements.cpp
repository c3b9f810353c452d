// The statement loop of pass 1: the text is copied token by token, so it keeps its
// layout, and the few statements that pass 1 knows are acted on.
#include <utility>

#include "compiler/common/file_names.hpp"
#include "compiler/common/run_stop.hpp"
#include "compiler/phases/preprocessor/pass1_pass.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor {

std::string run_pass1(RunContext& ctx, std::string_view source_text) {
  return pass1::run_pass1_with_limits(ctx, source_text, pass1::Limits{});
}

namespace pass1 {

std::string run_pass1_with_limits(RunContext& ctx, std::string_view source_text, const Limits& limits) {
  return Pass1(ctx, limits).run(source_text);
}

Pass1::Pass1(RunContext& ctx, const Limits& limits)
    : ctx_(ctx), limits_(limits), sc_(ctx.reporter, limits.buffer_tokens) {}

std::string Pass1::run(std::string_view source_text) {
  ctx_.fuses.clear();
  Input source{source_text, 0, InputKind::Source};
  sc_.set_input(&source);
  include_dirs_.push_back(ctx_.source_dir);
  loop();
  return std::move(out_);
}

void Pass1::emit(std::string_view text) {
  std::string& target = collecting_ == Collecting::None ? out_ : body_;
  if (out_.size() + body_.size() + text.size() > limits_.text_bytes) fail(kOutOfMemory, "in macro expanding");
  target += text;
}

void Pass1::copy() {
  emit(sc_.text());
  sc_.scan();
}

// Reads tokens until the end of the input (or a NUL, or the end of a macro call's text).
void Pass1::loop() {
  ++loop_level_;
  sc_.scan();
  while (tok() != kEnd && tok() != kNul) {
    common::stop_if_requested();
    statement();
  }
  // A body must end in the input that opened it.
  if (collecting_ != Collecting::None && collect_level_ == loop_level_) fail(kUnexpectedEof);
  --loop_level_;
}

void Pass1::statement() {
  const int t = tok();
  // A base prefix applies only to a brace value that directly follows it.
  if (t != '{') base_ = NumberBase::Decimal;
  const bool collecting = collecting_ != Collecting::None;
  switch (t) {
    case kRepeat:
      repeat_header();
      return;
    case kRepend:
      if (repeat_depth_ < 0) fail(kRependWithoutRepeat);
      repeat_end();
      sc_.take(kRepend);
      take_line_end();
      return;
    case kInclude:
      include_statement();
      return;
    case kPin:
    case kPinnode:
      pin_statement();
      return;
    case '\'':
      base_prefix();
      return;
    case kFuse:
      if (collecting) break;  // stored as text; it counts when the body is expanded
      fuse_statement();
      sc_.take(';');
      return;
    case kMacro:
      if (collecting) {
        fail(kMacroInsideBody, collecting_ == Collecting::MacroBody ? pending_macro_.name : "$REPEAT");
      }
      macro_define();
      return;
    case kDefine:
      define_line();
      return;
    case kMend:
      if (collecting_ != Collecting::MacroBody) fail(kUnexpectedSymbol, sc_.text());
      macro_end();
      return;
    case '{':
      if (!block_brace_ && !collecting && (!brace_literal_ || in_expansion_ > 0)) {
        brace_expression();
        return;
      }
      block_brace_ = false;
      break;
    case kTable:
    case kFunction:
    case kSequence:
    case kSequenced:
    case kSequencet:
    case kSequencejk:
    case kSequencers:
    case kCondition:
    case kProperty:
    case kInitTo:
      copy();
      block_brace_ = true;
      return;
    case kCommentStart:
      copy_comment();
      return;
    case kIf:
      if (collecting) break;
      if_statement();
      return;
    case kField:
      if (in_expansion_ == 0 || collecting) break;
      field_statement();
      sc_.take(';');
      return;
    case kIdentifier:
      // Calls inside a macro body are expanded when that body is called.
      if (collecting_ != Collecting::MacroBody) {
        if (auto it = macros_.find(sc_.text()); it != macros_.end()) {
          macro_call(it->second);
          return;
        }
      }
      break;
    default:
      break;
  }
  copy();
}

// Copies a comment from "/*" through "*/"; nothing inside it is acted on.
void Pass1::copy_comment() {
  copy();
  while (tok() != kCommentEnd) {
    if (tok() == kEnd || tok() == kNul) fail(kEofInComment);
    copy();
  }
  copy();
}

// Passes over a comment from "/*" through "*/" without writing it.
void Pass1::skip_comment() {
  sc_.scan();
  while (tok() != kCommentEnd) {
    if (tok() == kEnd || tok() == kNul) fail(kEofInComment);
    sc_.scan();
  }
  sc_.scan();
}

// Takes the line end that must follow a statement; a lone carriage return before it is
// layout.
void Pass1::take_line_end() {
  while (tok() == '\r') sc_.scan();
  sc_.take(kLineEnd);
}

// $IF ( expression ) first branch [ $ELSE second branch ] $IFEND
void Pass1::if_statement() {
  sc_.set_skip_blanks(true);
  sc_.take(kIf);
  sc_.take('(');
  const bool condition = expression(false) != 0;
  sc_.set_skip_blanks(false);
  sc_.take(')');
  if_branch(condition);
  if (tok() == kElse) {
    sc_.take(kElse);
    if_branch(!condition);
  }
  sc_.take(kIfend);
  while (tok() != kLineEnd && tok() != kEnd && tok() != kNul) sc_.scan();
  if (tok() == kLineEnd) sc_.scan();
}

// One branch of $IF: kept branches evaluate base prefixes and brace values and copy the
// rest; dropped branches leave nothing.
void Pass1::if_branch(bool keep) {
  while (tok() != kElse && tok() != kIfend && tok() != kEnd && tok() != kNul) {
    if (!keep) {
      sc_.scan();
      continue;
    }
    const int t = tok();
    if (t != '{') base_ = NumberBase::Decimal;
    if (t == '\'') {
      base_prefix();
    } else if (t == '{' && collecting_ == Collecting::None) {
      brace_expression();
    } else {
      copy();
    }
  }
}

// A $DEFINE line passes unchanged (pass 2 evaluates it); one that defines a brace makes
// later braces in plain text literal.
void Pass1::define_line() {
  sc_.set_define_line(true);
  copy();
  while (tok() != kLineEnd && tok() != kEnd && tok() != kNul) {
    if (sc_.text() == "{") brace_literal_ = true;
    copy();
  }
  if (tok() == kLineEnd) {
    emit("\n");
    sc_.set_define_line(false);
    sc_.scan();
  }
  sc_.set_define_line(false);
}

// $INCLUDE name: the file's text is read in place of the line, with every statement.
void Pass1::include_statement() {
  const int line = sc_.line();  // messages about the file carry the $INCLUDE line
  sc_.set_skip_blanks(true);
  sc_.take(kInclude);
  sc_.set_skip_blanks(false);
  std::string name;
  while (tok() != kLineEnd && tok() != kEnd && tok() != kNul) {
    name += sc_.text();
    sc_.scan();
  }
  sc_.take(kLineEnd);
  if (const auto cut = name.find_first_of(" \t\r"); cut != std::string::npos) name.erase(cut);
  if (const auto cut = name.find("/*"); cut != std::string::npos) name.erase(cut);

  if (static_cast<int>(include_dirs_.size()) > limits_.include_depth)
    sc_.fail_at(line, kIncludeTooDeep, name);
  std::string found;
  const std::optional<std::string> text = ctx_.files.read(name, include_dirs_.back(), found);
  if (!text) sc_.fail_at(line, kCouldNotOpen, name);
  Scanner::State saved = sc_.save();
  Input file{*text, 0, InputKind::File};
  sc_.set_input(&file);
  sc_.set_skip_blanks(false);
  include_dirs_.push_back(common::dir_part(found));
  loop();
  include_dirs_.pop_back();
  sc_.restore(std::move(saved));
}

}  // namespace pass1
}  // namespace drom::preprocessor
