// Pass 2 of the preprocessor: reads the macro-expansion text character by character and
// writes the first hand-over text. A "$" in column 1 starts a directive line ($ifdef,
// $ifndef, $else, $endif, $define, $undef, $include; the word in any letter case); the
// line is kept in the hand-over text, where the parser skips it. Text of false branches
// is left out, defined names are replaced, $include files are read in place.
#include <cstdio>
#include <string>
#include <string_view>

#include "compiler/common/printer.hpp"
#include "compiler/common/run_stop.hpp"
#include "compiler/common/text_format.hpp"
#include "compiler/phases/preprocessor/pass2_conditionals.hpp"
#include "compiler/phases/preprocessor/pass2_defines.hpp"
#include "compiler/phases/preprocessor/pass2_hand_over.hpp"
#include "compiler/phases/preprocessor/pass2_substitution.hpp"
#include "compiler/phases/preprocessor/preprocessor_context.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor {
namespace {

// Files that include each other end the phase at this depth instead of running on.
constexpr int kMaxIncludeDepth = 16;
// Relative $include names are taken from the current directory.
constexpr const char* kIncludeBaseDir = "";

constexpr int kEnd = -1;

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_printable(int c) { return c >= 32 && c <= 126; }
bool is_word_char(int c) { return c >= '!' && c <= '~'; }
// A carriage return left in the text separates words like a blank.
bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string lower_case(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// One file being read. Line and column count what was not dropped, so a "$" anywhere in
// a false branch still counts as standing in column 1.
struct Input {
  std::string_view text;
  std::size_t pos = 0;
  int line = 1;
  int column = 1;
  bool end_of_line = false;   // the directive being read met its line end
  bool end_of_input = false;  // ... or the end of the file

  // The next byte, or kEnd. Carriage returns before a line end or at the end of the
  // text belong to the line end (a source written on Windows).
  int get() {
    if (pos == text.size()) return kEnd;
    if (text[pos] == '\r') {
      std::size_t after = text.find_first_not_of('\r', pos);
      if (after == std::string_view::npos) after = text.size();
      if (after == text.size() || text[after] == '\n') pos = after;
      if (pos == text.size()) return kEnd;
    }
    return static_cast<unsigned char>(text[pos++]);
  }
  bool at_end_of_line() const { return end_of_line || end_of_input; }
};

class Pass2 {
 public:
  explicit Pass2(RunContext& ctx) : ctx_(ctx), window_(defines_, out_) {}

  std::string run(std::string_view text) {
    process_file(text);
    return out_.take();
  }

 private:
  void process_file(std::string_view text);
  void finish_file();
  void directive(Input& in);
  std::string read_word(Input& in);
  void copy_rest_of_line(Input& in, int line);
  void open_conditional(Input& in, int line, bool is_ifndef);
  bool define_directive(Input& in, int line);
  std::string read_value(Input& in, int line);
  void undef_directive(Input& in, int line);
  void include_directive(Input& in, int line);
  void put_name(const std::string& name);

  void report(int code, std::string_view item, int line) {
    ctx_.reporter.set_line(line);
    ctx_.reporter.error(code, item);
  }
  void report_bad_char(int c, int line) { report(kIllegalCharacter, common::format("'h'%x", c), line); }

  RunContext& ctx_;
  DefineTable defines_;
  HandOverText out_;
  SubstitutionWindow window_;
  ConditionalStack conditions_;
  std::size_t base_ = 0;  // depth of the conditional stack where the current file began
  int include_depth_ = 0;
};

void Pass2::process_file(std::string_view text) {
  Input in{.text = text};
  base_ = conditions_.depth();
  for (int c = in.get(); c != kEnd; c = in.get()) {
    common::stop_if_requested();
    if (!is_space(c) && !is_printable(c)) {
      report_bad_char(c, out_.line_ends());
      continue;
    }
    in.end_of_line = in.end_of_input = false;
    if (c == '$' && in.column == 1) {
      window_.drain();  // no name goes on into a directive line
      out_.put('$');
      directive(in);
      ++in.line;
      in.column = 1;
      if (in.end_of_input) break;
      continue;
    }
    if (conditions_.skipping()) continue;
    window_.push(static_cast<char>(c));
    ++in.column;
    if (c == '\n') {
      ++in.line;
      in.column = 1;
    }
  }
  finish_file();
}

// End of a file: the waiting text, one more line end, and the levels the file left open.
void Pass2::finish_file() {
  window_.drain();
  out_.put('\n');
  if (conditions_.close_to(base_) > 0) report(kMissingEndif, "", 0);
}

void Pass2::directive(Input& in) {
  const int line = in.line;
  const std::string word = read_word(in);
  out_.put(word);
  const std::string lower = lower_case(word);
  bool line_end_written = false;
  if (lower.empty()) {
    report(kInvalidCommand, "", line);
  } else if (lower == "ifdef" || lower == "ifndef") {
    open_conditional(in, line, lower == "ifndef");
  } else if (lower == "else") {
    switch (conditions_.flip(base_)) {
      case ConditionalStack::Result::Done:
        break;
      case ConditionalStack::Result::WithoutIf:
        report(kElseWithoutIfdef, "", line);
        break;
      case ConditionalStack::Result::BadState:
        report(kInternalElseState, "", line);
        break;
    }
  } else if (lower == "endif") {
    if (conditions_.close(base_) != ConditionalStack::Result::Done) {
      ctx_.reporter.set_line(line);
      ctx_.reporter.fatal(kEndifWithoutIfdef);
    }
  } else if (conditions_.skipping()) {
    // Other directives of a false branch have no effect.
  } else if (lower == "define") {
    line_end_written = define_directive(in, line);
  } else if (lower == "undef") {
    undef_directive(in, line);
  } else if (lower == "include") {
    include_directive(in, line);
  } else {
    report(kInvalidCommand, lower, line);
  }
  if (!in.at_end_of_line()) copy_rest_of_line(in, line);
  if (!line_end_written) out_.put('\n');
  in.end_of_line = true;
}

// A directive word or name: blanks and tabs skipped, then the characters "!" to "~" up
// to a blank, a tab, the line end or the end of the input.
std::string Pass2::read_word(Input& in) {
  std::string word;
  if (in.at_end_of_line()) return word;
  int c = in.get();
  while (is_blank(c)) c = in.get();
  for (; !is_blank(c); c = in.get()) {
    if (c == kEnd) {
      in.end_of_input = true;
      break;
    }
    if (c == '\n') {
      in.end_of_line = true;
      break;
    }
    if (is_word_char(c)) {
      word += static_cast<char>(c);
    } else {
      common::out_write(stdout, "case 4\n");
      report_bad_char(c, out_.line_ends());
    }
  }
  return word;
}

void Pass2::copy_rest_of_line(Input& in, int line) {
  for (int c = in.get();; c = in.get()) {
    if (c == kEnd) {
      in.end_of_input = true;
      return;
    }
    if (c == '\n') {
      in.end_of_line = true;
      return;
    }
    if (is_space(c) || is_printable(c)) {
      out_.put(static_cast<char>(c));
    } else {
      report_bad_char(c, line);
    }
  }
}

void Pass2::put_name(const std::string& name) {
  out_.put(' ');
  out_.put(name);
  out_.put(' ');
}

void Pass2::open_conditional(Input& in, int line, bool is_ifndef) {
  const std::string name = read_word(in);
  if (name.empty()) {
    // The level is opened all the same (as for an undefined name), so that its $else
    // and $endif still pair with it.
    report(kNoLabel, "", line);
  } else {
    put_name(name);
  }
  const bool holds = defines_.is_defined(name) != is_ifndef;
  if (!conditions_.open(holds)) report(kIfdefTooDeep, "", line);
}

// $define name value: returns true when it wrote the line end of its line itself.
bool Pass2::define_directive(Input& in, int line) {
  const std::string name = read_word(in);
  if (name.empty()) {
    report(kNoLabel, "", line);
    return false;
  }
  put_name(name);
  Define* entry = defines_.find(name);
  if (entry != nullptr && entry->defined) {
    report(kAlreadyDefined, name, line);
    return false;  // the old value stays; the rest of the line is copied as it is
  }
  if (entry == nullptr) {
    entry = &defines_.add(name);
  } else {
    defines_.redefine(*entry);
  }
  entry->value = read_value(in, line);
  return true;
}

// The value after the name, blanks and tabs before it skipped, up to the line end. The
// whole line is copied to the hand-over text; a comment "/*" after at least one other
// character ends the value, and blanks and tabs before the comment are not part of it.
std::string Pass2::read_value(Input& in, int line) {
  std::string value;
  if (!in.at_end_of_line()) {
    bool in_comment = false;
    int c = in.get();
    while (c == ' ' || c == '\t') c = in.get();
    for (;; c = in.get()) {
      if (c == kEnd) {
        in.end_of_input = true;
        break;
      }
      if (c == '\n') {
        in.end_of_line = true;
        break;
      }
      if (!is_space(c) && !is_printable(c)) {
        common::out_write(stdout, "case 3\n");
        report_bad_char(c, line);
        continue;
      }
      out_.put(static_cast<char>(c));
      if (in_comment) continue;
      if (c == '*' && value.size() >= 2 && value.back() == '/') {
        value.pop_back();
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        in_comment = true;
        continue;
      }
      value += static_cast<char>(c);
    }
  }
  if (in.end_of_line) out_.put('\n');
  return value;
}

void Pass2::undef_directive(Input& in, int line) {
  const std::string name = read_word(in);
  if (name.empty()) {
    report(kNoLabel, "", line);
    return;
  }
  put_name(name);
  defines_.undefine(name);
}

void Pass2::include_directive(Input& in, int line) {
  const std::string name = read_word(in);
  const bool end_of_line = in.end_of_line;
  const bool end_of_input = in.end_of_input;
  if (name.empty()) {
    report(kNoLabel, "", line);
    return;
  }
  out_.put(' ');
  out_.put(name);
  out_.put('\n');
  if (include_depth_ >= kMaxIncludeDepth) {
    ctx_.reporter.set_line(line);
    ctx_.reporter.fatal(kIncludeTooDeep, name);
  }
  std::string found;
  const std::optional<std::string> text = ctx_.files.read(name, kIncludeBaseDir, found);
  if (!text) {
    report(kCouldNotOpen, name, line);
    return;
  }
  const std::size_t base = base_;
  ++include_depth_;
  process_file(*text);
  --include_depth_;
  base_ = base;
  in.end_of_line = end_of_line;
  in.end_of_input = end_of_input;
}

}  // namespace

std::string run_pass2(RunContext& ctx, std::string_view expanded_text) {
  return Pass2(ctx).run(expanded_text);
}

}  // namespace drom::preprocessor
