// MACRO ... MEND definitions and CALL: a definition records where its body starts and
// skips it; a call moves the input position to the body and MEND moves it back.
#include <string>

#include "simulator/core/si_control.hpp"
#include "simulator/core/si_tables.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace {

// Token kinds that macro_skip_body watches for while it passes over a body.
constexpr std::uint8_t kMacroKeyword = 15;
constexpr std::uint8_t kMendKeyword = 16;

}  // namespace

// Outside a macro call, or for a name that is no parameter, the token's own text comes back
// unchanged.
std::string SiControl::substituted(const TokenNode& token) const {
  const std::string_view name = text_of(token);
  if (const MacroArgument* argument = macros_.find_macro_argument(name)) return argument->text;
  return std::string(name);
}

// ---- definitions -------------------------------------------------------------------

void SiControl::macro_start(TokenNode) {
  macros_.add();
  // Kept as an index into the table; the name, parameters and body are filled in by the handlers
  // that follow. It goes back to -1 in macro_skip_body, and those handlers ignore tokens while it
  // is negative.
  defining_macro_ = static_cast<int>(macros_.size() - 1);
}

void SiControl::macro_name(TokenNode token) {
  if (defining_macro_ < 0 || !is_name(token)) return;
  const std::string_view name = text_of(token);
  // Looked up before the new entry is named, so the entry cannot be found as its own duplicate.
  if (macros_.find(name) >= 0) syntax_fatal("macro already defined");
  macros_.at(defining_macro_).name = std::string(name);
}

void SiControl::macro_parameter(TokenNode token) {
  if (defining_macro_ < 0 || !is_name(token)) return;
  macros_.at(defining_macro_).parameters.emplace_back(text_of(token));
}

void SiControl::macro_skip_body(TokenNode token) {
  if (defining_macro_ < 0) return;
  SiMacro& macro = macros_.at(defining_macro_);
  defining_macro_ = -1;
  if (token.kind != si_code::kDelimited) {
    macro.name.clear();  // a broken definition cannot be called
    return;
  }
  SiScanner& scanner = reader_.scanner();
  // Taken before the first token of the body is scanned, since this is where each CALL will jump
  // to.
  macro.body = scanner.tell();
  // The body is only scanned for tokens here, and its statements are not run. A MACRO inside it is
  // refused, and the end of the file is fatal, so a missing MEND cannot keep the loop going.
  for (;;) {
    TokenNode next = scanner.next_token();
    if (next.kind == kMendKeyword) {
      // Put back so that the reader itself meets the MEND next.
      scanner.push_back_front(std::move(next));
      return;
    }
    if (next.kind == kMacroKeyword) syntax_fatal("misplaced macro definition");
    if (next.kind == si_code::kEndOfFile) syntax_fatal("unexpected end of file");
  }
}

void SiControl::mend_statement(TokenNode) {
  auto& calls = macros_.calls();
  if (calls.empty()) internal_fatal(kInternalMendWithoutCall);
  // Copied before the pop removes the call. Calls end in reverse order, so after the pop the
  // caller's arguments are the current ones again.
  const std::size_t position = calls.back().return_position;
  calls.pop_back();
  reader_.scanner().seek(position);
}

// ---- calls -------------------------------------------------------------------------

void SiControl::call_start(TokenNode token) {
  // Drops what an unfinished CALL may have left. While no call is pending, the later call handlers
  // do nothing.
  pending_call_.reset();
  if (!is_name(token)) return;
  const int macro = macros_.find(text_of(token));
  // The empty name is refused separately because a broken definition has its name cleared and
  // could otherwise match.
  if (macro < 0 || text_of(token).empty()) syntax_fatal("undefined macro");
  MacroCall call;
  call.macro = macro;
  pending_call_ = std::move(call);
}

void SiControl::call_separator(TokenNode token) {
  if (!pending_call_) return;
  if (token.kind == si_code::kComma) {
    // An argument must come between two separators, so both "(," and "A,," are refused.
    if (pending_call_->expect_argument) syntax_fatal("misplaced comma in macro call");
  } else if (token.kind != si_code::kOpenParen) {
    return;
  }
  pending_call_->expect_argument = true;
}

void SiControl::call_argument(TokenNode token) {
  if (!pending_call_) return;
  const std::string_view text = token.kind == si_code::kStar ? std::string_view("*") : text_of(token);
  auto& arguments = pending_call_->arguments;
  // Tokens with no separator between them form one argument: "A" followed by "*" becomes "A*". The
  // first token after a separator starts a new one.
  if (pending_call_->expect_argument || arguments.empty()) {
    arguments.push_back(MacroArgument{std::string(text), arg_code::kWord});
    pending_call_->expect_argument = false;
  } else {
    arguments.back().text += text;
  }
  if (arguments.back().text.size() > kMaxArgumentText) syntax_fatal("macro argument too long");
}

void SiControl::call_quote(TokenNode token) {
  if (pending_call_) pending_call_->quote = token.kind;
}

void SiControl::call_quoted_argument(TokenNode token) {
  if (!pending_call_) return;
  const std::uint8_t code =
      pending_call_->quote == si_code::kDoubleQuote ? arg_code::kDoubleQuoted : arg_code::kSingleQuoted;
  // Quoted text is a new argument of its own and keeps its quote kind, which condition_letters
  // uses to treat it as a quoted number.
  pending_call_->arguments.push_back(MacroArgument{std::string(text_of(token)), code});
  pending_call_->expect_argument = false;
  if (pending_call_->arguments.back().text.size() > kMaxArgumentText) syntax_fatal("macro argument too long");
}

void SiControl::call_check_count(TokenNode token) {
  // The closing parenthesis completes the list, so the count can be compared only then.
  if (!pending_call_ || token.kind != si_code::kCloseParen) return;
  if (pending_call_->arguments.size() != macros_.at(pending_call_->macro).parameters.size())
    syntax_fatal("wrong number of arguments in macro call");
}

void SiControl::call_execute(TokenNode token) {
  if (!pending_call_) return;
  MacroCall call = std::move(*pending_call_);
  // Cleared before the early return below, so a CALL in a skipped branch leaves nothing pending.
  pending_call_.reset();
  if (token.kind != si_code::kDelimited || !reader_.statement_executes()) return;
  auto& calls = macros_.calls();
  // Also stops a macro that calls itself without end.
  if (static_cast<int>(calls.size()) >= kMaxMacroCalls)
    messages_.msg_fatal(kOutOfMemory, "too many nested macro calls");
  // Arguments are settled before the call is pushed, while the caller's own are still the
  // innermost. If the caller received 5 for its parameter X, passing X on hands over 5, along with
  // its kind. Quoted arguments are taken literally.
  for (MacroArgument& argument : call.arguments) {
    if (argument.code != arg_code::kWord) continue;
    if (all_digits(argument.text)) {
      argument.code = arg_code::kNumber;
    } else if (const MacroArgument* outer = macros_.find_outer_argument(argument.text, calls.size())) {
      argument = *outer;
    }
  }
  SiScanner& scanner = reader_.scanner();
  // Must be read before the seek below, or MEND would return into the macro body.
  call.return_position = scanner.tell();
  const std::size_t body = macros_.at(call.macro).body;
  calls.push_back(std::move(call));
  scanner.seek(body);
}

}  // namespace drom::sim
