// Macros: $MACRO name params ... $MEND defines, name(args); expands. Every call has its
// own argument list and text, so calls inside the text of a call nest; the depth of
// such nesting is bounded.
#include <algorithm>
#include <utility>

#include "compiler/phases/preprocessor/pass1_pass.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor::pass1 {
namespace {

constexpr std::size_t kMaxParameters = 30;
constexpr const char* kCallItem = "for Macro call";

}  // namespace

// $MACRO name p1, p2 ... line end; the body follows up to $MEND.
void Pass1::macro_define() {
  sc_.set_keyword_limit(kMacroKeywordsOnly);
  sc_.take(kMacro);
  while (tok() != kIdentifier) {
    if (tok() == kEnd || tok() == kNul) fail(kMissingMacroName);
    if (tok() == kCommentStart) {
      skip_comment();
    } else {
      sc_.scan();
    }
  }
  pending_macro_ = Macro{sc_.text(), {}, {}};
  sc_.take(kIdentifier);
  // Blanks, commas, parentheses and numbers merely separate the parameter names.
  while (tok() != kLineEnd && tok() != kEnd && tok() != kNul) {
    if (tok() == kCommentStart) {
      skip_comment();
    } else if (tok() == kIdentifier) {
      if (pending_macro_.params.size() == kMaxParameters) fail(kTooManyParameters, pending_macro_.name);
      pending_macro_.params.push_back(sc_.text());
      sc_.scan();
    } else {
      sc_.scan();
    }
  }
  collecting_ = Collecting::MacroBody;
  collect_level_ = loop_level_;
  body_.clear();
  sc_.take(kLineEnd);
}

// $MEND: the body is complete; $MEND and the line ends right after it leave nothing.
void Pass1::macro_end() {
  collecting_ = Collecting::None;
  pending_macro_.body = std::move(body_);
  body_.clear();
  std::string name = pending_macro_.name;
  macros_.insert_or_assign(std::move(name), std::move(pending_macro_));
  pending_macro_ = Macro{};
  sc_.set_keyword_limit(0);
  sc_.take(kMend);
  while (tok() == kLineEnd || tok() == '\r') sc_.scan();
}

// name ( arg , arg ... ) ;
void Pass1::macro_call(const Macro& macro) {
  if (macro_depth_ >= limits_.macro_depth) fail(kMacroTooDeep, macro.name);
  // The record may be replaced by a definition inside its own text: work on a copy.
  const Macro called = macro;
  sc_.set_skip_blanks(true);
  sc_.take(kIdentifier);
  sc_.take('(');
  std::vector<std::string> args;
  if (tok() != ')') {
    for (;;) {
      // Blanks and line ends are skipped, so an argument has no blank inside.
      std::string arg;
      while (tok() != ',' && tok() != ')') {
        if (tok() == kEnd || tok() == kNul) fail(kUnexpectedEof);
        arg += sc_.text();
        // An argument holds at most what the call buffer of a call holds; nested calls
        // whose arguments take their caller's whole text would otherwise double it at
        // every level.
        if (arg.size() > limits_.argument_bytes) fail(kOutOfMemory, "expanding macro");
        sc_.scan();
      }
      if (args.size() == called.params.size()) fail(kParameterCount, kCallItem);
      args.push_back(std::move(arg));
      if (tok() == ')') break;
      sc_.scan();
    }
  }
  if (args.size() != called.params.size()) fail(kParameterCount, kCallItem);
  sc_.take(')');  // reads the token after ")" with blanks and line ends skipped

  Scanner::State saved = sc_.save();
  const std::string text = substitute(called, args);
  // Every call's text is read again by the calls inside it, whose arguments may take much
  // of it: the texts of all calls together are bounded, so that nested calls that never
  // grow the output still end in time.
  call_text_bytes_ += text.size();
  if (call_text_bytes_ > limits_.call_text_bytes) fail(kOutOfMemory, "expanding macro");
  Input call{text, 0, InputKind::CallText};
  sc_.set_input(&call);
  sc_.set_skip_blanks(false);
  sc_.set_keyword_limit(0);
  ++macro_depth_;
  ++in_expansion_;
  loop();
  --in_expansion_;
  --macro_depth_;
  sc_.restore(std::move(saved));
  sc_.set_skip_blanks(false);
  sc_.take(';');
}

// The body with every parameter replaced by its argument, in one scan, so a text once
// put in is never looked at again. The argument NC drops a statement that its parameter
// starts (with its ";" and the line end right after it) and elsewhere reads 'b'1.
std::string Pass1::substitute(const Macro& macro, const std::vector<std::string>& args) {
  // The body's tokens count against the run's one budget: every call of a macro that calls
  // itself again rescans its body, and the run must end whatever the nesting.
  Scanner body(ctx_.reporter, sc_.buffer_tokens_left());
  Input in{macro.body, 0, InputKind::PassBuffer};
  body.set_input(&in);
  body.set_keyword_limit(kMacroKeywordsOnly);
  std::string out;
  bool statement_start = true;
  body.scan();
  while (body.token() != kEnd) {
    const int t = body.token();
    if (t == kIdentifier) {
      const auto param = std::find(macro.params.begin(), macro.params.end(), body.text());
      if (param == macro.params.end()) {
        out += body.text();
      } else {
        const std::string& arg = args[static_cast<std::size_t>(param - macro.params.begin())];
        if (arg == "NC" && statement_start) {
          while (body.token() != ';' && body.token() != kEnd) body.scan();
          if (body.token() == ';') body.scan();
          if (body.token() == kLineEnd) body.scan();
          continue;
        }
        out += arg == "NC" ? "'b'1" : arg;
      }
      statement_start = false;
    } else if (t == ';') {
      out += ';';
      statement_start = true;
    } else {
      out += body.text();
      if (t != kLineEnd) statement_start = false;
    }
    if (out.size() + out_.size() > limits_.text_bytes) fail(kOutOfMemory, "expanding macro");
    body.scan();
  }
  sc_.count_buffer_tokens(body.buffer_tokens_read());
  return out;
}

// FIELD name = [ items ]; inside the text of a macro call, written with its brace values.
void Pass1::field_statement() {
  sc_.set_skip_blanks(true);
  copy();  // FIELD
  emit(std::string(static_cast<std::size_t>(sc_.blanks()), ' '));
  emit(sc_.text());
  sc_.take(kIdentifier);
  sc_.take('=');
  sc_.take('[');
  emit(" = [");
  for (;;) {
    field_item();
    if (tok() != ',') break;
    sc_.scan();
    emit(", ");
  }
  sc_.take(']');
  emit("];\n");
  sc_.set_skip_blanks(false);
}

// name{value} or name{value}..second, the second part a brace value, a number or a name
// with an optional brace value.
void Pass1::field_item() {
  emit(sc_.text());
  sc_.take(kIdentifier);
  if (tok() == '{') brace_expression();
  if (tok() != '.') return;
  sc_.take('.');
  sc_.take('.');
  emit("..");
  if (tok() == '{') {
    brace_expression();
  } else if (tok() == kNumber) {
    copy();
  } else {
    emit(sc_.text());
    sc_.take(kIdentifier);
    if (tok() == '{') brace_expression();
  }
}

}  // namespace drom::preprocessor::pass1
